// The run options a kind changes and the context it gives the computation.
#include "session/run_adapters.h"

#include <gtest/gtest.h>

#include "pay/run_kinds.h"

namespace misthos {
namespace {

// The options of a run: the runs menu defaults, the month and the category.
RunOptions optionsFor(int month, int year) {
    RunOptions options;
    // The defaults touch neither month nor year. Fields set by neither step keep their RunOptions
    // initial values, such as the teachers category.
    applyRunsMenuDefaults(options);
    options.payrollMonth = std::uint16_t(month);
    options.payrollYear = std::uint16_t(year);
    return options;
}

TEST(RunSetUp, RunsMenuDefaults) {
    RunOptions options;
    // Each field starts away from its menu default, so a dropped assignment shows. statementsMode
    // needs no line here because RunOptions already starts it at statements, not analyses.
    options.bonusKind = 3;
    options.recordInRegistry = true;
    options.wholePeriod = false;
    options.statementScope = StatementScope::selected;
    options.strikesHappened = options.quarterlyEarnings = options.allowancesWhole = true;
    applyRunsMenuDefaults(options);
    EXPECT_EQ(options.bonusKind, 1);
    EXPECT_FALSE(options.recordInRegistry);
    EXPECT_TRUE(options.wholePeriod);
    EXPECT_EQ(options.statementScope, StatementScope::all);
    EXPECT_FALSE(options.strikesHappened);
    EXPECT_FALSE(options.quarterlyEarnings);
    EXPECT_FALSE(options.allowancesWhole);
    EXPECT_EQ(options.statementsMode, StatementsMode::analyses);
}

TEST(RunSetUp, OptionsEachKindSets) {
    for (RunKind kind : {RunKind::bonus, RunKind::overtime, RunKind::specialFee}) {
        // Fresh options on each pass: setUpRun writes into them, and a shared object would carry
        // allowancesWhole from the bonus pass into the next.
        RunOptions options = optionsFor(5, 2024);
        RunContext run = setUpRun(kind, options);
        EXPECT_TRUE(options.allowancesWhole) << int(kind);
        // setUpRun changes the options before it builds the context from them, so the flag must
        // show in both places.
        EXPECT_TRUE(run.allowancesWhole) << int(kind);
        EXPECT_EQ(options.statementScope, kind == RunKind::overtime ? StatementScope::selected : StatementScope::all);
    }
    for (RunKind kind : {RunKind::regular, RunKind::leaveCompensation}) {
        RunOptions options = optionsFor(5, 2024);
        RunContext run = setUpRun(kind, options);
        // The false comes from the menu defaults. setUpRun never clears the flag, so options
        // already used for a bonus run would still give true here.
        EXPECT_FALSE(run.allowancesWhole);
        EXPECT_EQ(options.statementScope, StatementScope::all);
    }
}

TEST(RunSetUp, OvertimeRatesAndSpecialFee) {
    struct Case {
        bool mish, front, triple;
        // Half rate turns 10.00 into 5.00 and the fixed rate gives 6.34. The last row sets both
        // and expects 6.34, so the fixed rate wins.
        double rate, fee;
    } cases[] = {{false, false, false, 10.00, 50.00},
                 {true, false, false, 5.00, 50.00},
                 {false, true, false, 6.34, 50.00},
                 {true, true, true, 6.34, 150.00}};
    for (const Case& c : cases) {
        RunOptions options = optionsFor(5, 2024);
        options.halfOvertimeRate = c.mish;
        options.fixedOvertimeRate = c.front;
        options.tripleSpecialFee = c.triple;
        EXPECT_DOUBLE_EQ(setUpRun(RunKind::overtime, options).overtimeRate, c.rate);
        // Reusing the options after the overtime set-up is harmless: the fee depends on
        // tripleSpecialFee alone.
        EXPECT_DOUBLE_EQ(setUpRun(RunKind::specialFee, options).specialFee, c.fee);
    }
}

TEST(RunAdapters, Lpt4BeforeLpt3BeforeLpt2) {
    RunOptions o;
    EXPECT_EQ(printerPort(o), 1);
    o.lpt2 = true;
    EXPECT_EQ(printerPort(o), 2);
    // lpt2 stays set, so a 4 shows that LPT4 is tested first.
    o.lpt4 = true;
    EXPECT_EQ(printerPort(o), 4);
    // lpt4 must go before LPT3 can win; with lpt2 still set, the 3 proves LPT3 comes before LPT2.
    o.lpt4 = false;
    o.lpt3 = true;
    EXPECT_EQ(printerPort(o), 3);
}

TEST(RunAdapters, ContextsFollowTheOptions) {
    RunOptions options = optionsFor(5, 2024);
    options.teadyContribution = true;
    options.staffCategory = StaffCategory::administrative;
    RunContext run = runContextFromOptions(options);
    EXPECT_EQ(run.payrollMonth, 5);
    EXPECT_EQ(run.staffCategory, StaffCategory::administrative);
    EXPECT_TRUE(run.teadyContribution);
    // Day 30 although May has 31 days. carryRunOptions sets no date; it comes from the
    // runContextForKind step for a regular run.
    EXPECT_EQ(run.referenceDate, (Date{30, 5, 2024}));
}

// Every option the contexts take, each away from its default, arrives where
// it belongs; an option named out of its place in the mapping's binding
// carries another option's value, or a default, and fails here.
TEST(RunAdapters, EveryOptionTheContextsTakeArrives) {
    RunOptions options;
    options.payrollMonth = 7;
    options.payrollYear = 2031;
    options.staffCategory = StaffCategory::administrative;
    options.advancePayMode = true;
    options.bonusKind = 3;
    options.teadyContribution = true;
    options.altContributionRules = true;
    options.wholePeriod = false;
    options.allowancesWhole = true;
    options.strikesHappened = true;
    options.quarterlyEarnings = true;
    options.recordInRegistry = true;
    // fixedOvertimeRate stays false because it would override the half rate. If the binding
    // swapped these two bools, the code would still compile, but the rate would be 6.34 instead of
    // 5.00.
    options.halfOvertimeRate = true;
    options.tripleSpecialFee = true;
    options.periodIndex = 15;

    RunContext run = runContextFromOptions(options);
    EXPECT_EQ(run.payrollMonth, 7);
    EXPECT_EQ(run.payrollYear, 2031);
    EXPECT_EQ(run.staffCategory, StaffCategory::administrative);
    EXPECT_TRUE(run.advancePayMode);
    EXPECT_EQ(run.bonusKind, 3);
    EXPECT_TRUE(run.teadyContribution);
    EXPECT_TRUE(run.altContributionRules);
    EXPECT_FALSE(run.wholePeriod);
    EXPECT_TRUE(run.allowancesWhole);
    EXPECT_TRUE(run.strikesHappened);
    EXPECT_TRUE(run.quarterlyEarnings);
    EXPECT_TRUE(run.recordInRegistry);
    EXPECT_DOUBLE_EQ(run.overtimeRate, 5.00);
    EXPECT_DOUBLE_EQ(run.specialFee, 150.00);

    ServiceRecord service;
    // The kind comes from this argument, not from runKindSelection, and setUpRun is not involved,
    // so the options stay as set above.
    XmlContext xml = xmlContext(options, RunKind::bonus, service, {});
    EXPECT_EQ(xml.payrollMonth, 7);
    EXPECT_EQ(xml.payrollYear, 2031);
    EXPECT_EQ(xml.staffCategory, StaffCategory::administrative);
    EXPECT_TRUE(xml.advancePayMode);
    // Copied as set, not derived from bonusKind or the run kind.
    EXPECT_EQ(xml.periodIndex, 15);
    EXPECT_EQ(xml.runKind, RunKind::bonus);
    // Compares addresses: the context points at the caller's record, which must therefore outlive
    // it.
    EXPECT_EQ(xml.service, &service);
}

}  // namespace
}  // namespace misthos
