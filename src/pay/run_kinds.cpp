/*
 * Sets up a payroll run of a given kind and computes one employee's pay for it. The set-up fixes
 * the dates, base days and counted period in the context, and the computations read them from
 * there, so it has to come first. Each computation fills the earnings, puts their sum in item 11,
 * forms the contributions, then the gross, and last the net and the payable; every step reads
 * items the one before has written. Regular pay is passed on to computeEmployeePay, and a stored
 * registry slot can be turned back into the same result type.
 */
#include "pay/run_kinds.h"

#include <algorithm>

#include "pay/scales.h"
#include "store/registry_file.h"
#include "platform/cp737.h"
#include "util/amounts.h"

namespace misthos {

namespace {

// Takes int so that callers can write year - 1; the casts are explicit because braces do not
// accept a narrowing from int.
Date dateOf(int day, int month, int year) {
    return Date{std::uint16_t(day), std::uint16_t(month), std::uint16_t(year)};
}

// Day 30 of the payroll month and the month as the counted period.
void setMonthPeriod(RunContext& run) {
    // Months count as 30 days, so day 30 is used for each month, February included.
    run.referenceDate = dateOf(30, run.payrollMonth, run.payrollYear);
    run.monthDays = 30;
    run.periodStart = dateOf(1, run.payrollMonth, run.payrollYear);
    run.periodEnd = dateOf(30, run.payrollMonth, run.payrollYear);
}

// The bonuses: reference date, base days and counted period by bonusKind.
struct BonusPeriod {
    // monthDays must equal the length of the counted period in months of 30 days, or a card in
    // service throughout would not get the whole bonus. Easter: 15 days of December, 90 to the end
    // of March and 15 of April make 120.
    int refDay, refMonth;
    int monthDays;
    int startDay, startMonth, startYearOffset;
    int endDay, endMonth;
};
// Indexed by bonusKind - 1, so the order of the rows is fixed.
constexpr BonusPeriod kBonusPeriods[3] = {
    {15, 4, 120, 16, 12, -1, 15, 4},   // Easter: 16/12 of the year before to 15/4
    {15, 12, 240, 16, 4, 0, 15, 12},   // Christmas: 16/4 to 15/12
    {1, 7, 360, 1, 7, -1, 30, 6},      // leave allowance: 1/7 of the year before to 30/6
};

// The whole Christmas bonus; Easter and the leave allowance pay half of it.
constexpr double kBonusAmount = 500;
// Ten months of 30 days, from 1/9 to 30/6.
constexpr double kLeaveCompensationDays = 300;
constexpr double kBonusTaxRate = 0.1;

// Items 36, 37 and 38 of the runs that pay everything at once.
void payAtOnce(PayItems& items) {
    // Needs the final net, so it comes after any rounding that changes the tax. For a whole
    // Christmas bonus: 588.30 - 225.30 = 363, all of it in the first half.
    items[item::kPayable] = roundCents(items[item::kNet] - items[item::kInsuranceTotal]);
    items[item::kFirstHalf] = items[item::kPayable];
    items[item::kSecondHalf] = 0;
}

// Must follow computeContributions, which forms the employer's share: 500 + 142.80 = 642.80 for a
// whole Christmas bonus.
void formGross(PayItems& items) {
    items[item::kGross] =
        roundCents(items[item::kPartialSum] + items[item::kEmployerFunds] + items[item::kEmployerInsurance]);
}

// Contributions of the runs whose base is item 11 alone.
void contributionsOnPartialSum(const EmployeeRecord& card, const RunContext& run, PayResult& pay) {
    // The basic is set to 0 and not read from item 0, because overtime keeps its hours there: 7.5
    // hours would be taken for a salary of 7.50. Item 11 must be filled before the call.
    pay.contributionBasic = 0;
    pay.contributionBase = pay.items[item::kPartialSum];
    computeContributions(card, run, pay);
}

}  // namespace

// The fixed rate wins when both flags are set.
double overtimeHourlyRate(bool halved, bool fixed) { return fixed ? 6.34 : halved ? 10.00 / 2 : 10.00; }

double specialEmploymentFee(bool triple) { return triple ? 150.00 : 50.00; }

RunContext runContextForKind(RunKind kind, RunContext run) {
    // The month is the starting point for all kinds; bonuses and leave compensation overwrite it
    // below. The context is a copy, so the caller's settings stay as they were.
    setMonthPeriod(run);
    run.runKind = kind;
    switch (kind) {
        case RunKind::regular: break;
        case RunKind::bonus: {
            run.allowancesWhole = true;
            // Corrected before it is used as an index, and kept in the context so that
            // computeBonus and the title see the same kind: 0 becomes 2.
            if (run.bonusKind < 1 || run.bonusKind > 3) run.bonusKind = 2;  // as the bonus dialog takes it
            const BonusPeriod& p = kBonusPeriods[run.bonusKind - 1];
            const int year = run.payrollYear;
            run.referenceDate = dateOf(p.refDay, p.refMonth, year);
            run.monthDays = p.monthDays;
            run.periodStart = dateOf(p.startDay, p.startMonth, year + p.startYearOffset);
            run.periodEnd = dateOf(p.endDay, p.endMonth, year);
            break;
        }
        case RunKind::leaveCompensation:
            run.referenceDate = dateOf(30, 6, run.payrollYear);
            run.monthDays = int(kLeaveCompensationDays);
            run.periodStart = dateOf(1, 9, run.payrollYear - 1);
            run.periodEnd = dateOf(30, 6, run.payrollYear);
            break;
        case RunKind::overtime:
        case RunKind::specialFee: run.allowancesWhole = true; break;
    }
    return run;
}

std::string bonusTitle(int bonusKind) {
    switch (bonusKind) {
        case 1: return "Δώρο Πάσχα"_cp;
        case 2: return "Δώρο Χριστουγέννων"_cp;
        case 3: return "Επίδομα Αδειας"_cp;
        default: return {};
    }
}

PayResult computeBonus(const EmployeeRecord& card, const RunContext& run, Questions& questions) {
    // The card holds the letter as one CP737 byte, so the Unicode letter is converted before
    // comparing.
    static const char kNoBonus = static_cast<char>(unicodeToCp737(U'Δ'));
    PayResult pay;
    PayItems& items = pay.items;
    items[item::kHolidayBonus] = (run.bonusKind == 1 || run.bonusKind == 3) ? kBonusAmount / 2 : kBonusAmount;
    pay.daysWorked = askWorkingDays(card, run, questions, daysInPeriod(card, run.periodStart, run.periodEnd));
    pay.fullInsuranceDays = 0;
    pay.hoursFactor = hoursFactorOf(card, run.staffCategory);
    // For example 250 x 0.5 x 180 / 360 = 62.50 for half hours and half the period.
    items[item::kHolidayBonus] = prorate(items[item::kHolidayBonus] * pay.hoursFactor, pay.daysWorked, run.monthDays);
    // Cleared after the days are settled, so the days worked are still recorded, and before item
    // 11, so contributions, gross and tax all start from 0.
    if (card.specialCase == kNoBonus) items[item::kHolidayBonus] = 0;
    items[item::kPartialSum] = items[item::kHolidayBonus];
    contributionsOnPartialSum(card, run, pay);
    formGross(items);
    // The strike deduction is worked out on pay less these contributions, so they have to be known
    // first.
    pay.employeeContributions = employeeContributionsOf(pay);
    items[item::kStrike] = strikeDeduction(card, run, questions, pay, pay.daysWorked, pay.employeeContributions);
    items[item::kIncomeTax] = roundCents(items[item::kPartialSum] * kBonusTaxRate);
    applyUnpaidLeave(card, pay);
    // The order matters: rounding needs a payable to look at and may change tax and net, after
    // which payAtOnce forms the payable again. 362.50 becomes 363 by lowering the tax from 50 to
    // 49.50.
    formDeductionsAndNet(items);
    roundPayable(items, 1);
    payAtOnce(items);
    return pay;
}

PayResult computeLeaveCompensation(const EmployeeRecord& card, const RunContext& run, Questions& questions) {
    PayResult pay;
    PayItems& items = pay.items;
    newSchemeEarnings(card, run, questions, items);
    // Cleared before the loop below, which runs up to and including this item.
    items[item::kIncentive] = 0;
    pay.daysWorked = askWorkingDays(card, run, questions, daysInPeriod(card, run.periodStart, run.periodEnd));
    pay.fullInsuranceDays = 0;
    // Two days' pay for each 30 days of service.
    for (int i = item::kBasicSalary; i <= item::kIncentive; ++i) {
        if (i == item::kPartialSum) continue;
        // 1201 / 30 x 300 / 30 x 2 = 800.67. Item 11 is left out of the loop and summed again from
        // the rounded items, so it agrees with them to the cent.
        items[std::size_t(i)] = roundCents(items[std::size_t(i)] / 30 * pay.daysWorked / 30 * 2);
    }
    items[item::kPartialSum] = sumOfItems(items, item::kBasicSalary, item::kTeachersAllowance);
    pay.contributionBasic = items[item::kBasicSalary];
    pay.contributionBase = items[item::kPartialSum];
    computeContributions(card, run, pay);
    formGross(items);
    // The amount payable is still 0 here, so no cents move into the tax.
    roundPayable(items, 1);
    payAtOnce(items);
    return pay;
}

PayResult computeOvertime(const EmployeeRecord& card, const RunContext& run, Questions& questions) {
    PayResult pay;
    PayItems& items = pay.items;
    Question question{QuestionKind::overtimeHours, &card, 0, 5};
    double hours = questions.ask(question);
    // Holds hours in this kind of run, not days.
    pay.daysWorked = hours;
    pay.fullInsuranceDays = 0;
    pay.hourlyRate = run.overtimeRate;
    items[item::kOvertimeHours] = roundCents(hours);
    items[item::kOvertimeRate] = run.overtimeRate;
    // Multiplied from the hours as answered, not from the rounded item, and rounded once.
    items[item::kOvertimeAmount] = roundCents(run.overtimeRate * hours);
    items[item::kPartialSum] = items[item::kOvertimeAmount];
    contributionsOnPartialSum(card, run, pay);
    formGross(items);
    // Loans and the provident fund are not deducted; no tax, no rounding of the payable.
    formDeductionsAndNet(items, item::kStrike);
    payAtOnce(items);
    return pay;
}

PayResult computeSpecialFee(const EmployeeRecord& card, const RunContext& run, Questions& /*questions*/) {
    PayResult pay;
    PayItems& items = pay.items;
    pay.fullInsuranceDays = 0;
    items[item::kSpecialFee] = run.specialFee;
    items[item::kPartialSum] = items[item::kSpecialFee];
    contributionsOnPartialSum(card, run, pay);
    formGross(items);
    // The sum of deductions ends at the strike item, as for overtime.
    formDeductionsAndNet(items, item::kStrike);
    roundPayable(items, 1);
    items[item::kPayable] = roundCents(items[item::kNet] - items[item::kInsuranceTotal]);
    // Item 37 takes the net here, not the payable as payAtOnce sets it.
    items[item::kFirstHalf] = items[item::kNet];
    return pay;
}

PayResult computeForRun(const EmployeeRecord& card, const RunContext& run, Questions& questions) {
    switch (run.runKind) {
        case RunKind::regular: return computeEmployeePay(card, run, questions);
        case RunKind::bonus: return computeBonus(card, run, questions);
        case RunKind::overtime: return computeOvertime(card, run, questions);
        case RunKind::specialFee: return computeSpecialFee(card, run, questions);
        case RunKind::leaveCompensation: return computeLeaveCompensation(card, run, questions);
    }
    // Reached only by a value outside the enumerators, which is then paid as a regular run.
    return computeEmployeePay(card, run, questions);
}

// Only the fields set here come from the slot; the others, such as contributionBasic and
// hourlyRate, keep their initial values.
PayResult payResultFromSlot(const RegistrySlot& slot, RunKind slotKind, int bonusKind) {
    LoadedSlot loaded = loadSlot(slot, slotKind, bonusKind);
    PayResult pay;
    pay.items = loaded.payItems;
    pay.daysWorked = loaded.daysWorked;
    pay.contributionBase = loaded.contributionBase;
    pay.insuranceDays = loaded.insuranceDays;
    return pay;
}

}  // namespace misthos
