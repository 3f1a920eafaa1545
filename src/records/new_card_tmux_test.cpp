// The employee card on the real terminal: a new card typed in Greek under
// tmux, stored as the card screen upper-cases and pads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/shell_test_support.h"

namespace misthos {
namespace {

TEST(CursesCards, NewCardTypedInGreekUnderTmux) {
    MISTHOS_NEED_TOOL("tmux");
    if (!std::filesystem::exists(MISTHOS_BINARY)) GTEST_SKIP() << "the misthos executable is not built";
    std::string command = std::string("bash '") + MISTHOS_TESTDATA + "/registry/new_card_tmux.sh' '" +
                          MISTHOS_BINARY + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace misthos
