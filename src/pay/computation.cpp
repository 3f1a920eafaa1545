/*
 * Works out the pay of one employee for one run, with computeEmployeePay driving the steps over a
 * single array of pay items. The array first holds the earnings of the new scheme, then those of
 * the old scheme to form the contribution base, and gets the new ones back before gross, tax and
 * net are made. The contribution steps read the two bases and the partial sum and leave amounts in
 * the items and employer parts in PayResult, so they must run after the bases are set and before
 * the totals. Rates and fund rules stand in constant tables, searched by deduction category,
 * package code or date.
 */
#include "pay/computation.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "pay/dated_values.h"
#include "pay/scales.h"
#include "platform/cp737.h"
#include "util/amounts.h"

namespace misthos {

namespace {

constexpr int kFullInsuranceDays = 25;
constexpr double kDailyInsuranceAmount = 10.52;

// A percentage of an amount, rounded to cents.
double percentOf(double rate, double amount) { return roundCents(amount * rate / 100); }

bool isRegular(const RunContext& run) { return run.runKind == RunKind::regular; }

char cp737Char(char32_t letter) { return static_cast<char>(unicodeToCp737(letter)); }

// A set of deduction categories (0..31), written as the list of its members.
using CategorySet = std::uint32_t;
// Each member sets one bit, so {0, 1, 3} gives 1 + 2 + 8 = 11. Members must be 0..31, since a
// shift by 32 or more is undefined.
constexpr CategorySet categories(std::initializer_list<int> members) {
    CategorySet set = 0;
    for (int category : members) set |= CategorySet{1} << category;
    return set;
}
constexpr bool contains(CategorySet set, int category) {
    // The range is tested before the shift, so a category outside 0..31 is simply in no set.
    return category >= 0 && category < 32 && ((set >> category) & 1) != 0;
}

// Deduction categories whose ΤΕΑΧ and provident fund come from the basic salary.
constexpr CategorySet kFromBasic = categories({0, 1, 3, 5, 7, 9, 12, 13});
bool deductsFromBasic(int category) { return contains(kFromBasic, category); }
constexpr int kCategoryFromBase = 2;  // ΤΕΑΧ and provident fund from the whole base

// The ΤΕΑΧ ceiling of the 5 % by year: in drachmas, converted at 340.75,
// until 2002; 62.00 euros from 2003.
struct Ceiling {
    double amount;
    double perEuro;  // 340.75 for drachmas, 1 for euros
};
constexpr double kDrachmasPerEuro = 340.75;
constexpr DatedValue<Ceiling> kTeaxCeilings[] = {
    {firstOf(1, 1997), {17200, kDrachmasPerEuro}}, {firstOf(1, 1998), {17720, kDrachmasPerEuro}},
    {firstOf(1, 1999), {18320, kDrachmasPerEuro}}, {firstOf(1, 2000), {18920, kDrachmasPerEuro}},
    {firstOf(1, 2001), {19552, kDrachmasPerEuro}}, {firstOf(1, 2002), {20306, kDrachmasPerEuro}},
    {firstOf(1, 2003), {62.00, 1}},
};

// ---- The funds by deduction category ----------------------------------------------

// The components of a fund's contributions: employee pension P, employer
// pension Q, special contribution S, supplementary parts L1 and L2, lump sum
// E, health parts H1 and H2.
struct FundComponents {
    // The zero defaults let a table row name only the parts it charges. Designated initialisers
    // must keep this order of declaration.
    double P = 0, Q = 0, S = 0, L1 = 0, L2 = 0, E = 0, H1 = 0, H2 = 0;
};

// The engineers' fund's full rates and its health rates (% of the base).
constexpr FundComponents kFullRates{.P = 6.67, .Q = 13.33, .L1 = 3, .L2 = 3, .E = 4, .H1 = 2.15, .H2 = 4.3};
constexpr FundComponents kHealthRates{.H1 = 2.15, .H2 = 4.3};

// otherKinds fits any run that is not regular.
enum class FundRuns { regular, otherKinds, every };

// What the deduction categories of a row pay in the runs of the row: each
// component a percentage of the contribution base (rounded to cents) or a
// fixed amount; with cardPension, P is the card's amount when above 10, else
// pensionFallback. The first row that fits counts; none: nothing is charged.
struct FundRow {
    FundRuns runs;
    CategorySet categories;
    bool cardPension = false;
    double pensionFallback = 0;
    FundComponents percentOfBase{};
    FundComponents fixed{};  // amounts
};

// Categories 4 and 6 have one row for regular runs, with a fixed S, and share one for the other
// kinds, without it. The remaining categories are charged here in regular runs only.
constexpr FundRow kEngineersFund[] = {
    {FundRuns::regular, categories({0, 1, 2, 7, 8, 9, 10, 11, 12, 13}), true, 0},
    {FundRuns::regular, categories({3}), true, 122.03},
    {FundRuns::regular, categories({5}), true, 122.03, kHealthRates},
    {FundRuns::regular, categories({4}), false, 0, kFullRates, {.S = 83.20}},
    {FundRuns::regular, categories({6}), false, 0, kFullRates, {.S = 58.24}},
    {FundRuns::otherKinds, categories({4, 6}), false, 0, kFullRates},
};

// The alternative rules (TSAY) charge no employer pension.
constexpr FundRow kAltFund[] = {
    {FundRuns::every, categories({10}), false, 0, {.P = 6.67, .E = 4, .H1 = 2.55, .H2 = 5.1}, {.S = 0.88}},
    {FundRuns::regular, categories({0, 1, 2, 3, 4, 5, 6, 11, 12, 13}), true, 0},
    {FundRuns::regular, categories({7}), true, 149.10},
    {FundRuns::regular, categories({9}), true, 149.10, {.H1 = 5, .H2 = 4.3}},
    {FundRuns::regular, categories({8}), true, 149.10, {.H1 = 5, .H2 = 4.3}, {.S = 0.88, .E = 2.93}},
};

bool rowApplies(const FundRow& row, int category, bool regularRun) {
    // For a row not marked `every`, the two sides are equal when both say regular or both say not
    // regular.
    const bool runMatches = row.runs == FundRuns::every || (row.runs == FundRuns::regular) == regularRun;
    return runMatches && contains(row.categories, category);
}

// A component is either a percentage of the base or a fixed amount.
double component(double rate, double fixed, double base) { return rate != 0 ? percentOf(rate, base) : fixed; }
// Checks the tables at compile time: component() prefers the rate, so a fixed amount beside a
// non-zero rate would be dropped without notice. The static_assert below stops the build on such a
// row.
constexpr bool eachComponentOneKind(std::span<const FundRow> rows) {
    for (const FundRow& row : rows) {
        const FundComponents& r = row.percentOfBase;
        const FundComponents& f = row.fixed;
        const double pairs[][2] = {{r.P, f.P}, {r.Q, f.Q}, {r.S, f.S}, {r.L1, f.L1},
                                   {r.L2, f.L2}, {r.E, f.E}, {r.H1, f.H1}, {r.H2, f.H2}};
        for (const auto& pair : pairs)
            if (pair[0] != 0 && pair[1] != 0) return false;
    }
    return true;
}
static_assert(eachComponentOneKind(kEngineersFund) && eachComponentOneKind(kAltFund));

// The components of the first row for the card's category and the run; all 0 when none.
FundComponents fundComponents(std::span<const FundRow> rows, const EmployeeRecord& card, const RunContext& run,
                              double base) {
    // The search ends at the first row that fits, so the order matters if two rows ever cover the
    // same category and run.
    for (const FundRow& row : rows) {
        if (!rowApplies(row, card.deductionCategory, isRegular(run))) continue;
        const FundComponents& r = row.percentOfBase;
        const FundComponents& f = row.fixed;
        FundComponents c{component(r.P, f.P, base),   component(r.Q, f.Q, base),   component(r.S, f.S, base),
                         component(r.L1, f.L1, base), component(r.L2, f.L2, base), component(r.E, f.E, base),
                         component(r.H1, f.H1, base), component(r.H2, f.H2, base)};
        // This replaces a P worked out from the rates. In category 3 of the engineers' table a
        // card amount of 150 is taken as it is, while 10 or less gives 122.03.
        if (row.cardPension) c.P = card.tsmedeAmount > 10 ? card.tsmedeAmount : row.pensionFallback;
        return c;
    }
    return {};
}

// A card's pension amount of exactly 5 marks the reduced pension contribution.
constexpr double kReducedPensionMark = 5;

// The part for ΤΕΑΧ is not cleared here; teaxContribution and applyUnpaidLeave set it themselves.
void clearFundParts(PayResult& pay) {
    pay.employerFundPensionPart = 0;
    pay.employerFundSupplementaryPart = 0;
    pay.employerFundHealthPart = 0;
}

// ---- Social insurance by package -----------------------------------------------

struct PackageRates {
    int code;
    double employee;         // %
    double employeeReduced;  // % with the twelve-month reduction
    double employer;         // %
};
constexpr PackageRates kPackages[] = {
    {101, 16, 12.665, 28.06}, {103, 13, 9.665, 25.06}, {105, 19.45, 16.115, 30.21},
    {123, 10.85, 10.85, 20.76}, {129, 7.18, 7.18, 10.43}, {131, 4.18, 4.18, 7.43},
    {154, 12.32, 12.32, 22.53}, {511, 13.22, 13.22, 23.18}, {518, 13.22, 13.22, 23.18},
};
// Used for a package code found in neither table, so the row of package 101 must stay first.
constexpr const PackageRates& kDefaultPackage = kPackages[0];

// The packages that charge the basic salary and the whole base separately.
struct SplitPackageRates {
    int code;
    double employeeOfBasic, employeeOfBase;  // %
    double employerOfBasic, employerOfBase;  // %
};
constexpr SplitPackageRates kSplitPackages[] = {
    {50106, 9.67, 3.55, 28.33, 6.85},
    {50107, 6.67, 3.55, 25.33, 6.85},
};
constexpr double kInsuranceSurcharge = 0.5;  // % of the base on both shares

}  // namespace

// ---- Small steps ------------------------------------------------------------------

double prorate(double x, double daysWorked, int monthDays) { return roundCents(x * daysWorked / monthDays); }

// The days of the period that fall within the employee's service.
double daysInPeriod(const EmployeeRecord& card, Date start, Date end) {
    return overlapDays(card.serviceStartDate, card.serviceEndDate, start, end);
}

double askWorkingDays(const EmployeeRecord& card, const RunContext& run, Questions& questions, double counted) {
    double rounded = roundUnits(counted);
    // A run over the whole period takes the rounded count without asking. Otherwise the count goes
    // into the question and the answer is returned as it comes.
    if (run.wholePeriod) return rounded;
    Question question{QuestionKind::workingDays, &card, rounded, 5};
    return questions.ask(question);
}

double hoursFactorOf(const EmployeeRecord& card, StaffCategory staffCategory) {
    double hours = card.workHours;
    double fullTime = staffCategory == StaffCategory::administrative ? 7.5 : 24;
    // Administrative staff with 3.75 hours get 3.75 / 7.5 = 0.5, other staff with 12 hours 12 / 24
    // = 0.5. Hours below 0.5, such as an empty 0, and hours at or above full time count as full
    // time.
    if (hours >= 0.5 && hours < fullTime) return hours / fullTime;
    return 1;
}

double teaxCeiling(Date referenceDate) {
    // For 2002 this gives 20306 / 340.75 = 59.59 euros. The divisor of 1 in the last argument
    // keeps the division below valid when no row fits the date.
    Ceiling ceiling = valueOn(kTeaxCeilings, referenceDate, Ceiling{0, 1});
    return roundCents(ceiling.amount / ceiling.perEuro);
}

// ---- Contributions ----------------------------------------------------------------

void teaxContribution(const EmployeeRecord& card, const RunContext& run, PayResult& pay) {
    // e + r is the whole contribution and r alone is the employer's part. Both stay 0 in overtime
    // runs unless the run asks for the ΤΕΑΔΥ contribution.
    double e = 0, r = 0;
    if (run.runKind != RunKind::overtime) {
        if (deductsFromBasic(card.deductionCategory)) {
            // From 2003 a basic salary of 1400 gives 70.00, cut to the ceiling of 62.00. r stays 0
            // in these categories.
            e = std::min(pay.contributionBasic * 5 / 100, teaxCeiling(run.referenceDate));
        } else if (card.deductionCategory == kCategoryFromBase) {
            e = pay.contributionBase * 3 / 100;
            r = e;
        }
    }
    // Replaces whatever the category gave, in every kind of run: a base of 1000 gives 30 + 30.
    if (run.teadyContribution) {
        e = pay.contributionBase * 3 / 100;
        r = e;
    }
    PayItems& items = pay.items;
    if (card.teaxMember) {
        items[item::kTeax] = roundCents(e + r);
        pay.employerTeaxPart = roundCents(r);
    } else {
        pay.employerTeaxPart = 0;
        // Employees who are not members pay the two amounts on the card, in regular runs only, and
        // have no employer part.
        items[item::kTeax] = isRegular(run) ? roundCents(card.teaxAmounts[0] + card.teaxAmounts[1]) : 0;
    }
    if (run.quarterlyEarnings && card.teaxMember) {
        items[item::kTeax] = 0;
        pay.employerTeaxPart = 0;
    }
}

void engineersFundContribution(const EmployeeRecord& card, const RunContext& run, PayResult& pay) {
    static const char kNoSpecial = cp737Char(U'Τ');
    // Done before the early return below, so a zero partial sum leaves the employer parts at 0
    // even though the items are not written.
    clearFundParts(pay);
    FundComponents c = fundComponents(kEngineersFund, card, run, pay.contributionBase);
    // The mark of 5 is not above 10, so in the card-pension rows P is already the fallback here:
    // 122.03 becomes 61.11. In category 4 with a base of 1000, P goes from 66.70 to 33.40 and L1
    // from 30 to 15.
    if (card.tsmedeAmount == kReducedPensionMark) {
        c.P = roundCents(c.P * 3.34 / 6.67);
        c.L1 = roundCents(c.L1 / 2);
    }
    if (card.specialCase == kNoSpecial) c.S = 0;
    // Comes after all adjustments, so a run of quarterly earnings charges nothing to the fund.
    if (run.quarterlyEarnings) c = FundComponents{};
    PayItems& items = pay.items;
    if (items[item::kPartialSum] == 0) return;  // items 20..25 stay as they are
    // Each item holds the shares of employee and employer together; the employer's are split off
    // again below.
    items[item::kFundPension] = roundCents(c.P + c.Q);
    items[item::kFundSpecial] = roundCents(c.S);
    items[item::kFundLumpSum] = roundCents(c.E);
    items[item::kFundHealth] = roundCents(c.H1 + c.H2);
    items[item::kFundSupplementary] = roundCents(c.L1 + c.L2);
    // In category 4 with a base of 1000 the pension item is 200.00 and the employer's part 133.33;
    // the health item is 64.50 and its part 43.00. A pension taken from the card is split in the
    // same way: 150 gives 100.00.
    pay.employerFundPensionPart = roundCents(items[item::kFundPension] * 2 / 3);
    pay.employerFundSupplementaryPart = roundCents(items[item::kFundSupplementary] / 2);
    pay.employerFundHealthPart = roundCents(items[item::kFundHealth] * 2 / 3);
}

void altFundContribution(const EmployeeRecord& card, const RunContext& run, PayResult& pay) {
    clearFundParts(pay);
    FundComponents c = fundComponents(kAltFund, card, run, pay.contributionBase);
    // The mark leads to the fallback here too: in category 7, 149.10 becomes 89.42.
    if (card.tsmedeAmount == kReducedPensionMark)
        c.P = roundCents(card.deductionCategory == 4 ? c.P * 0.6 : c.P * 4 / 6.67);
    if (run.quarterlyEarnings) c = FundComponents{};
    PayItems& items = pay.items;
    if (items[item::kPartialSum] == 0) return;  // items 20..25 stay as they are
    items[item::kFundPension] = roundCents(c.P);
    items[item::kFundSpecial] = roundCents(c.S);
    items[item::kFundLumpSum] = roundCents(c.E);
    items[item::kFundHealth] = roundCents(c.H1 + c.H2);
    // H2 is the employer's health part itself, with no split by thirds: category 9 with a base of
    // 1000 gives an item of 93.00 and a part of 43.00. The pension and supplementary parts keep
    // the 0 of clearFundParts.
    pay.employerFundHealthPart = c.H2;
}

void socialInsurance(const EmployeeRecord& card, const RunContext& run, PayResult& pay) {
    const double B = pay.contributionBase;
    const double C = pay.contributionBasic;
    // w gathers the employee's share and m the employer's.
    double w = 0, m = 0;
    const SplitPackageRates* split = nullptr;
    for (const SplitPackageRates& p : kSplitPackages)
        if (p.code == card.insurancePackageCode) split = &p;
    if (split) {
        w = percentOf(split->employeeOfBase, B);
        m = percentOf(split->employerOfBase, B);
        // Bonus runs and quarterly earnings pay only the rates on the whole base. Otherwise
        // package 50106 with a base of 1000 and a basic salary of 600 gives w = 35.50 + 58.02 =
        // 93.52, before the surcharge.
        if (run.runKind != RunKind::bonus && !run.quarterlyEarnings) {
            w += percentOf(split->employeeOfBasic, C);
            m += percentOf(split->employerOfBasic, C);
        }
    } else {
        const PackageRates* rates = &kDefaultPackage;
        for (const PackageRates& p : kPackages)
            if (p.code == card.insurancePackageCode) rates = &p;
        // Package 101 with a base of 1000 gives 160.00, or 126.65 with the reduction. The
        // employer's rate does not change with it.
        w = percentOf(card.reducedContrib12m ? rates->employeeReduced : rates->employee, B);
        m = percentOf(rates->employer, B);
    }
    // Added for split and plain packages alike: 5.00 on each share for a base of 1000.
    w += percentOf(kInsuranceSurcharge, B);
    m += percentOf(kInsuranceSurcharge, B);
    PayItems& items = pay.items;
    items[item::kInsuranceEmployer] = card.ikaInsured ? roundCents(m) : 0;
    items[item::kInsuranceEmployee] = card.ikaInsured ? roundCents(w) : 0;
    // Summed from the rounded shares, so the total agrees with the two items to the cent.
    items[item::kInsuranceTotal] = roundCents(items[item::kInsuranceEmployer] + items[item::kInsuranceEmployee]);
    // The employer's share is kept twice: this copy goes into the gross, while the other is part
    // of the total taken off the net. Both must change together.
    items[item::kEmployerInsurance] = items[item::kInsuranceEmployer];
    // Runs of leave compensation carry no social insurance; the copy for the gross is cleared as
    // well.
    if (run.runKind == RunKind::leaveCompensation) {
        for (int i : {item::kEmployerInsurance, item::kInsuranceEmployer, item::kInsuranceEmployee, item::kInsuranceTotal})
            items[std::size_t(i)] = 0;
    }
}

double provFundContribution(const EmployeeRecord& card, const RunContext& run, const PayResult& pay) {
    double p = 0;
    if (run.runKind == RunKind::regular || run.runKind == RunKind::bonus) {
        if (deductsFromBasic(card.deductionCategory)) p = pay.contributionBasic * 4 / 100;
        else if (card.deductionCategory == kCategoryFromBase) p = pay.contributionBase * 4 / 100;
    }
    // The 1 % of the partial sum is added in any kind of run and for any category. In a regular
    // run with a basic salary of 800 and a partial sum of 1000, a category on the basic salary
    // pays 32 + 10 = 42.00.
    p += pay.items[item::kPartialSum] * 1 / 100;
    if (run.quarterlyEarnings) p = 0;
    return roundCents(p);
}

void computeContributions(const EmployeeRecord& card, const RunContext& run, PayResult& pay) {
    PayItems& items = pay.items;
    items[item::kShareFund] = run.runKind == RunKind::overtime ? roundCents(pay.contributionBase / 100) : 0;
    // The ΤΕΑΧ and fund steps must come before kEmployerFunds, which adds up the employer parts
    // they leave in `pay`.
    teaxContribution(card, run, pay);
    if (run.altContributionRules) altFundContribution(card, run, pay);
    else engineersFundContribution(card, run, pay);
    items[item::kEmployerFunds] =
        card.unpaidLeave ? 0
                         : roundCents(pay.employerTeaxPart + pay.employerFundPensionPart +
                                      pay.employerFundSupplementaryPart + pay.employerFundHealthPart);
    socialInsurance(card, run, pay);
    if (items[item::kPartialSum] > 0) items[item::kUnionFee] = 0;
    // The 1 % of the partial sum goes to one of the two funds, never both: inside the provident
    // fund contribution in advance-pay mode, as the employment fund item otherwise. The unused
    // item is set to 0.
    if (run.advancePayMode) {
        items[item::kProvidentFund] = provFundContribution(card, run, pay);
        items[item::kEmploymentFund] = 0;
    } else {
        items[item::kProvidentFund] = 0;
        items[item::kEmploymentFund] = roundCents(items[item::kPartialSum] * 1 / 100);
    }
}

// ---- Deductions and totals ---------------------------------------------------------

double employeeContributionsOf(const PayResult& pay) {
    const PayItems& items = pay.items;
    // The fund items hold both shares, so taking off the employer parts leaves what the employee
    // pays. With a pension item of 200.00 and a part of 133.33, 66.67 remains.
    double funds = items[item::kFundPension] + items[item::kFundSpecial] + items[item::kFundLumpSum] +
                   items[item::kFundHealth] + items[item::kFundSupplementary] - pay.employerFundPensionPart -
                   pay.employerFundHealthPart - pay.employerFundSupplementaryPart;
    return roundCents(items[item::kShareFund] + items[item::kProvidentFund] + items[item::kEmploymentFund] +
                      items[item::kInsuranceEmployee] + funds + items[item::kTeax]);
}

double strikeDeduction(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayResult& pay,
                       double days, double contributions) {
    // Returns before the question is asked, leaving pay.strikeDays alone. The test on days also
    // protects the division below.
    if (!run.strikesHappened || card.unpaidLeave || !(days > 0)) return 0;
    Question question{QuestionKind::strikeDays, &card, 0, 8};
    pay.strikeDays = questions.ask(question);
    // The daily amount is rounded before it is multiplied: (1250 - 250) * 1.2 / 25 = 48.00, so two
    // strike days cost 96.00.
    double daily = roundCents((pay.items[item::kPartialSum] - contributions) * 1.2 / days);
    return roundCents(pay.strikeDays * daily);
}

double incomeTax(const EmployeeRecord& card, double /*taxable*/) { return roundCents(card.fixedTax); }

void loadInstalments(const EmployeeRecord& card, PayItems& items) {
    items[item::kPostalSavingsLoan] = card.postalSavingsInstalment;
    items[item::kDepositsLoansLoan] = card.depositsLoansInstalment;
    items[item::kUndulyPaid] = card.undulyPaidRecovery;
}

// Has to run after loadInstalments, which would overwrite kUndulyPaid with the card's amount, and
// before the deductions are added up.
void applyUnpaidLeave(const EmployeeRecord& card, PayResult& pay) {
    if (!card.unpaidLeave) return;
    PayItems& items = pay.items;
    for (int i = item::kIncomeTax; i <= item::kStrike; ++i) items[std::size_t(i)] = 0;
    items[item::kEmployerFunds] = 0;
    // The gross falls back to the earnings without employer contributions, and all of it is then
    // recovered as unduly paid.
    items[item::kGross] = items[item::kPartialSum];
    items[item::kUndulyPaid] = items[item::kGross];
    pay.employerTeaxPart = 0;
    clearFundParts(pay);
}

// Must be called again whenever a deduction or the gross changes, since neither total follows by
// itself.
void formDeductionsAndNet(PayItems& items, int lastDeduction) {
    items[item::kDeductionsTotal] = sumOfItems(items, item::kIncomeTax, lastDeduction);
    items[item::kNet] = roundCents(items[item::kGross] - items[item::kDeductionsTotal]);
}

// Brings the payable to a multiple of `unit` by moving the income tax. With unit 1, tax 50 and a
// payable of 812.30, the tax becomes 50.30 and the payable 812.00; with 812.70 the tax becomes
// 49.70 and the payable 813.00.
void roundPayable(PayItems& items, double unit) {
    double payable = items[item::kNet] - items[item::kInsuranceTotal];
    double whole;
    double c = roundCents(std::modf(payable / unit, &whole) * unit);
    double& tax = items[item::kIncomeTax];
    if (unit / 2 > c) {
        tax = roundCents(tax + c);
    } else {
        tax = roundCents(tax + c - unit);
        // The tax is too small to round up, so the payable is rounded down instead: tax 0.10 and
        // 812.70 give -0.20, then 0.80, and a payable of 812.00.
        if (tax < 0) tax = roundCents(tax + unit);
    }
    // modf keeps the sign, so a negative payable gives a negative c that can push the tax below 0.
    // It stops at 0, and the payable may then not be a multiple of the unit.
    if (tax < 0) tax = 0;
    formDeductionsAndNet(items);
}

// ---- The regular computation -----------------------------------------------------------

namespace {

// The payable (net less the employee's insurance) and its two halves: in
// advance-pay mode half now and the rest later, otherwise all at once.
void settlePayable(PayItems& items, bool advancePayMode) {
    // Both insurance shares are taken off because the gross behind the net includes the
    // employer's.
    items[item::kPayable] = roundCents(items[item::kNet] - items[item::kInsuranceTotal]);
    if (advancePayMode) {
        items[item::kFirstHalf] = roundCents(items[item::kPayable] / 2);
        // Taken as the difference, so that the halves add up to the payable however the first was
        // rounded.
        items[item::kSecondHalf] = roundCents(items[item::kPayable] - items[item::kFirstHalf]);
    } else {
        items[item::kFirstHalf] = items[item::kPayable];
        items[item::kSecondHalf] = 0;
    }
}

// The days of allowances are one answer per employee: the new scheme (the
// amounts paid) and the old scheme (the contribution base) both take it, so
// the operator is asked once and a batch answer means the same.
class AllowanceDaysAskedOnce final : public Questions {
public:
    explicit AllowanceDaysAskedOnce(Questions& operatorQuestions) : operator_(operatorQuestions) {}
    double ask(const Question& question) override {
        if (question.kind != QuestionKind::allowanceDays) return operator_.ask(question);
        // The optional tells "not asked yet" from an answer of 0, which is kept like any other.
        if (!allowanceDays_) allowanceDays_ = operator_.ask(question);
        return *allowanceDays_;
    }
    bool asksTheOperator() const override { return operator_.asksTheOperator(); }

private:
    // Only a reference is held, so the wrapped object must outlive this one.
    Questions& operator_;
    std::optional<double> allowanceDays_;
};

}  // namespace

PayResult computeEmployeePay(const EmployeeRecord& card, const RunContext& run, Questions& operatorQuestions) {
    AllowanceDaysAskedOnce questions(operatorQuestions);
    PayResult pay;
    PayItems& items = pay.items;
    pay.fullInsuranceDays = kFullInsuranceDays;

    pay.daysWorked = askWorkingDays(card, run, questions, daysInPeriod(card, run.periodStart, run.periodEnd));
    // Half a month worked, 15 days of 30, gives 12.5 insurance days out of 25.
    pay.fullInsuranceDays = prorate(kFullInsuranceDays, pay.daysWorked, run.monthDays);
    pay.hoursFactor = hoursFactorOf(card, run.staffCategory);

    // The new scheme gives the amounts paid.
    newSchemeEarnings(card, run, questions, items);
    // Each item is scaled by hours and days and rounded on its own: 1200 at factor 0.5 for 15 days
    // of 30 becomes 300.00. The partial sum is formed afterwards, so it matches the rounded items.
    for (int i = item::kBasicSalary; i <= item::kTeachersAllowance; ++i)
        items[std::size_t(i)] = prorate(items[std::size_t(i)] * pay.hoursFactor, pay.daysWorked, run.monthDays);
    items[item::kPartialSum] = sumOfItems(items, item::kBasicSalary, item::kTeachersAllowance);
    // This copy must be taken before oldSchemeEarnings writes its earnings into the same array.
    const PayItems newScheme = items;

    // The old scheme gives the contribution base.
    oldSchemeEarnings(card, run, questions, items);
    for (int i = item::kBasicSalary; i <= item::kIncentive; ++i) {
        // The partial sum is a total, not an earning, so it is not scaled with the others.
        if (i == item::kPartialSum) continue;
        items[std::size_t(i)] = prorate(items[std::size_t(i)] * pay.hoursFactor, pay.daysWorked, run.monthDays);
    }
    // The bases come from the old scheme, but only when the new scheme pays something.
    if (newScheme[item::kPartialSum] != 0) {
        pay.contributionBasic = items[item::kBasicSalary];
        pay.contributionBase = sumOfItems(items, item::kBasicSalary, item::kTeachersAllowance);
    }
    // A base of 105.20 gives 105.20 / 10.52 = 10 days; a large base stops at the full days scaled
    // above.
    pay.insuranceDays = std::min(pay.contributionBase / kDailyInsuranceAmount, pay.fullInsuranceDays);

    computeContributions(card, run, pay);

    // Puts the amounts paid back. The contributions lie outside this range and keep the values
    // worked out from the old scheme.
    for (int i = item::kBasicSalary; i <= item::kIncentive; ++i) items[std::size_t(i)] = newScheme[std::size_t(i)];
    // The employer's contributions are added here because the fund and insurance items taken off
    // later include them.
    items[item::kGross] = roundCents(items[item::kPartialSum] + items[item::kEmployerFunds] + items[item::kEmployerInsurance]);
    pay.employeeContributions = employeeContributionsOf(pay);
    items[item::kStrike] = strikeDeduction(card, run, questions, pay, pay.daysWorked, pay.employeeContributions);

    if (items[item::kPartialSum] > 0) {
        double taxable = items[item::kGross] - (pay.employeeContributions + items[item::kUndulyPaid] + items[item::kStrike]);
        items[item::kIncomeTax] = incomeTax(card, taxable);
    } else {
        items[item::kIncomeTax] = 0;
    }
    // The card's tax is scaled like the earnings: 100 at factor 0.5 for a full month gives 50.00.
    items[item::kIncomeTax] = prorate(items[item::kIncomeTax] * pay.hoursFactor, pay.daysWorked, run.monthDays);
    if (items[item::kPartialSum] > 0) loadInstalments(card, items);
    applyUnpaidLeave(card, pay);
    formDeductionsAndNet(items);
    // Rounds the payable to whole units; settlePayable must follow, as it reads the net formed
    // again here.
    roundPayable(items, 1);

    settlePayable(items, run.advancePayMode);
    return pay;
}

}  // namespace misthos
