// Salary scales and dated rules: the new scheme (one scale by category,
// grade and step, family allowance, the 2011-2013 transitional difference,
// the allowances of the card), which gives the amounts paid, and the old
// scheme (base salary from the starting salary of the year, the 2008 raises
// and 2010 cuts, the teachers' dated allowances), which gives the
// contribution base.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "pay/pay_items.h"
#include "store/staff_category.h"
#include "util/dates.h"

namespace misthos {

struct EmployeeRecord;
struct RunContext;
class Questions;

// ---- New scheme ----------------------------------------------------------------

inline constexpr int kScaleCategories = 4;  // 0 ΥΕ, 1 ΔΕ, 2 ΤΕ, 3 ΠΕ
inline constexpr int kScaleGrades = 6;      // 0 ΣΤ, 1 Ε, 2 Δ, 3 Γ, 4 Β, 5 Α
inline constexpr int kScaleSteps = 9;

// [category][grade][step], whole euros; entries not filled are 0.
using NewScaleTable = std::array<std::array<std::array<double, kScaleSteps>, kScaleGrades>, kScaleCategories>;

// buildNewScale: ΥΕ/ΣΤ/0 = 780; the first steps of the other categories and
// grades by their factors; each further step x 1.02; every product rounded to
// whole euros before it is used.
NewScaleTable buildNewScale();
// The table built once.
const NewScaleTable& standardNewScale();

// The category index of a branch (its first two characters "ΥΕ", "ΔΕ",
// "ΤΕ", "ΠΕ" -> 0..3), -1 for any other.
int newSchemeCategory(std::string_view branch);
// The grade index of a grade byte (Σ, Ε, Δ, Γ, Β, Α -> 0..5), -1 for any other.
int newSchemeGrade(std::uint8_t grade);

// What a card must carry for every run to compute it: a branch whose category
// the new scale knows and whose number the old scheme can read (otherwise
// exit code 7), and a grade of the new scale (otherwise exit code 10).
bool branchKnownToScales(std::string_view branch);
bool gradeKnownToScales(std::uint8_t grade);
// The steps the new scale has for the grade in the branch's category (steps
// 0 .. count - 1; ΠΕ/Γ has 5); 0 when the scale does not know the pair.
int stepsOfGrade(std::string_view branch, std::uint8_t grade);

// The adjustment of item 0 by the transitional difference d (reductionDifference).
double transitionalAdjustment(double d, Date referenceDate);
// Item 3 ("ΔΙΑΦΟΡΑ ΜΕΙΩΣΗΣ") for a positive transitional difference d.
double reductionDifferenceItem(double d, Date referenceDate);
// Item 1 by number of children: 0, 50, 70, 120, 170, then 70 n - 110.
double familyAllowance(int children);

// newSchemeEarnings: items 0..10 and 12 under the new scheme (the other items
// untouched). Ends the run with exit code 7 for a branch category outside the
// four, 10 for an unknown grade. May ask the days of allowances.
void newSchemeEarnings(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayItems& items);

// ---- Old scheme ------------------------------------------------------------------

// The working values of the old scheme taken from a branch.
struct OldBranch {
    int categoryIndex = 3;   // 0 ΥΕ, 1 ΔΕ, 2 ΤΕ, 3 ΠΕ, 4 ΤΕ/ΠΕ with number 0
    int startingStep = 18;   // 16, 17 or 18
    bool de1 = false;        // category ΔΕ with branch number 1
    bool invalidNumber = false;  // the branch number was not an integer (two beeps when not fatal)
};

// parseOldBranch: the category code, branch number and step-start code of a
// branch text ("ΠΕ70", "ΔΕ1/6"). With `fatal`, a branch number that is not
// an integer ends the run with exit code 7.
OldBranch parseOldBranch(std::string_view branch, bool fatal);

// oldBaseSalary of a step (18 the entry step) for a parsed branch.
double oldBaseSalary(int step, const OldBranch& branch, StaffCategory staffCategory, Date referenceDate);
// cut2010: x 0.88 from 1/1/2010, then x 0.92 from 1/6/2010, each rounded to cents.
double cut2010(double x, Date referenceDate);
// The teachers' allowance of item 10 and the preparation allowance of item 4.
double teachersAllowance(Date referenceDate);
double preparationAllowance(Date referenceDate);
// Item 12: the incentive by old category, halved.
double incentive(const OldBranch& branch, int oldScaleStep, StaffCategory staffCategory, Date referenceDate);

// oldSchemeEarnings: items 0..10 and 12 under the old scheme. Ends the run
// with exit code 7 for a branch number that is not an integer. May ask the
// days of allowances.
void oldSchemeEarnings(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayItems& items);

// ---- Both schemes -----------------------------------------------------------------

// Days of allowances: for a card marked "κ", unless allowancesWhole, asks the
// days n and multiplies items 12, 5, 9 and 6 by n / 30.
void applyAllowanceDays(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayItems& items);
// Quarterly earnings keep items 0 and 1 only (items 2..10 and 12 become 0).
void applyQuarterlyEarnings(const RunContext& run, PayItems& items);

}  // namespace misthos
