/*
 * Checks how the words of a command line become run options, answers, kinds and bonus numbers. The
 * tests that need a command line build it with parsed(), which uses the shared options alone, and
 * pass a fixed date to the options, so no default depends on the day of the run. Malformed values
 * and unaccepted names are expected to end in a UsageError.
 */
#include "cli/run_args.h"

#include <gtest/gtest.h>

#include <vector>

namespace misthos {
namespace {

// The words are taken by value because argv needs writable, null-terminated buffers; they stay
// alive until the parser has returned. Parsing starts at index 1, past the program name.
BatchArgs parsed(std::vector<std::string> words) {
    std::vector<char*> argv{const_cast<char*>("misthos")};
    for (auto& w : words) argv.push_back(w.data());
    return parseBatchArgs(static_cast<int>(argv.size()), argv.data(), 1, withRunValueOptions({}),
                          withRunFlagOptions({}));
}

TEST(RunArgs, CommandLineSetsTheDialogsChoicesOverTheRunsMenuDefaults) {
    RunOptions o = batchRunOptions(parsed({"--admin", "--month", "3", "--year", "2023", "--bonus", "christmas",
                                           "--days", "12", "--strike-days", "1.5", "--allowances-whole",
                                           "--quarterly"}),
                                   Date{10, 5, 2024});
    EXPECT_EQ(o.staffCategory, StaffCategory::administrative);
    EXPECT_EQ(o.payrollMonth, 3);
    EXPECT_EQ(o.payrollYear, 2023);
    // The year is held both as a number and as text, and --year has to change the two together.
    EXPECT_EQ(o.payrollYearText, "2023");
    EXPECT_EQ(o.bonusKind, 2);
    // --days 12 only clears the whole-period choice here; the number itself travels in the answers
    // of batchAnswers.
    EXPECT_FALSE(o.wholePeriod);
    EXPECT_TRUE(o.strikesHappened);
    EXPECT_TRUE(o.allowancesWhole);
    EXPECT_TRUE(o.quarterlyEarnings);

    RunOptions plain = batchRunOptions(parsed({}), Date{10, 5, 2024});
    // Month 5 comes from 10/5/2024.
    EXPECT_EQ(plain.payrollMonth, 5);  // from the date, as at start-up
    EXPECT_EQ(plain.bonusKind, 1);
    EXPECT_TRUE(plain.wholePeriod);
    EXPECT_FALSE(plain.strikesHappened);
    EXPECT_FALSE(plain.allowancesWhole);
}

TEST(RunArgs, AnswersAreNumbers) {
    BatchQuestions q = batchAnswers(parsed({"--days", "12", "--allowance-days", "20", "--hours", "7.5"}));
    EXPECT_EQ(q.workingDays, 12);
    EXPECT_EQ(q.allowanceDays, 20);
    EXPECT_EQ(q.overtimeHours, 7.5);
    // An answer not given stays unset, which differs from an answer of zero.
    EXPECT_FALSE(q.strikeDays.has_value());
    // The decimal mark is a point: 7.5 passes above, 7,5 does not.
    EXPECT_THROW(batchAnswers(parsed({"--hours", "7,5"})), UsageError);
}

TEST(RunArgs, NamesOfKindsAndBonuses) {
    EXPECT_EQ(runKindNamed("leave-compensation"), RunKind::leaveCompensation);
    EXPECT_EQ(runKindNamed("special-fee"), RunKind::specialFee);
    // A valid name is still refused when the command does not accept that kind.
    EXPECT_THROW(runKindNamed("overtime", {RunKind::regular, RunKind::bonus}), UsageError);
    try {
        runKindNamed("weekly", {RunKind::regular, RunKind::bonus, RunKind::leaveCompensation});
        FAIL();
    } catch (const UsageError& e) {
        // The message lists the accepted kinds only, so its wording follows the set passed in.
        EXPECT_EQ(e.message, "--kind takes regular, bonus or leave-compensation, not 'weekly'");
    }
    EXPECT_EQ(bonusKindNamed("leave-allowance"), 3);
    EXPECT_THROW(bonusKindNamed("summer"), UsageError);
    // 0 and 13 are the nearest values outside the months 1 to 12.
    for (const char* bad : {"0", "13", "x"}) EXPECT_THROW(batchRunOptions(parsed({"--month", bad}), Date{1, 1, 2024}), UsageError) << bad;
}

}  // namespace
}  // namespace misthos
