// The 39 pay items of one employee and period, and the catalogue of their
// names, budget codes, column headings and export codes. The same numbering
// is the layout of a registry slot, of the statement columns and of the XML
// income blocks.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/registry_record.h"  // kPayItemCount
#include "store/staff_category.h"

namespace misthos {

// The amounts of pay items 0..38.
using PayItems = std::array<double, kPayItemCount>;

// Every item by its name; the numbers are the layout of a slot and of the
// statement columns, so code says which item it means by name.
namespace item {
inline constexpr int kBasicSalary = 0;
inline constexpr int kFamilyAllowance = 1;
inline constexpr int kPostgraduate = 2;        // old scheme only
inline constexpr int kReductionDifference = 3;
inline constexpr int kHolidayBonus = 4;        // bonus runs; preparation allowance in the old scheme
inline constexpr int kRemoteArea = 5;
inline constexpr int kUnhealthy = 6;
inline constexpr int kPosition = 7;
inline constexpr int kStaffing = 8;            // old scheme only (heading "ΣΤΕΛΕΧ")
inline constexpr int kSpecialFee = 9;          // special-fees runs; old scheme only otherwise
inline constexpr int kTeachersAllowance = 10;  // old scheme only
inline constexpr int kPartialSum = 11;         // sum of items 0..10
inline constexpr int kIncentive = 12;          // never in a total
inline constexpr int kEmployerInsurance = 13;
inline constexpr int kEmployerFunds = 14;
inline constexpr int kGross = 15;              // 11 + 13 + 14
inline constexpr int kIncomeTax = 16;
inline constexpr int kShareFund = 17;
inline constexpr int kTeax = 18;
inline constexpr int kUnionFee = 19;
inline constexpr int kFundPension = 20;
inline constexpr int kFundSpecial = 21;
inline constexpr int kEmploymentFund = 22;
inline constexpr int kFundLumpSum = 23;
inline constexpr int kFundHealth = 24;
inline constexpr int kFundSupplementary = 25;
inline constexpr int kUndulyPaid = 26;
inline constexpr int kStrike = 27;
inline constexpr int kPostalSavingsLoan = 28;
inline constexpr int kDepositsLoansLoan = 29;
inline constexpr int kProvidentFund = 30;
inline constexpr int kDeductionsTotal = 31;    // sum of items 16..30
inline constexpr int kNet = 32;                // 15 - 31
inline constexpr int kInsuranceEmployer = 33;
inline constexpr int kInsuranceEmployee = 34;
inline constexpr int kInsuranceTotal = 35;     // 33 + 34
inline constexpr int kPayable = 36;            // 32 - 35
inline constexpr int kFirstHalf = 37;
inline constexpr int kSecondHalf = 38;

// An overtime period keeps its hours, hourly rate and amount in items 0, 1, 2.
inline constexpr int kOvertimeHours = 0;
inline constexpr int kOvertimeRate = 1;
inline constexpr int kOvertimeAmount = 2;
}  // namespace item

// One entry of the built-in catalogue (UTF-8 texts; the working tables hold CP737).
struct PayItemCatalogueEntry {
    std::string_view name;        // at most 17 characters
    std::string_view budgetCode;  // at most 5 characters
    std::string_view heading;     // column heading of the statements
    std::string_view exportCode;  // code of the XML income blocks ("--": none)
};

// The built-in catalogue, items 0..38.
const std::array<PayItemCatalogueEntry, kPayItemCount>& payItemCatalogue();

// The headings of the 9 identity columns that precede the item headings.
inline constexpr int kIdentityHeadingCount = 9;
const std::array<std::string_view, kIdentityHeadingCount>& identityColumnHeadings();

// The working tables: the catalogue adapted to the staff category and the
// start-up keywords. Texts are CP737.
struct PayItemTables {
    std::array<std::string, kPayItemCount> names;
    std::array<std::string, kPayItemCount> codes;  // at most 5 characters each
    // The 9 identity-column headings, then the 39 item headings.
    std::array<std::string, kIdentityHeadingCount + kPayItemCount> headings;
    std::array<std::string, kPayItemCount> exportCodes;

    const std::string& heading(int payItem) const { return headings[std::size_t(kIdentityHeadingCount + payItem)]; }
};

// loadPayItemCatalogue: the catalogue copied into working tables, then
// adapted: teachers' earnings carry "0344" and employer contributions "0354"
// (headings "ΙΚΑεργ", "ΤΑεργ "); EPOXI overrides with "0342"/"0352" (both
// headings " 0352 "); TEADY renames item 18 "ΤΕΑΔΥ" (heading "ΤΕΑΔΥ ").
PayItemTables loadPayItemCatalogue(StaffCategory staffCategory, bool altExpenditureCodes, bool teadyContribution);

// renameForOvertime: items 0, 1, 2 named as an overtime slot keeps them
// (hours, hourly rate, amount).
void renameForOvertime(PayItemTables& tables);

// Sum of items first..last (both included), rounded to cents.
double sumOfItems(const PayItems& items, int first, int last);

}  // namespace misthos
