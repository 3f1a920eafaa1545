// The payroll run kinds: the set-up each kind makes before its first
// employee (reference date, base days, counted period, rates) and the
// computation of one employee of each kind. The set-up functions are shared
// by the interactive runs menu and the batch commands.
#pragma once
#include "session/run_options.h"
#include "pay/computation.h"

namespace misthos {

// The options the runs menu sets on entry: bonusKind 1, recordInRegistry no,
// wholePeriod yes, statementScope all, strikesHappened no, quarterlyEarnings
// no, allowancesWhole no, statementsMode pay analyses.
void applyRunsMenuDefaults(RunOptions& options);

// The set-up of a run of the given kind. Changes the options the kind sets
// for the rest of the menu (bonus, overtime and special fees: allowancesWhole
// yes; overtime: statementScope selected employees) and returns the context
// of its computations.
RunContext setUpRun(RunKind kind, RunOptions& options);

// The same per kind.
RunContext setUpRegularRun(RunOptions& options);            // 30/month, 30 days
RunContext setUpBonusRun(RunOptions& options);              // by options.bonusKind
RunContext setUpLeaveCompensationRun(RunOptions& options);  // 30/6, 300 days, 1/9 to 30/6
RunContext setUpOvertimeRun(RunOptions& options);           // 30/month, rate 10.00, MISH 5.00, FRONT 6.34
RunContext setUpSpecialFeeRun(RunOptions& options);         // 30/month, fee 50.00, keyword 3 150.00

// The settings common to every kind (keywords and statement options).
RunContext runContextFromOptions(const RunOptions& options);

// The bonus titles by bonusKind 1..3 (CP737): "Δώρο Πάσχα", "Δώρο Χριστουγέννων",
// "Επίδομα Αδειας"; empty for any other.
std::string bonusTitle(int bonusKind);

// The computation of one employee of each kind.
PayResult computeBonus(const EmployeeRecord& card, const RunContext& run, Questions& questions);
PayResult computeLeaveCompensation(const EmployeeRecord& card, const RunContext& run, Questions& questions);
PayResult computeOvertime(const EmployeeRecord& card, const RunContext& run, Questions& questions);
PayResult computeSpecialFee(const EmployeeRecord& card, const RunContext& run, Questions& questions);
// The computation of the run's kind (computeEmployeePay for regular runs).
PayResult computeForRun(const EmployeeRecord& card, const RunContext& run, Questions& questions);

// A stored slot read back under the slot's kind: the working values of the
// registry's loadSlot (store/registry_file.h) as a PayResult.
PayResult payResultFromSlot(const RegistrySlot& slot, RunKind slotKind, int bonusKind);

}  // namespace misthos
