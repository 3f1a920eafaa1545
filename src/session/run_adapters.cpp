/*
 * Copies fields of RunOptions into the contexts that the computations and the XML submission take.
 * The set-up functions of the single kinds all go through setUpRun, which changes the options
 * first, copies them with runContextFromOptions and lets runContextForKind fit the copy to the
 * kind. A context's option values are a snapshot: changing the options afterwards does not reach a
 * context already built.
 */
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

RunContext runContextFromOptions(const RunOptions& options) {
    RunContext run;
    run.payrollMonth = options.payrollMonth;
    run.payrollYear = options.payrollYear;
    run.bonusKind = options.bonusKind;
    run.staffCategory = options.staffCategory;
    run.advancePayMode = options.advancePayMode;
    run.teadyContribution = options.teadyContribution;
    run.altContributionRules = options.altContributionRules;
    run.wholePeriod = options.wholePeriod;
    run.allowancesWhole = options.allowancesWhole;
    run.strikesHappened = options.strikesHappened;
    run.quarterlyEarnings = options.quarterlyEarnings;
    run.recordInRegistry = options.recordInRegistry;
    // The keyword flags end here: the context carries only the resulting amounts, not the flags
    // they came from.
    run.overtimeRate = overtimeHourlyRate(options.halfOvertimeRate, options.fixedOvertimeRate);
    run.specialFee = specialEmploymentFee(options.tripleSpecialFee);
    // The regular kind supplies the period that the options do not hold; setUpRun then passes this
    // result through runContextForKind again for its own kind.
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
    XmlContext ctx;
    ctx.payrollMonth = options.payrollMonth;
    ctx.payrollYear = options.payrollYear;
    ctx.periodIndex = options.periodIndex;
    ctx.advancePayMode = options.advancePayMode;
    ctx.staffCategory = options.staffCategory;
    ctx.runKind = runKind;
    // Keeps the address, not a copy, so a temporary must not be passed as the service.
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
