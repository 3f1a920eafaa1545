/*
 * Checks the monthly pay computation with hand-worked amounts, from single steps up to whole
 * employee cards. The step tests fill a small card, a run context and, for contributions, a
 * ready-made PayResult, call one step and compare the items and employer parts it leaves. The
 * whole-card tests call computeEmployeePay, so days, both pay schemes, contributions, strike
 * deduction and rounding act together in their real order. Answers an operator would type come
 * from question objects, some of which also record what was asked. Since several steps write into
 * the PayResult they are given, most cases start from a fresh one, and the few that reuse one do
 * so to show what a second call does to values already there.
 */
#include "pay/computation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pay/pay_test_support.h"

namespace misthos {
namespace {

using namespace misthos::testing;

// ---- Days and working time ------------------------------------------------------

TEST(Proration, HoursFactor) {
    constexpr StaffCategory teachers = StaffCategory::teachers, admin = StaffCategory::administrative;
    // The rows sit on both sides of each limit. Below 0.5 hours the entry counts as full time, so
    // 0.4 gives 1 and not 0.4 / 24, while exactly 0.5 is already a share. Reaching 24 hours for
    // teachers or 7.5 for administrative staff gives 1, and longer hours never raise the factor
    // above 1.
    struct Case {
        double hours;
        StaffCategory category;
        double factor;
    } cases[] = {
        {0, teachers, 1},      {0.4, teachers, 1},   {0.5, teachers, 0.5 / 24},   {12, teachers, 0.5},
        {23.9, teachers, 23.9 / 24}, {24, teachers, 1}, {30, teachers, 1},      {0.4, admin, 1},
        {0.5, admin, 0.5 / 7.5}, {3.75, admin, 0.5},  {7.4, admin, 7.4 / 7.5}, {7.5, admin, 1},
        {12, admin, 1},
    };
    for (const Case& c : cases) {
        EmployeeRecord card = plainCard();
        card.workHours = c.hours;
        EXPECT_DOUBLE_EQ(hoursFactorOf(card, c.category), c.factor) << c.hours << " " << int(c.category);
    }
}

TEST(Proration, DaysOfThePeriodWithinTheServiceDates) {
    // Each row is a pair of service dates set against the period 1 to 30 March 2024. Both ends
    // count, so a start on the 16th gives 30 - 16 + 1 = 15 days and service from the 5th to the
    // 9th gives 5. Service that ends before the period or starts after it gives 0, not a negative
    // number.
    struct Case {
        Date start, end;
        double days;
    } cases[] = {
        {date(1, 9, 2000), date(30, 6, 2060), 30},  {date(16, 3, 2024), date(30, 6, 2060), 15},
        {date(1, 9, 2000), date(10, 3, 2024), 10},  {date(5, 3, 2024), date(9, 3, 2024), 5},
        {date(1, 9, 2000), date(28, 2, 2024), 0},   {date(1, 4, 2024), date(30, 6, 2060), 0},
    };
    for (const Case& c : cases) {
        EmployeeRecord card = plainCard();
        card.serviceStartDate = c.start;
        card.serviceEndDate = c.end;
        EXPECT_EQ(daysInPeriod(card, date(1, 3, 2024), date(30, 3, 2024)), c.days) << formatDate(c.start);
    }
}

TEST(Proration, StartOnThe16thHalvesEveryEarningBeforeRounding) {
    EmployeeRecord card = plainCard();
    card.serviceStartDate = date(16, 3, 2024);
    card.children = 1;                 // 50
    // Half of this amount falls exactly on half a cent, so the case also pins the rounding
    // direction: 50.005 must become 50.01. Item 11 then adds the rounded items, 600.50 + 25 +
    // 50.01 = 675.51.
    card.positionAllowance = 100.01;   // 50.005 -> 50.01
    BatchQuestions q;
    PayResult pay = computeEmployeePay(card, regularRun(3, 2024), q);
    EXPECT_EQ(pay.daysWorked, 15);
    // The insurance days follow the same proration as the money, but from 25 instead of 30: 25 x
    // 15 / 30 = 12.5.
    EXPECT_DOUBLE_EQ(pay.fullInsuranceDays, 12.5);
    EXPECT_DOUBLE_EQ(pay.items[0], 600.50);  // 1201 / 2
    EXPECT_DOUBLE_EQ(pay.items[1], 25);
    EXPECT_DOUBLE_EQ(pay.items[7], 50.01);
    EXPECT_DOUBLE_EQ(pay.items[11], 675.51);
}

TEST(Proration, WorkingDaysAskedUnlessWholePeriod) {
    EmployeeRecord card = plainCard();
    // Starting on the 11th leaves 30 - 11 + 1 = 20 counted days, which is the default expected in
    // the question further down.
    card.serviceStartDate = date(11, 3, 2024);
    RunContext run = regularRun(3, 2024);
    RecordingQuestions q;
    computeEmployeePay(card, run, q);
    // With the whole period set, the counted days are used without asking. The empty list also
    // matters for the second half, which reuses this question object and expects exactly one
    // question in it.
    EXPECT_TRUE(q.asked.empty());

    run.wholePeriod = false;
    // The answer differs from the default of 20, so the amounts below prove that the operator's 12
    // days, and not the counted days, drive the proration: 25 x 12 / 30 gives the 10 insurance
    // days.
    q.workingDays = 12;
    PayResult pay = computeEmployeePay(card, run, q);
    ASSERT_EQ(q.count(QuestionKind::workingDays), 1);
    EXPECT_EQ(q.asked[0].defaultAnswer, 20);
    EXPECT_EQ(pay.daysWorked, 12);
    EXPECT_DOUBLE_EQ(pay.items[0], 480.40);  // 1201 x 12 / 30
    EXPECT_DOUBLE_EQ(pay.fullInsuranceDays, 10);
    EXPECT_EQ(promptLine(q.asked[0]), "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΩΡΓΟΣ Μέρες εργασίας; ("_cp + enterKeySymbol() + "  = 20) ");
}

// ---- Contributions -------------------------------------------------------------

// A computation state with base 1000, basic 800 and item 11 = 1200.
PayResult stateForContributions() {
    // The three amounts differ on purpose, so a contribution taken from the wrong one shows up at
    // once. For instance 5 % of the basic is 40 but of the base 50, and 1 % of item 11 is 12 but
    // of the base 10. Changing any of them invalidates the expected values in most contribution
    // tests.
    PayResult pay;
    pay.contributionBase = 1000;
    pay.contributionBasic = 800;
    pay.items[item::kPartialSum] = 1200;
    return pay;
}

TEST(Contributions, SocialInsuranceByPackage) {
    // The amounts are for a base of 1000. Package 101 charges the employee 160 + 5 and the
    // employer 280.60 + 5. The reduced flag lowers only the employee side, by 33.35 in packages
    // 101, 103 and 105, as in 165.00 - 33.35 = 131.65. Packages 50106 and 50107 lose their first
    // part in bonus runs and for quarterly earnings, which leaves 35.50 + 5 = 40.50 and 68.50 + 5
    // = 73.50, but keep it in overtime runs.
    struct Case {
        int package;
        bool reduced;
        RunKind kind;
        bool quarterly;
        double employee, employer;
    } cases[] = {
        {101, false, RunKind::regular, false, 165.00, 285.60},
        {101, true, RunKind::regular, false, 131.65, 285.60},
        {0, false, RunKind::regular, false, 165.00, 285.60},     // not listed: as 101
        {999, true, RunKind::regular, false, 131.65, 285.60},
        {103, false, RunKind::regular, false, 135.00, 255.60},
        {103, true, RunKind::regular, false, 101.65, 255.60},
        {105, false, RunKind::regular, false, 199.50, 307.10},
        {105, true, RunKind::regular, false, 166.15, 307.10},
        {123, true, RunKind::regular, false, 113.50, 212.60},
        {129, false, RunKind::regular, false, 76.80, 109.30},
        {131, false, RunKind::regular, false, 46.80, 79.30},
        {154, false, RunKind::regular, false, 128.20, 230.30},
        {511, false, RunKind::regular, false, 137.20, 236.80},
        {518, true, RunKind::regular, false, 137.20, 236.80},
        {50106, false, RunKind::regular, false, 117.86, 300.14},  // 77.36 + 35.50 + 5; 226.64 + 68.50 + 5
        {50106, false, RunKind::bonus, false, 40.50, 73.50},
        {50106, false, RunKind::regular, true, 40.50, 73.50},
        {50106, false, RunKind::overtime, false, 117.86, 300.14},
        {50107, false, RunKind::regular, false, 93.86, 276.14},   // 53.36 + 35.50 + 5; 202.64 + 68.50 + 5
        {50107, true, RunKind::bonus, false, 40.50, 73.50},
    };
    for (const Case& c : cases) {
        EmployeeRecord card = plainCard();
        // The code is an unsigned 16-bit number: 50106 and 50107 fit below 65535 but would not fit
        // a signed one, whose limit is 32767.
        card.insurancePackageCode = std::uint16_t(c.package);
        card.reducedContrib12m = c.reduced;
        RunContext run = regularRun(3, 2024);
        run.runKind = c.kind;
        run.quarterlyEarnings = c.quarterly;
        PayResult pay = stateForContributions();
        socialInsurance(card, run, pay);
        EXPECT_DOUBLE_EQ(pay.items[34], c.employee) << c.package;
        EXPECT_DOUBLE_EQ(pay.items[33], c.employer) << c.package;
        // The employer share is held twice, in item 13 as part of the gross and in item 33 as part
        // of the insurance total. The two must stay equal, because item 35 adds items 33 and 34
        // and is later taken off the net to reach the amount payable.
        EXPECT_DOUBLE_EQ(pay.items[13], c.employer) << c.package;
        EXPECT_DOUBLE_EQ(pay.items[35], c.employee + c.employer) << c.package;
    }
}

TEST(Contributions, SocialInsuranceNotInsuredAndLeaveCompensation) {
    EmployeeRecord card = plainCard();
    RunContext run = regularRun(3, 2024);
    PayResult pay = stateForContributions();
    card.ikaInsured = false;
    socialInsurance(card, run, pay);
    for (int i : {13, 33, 34, 35}) EXPECT_EQ(pay.items[std::size_t(i)], 0) << i;
    // Insurance is switched on again so that the second round depends on the run kind alone:
    // either condition by itself is enough to leave the four items at 0.
    card.ikaInsured = true;
    run.runKind = RunKind::leaveCompensation;
    socialInsurance(card, run, pay);
    for (int i : {13, 33, 34, 35}) EXPECT_EQ(pay.items[std::size_t(i)], 0) << i;
}

TEST(Contributions, PackageExampleOnABaseOf1000) {
    EmployeeRecord card = plainCard();
    PayResult pay;
    pay.contributionBase = 1000;
    // Item 11 equals the base here, while the table above uses 1200 with the same base. Both give
    // 165.00 and 285.60, which shows that social insurance is reckoned on the contribution base
    // and not on item 11.
    pay.items[item::kPartialSum] = 1000;
    socialInsurance(card, regularRun(3, 2024), pay);
    EXPECT_DOUBLE_EQ(pay.items[34], 165.00);
    EXPECT_DOUBLE_EQ(pay.items[33], 285.60);
    EXPECT_DOUBLE_EQ(pay.items[35], 450.60);
}

TEST(Contributions, TeaxByDeductionCategory) {
    // Three outcomes are possible for a member: 40 is 5 % of the basic 800 and wholly the
    // employee's, 60 is 3 % + 3 % of the base 1000 with 30 of it paid by the employer, and 0 means
    // the category is not charged. Item 18 holds both shares together, so employerTeaxPart is
    // needed to split them again.
    struct Case {
        int category;
        double item18, employerPart;
    } cases[] = {
        {0, 40, 0},  {1, 40, 0},  {2, 60, 30}, {3, 40, 0},  {4, 0, 0},   {5, 40, 0},  {6, 0, 0},  {7, 40, 0},
        {8, 0, 0},   {9, 40, 0},  {10, 0, 0},  {11, 0, 0},  {12, 40, 0}, {13, 40, 0}, {14, 0, 0}, {15, 0, 0},
    };
    for (RunKind kind : {RunKind::regular, RunKind::bonus, RunKind::specialFee, RunKind::leaveCompensation}) {
        for (const Case& c : cases) {
            EmployeeRecord card = plainCard();
            card.teaxMember = true;
            card.deductionCategory = std::uint8_t(c.category);
            RunContext run = regularRun(3, 2024);
            run.runKind = kind;
            PayResult pay = stateForContributions();
            computeContributions(card, run, pay);
            EXPECT_DOUBLE_EQ(pay.items[18], c.item18) << c.category << " kind " << int(kind);
            EXPECT_DOUBLE_EQ(pay.employerTeaxPart, c.employerPart) << c.category;
            // Item 14 gathers every employer share other than social insurance. Taking the three
            // fund shares off must leave just the ΤΕΑΧ share; the subtraction can leave a tiny
            // binary remainder, hence the tolerance.
            double fundParts = pay.employerFundPensionPart + pay.employerFundSupplementaryPart + pay.employerFundHealthPart;
            EXPECT_NEAR(pay.items[14] - fundParts, c.employerPart, 1e-9) << c.category;
        }
    }
    // Overtime charges no ΤΕΑΧ by category.
    for (const Case& c : cases) {
        EmployeeRecord card = plainCard();
        card.teaxMember = true;
        card.deductionCategory = std::uint8_t(c.category);
        RunContext run = regularRun(3, 2024);
        run.runKind = RunKind::overtime;
        PayResult pay = stateForContributions();
        computeContributions(card, run, pay);
        EXPECT_EQ(pay.items[18], 0) << c.category;
    }
}

TEST(Contributions, TeaxCeilingsByYear) {
    // The ceiling depends on the year of the run. It is 0 for 1996, so nothing is charged then,
    // and from 2003 on it stays at 62.00, as the row for 2024 shows.
    struct Case {
        int year;
        double ceiling;
    } cases[] = {{1996, 0},     {1997, 50.48}, {1998, 52.00}, {1999, 53.76}, {2000, 55.52},
                 {2001, 57.38}, {2002, 59.59}, {2003, 62.00}, {2024, 62.00}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(teaxCeiling(date(30, 6, c.year)), c.ceiling) << c.year;
        EmployeeRecord card = plainCard();
        card.teaxMember = true;
        PayResult pay = stateForContributions();
        pay.contributionBasic = 2000;  // 5 % = 100, above every ceiling
        computeContributions(card, regularRun(6, c.year), pay);
        EXPECT_DOUBLE_EQ(pay.items[18], c.ceiling) << c.year;
    }
    // These two dates place the change at the turn of the year: December 2002 still has the old
    // ceiling and January 2003 already has the new one.
    EXPECT_DOUBLE_EQ(teaxCeiling(date(30, 12, 2002)), 59.59);
    EXPECT_DOUBLE_EQ(teaxCeiling(date(30, 1, 2003)), 62.00);
}

TEST(Contributions, TeaxNonMembersTeadyAndQuarterly) {
    EmployeeRecord card = plainCard();
    card.teaxAmounts = {12.34, 5.66};
    RunContext run = regularRun(3, 2024);
    PayResult pay = stateForContributions();
    computeContributions(card, run, pay);
    EXPECT_DOUBLE_EQ(pay.items[18], 18.00);  // the card's fixed amounts, regular runs only
    // The same PayResult is passed again while item 18 still holds 18.00, so the expected 0 shows
    // that a bonus run overwrites the earlier amount and does not merely skip it.
    run.runKind = RunKind::bonus;
    computeContributions(card, run, pay);
    EXPECT_EQ(pay.items[18], 0);

    // TEADY: 3 % + 3 % of the base in every kind and category, for members.
    card.teaxMember = true;
    // Category 4 charges no ΤΕΑΧ of its own, as the category table shows, so the 60 below can only
    // come from the TEADY rule. That rule also reaches overtime runs, where the charge by category
    // is 0.
    card.deductionCategory = 4;
    run.teadyContribution = true;
    for (RunKind kind : {RunKind::regular, RunKind::bonus, RunKind::overtime, RunKind::specialFee}) {
        run.runKind = kind;
        pay = stateForContributions();
        computeContributions(card, run, pay);
        EXPECT_DOUBLE_EQ(pay.items[18], 60) << int(kind);
        EXPECT_DOUBLE_EQ(pay.employerTeaxPart, 30);
    }
    run.runKind = RunKind::regular;
    // Quarterly earnings take precedence over the TEADY flag, which is still set: neither the item
    // nor the employer part is charged.
    run.quarterlyEarnings = true;
    pay = stateForContributions();
    computeContributions(card, run, pay);
    EXPECT_EQ(pay.items[18], 0);
    EXPECT_EQ(pay.employerTeaxPart, 0);
}

// One row of the fund tables: category, run kind and card amount go in; items 20, 21, 23, 24 and
// 25 and the three employer shares come out. The items hold employee and employer money together,
// and the shares tell how much of items 20, 25 and 24 is the employer's.
struct FundCase {
    int category;
    RunKind kind;
    double amount;  // tsmedeAmount
    double i20, i21, i23, i24, i25;
    double pension, supplementary, health;
};

// Runs one row through the fund step chosen by alt, on a fresh state, so rows cannot influence
// each other. Only the fund step is called, which keeps ΤΕΑΧ and social insurance out of the
// result.
void checkFund(const FundCase& c, bool alt, char specialCase = 0) {
    EmployeeRecord card = plainCard();
    card.deductionCategory = std::uint8_t(c.category);
    card.tsmedeAmount = c.amount;
    card.specialCase = specialCase;
    RunContext run = regularRun(3, 2024);
    run.runKind = c.kind;
    run.altContributionRules = alt;
    PayResult pay = stateForContributions();
    if (alt) altFundContribution(card, run, pay);
    else engineersFundContribution(card, run, pay);
    // The checks are the same lines for every row of both tables, so without this text a failure
    // would not tell which row it belongs to.
    std::string what = "category " + std::to_string(c.category) + " kind " + std::to_string(int(c.kind)) +
                       " A " + std::to_string(c.amount);
    EXPECT_DOUBLE_EQ(pay.items[20], c.i20) << what;
    EXPECT_DOUBLE_EQ(pay.items[21], c.i21) << what;
    EXPECT_DOUBLE_EQ(pay.items[23], c.i23) << what;
    EXPECT_DOUBLE_EQ(pay.items[24], c.i24) << what;
    EXPECT_DOUBLE_EQ(pay.items[25], c.i25) << what;
    EXPECT_DOUBLE_EQ(pay.employerFundPensionPart, c.pension) << what;
    EXPECT_DOUBLE_EQ(pay.employerFundSupplementaryPart, c.supplementary) << what;
    EXPECT_DOUBLE_EQ(pay.employerFundHealthPart, c.health) << what;
}

TEST(Contributions, EngineersFundByCategoryAndKind) {
    // Full rates on 1000: P 66.70, Q 133.30, L1 = L2 30, E 40, H1 21.50, H2 43.
    const RunKind R = RunKind::regular;
    // Card amount 0 means full rates, 5 selects a lower rate, and amounts such as 20 or 45.5
    // replace item 20 themselves. Category 4 at full rates gives P + Q = 66.70 + 133.30 = 200, of
    // which two thirds, 133.33, are the employer's. With amount 5 it gives 33.40 + 133.30 = 166.70
    // and 15 + 30 = 45, half of it the employer's. Category 6 pays 70 % of the special
    // contribution, 83.20 x 0.7 = 58.24, and item 21 is charged in regular runs only.
    const FundCase cases[] = {
        {0, R, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, R, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, R, 20, 20, 0, 0, 0, 0, 13.33, 0, 0},
        {13, R, 45.5, 45.5, 0, 0, 0, 0, 30.33, 0, 0},
        {3, R, 0, 122.03, 0, 0, 0, 0, 81.35, 0, 0},
        {3, R, 30, 30, 0, 0, 0, 0, 20, 0, 0},
        {3, R, 5, 61.11, 0, 0, 0, 0, 40.74, 0, 0},  // 122.03 x 3.34 / 6.67 = 61.106
        {5, R, 0, 122.03, 0, 0, 64.50, 0, 81.35, 0, 43},
        {4, R, 0, 200, 83.20, 40, 64.50, 60, 133.33, 30, 43},
        {6, R, 0, 200, 58.24, 40, 64.50, 60, 133.33, 30, 43},
        {4, R, 5, 166.70, 83.20, 40, 64.50, 45, 111.13, 22.50, 43},  // P 33.40, L1 15
        {14, R, 50, 0, 0, 0, 0, 0, 0, 0, 0},
        {15, R, 50, 0, 0, 0, 0, 0, 0, 0, 0},
        {4, RunKind::bonus, 0, 200, 0, 40, 64.50, 60, 133.33, 30, 43},
        {6, RunKind::overtime, 0, 200, 0, 40, 64.50, 60, 133.33, 30, 43},
        {4, RunKind::specialFee, 0, 200, 0, 40, 64.50, 60, 133.33, 30, 43},
        {6, RunKind::leaveCompensation, 0, 200, 0, 40, 64.50, 60, 133.33, 30, 43},
        {3, RunKind::bonus, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, RunKind::bonus, 50, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const FundCase& c : cases) checkFund(c, false);
    // Special case "Τ" drops the special contribution.
    checkFund({4, R, 0, 200, 0, 40, 64.50, 60, 133.33, 30, 43}, false, static_cast<char>(cp737Byte(U'Τ')));
}

TEST(Contributions, AltFundByCategoryAndKind) {
    const RunKind R = RunKind::regular;
    // Under these rules item 25 and the pension and supplementary employer shares stay 0 in every
    // row; only health has an employer share, 43 or 51. Category 10 is charged alike in regular,
    // bonus and overtime runs, while category 8 drops to nothing in a bonus run. Amount 5 scales
    // item 20 only: category 10 falls from 66.70 to 66.70 x 4 / 6.67 = 40 and its other items keep
    // their full amounts.
    const FundCase cases[] = {
        {0, R, 20, 20, 0, 0, 0, 0, 0, 0, 0},
        {4, R, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {6, R, 25, 25, 0, 0, 0, 0, 0, 0, 0},
        {7, R, 0, 149.10, 0, 0, 0, 0, 0, 0, 0},
        {7, R, 30, 30, 0, 0, 0, 0, 0, 0, 0},
        {9, R, 0, 149.10, 0, 0, 93, 0, 0, 0, 43},
        {8, R, 0, 149.10, 0.88, 2.93, 93, 0, 0, 0, 43},
        {10, R, 0, 66.70, 0.88, 40, 76.50, 0, 0, 0, 51},
        {10, RunKind::bonus, 0, 66.70, 0.88, 40, 76.50, 0, 0, 0, 51},
        {10, RunKind::overtime, 0, 66.70, 0.88, 40, 76.50, 0, 0, 0, 51},
        {10, R, 5, 40, 0.88, 40, 76.50, 0, 0, 0, 51},   // P x 4 / 6.67
        {7, R, 5, 89.42, 0, 0, 0, 0, 0, 0, 0},         // 149.10 x 4 / 6.67 = 89.415
        {4, R, 5, 0, 0, 0, 0, 0, 0, 0, 0},             // P 0 x 0.6
        {8, RunKind::bonus, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {14, R, 50, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const FundCase& c : cases) checkFund(c, true);
}

TEST(Contributions, FundsClearedForQuarterlyAndLeftForZeroEarnings) {
    EmployeeRecord card = plainCard();
    card.deductionCategory = 4;
    RunContext run = regularRun(3, 2024);
    run.quarterlyEarnings = true;
    PayResult pay = stateForContributions();
    engineersFundContribution(card, run, pay);
    for (int i = 20; i <= 25; ++i) EXPECT_EQ(pay.items[std::size_t(i)], 0) << i;
    // Item 11 = 0: the parts are cleared and items 20..25 keep what they hold.
    run.quarterlyEarnings = false;
    pay = stateForContributions();
    pay.items[11] = 0;
    // The values 7 and 9 are markers that no rate would produce here, so they tell an item left
    // alone from one set to 0. With no earnings the step clears the employer shares but does not
    // touch items 20 to 25, so a caller must not expect old amounts there to vanish.
    for (int i = 20; i <= 25; ++i) pay.items[std::size_t(i)] = 7;
    pay.employerFundPensionPart = 9;
    engineersFundContribution(card, run, pay);
    for (int i = 20; i <= 25; ++i) EXPECT_EQ(pay.items[std::size_t(i)], 7) << i;
    EXPECT_EQ(pay.employerFundPensionPart, 0);
    // The category changes because category 4 charges nothing under the other rules, whereas
    // category 10 is charged in full there; only then does the unchanged 7 say something about
    // zero earnings.
    card.deductionCategory = 10;
    altFundContribution(card, run, pay);
    for (int i = 20; i <= 25; ++i) EXPECT_EQ(pay.items[std::size_t(i)], 7) << i;
    EXPECT_EQ(pay.employerFundHealthPart, 0);
}

TEST(Contributions, EmployerFundsItem14AndUnpaidLeave) {
    EmployeeRecord card = plainCard();
    card.deductionCategory = 2;
    card.teaxMember = true;
    card.tsmedeAmount = 30;  // P 30 -> pension share 20
    PayResult pay = stateForContributions();
    computeContributions(card, regularRun(3, 2024), pay);
    // Two sources meet in item 14: the employer's 3 % of the base 1000 for ΤΕΑΧ and two thirds of
    // the fund amount of 30.
    EXPECT_DOUBLE_EQ(pay.items[14], 30 + 20);
    card.unpaidLeave = true;
    pay = stateForContributions();
    computeContributions(card, regularRun(3, 2024), pay);
    EXPECT_EQ(pay.items[14], 0);
}

TEST(Contributions, ShareFundEmploymentFundAndProvidentFund) {
    // Item 22 is 1 % of item 11, that is 12. In advance pay mode it becomes 0 and the 12 moves
    // into item 30, joined in regular and bonus runs by 4 % of the basic (32 + 12 = 44) or, for
    // category 2, of the base (40 + 12 = 52). Category 4 and the other run kinds add nothing to
    // the 12. Item 17 appears in overtime runs only, and quarterly earnings clear all three.
    struct Case {
        RunKind kind;
        int category;
        bool advance, quarterly;
        double i17, i22, i30;
    } cases[] = {
        {RunKind::regular, 0, false, false, 0, 12, 0},
        {RunKind::overtime, 0, false, false, 10, 12, 0},
        {RunKind::regular, 0, true, false, 0, 0, 44},   // 4 % of 800 + 1 % of 1200
        {RunKind::bonus, 13, true, false, 0, 0, 44},
        {RunKind::regular, 2, true, false, 0, 0, 52},   // 4 % of 1000 + 12
        {RunKind::regular, 4, true, false, 0, 0, 12},
        {RunKind::overtime, 0, true, false, 10, 0, 12},
        {RunKind::specialFee, 2, true, false, 0, 0, 12},
        {RunKind::leaveCompensation, 0, true, false, 0, 0, 12},
        {RunKind::regular, 0, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EmployeeRecord card = plainCard();
        card.deductionCategory = std::uint8_t(c.category);
        RunContext run = regularRun(3, 2024);
        run.runKind = c.kind;
        run.advancePayMode = c.advance;
        run.quarterlyEarnings = c.quarterly;
        PayResult pay = stateForContributions();
        // Item 19 starts with an amount so that the 0 expected at the end proves it is actively
        // cleared.
        pay.items[19] = 5;
        computeContributions(card, run, pay);
        EXPECT_DOUBLE_EQ(pay.items[17], c.i17) << int(c.kind) << " " << c.category;
        EXPECT_DOUBLE_EQ(pay.items[22], c.i22) << int(c.kind) << " " << c.category;
        EXPECT_DOUBLE_EQ(pay.items[30], c.i30) << int(c.kind) << " " << c.category;
        EXPECT_EQ(pay.items[19], 0);  // the union fee is never charged with earnings
    }
}

// ---- Deductions ------------------------------------------------------------------

TEST(Deductions, StrikeDeduction) {
    EmployeeRecord card = plainCard();
    RunContext run = regularRun(3, 2024);
    PayResult pay;
    pay.items[11] = 1000;
    RecordingQuestions q;
    q.strikeDays = 2;
    // The question object would answer 2 days, yet the result is 0 and nothing is asked: the run's
    // strike flag is tested before the operator is troubled.
    EXPECT_EQ(strikeDeduction(card, run, q, pay, 30, 200), 0);  // no strikes in the run
    EXPECT_TRUE(q.asked.empty());
    run.strikesHappened = true;
    EXPECT_DOUBLE_EQ(strikeDeduction(card, run, q, pay, 30, 200), 64.00);  // 800 / 25 = 32 a day
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_EQ(q.asked[0].defaultAnswer, 0);
    EXPECT_EQ(q.asked[0].maxLength, 8);
    EXPECT_EQ(pay.strikeDays, 2);
    EXPECT_EQ(questionText(q.asked[0]), ": Μέρες απεργίας; ("_cp + enterKeySymbol() + "  = 0) ");
    // 15 days: (1000 - 200) x 1.2 / 15 = 64 a day; 1.5 days = 96.
    q.strikeDays = 1.5;
    EXPECT_DOUBLE_EQ(strikeDeduction(card, run, q, pay, 15, 200), 96.00);
    // Daily amount rounded first: (1000 - 123.45) x 1.2 / 30 = 35.062 -> 35.06; x 3 = 105.18.
    q.strikeDays = 3;
    EXPECT_DOUBLE_EQ(strikeDeduction(card, run, q, pay, 30, 123.45), 105.18);
    // The record is emptied so that the final check covers only the two calls below. Zero days
    // must return before the division by days, and unpaid leave must return before the question.
    q.asked.clear();
    EXPECT_EQ(strikeDeduction(card, run, q, pay, 0, 200), 0);
    card.unpaidLeave = true;
    EXPECT_EQ(strikeDeduction(card, run, q, pay, 30, 200), 0);
    EXPECT_TRUE(q.asked.empty());
}

// Items with gross g, tax t and social insurance s, the other deductions 0.
PayItems payableState(double gross, double tax, double insurance) {
    PayItems items{};
    items[15] = gross;
    items[16] = tax;
    items[35] = insurance;
    // Items 31 and 32 have to be formed first, because rounding starts from item 32. Insurance is
    // not among the deductions: gross 1344.56 with tax 10 gives a net of 1334.56, and only item 32
    // - item 35 yields the payable 1234.56.
    formDeductionsAndNet(items);
    return items;
}

TEST(Deductions, RoundPayable) {
    // The cents are balanced through the tax, so rounding up needs enough tax to give back. With
    // tax 10, 1234.56 rises by 0.44 and the tax falls to 9.56; with tax 0 the same amount has to
    // go down, and the 0.56 becomes tax. A negative payable with no tax is left as it is, cents
    // included.
    struct Case {
        double gross, tax, insurance;
        double newTax, payable;
    } cases[] = {
        {1344.56, 10, 100, 9.56, 1235.00},   // 1234.56: the cents go up, the tax down
        {1344.40, 10, 100, 10.40, 1234.00},  // 1234.40: the cents go into the tax
        {1334.56, 0, 100, 0.56, 1234.00},    // no tax: moving up is impossible
        {1334.30, 0, 100, 0.30, 1234.00},
        {1340.00, 5, 100, 5, 1235.00},
        {1340.50, 5, 100, 4.50, 1236.00},    // exactly half goes up
        {89.70, 0, 100, 0, -10.30},          // negative: the tax cannot go below 0
    };
    for (const Case& c : cases) {
        PayItems items = payableState(c.gross, c.tax, c.insurance);
        roundPayable(items, 1);
        EXPECT_DOUBLE_EQ(items[16], c.newTax) << c.gross;
        // Tax is the only deduction in these cases, so item 31 must equal the new tax; this shows
        // that the sums were formed again after the tax changed.
        EXPECT_DOUBLE_EQ(items[31], c.newTax) << c.gross;
        EXPECT_NEAR(items[32] - items[35], c.payable, 1e-9) << c.gross;
    }
}

TEST(Deductions, UnpaidLeaveTakesTheEarningsBack) {
    EmployeeRecord card = plainCard();
    card.unpaidLeave = true;
    card.fixedTax = 50;
    card.postalSavingsInstalment = 20;
    card.teaxMember = true;
    card.deductionCategory = 2;
    BatchQuestions q;
    PayResult pay = computeEmployeePay(card, regularRun(3, 2024), q);
    // No employer share is added to the gross, and item 26 then takes the whole gross back. The
    // tax of 50 and the ΤΕΑΧ charge that the card would otherwise bring are dropped, but the
    // savings instalment of 20 is still collected.
    EXPECT_DOUBLE_EQ(pay.items[15], pay.items[11]);
    EXPECT_DOUBLE_EQ(pay.items[26], pay.items[15]);
    EXPECT_EQ(pay.items[14], 0);
    EXPECT_EQ(pay.items[18], 0);
    EXPECT_EQ(pay.items[16], 0);
    EXPECT_DOUBLE_EQ(pay.items[28], 20);
    EXPECT_EQ(pay.employerTeaxPart, 0);
}

// ---- Whole cards, worked by hand --------------------------------------------------

void expectItems(const PayItems& items, const std::vector<std::pair<int, double>>& nonZero) {
    // Items that a test does not list are expected to be 0, so an amount landing in the wrong item
    // fails twice: where it is missing and where it appears.
    PayItems expected{};
    for (auto [i, v] : nonZero) expected[std::size_t(i)] = v;
    for (int i = 0; i < kPayItemCount; ++i)
        EXPECT_NEAR(items[std::size_t(i)], expected[std::size_t(i)], 1e-6) << "item " << i;
}

// Teacher ΠΕ70 Ε/2 with two children, November 2024, ΤΕΑΧ member of
// category 0, package 101, tax 100.00 and a postal savings instalment 50.00.
EmployeeRecord teacherExampleCard() {
    EmployeeRecord card = plainCard();
    card.scaleStep = 2;           // 1250
    card.children = 2;            // 70
    card.teaxMember = true;
    card.fixedTax = 100;
    card.postalSavingsInstalment = 50;
    card.serviceStartDate = date(1, 9, 2020);
    return card;
}

TEST(WholeCard, TeacherNovember2024) {
    // New: 1250 + 70 = 1320. Old: ΠΕ70 step 18: 892 + 50 = 942, r1 24, r2 19 -> 985;
    // item 4 85.01, item 10 288.14: base 1358.15, basic 985.
    // ΤΕΑΧ 5 % of 985 = 49.25. ΙΚΑ 101: 217.30 + 6.79 = 224.09; 381.10 + 6.79 = 387.89.
    // Item 22 = 13.20; gross 1320 + 387.89 = 1707.89; deductions 100 + 49.25 + 13.20 + 50.
    // Payable 1495.44 - 611.98 = 883.46: the 0.46 go into the tax.
    BatchQuestions q;
    PayResult pay = computeEmployeePay(teacherExampleCard(), regularRun(11, 2024), q);
    expectItems(pay.items, {{0, 1250}, {1, 70}, {11, 1320}, {13, 387.89}, {15, 1707.89}, {16, 100.46},
                            {18, 49.25}, {22, 13.20}, {28, 50}, {31, 212.91}, {32, 1494.98}, {33, 387.89},
                            {34, 224.09}, {35, 611.98}, {36, 883}, {37, 883}});
    // The contributions rest on the old-scheme earnings of 1358.15, although the employee is paid
    // the new-scheme 1320; the two sums must not be interchanged.
    EXPECT_DOUBLE_EQ(pay.contributionBase, 1358.15);
    EXPECT_DOUBLE_EQ(pay.contributionBasic, 985);
    EXPECT_DOUBLE_EQ(pay.insuranceDays, 25);
    // The employee's own contributions are items 34, 18 and 22: 224.09 + 49.25 + 13.20 = 286.54.
    // This is also the sum that the strike deduction in the next test takes off item 11.
    EXPECT_DOUBLE_EQ(pay.employeeContributions, 286.54);
}

TEST(WholeCard, TeacherNovember2024WithTwoStrikeDays) {
    // Daily (1320 - 286.54) x 1.2 / 30 = 41.3384 -> 41.34; 2 days 82.68.
    // Payable 1412.76 - 611.98 = 800.78: tax 100 + 0.78 - 1 = 99.78, payable 801.
    RunContext run = regularRun(11, 2024);
    // Only the strike flag and the answer differ from the previous test. Gross and contributions
    // stay the same, and the strike appears solely as item 27 and, through the rounding of the
    // payable, in the tax.
    run.strikesHappened = true;
    BatchQuestions q;
    q.strikeDays = 2;
    PayResult pay = computeEmployeePay(teacherExampleCard(), run, q);
    expectItems(pay.items, {{0, 1250}, {1, 70}, {11, 1320}, {13, 387.89}, {15, 1707.89}, {16, 99.78},
                            {18, 49.25}, {22, 13.20}, {27, 82.68}, {28, 50}, {31, 294.91}, {32, 1412.98},
                            {33, 387.89}, {34, 224.09}, {35, 611.98}, {36, 801}, {37, 801}});
    EXPECT_EQ(pay.strikeDays, 2);
}

// Administrative ΔΕ1/6, Δ/1, half time, from 16/3/2012, five children, a
// transitional difference of -150, category 4 (engineers' fund), fixed ΤΕΑΧ
// amounts, package 103 reduced, advance pay mode.
EmployeeRecord adminExampleCard() {
    EmployeeRecord card = plainCard();
    card.branch = "ΔΕ1/6"_cp;
    card.grade = cp737Byte(U'Δ');
    card.scaleStep = 1;               // 1108
    card.children = 5;                // 240
    // The negative difference is taken off the basic pay before proration, (1108 - 100) x 0.25 =
    // 252.00, so it never shows as an item of its own.
    card.reductionDifference = -150;  // -100 from 1/11/2011
    card.remoteAreaAllowance = 100;
    card.workHours = 3.75;            // half of 7.5
    card.serviceStartDate = date(16, 3, 2012);
    card.deductionCategory = 4;
    card.teaxAmounts = {10, 5};
    card.insurancePackageCode = 103;
    card.reducedContrib12m = true;
    card.oldScaleStep = 10;
    // These amounts enter only the contribution base. The 20 and the 10 are just prorated, to 5.00
    // and 2.50, while 40, 50 and 30 are first cut to 32.38, 40.48 and 24.29 and prorated
    // afterwards.
    card.oldSchemeAmounts = {20, 40, 0, 30, 0, 50, 10};
    card.fixedTax = 40;
    return card;
}

TEST(WholeCard, AdministratorMarch2012AdvancePay) {
    // Factor 0.5 x 15/30. New: (1108 - 100) -> 252.00, 240 -> 60.00, 100 -> 25.00; 337.00.
    // Old: ΔΕ1/6 start 16, step 10: 875 x 1.17 -> 1024 + 50 = 1074, + 27 + 21 = 1122 -> 280.50;
    // family 20 -> 5.00; item 3 cut 32.38 -> 8.10; item 5 cut 40.48 -> 10.12; item 6 10 -> 2.50;
    // item 7 cut 24.29 -> 6.07: base 312.29, basic 280.50.
    // Engineers full rates on 312.29: P 20.83, Q 41.63, L 9.37 + 9.37, E 12.49, H 6.71 + 13.43, S 83.20;
    // shares 41.64, 9.37, 13.43 -> item 14 = 64.44. ΙΚΑ 103 reduced: 30.18 + 1.56, 78.26 + 1.56.
    // Provident fund 1 % of 337 = 3.37. Tax 40 x 0.5 x 15/30 = 10; payable 144.30 -> tax 10.30.
    RunContext settings = settingsFor(3, 2012, StaffCategory::administrative);
    // The mode is set on the settings before the run context is made from them. It moves the 1 %
    // of item 11 into item 30 and, in this case, the payable of 144 is split into two halves of
    // 72.
    settings.advancePayMode = true;
    RunContext run = runContextForKind(RunKind::regular, settings);
    BatchQuestions q;
    PayResult pay = computeEmployeePay(adminExampleCard(), run, q);
    expectItems(pay.items, {{0, 252}, {1, 60}, {5, 25}, {11, 337}, {13, 79.82}, {14, 64.44}, {15, 481.26},
                            {16, 10.30}, {18, 15}, {20, 62.46}, {21, 83.20}, {23, 12.49}, {24, 20.14},
                            {25, 18.74}, {30, 3.37}, {31, 225.70}, {32, 255.56}, {33, 79.82}, {34, 31.74},
                            {35, 111.56}, {36, 144}, {37, 72}, {38, 72}});
    EXPECT_DOUBLE_EQ(pay.daysWorked, 15);
    EXPECT_DOUBLE_EQ(pay.fullInsuranceDays, 12.5);
    EXPECT_DOUBLE_EQ(pay.insuranceDays, 12.5);
    EXPECT_DOUBLE_EQ(pay.contributionBase, 312.29);
    EXPECT_DOUBLE_EQ(pay.contributionBasic, 280.50);
    // Items 20, 21, 23, 24 and 25 add up to 197.03, of which 64.44 is the employer's, leaving
    // 132.59. With item 18 (15), item 30 (3.37) and item 34 (31.74) this makes 182.70.
    EXPECT_DOUBLE_EQ(pay.employeeContributions, 182.70);

    // A tax of 36 (9.00 prorated) leaves 145.00 payable: halves of 72.50.
    EmployeeRecord card = adminExampleCard();
    // One unit less tax lifts the payable from 144.30 to 145.30, and the 0.30 goes into the tax
    // again. Only the whole payable is rounded to a full unit; its halves may end in 50 cents.
    card.fixedTax = 36;
    pay = computeEmployeePay(card, run, q);
    EXPECT_DOUBLE_EQ(pay.items[36], 145);
    EXPECT_DOUBLE_EQ(pay.items[37], 72.50);
    EXPECT_DOUBLE_EQ(pay.items[38], 72.50);
}

TEST(WholeCard, QuestionsInTheirOrder) {
    EmployeeRecord card = teacherExampleCard();
    card.specialCase = static_cast<char>(cp737Byte(U'κ'));
    RunContext run = regularRun(11, 2024);
    run.wholePeriod = false;
    run.strikesHappened = true;
    RecordingQuestions q;
    computeEmployeePay(card, run, q);
    // The order follows the computation: the days worked are needed for every proration, and the
    // strike question comes last because its daily amount needs the contributions. ASSERT stops
    // the test here if the count is wrong, before the entries are indexed.
    ASSERT_EQ(q.asked.size(), 3u);
    EXPECT_EQ(q.asked[0].kind, QuestionKind::workingDays);
    EXPECT_EQ(q.asked[1].kind, QuestionKind::allowanceDays);  // once, for both schemes
    EXPECT_EQ(q.asked[2].kind, QuestionKind::strikeDays);
}

// An operator who would answer 15 and then keep 30 is asked once: both
// schemes take the 15, and the pay is that of the batch answer 15.
TEST(WholeCard, TheDaysOfAllowancesAreOneAnswerForBothSchemes) {
    // Answers 15 to the first question about allowance days and the default to any later one, so a
    // second question would give the two schemes different days and be noticed.
    class FirstAnswerThenDefault final : public RecordingQuestions {
    public:
        double ask(const Question& question) override {
            // The question must be recorded before it is counted; the first one about allowance
            // days then finds a count of 1 and receives the 15.
            asked.push_back(question);
            if (question.kind != QuestionKind::allowanceDays) return question.defaultAnswer;
            return count(QuestionKind::allowanceDays) == 1 ? 15 : question.defaultAnswer;
        }
    };
    EmployeeRecord card = teacherExampleCard();
    card.specialCase = static_cast<char>(cp737Byte(U'κ'));
    card.remoteAreaAllowance = 100;
    card.unhealthyAllowance = 60;
    const RunContext run = regularRun(11, 2024);
    FirstAnswerThenDefault screen;
    const PayResult asked = computeEmployeePay(card, run, screen);
    EXPECT_EQ(screen.count(QuestionKind::allowanceDays), 1);
    BatchQuestions batch;
    batch.allowanceDays = 15;
    const PayResult given = computeEmployeePay(card, run, batch);
    EXPECT_DOUBLE_EQ(asked.items[item::kRemoteArea], 50);  // 100 x 15 / 30
    EXPECT_DOUBLE_EQ(asked.items[item::kUnhealthy], 30);
    for (int k = 0; k < kPayItemCount; ++k) EXPECT_DOUBLE_EQ(asked.items[k], given.items[k]) << "item " << k;
    // The items show the days used by the new scheme and the contribution base those used by the
    // old one, so both need comparing.
    EXPECT_DOUBLE_EQ(asked.contributionBase, given.contributionBase);
}

TEST(WholeCard, BranchAndGradeErrorsStopTheComputation) {
    BatchQuestions q;
    EmployeeRecord card = plainCard();
    card.branch = "ΚΕ70"_cp;
    EXPECT_EQ(exitCodeOf([&] { computeEmployeePay(card, regularRun(3, 2024), q); }), 7);
    // The card is rebuilt before each case so that it carries a single error and the exit code can
    // be tied to it.
    card = plainCard();
    card.grade = cp737Byte(U'Ζ');
    EXPECT_EQ(exitCodeOf([&] { computeEmployeePay(card, regularRun(3, 2024), q); }), 10);
    card = plainCard();
    card.branch = "ΠΕ7Χ"_cp;  // a known category, a branch number the old scheme cannot read
    EXPECT_EQ(exitCodeOf([&] { computeEmployeePay(card, regularRun(3, 2024), q); }), 7);
}

TEST(WholeCard, RelationsBetweenTheItemsHold) {
    // The months vary several settings at once: staff category by odd and even month, years 2011
    // to 2014, advance pay every third month and deduction categories 1 to 12. The card's service
    // starts on 16/3/2012, so January 2012 and the three months of 2011 lie before it, and the
    // relations must hold without service days too.
    for (int month = 1; month <= 12; ++month) {
        const StaffCategory staff = month % 2 ? StaffCategory::administrative : StaffCategory::teachers;
        RunContext settings = settingsFor(month, 2011 + month % 4, staff);
        settings.advancePayMode = month % 3 == 0;
        RunContext run = runContextForKind(RunKind::regular, settings);
        BatchQuestions q;
        EmployeeRecord card = adminExampleCard();
        card.deductionCategory = std::uint8_t(month);
        PayResult pay = computeEmployeePay(card, run, q);
        const PayItems& it = pay.items;
        double earnings = 0, deductions = 0;
        for (int i = 0; i <= 10; ++i) earnings += it[std::size_t(i)];
        // The sum stops at item 30: items 33 to 35 are settled separately and come off only after
        // the net, when item 36 is formed.
        for (int i = 16; i <= 30; ++i) deductions += it[std::size_t(i)];
        EXPECT_NEAR(it[11], earnings, 1e-9);
        EXPECT_NEAR(it[15], it[11] + it[13] + it[14], 1e-9);
        EXPECT_NEAR(it[31], deductions, 1e-9);
        EXPECT_NEAR(it[32], it[15] - it[31], 1e-9);
        EXPECT_NEAR(it[35], it[33] + it[34], 1e-9);
        // This pair is compared exactly because it is one amount held in two places, while the
        // sums around it may differ in the last binary digits.
        EXPECT_EQ(it[13], it[33]);
        EXPECT_NEAR(it[36], it[32] - it[35], 1e-9);
        // Whether the payable is split or not, items 37 and 38 together must give back the whole
        // of item 36, so no cent is lost in the halves.
        EXPECT_NEAR(it[37] + it[38], it[36], 1e-9);
        EXPECT_NEAR(it[36], std::round(it[36]), 1e-9) << month;  // whole euros
    }
}

}  // namespace
}  // namespace misthos
