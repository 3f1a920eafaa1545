// The employee card on the real terminal: a new card typed in Greek under
// tmux, stored as the card screen upper-cases and pads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace misthos {
namespace {

TEST(CursesCards, NewCardTypedInGreekUnderTmux) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    if (!std::filesystem::exists(MISTHOS_BINARY)) GTEST_SKIP() << "the misthos executable is not built";
    std::string command = std::string("bash '") + MISTHOS_TESTDATA + "/registry/new_card_tmux.sh' '" +
                          MISTHOS_BINARY + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace misthos
