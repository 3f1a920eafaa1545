#include "session/run_adapters.h"

#include "pay/run_kinds.h"

namespace misthos {

// Fields not set here, such as the payroll month, staffCategory and periodIndex, keep their
// values. Two results differ from a fresh RunOptions: bonusKind starts there as 2 and
// statementsMode as statements.
void applyRunsMenuDefaults(RunOptions& options) {
    options.bonusKind = 1;
    options.recordInRegistry = false;
    options.wholePeriod = true;
    options.statementScope = StatementScope::all;
    options.strikesHappened = false;
    options.quarterlyEarnings = false;
    options.allowancesWhole = false;
    options.statementsMode = StatementsMode::analyses;
}

namespace {

// The one mapping of the run options onto what the lower folders take: the
// computation's context and the submission's. The binding names every
// option in the order RunOptions declares them, so an option added there
// stops the build until it is named here, and carried or said to be read
// elsewhere (RunAdapters.EveryOptionTheContextsTakeArrives holds the order).
void carryRunOptions(const RunOptions& options, RunContext& run, XmlContext& xml) {
    const auto& [payrollMonth, payrollYear, payrollYearText, todayDay, staffCategory, paperWidth, printerModel,
                 lpt2, lpt3, lpt4, blankLineBeforeHeader, halfOvertimeRate, fixedOvertimeRate, tripleSpecialFee,
                 keepDifferencesPeriod, skipDifferencesAnalysis, advancePayMode, altContributionRules,
                 teadyContribution, altExpenditureCodes, headerCode690, wholePeriod, overtimeTitle,
                 runKindSelection, statementsMode, recordInRegistry, statementScope, allowancesWhole,
                 strikesHappened, quarterlyEarnings, periodIndex, bonusKind, overtimeStart, overtimeEnd,
                 listAlphabetical, listGrouping, listIncludeDeleted, verticalBars] = options;
    run.payrollMonth = xml.payrollMonth = payrollMonth;
    run.payrollYear = xml.payrollYear = payrollYear;
    run.staffCategory = xml.staffCategory = staffCategory;
    run.advancePayMode = xml.advancePayMode = advancePayMode;
    run.bonusKind = bonusKind;
    run.teadyContribution = teadyContribution;
    run.altContributionRules = altContributionRules;
    run.wholePeriod = wholePeriod;
    run.allowancesWhole = allowancesWhole;
    run.strikesHappened = strikesHappened;
    run.quarterlyEarnings = quarterlyEarnings;
    run.recordInRegistry = recordInRegistry;
    run.overtimeRate = overtimeHourlyRate(halfOvertimeRate, fixedOvertimeRate);
    run.specialFee = specialEmploymentFee(tripleSpecialFee);
    xml.periodIndex = periodIndex;
    // The rest are read where they are used, from the options themselves:
    // the year's text and the day by the dialogs; the paper, the printer and
    // its port (printerPort) by the printing; EPOXI by the pay-item
    // catalogue (loadPayItemCatalogue); KENHGRAM, NOALLINCYEAR, XA, OLYMPIA,
    // the overtime title and dates, the kind chosen, the statements' mode and
    // scope by the statements; the list and registry printout options by
    // their printouts.
}

}  // namespace

RunContext runContextFromOptions(const RunOptions& options) {
    RunContext run;
    XmlContext xml;
    carryRunOptions(options, run, xml);
    return runContextForKind(RunKind::regular, run);
}

RunContext setUpRun(RunKind kind, RunOptions& options) {
    // The kinds that pay the allowances whole keep that for the rest of the
    // menu; overtime is paid to the employees picked.
    if (kind == RunKind::bonus || kind == RunKind::overtime || kind == RunKind::specialFee)
        options.allowancesWhole = true;
    if (kind == RunKind::overtime) options.statementScope = StatementScope::selected;
    // Must follow the changes above, or a bonus run's context would still carry the old
    // allowancesWhole.
    return runContextForKind(kind, runContextFromOptions(options));
}

RunContext setUpRegularRun(RunOptions& options) { return setUpRun(RunKind::regular, options); }
RunContext setUpBonusRun(RunOptions& options) { return setUpRun(RunKind::bonus, options); }
RunContext setUpLeaveCompensationRun(RunOptions& options) { return setUpRun(RunKind::leaveCompensation, options); }
RunContext setUpOvertimeRun(RunOptions& options) { return setUpRun(RunKind::overtime, options); }
RunContext setUpSpecialFeeRun(RunOptions& options) { return setUpRun(RunKind::specialFee, options); }

PayItemTables loadPayItemCatalogue(const RunOptions& options) {
    // Picks the three-argument overload, so this is no recursion.
    return loadPayItemCatalogue(options.staffCategory, options.altExpenditureCodes, options.teadyContribution);
}

XmlContext xmlContext(const RunOptions& options, RunKind runKind, const ServiceRecord& service,
                      XmlBudgetCodes budgetCodes) {
    RunContext run;
    XmlContext ctx;
    carryRunOptions(options, run, ctx);
    ctx.runKind = runKind;
    ctx.service = &service;
    ctx.budgetCodes = budgetCodes;
    return ctx;
}

int printerPort(const RunOptions& options) {
    // The flags may be set together, and the highest port wins: lpt2 with lpt4 gives 4.
    if (options.lpt4) return 4;
    if (options.lpt3) return 3;
    if (options.lpt2) return 2;
    return 1;
}

}  // namespace misthos
