// The payroll run kinds: the set-up each kind makes before its first
// employee (reference date, base days, counted period, rates) and the
// computation of one employee of each kind. The run options reach them
// through the session's adapters (session/run_adapters.h).
#pragma once
#include "pay/computation.h"

namespace misthos {

// The context of a run of `kind`. `settings` carries what every kind shares
// (month and year, the keywords, the statement options); the kind sets its
// reference date, base days and counted period (regular, overtime and
// special fees: day 30 of the month and the month; bonuses by bonusKind;
// leave compensation 30/6, 300 days, 1/9 to 30/6), and the bonuses, overtime
// and special fees take the allowances whole.
RunContext runContextForKind(RunKind kind, RunContext settings);

// The hourly overtime rate: 10.00, halved with MISH (5.00), fixed at 6.34
// with FRONT.
double overtimeHourlyRate(bool halved, bool fixed);
// The special-employment fee: 50.00, with the keyword 3 150.00.
double specialEmploymentFee(bool triple);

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
