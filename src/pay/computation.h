// The monthly pay of one employee: earnings prorated by days and working
// hours, the contributions to social insurance and the funds, the strike
// deduction, tax, instalments, totals, the amount payable and its halves.
// Explicit inputs, one result; nothing here touches the screen or a file.
#pragma once
#include "pay/pay_items.h"
#include "pay/questions.h"
#include "pay/run_context.h"
#include "store/employee_record.h"

namespace misthos {

// The 39 items and the working values of one computation.
struct PayResult {
    PayItems items{};
    double daysWorked = 0;          // days paid (overtime runs: the hours entered)
    double fullInsuranceDays = 0;   // 25 prorated by days
    double insuranceDays = 0;       // insurance days reported for the month
    double strikeDays = 0;          // as the operator entered them
    double hoursFactor = 1;         // share of full working time
    double contributionBase = 0;    // old-scheme sum of items 0..10 (the run's base in other kinds)
    double contributionBasic = 0;   // old-scheme item 0
    double employerTeaxPart = 0;    // inside item 18
    double employerFundPensionPart = 0;        // inside item 20
    double employerFundSupplementaryPart = 0;  // inside item 25
    double employerFundHealthPart = 0;         // inside item 24
    double employeeContributions = 0;  // the employee's own contributions
    double hourlyRate = 0;          // overtime runs: the rate of item 1
};

// computeEmployeePay: the regular monthly computation. May ask the working
// days, the days of allowances (twice, once per scheme) and the strike days;
// ends the run with exit code 7 or 10 for a branch or grade the scales do not know.
PayResult computeEmployeePay(const EmployeeRecord& card, const RunContext& run, Questions& questions);

// ---- Steps shared with the other run kinds and the differences runs -----------

// Days of start..end within the card's service dates (30-day months, both
// ends included), 0 when none.
double daysInPeriod(const EmployeeRecord& card, Date start, Date end);
// The working-days question (unless wholePeriod): the counted days rounded
// to whole days are the default; with wholePeriod that rounded number.
double askWorkingDays(const EmployeeRecord& card, const RunContext& run, Questions& questions, double counted);
// Share of full working time: administrative staff workHours / 7.5 for
// 0.5 <= workHours < 7.5, teachers workHours / 24 for 0.5 <= workHours < 24, else 1.
double hoursFactorOf(const EmployeeRecord& card, StaffCategory staffCategory);
// x * daysWorked / monthDays rounded to cents.
double prorate(double x, double daysWorked, int monthDays);

// computeContributions: items 17, 18, 20..25, 14, 13, 33..35, 19, 22 and 30
// from contributionBase, contributionBasic and item 11.
void computeContributions(const EmployeeRecord& card, const RunContext& run, PayResult& pay);
// The parts of computeContributions.
void teaxContribution(const EmployeeRecord& card, const RunContext& run, PayResult& pay);
void engineersFundContribution(const EmployeeRecord& card, const RunContext& run, PayResult& pay);
void altFundContribution(const EmployeeRecord& card, const RunContext& run, PayResult& pay);
void socialInsurance(const EmployeeRecord& card, const RunContext& run, PayResult& pay);
double provFundContribution(const EmployeeRecord& card, const RunContext& run, const PayResult& pay);
// The 5 % ceiling of the ΤΕΑΧ employee part by the run's period.
double teaxCeiling(Date referenceDate);

// The employee's own contributions: items 17 + 30 + 22 + 34 + the funds'
// items 20, 21, 23, 24, 25 less their employer parts + item 18.
double employeeContributionsOf(const PayResult& pay);
// strikeDeduction: 0 unless strikes happened, the card is not on unpaid leave
// and days > 0; otherwise asks the strike days (kept in pay.strikeDays) and
// returns strikeDays x ((item 11 - contributions) x 1.2 / days).
double strikeDeduction(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayResult& pay,
                       double days, double contributions);
// incomeTax: the tax entered on the card, rounded to cents.
double incomeTax(const EmployeeRecord& card, double taxable);
// loadInstalments: items 28, 29 and 26 from the card.
void loadInstalments(const EmployeeRecord& card, PayItems& items);
// applyUnpaidLeave: on unpaid leave the earnings are taken back as unduly paid.
void applyUnpaidLeave(const EmployeeRecord& card, PayResult& pay);
// roundPayable: moves the cents of the amount payable (item 32 - item 35)
// into the tax so that it is a whole number of units; re-forms items 31, 32.
void roundPayable(PayItems& items, double unit);
// Items 31 and 32 from the deductions 16..last and the gross.
void formDeductionsAndNet(PayItems& items, int lastDeduction = item::kProvidentFund);

}  // namespace misthos
