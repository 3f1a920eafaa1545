// Speed figures of the card screens (run by hand:
// test_registry --gtest_also_run_disabled_tests --gtest_filter='*Speed*').
#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include "records/card_operations.h"
#include "records/card_screens.h"
#include "records/records_test_support.h"
#include "records/selection.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;
using Clock = std::chrono::steady_clock;

// Fractional milliseconds on a monotonic clock, so a change of the system time cannot distort a
// figure.
double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The figures are only printed, never compared with a limit; the test fails on a wrong result, not
// on a slow one. The steps share one service of 5000 cards, and the last two change it, so the
// lookups come first.
TEST(DISABLED_CardScreenSpeed, Figures) {
    Installation inst;
    inst.addService("Α"_cp, "BIG");
    {
        // The inner block ends both file objects before the session starts and the payroll file is
        // opened again.
        PayrollFile payroll = PayrollFile::open("BIG");
        RegistryFile registry = RegistryFile::open("BIG");
        for (int s = 1; s <= 5000; ++s) {
            EmployeeRecord c = newCardDefaults(s, static_cast<std::uint16_t>(s), 2024);
            // Every seventh card gets the surname searched for below; the number appended keeps
            // the surnames distinct.
            c.surname = (s % 7 == 0 ? "ΠΑΠΑΣ"_cp : "ΚΩΣΤΑΣ"_cp) + std::to_string(s);
            payroll.appendCard(c);
            registry.appendEmpty();
        }
    }
    ScriptedSession t;
    t.chooseService(1);

    // Keys on the employee card: each visit, its show and the movement.
    EmployeeRecord card = newCardDefaults(1, 1, 2024);
    EmployeeCardForm form(t.session, card);
    std::string keys;
    const int moves = 2000;
    // Each pass adds two keys, so 1000 passes give the 2000 moves that the time is divided by; the
    // final End is not counted.
    for (int i = 0; i < moves / 2; ++i) keys += "<Down><Up>";
    keys += "<End>";
    t.terminal.addKeys(keys);
    auto start = Clock::now();
    form.run();
    std::printf("form key: %.4f ms (%d keys in %.3f ms)\n", millisSince(start) / moves, moves, millisSince(start));

    PayrollFile payroll = PayrollFile::open("BIG");
    start = Clock::now();
    EmployeeRecord chosen;
    t.run("2500<Enter>", [&](Session& s) { chooseAndReadCard(s, payroll, chosen); });
    std::printf("open a card of 5000: %.3f ms\n", millisSince(start));

    start = Clock::now();
    std::optional<int> found;
    t.run("<Enter>ΠΑΠ<Enter><End><Enter>", [&](Session& s) { found = chooseCard(s, payroll); });
    std::printf("name search over 5000 cards (714 lines, End, Enter): %.3f ms\n", millisSince(start));
    // 5000 / 7 gives 714 matching cards, the last being 714 * 7 = 4998, which End reaches and
    // Enter takes.
    EXPECT_EQ(found, 4998);

    start = Clock::now();
    EXPECT_TRUE(moveStatementOrder(payroll, 5000, 1));
    std::printf("renumber 5000 -> 1 over 5000 cards: %.3f ms\n", millisSince(start));
    start = Clock::now();
    // Runs on the file as the renumbering left it, not on the order first written.
    deleteCardAndCloseGap(payroll, 1);
    std::printf("delete card 1 of 5000: %.3f ms\n", millisSince(start));
}

}  // namespace
}  // namespace misthos
