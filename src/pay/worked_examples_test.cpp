// Whole-card examples worked out by hand from the payroll rules, item by
// item, and checked against the computation of every run kind. Each example
// gives the card, the run, the questions answered and every non-zero item;
// all other items must be 0. The derivation of each amount is written beside
// it so that a failing item can be traced to the rule that produced it.
//
// Notation: rc(x) rounds to cents half away from zero, ru(x) to whole euros.
// B is the contribution base, C the contribution basic amount (old scheme
// item 0 after proration in regular runs).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/run_options.h"
#include "pay/computation.h"
#include "pay/questions.h"
#include "pay/run_context.h"
#include "pay/run_kinds.h"
#include "platform/cp737.h"
#include "store/employee_record.h"

namespace misthos {
namespace {

// Answers the questions like the batch answers and remembers what was asked.
class RecordingQuestions : public Questions {
public:
    BatchQuestions answers;
    std::vector<QuestionKind> asked;
    double ask(const Question& question) override {
        asked.push_back(question.kind);
        return answers.ask(question);
    }
};

std::uint8_t gradeByte(const char* utf8Letter) { return static_cast<std::uint8_t>(utf8ToCp737(utf8Letter)[0]); }

// A live card with the defaults a new card gets, then the example's fields.
EmployeeRecord baseCard() {
    EmployeeRecord card;
    card.statementOrder = 1;
    card.amtNumber = 1;
    card.surname = "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp;
    card.firstName = "ΓΙΩΡΓΟΣ"_cp;
    card.ikaInsured = true;
    card.oldScaleStep = 18;
    card.serviceStartDate = {1, 1, 2000};
    card.serviceEndDate = {30, 12, 2030};
    return card;
}

RunOptions baseOptions(int month, int year, int staffCategory) {
    RunOptions options;
    options.payrollMonth = static_cast<std::uint16_t>(month);
    options.payrollYear = static_cast<std::uint16_t>(year);
    options.payrollYearText = std::to_string(year);
    options.staffCategory = static_cast<std::uint8_t>(staffCategory);
    applyRunsMenuDefaults(options);
    return options;
}

using Expected = std::map<int, double>;

// Every item against the expected table (absent items expected 0), to the cent.
void expectItems(const PayResult& result, const Expected& expected) {
    std::ostringstream wrong;
    for (int i = 0; i < kPayItemCount; ++i) {
        auto found = expected.find(i);
        double want = found == expected.end() ? 0.0 : found->second;
        double got = result.items[std::size_t(i)];
        if (!(std::fabs(got - want) < 0.001)) wrong << "  item " << i << ": got " << got << ", want " << want << "\n";
    }
    EXPECT_TRUE(wrong.str().empty()) << "items that differ:\n" << wrong.str();
}

PayResult run(RunKind kind, const EmployeeRecord& card, RunOptions options, RecordingQuestions& questions) {
    RunContext context = setUpRun(kind, options);
    return computeForRun(card, context, questions);
}

// =============================================================================
// Regular monthly runs
// =============================================================================

// Card 1. Teacher ΠΕ70, grade Β step 3, two children, package 101 without
// the reduction, deduction category 0, ΤΕΑΧ member, March 2013 (after the
// 1/11/2012 phase of the transitional difference), full month, full time.
TEST(WorkedExamples, TeacherPE_GradeB_March2013_Package101_Category0) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.scaleStep = 3;
    card.children = 2;
    card.insurancePackageCode = 101;
    card.deductionCategory = 0;
    card.teaxMember = true;
    card.reductionDifference = -180;
    card.oldScaleStep = 10;
    card.serviceStartDate = {1, 9, 2012};
    card.serviceEndDate = {21, 6, 2013};
    RunOptions options = baseOptions(3, 2013, 0);
    RecordingQuestions questions;
    PayResult result = run(RunKind::regular, card, options, questions);

    // daysWorked: 1/3..30/3 inside the service dates = 30; hoursFactor 1.
    // New scheme: ΠΕ/Β/3 = 2023 (ΠΕ/Β/0 1906 x1.02 -> 1944 -> 1983 -> 2023).
    //   d = -180 < -100: from 1/11/2011 a = -120, from 1/11/2012 a = d/3 = -60.
    //   item 0 = 2023 - 60 = 1963.00; item 1 (2 children) = 70.00; item 11 = 2033.00.
    // Old scheme (contribution base): ΠΕ70 -> old category 3, starting step 18.
    //   s0 = 651 (from 2007), i = ru(651 x 0.0424 = 27.6) = 28,
    //   v = 651 + (18 - 10) x 28 = 875; b = ru(875 x 1.37 = 1198.75) = 1199;
    //   teacher: A = 50, S = 1249; r1 = ru(31.225) = 31; r2 = ru(24.98) = 25;
    //   old item 0 = 1305. Teachers from June 2010: item 4 = 85.01, item 10 = 288.14.
    //   B = 1305 + 85.01 + 288.14 = 1678.15, C = 1305.00.
    // ΤΕΑΧ, category 0: 5 % of C = 65.25 > ceiling 62.00 -> item 18 = 62.00 (no employer part).
    // Engineers' fund: category 0, A = 0 -> nothing. Item 14 = 0.
    // Package 101: w = rc(16 % x 1678.15 = 268.504) = 268.50 + rc(0.5 % = 8.39075) = 8.39 -> 276.89;
    //   m = rc(28.06 % = 470.88889) = 470.89 + 8.39 = 479.28. Item 33 = item 13 = 479.28,
    //   item 34 = 276.89, item 35 = 756.17.
    // Item 22 = rc(2033 / 100) = 20.33. Item 15 = 2033 + 0 + 479.28 = 2512.28.
    // No tax on the card: item 16 = 0 before rounding.
    // Items 31 = 62 + 20.33 = 82.33, 32 = 2429.95; payable 2429.95 - 756.17 = 1673.78:
    //   c = 0.78 >= 0.5 -> tax 0 + 0.78 - 1 < 0 -> + 1 -> item 16 = 0.78.
    //   Item 31 = 83.11, item 32 = 2429.17, item 36 = 1673.00 = item 37.
    expectItems(result, {{0, 1963.00}, {1, 70.00}, {11, 2033.00}, {13, 479.28}, {15, 2512.28}, {16, 0.78},
                         {18, 62.00}, {22, 20.33}, {31, 83.11}, {32, 2429.17}, {33, 479.28}, {34, 276.89},
                         {35, 756.17}, {36, 1673.00}, {37, 1673.00}});
    EXPECT_DOUBLE_EQ(result.daysWorked, 30);
    EXPECT_NEAR(result.insuranceDays, 25.0, 1e-9);  // min(1678.15 / 10.52, 25)
    EXPECT_NEAR(result.contributionBase, 1678.15, 1e-6);
    EXPECT_NEAR(result.contributionBasic, 1305.00, 1e-6);
    EXPECT_TRUE(questions.asked.empty());
}

// Card 2. Administrative staff ΔΕ1, grade Γ step 2, no children, package 103
// with the 12-month reduction, deduction category 2 with ΤΕΑΧ, part time
// 6 daily hours, started on 11/12/2011, positive transitional difference,
// December 2011.
TEST(WorkedExamples, AdminDE1_PartTime_StartMidMonth_Dec2011_Package103Reduced_Category2) {
    EmployeeRecord card = baseCard();
    card.branch = "ΔΕ1"_cp;
    card.grade = gradeByte("Γ");
    card.scaleStep = 2;
    card.insurancePackageCode = 103;
    card.reducedContrib12m = true;
    card.deductionCategory = 2;
    card.teaxMember = true;
    card.workHours = 6;
    card.reductionDifference = 120;
    card.oldScaleStep = 17;
    card.serviceStartDate = {11, 12, 2011};
    card.serviceEndDate = {30, 12, 2012};
    RunOptions options = baseOptions(12, 2011, 1);
    RecordingQuestions questions;
    PayResult result = run(RunKind::regular, card, options, questions);

    // daysWorked = 11/12..30/12 = 20; fullInsuranceDays = rc(25 x 20/30) = 16.67.
    // hoursFactor: administrative, 0.5 <= 6 < 7.5 -> 6 / 7.5 = 0.8.
    // New scheme: ΔΕ/Γ/2 = 1299; d = 120 > 0 -> item 3 = 120 from 1/11/2011.
    //   item 0 = rc(1299 x 0.8 x 20/30 = 692.80); item 3 = rc(120 x 0.8 x 20/30) = 64.00;
    //   item 11 = 756.80.
    // Old scheme: ΔΕ1 -> category 1, starting step 17, ΔΕ-1 flag on.
    //   v = 651 + (18 - 17) x 28 = 679; b = ru(679 x 1.17 = 794.43) = 794;
    //   flag on -> A = 50, S = 844; r1 = ru(21.1) = 21, r2 = ru(16.88) = 17 -> 882.
    //   Administrative staff: items 4 and 10 are 0. B = C = rc(882 x 0.8 x 20/30) = 470.40.
    // ΤΕΑΧ category 2: e = r = 3 % of B = 14.112 -> item 18 = rc(28.224) = 28.22,
    //   employer part 14.11 -> item 14 = 14.11.
    // Package 103 reduced: w = rc(9.665 % = 45.46416) = 45.46 + rc(0.5 % = 2.352) = 2.35 -> 47.81;
    //   m = rc(25.06 % = 117.88224) = 117.88 + 2.35 = 120.23; item 35 = 168.04.
    // Item 22 = rc(7.568) = 7.57. Item 15 = 756.80 + 14.11 + 120.23 = 891.14.
    // Item 31 = 28.22 + 7.57 = 35.79, item 32 = 855.35; payable 687.31 -> c = 0.31 < 0.5
    //   -> item 16 = 0.31, item 31 = 36.10, item 32 = 855.04, item 36 = 687.00.
    expectItems(result, {{0, 692.80}, {3, 64.00}, {11, 756.80}, {13, 120.23}, {14, 14.11}, {15, 891.14},
                         {16, 0.31}, {18, 28.22}, {22, 7.57}, {31, 36.10}, {32, 855.04}, {33, 120.23},
                         {34, 47.81}, {35, 168.04}, {36, 687.00}, {37, 687.00}});
    EXPECT_DOUBLE_EQ(result.daysWorked, 20);
    EXPECT_NEAR(result.fullInsuranceDays, 16.67, 1e-9);
    EXPECT_NEAR(result.insuranceDays, 16.67, 1e-9);  // 470.40 / 10.52 = 44.7 capped
    EXPECT_NEAR(result.hoursFactor, 0.8, 1e-12);
}

// Card 3. Teacher ΤΕ16, grade Α step 4, three children, remote-area and
// position allowances, package 105, deduction category 4 (engineers' fund at
// full rates), not a ΤΕΑΧ member but with fixed ΤΕΑΧ amounts, May 2014.
TEST(WorkedExamples, TeacherTE_GradeA_May2014_Package105_EngineersCategory4) {
    EmployeeRecord card = baseCard();
    card.branch = "ΤΕ16"_cp;
    card.grade = gradeByte("Α");
    card.scaleStep = 4;
    card.children = 3;
    card.insurancePackageCode = 105;
    card.deductionCategory = 4;
    card.teaxMember = false;
    card.teaxAmounts = {12.50, 7.30};
    card.remoteAreaAllowance = 60;
    card.positionAllowance = 150;
    card.oldScaleStep = 14;
    card.serviceStartDate = {1, 9, 2013};
    card.serviceEndDate = {30, 6, 2014};
    RunOptions options = baseOptions(5, 2014, 0);
    RecordingQuestions questions;
    PayResult result = run(RunKind::regular, card, options, questions);

    // New scheme: ΤΕ/Α/4 = 2156 (1992, 2032, 2073, 2114, 2156); 3 children 120;
    //   item 5 = 60, item 7 = 150; item 11 = 2486.00.
    // Old scheme: ΤΕ16 -> category 2, step 18. v = 651 + 4 x 28 = 763;
    //   b = ru(763 x 1.31 = 999.53) = 1000; teacher A = 50, S = 1050;
    //   r1 = ru(26.25) = 26, r2 = ru(21.0) = 21 -> 1097. B = 1097 + 85.01 + 288.14 = 1470.15.
    // ΤΕΑΧ: not a member -> item 18 = 12.50 + 7.30 = 19.80 (regular run).
    // Engineers, category 4, full rates of 1470.15: P = rc(98.06) 98.06, Q = rc(195.971) 195.97,
    //   L1 = L2 = rc(44.1045) 44.10, E = rc(58.806) 58.81, H1 = rc(31.608) 31.61,
    //   H2 = rc(63.216) 63.22, S = 83.20.
    //   item 20 = 294.03, 21 = 83.20, 23 = 58.81, 24 = 94.83, 25 = 88.20;
    //   employer parts: pension rc(294.03 x 2/3) = 196.02, supplementary 44.10,
    //   health rc(94.83 x 2/3) = 63.22 -> item 14 = 303.34.
    // Package 105: w = rc(19.45 % = 285.944) 285.94 + rc(7.35075) 7.35 = 293.29;
    //   m = rc(30.21 % = 444.132) 444.13 + 7.35 = 451.48; item 35 = 744.77.
    // Item 22 = 24.86. Item 15 = 2486 + 303.34 + 451.48 = 3240.82.
    // Item 31 = 19.80 + 294.03 + 83.20 + 24.86 + 58.81 + 94.83 + 88.20 = 663.73, item 32 = 2577.09;
    //   payable 1832.32 -> tax 0.32, item 31 = 664.05, item 32 = 2576.77, item 36 = 1832.00.
    expectItems(result, {{0, 2156.00}, {1, 120.00}, {5, 60.00}, {7, 150.00}, {11, 2486.00}, {13, 451.48},
                         {14, 303.34}, {15, 3240.82}, {16, 0.32}, {18, 19.80}, {20, 294.03}, {21, 83.20},
                         {22, 24.86}, {23, 58.81}, {24, 94.83}, {25, 88.20}, {31, 664.05}, {32, 2576.77},
                         {33, 451.48}, {34, 293.29}, {35, 744.77}, {36, 1832.00}, {37, 1832.00}});
    // employeeContributions = 24.86 + 293.29 + (294.03 + 83.20 + 58.81 + 94.83 + 88.20
    //   - 196.02 - 63.22 - 44.10) + 19.80 = 653.68
    EXPECT_NEAR(result.employeeContributions, 653.68, 1e-6);
}

// Card 4. Administrative staff ΥΕ16, grade Ε step 5, five children,
// unhealthy-work allowance, package 50106, deduction category 3 without a
// ΤΣΜΕΔΕ amount (fixed pension 122.03), ΤΕΑΧ member, keyword TEADY,
// January 2012.
TEST(WorkedExamples, AdminYE_GradeE_Jan2012_Package50106_Category3_Teady) {
    EmployeeRecord card = baseCard();
    card.branch = "ΥΕ16"_cp;
    card.grade = gradeByte("Ε");
    card.scaleStep = 5;
    card.children = 5;
    card.insurancePackageCode = 50106;
    card.deductionCategory = 3;
    card.teaxMember = true;
    card.unhealthyAllowance = 35;
    card.oldScaleStep = 5;
    RunOptions options = baseOptions(1, 2012, 1);
    options.teadyContribution = true;
    RecordingQuestions questions;
    PayResult result = run(RunKind::regular, card, options, questions);

    // New scheme: ΥΕ/Ε/5 = 948; 5 children = 70 x 5 - 110 = 240; item 6 = 35; item 11 = 1223.00.
    // Old scheme: ΥΕ -> category 0, step 18; v = 651 + 13 x 28 = 1015; b = 1015;
    //   administrative, no ΔΕ-1 flag -> A = 29, S = 1044; r1 = ru(26.1) 26, r2 = ru(20.88) 21 -> 1091.
    //   Items 4, 10 = 0 (administrative), all old amounts 0: B = C = 1091.00.
    // TEADY: e = r = 3 % of B = 32.73; member -> item 18 = 65.46, employer part 32.73.
    // Engineers, category 3, A = 0 -> P = 122.03: item 20 = 122.03, pension part rc(81.353) = 81.35.
    //   Item 14 = 32.73 + 81.35 = 114.08.
    // Package 50106 (regular): w = rc(9.67 % of C = 105.4997) 105.50 + rc(3.55 % of B = 38.7305) 38.73
    //   + rc(0.5 % = 5.455) 5.46 = 149.69; m = rc(28.33 % of C = 309.0803) 309.08
    //   + rc(6.85 % of B = 74.7335) 74.73 + 5.46 = 389.27. Item 35 = 538.96.
    // Item 22 = rc(12.23) 12.23. Item 15 = 1223 + 114.08 + 389.27 = 1726.35.
    // Item 31 = 65.46 + 122.03 + 12.23 = 199.72, item 32 = 1526.63; payable 987.67:
    //   c = 0.67 -> 0.67 - 1 < 0 -> + 1 -> tax 0.67; item 31 = 200.39, 32 = 1525.96, 36 = 987.00.
    expectItems(result, {{0, 948.00}, {1, 240.00}, {6, 35.00}, {11, 1223.00}, {13, 389.27}, {14, 114.08},
                         {15, 1726.35}, {16, 0.67}, {18, 65.46}, {20, 122.03}, {22, 12.23}, {31, 200.39},
                         {32, 1525.96}, {33, 389.27}, {34, 149.69}, {35, 538.96}, {36, 987.00}, {37, 987.00}});
}

// Card 5. Teacher ΠΕ11, grade Δ step 1, one child, package 101 reduced,
// deduction category 8 under TSAY with a ΤΣΜΕΔΕ amount of exactly 5, two
// strike days, November 2011 (first month of the transitional difference).
TEST(WorkedExamples, TeacherPE_Tsay_Category8_Tsmede5_Strike_Nov2011) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ11"_cp;
    card.grade = gradeByte("Δ");
    card.scaleStep = 1;
    card.children = 1;
    card.insurancePackageCode = 101;
    card.reducedContrib12m = true;
    card.deductionCategory = 8;
    card.tsmedeAmount = 5;
    card.teaxMember = true;
    card.reductionDifference = -80;
    card.oldScaleStep = 16;
    card.serviceStartDate = {1, 9, 2011};
    card.serviceEndDate = {21, 6, 2012};
    RunOptions options = baseOptions(11, 2011, 0);
    options.altContributionRules = true;
    options.strikesHappened = true;
    RecordingQuestions questions;
    questions.answers.strikeDays = 2;
    PayResult result = run(RunKind::regular, card, options, questions);

    // New scheme: ΠΕ/Δ/1 = 1409; d = -80 in -100..-50: from 1/11/2011 a = -40 -> item 0 = 1369;
    //   item 1 = 50; item 11 = 1419.00.
    // Old scheme: ΠΕ11 -> category 3, step 18; v = 651 + 2 x 28 = 707; b = ru(968.59) = 969;
    //   S = 1019; r1 = ru(25.475) 25, r2 = ru(20.38) 20 -> 1064. B = 1064 + 85.01 + 288.14 = 1437.15.
    // ΤΕΑΧ category 8: e = 0 -> item 18 = 0.
    // TSAY category 8: A = 5 is not > 10 -> P = 149.10; H1 = rc(5 % = 71.8575) 71.86,
    //   H2 = rc(4.3 % = 61.79745) 61.80, S = 0.88, E = 2.93; A = 5 -> P = rc(149.10 x 4 / 6.67
    //   = 89.415) 89.42. Item 20 = 89.42, 21 = 0.88, 23 = 2.93, 24 = 133.66, item 25 not written;
    //   employer health part = H2 = 61.80 -> item 14 = 61.80.
    // Package 101 reduced: w = rc(12.665 % = 182.01505) 182.02 + rc(7.18575) 7.19 = 189.21;
    //   m = rc(28.06 % = 403.264) 403.26 + 7.19 = 410.45; item 35 = 599.66.
    // Item 22 = rc(14.19) 14.19. Item 15 = 1419 + 61.80 + 410.45 = 1891.25.
    // employeeContributions = 14.19 + 189.21 + (89.42 + 0.88 + 2.93 + 133.66 - 61.80) = 368.49.
    // Strike: daily rc((1419 - 368.49) x 1.2 / 30 = 42.0204) = 42.02; item 27 = 2 x 42.02 = 84.04.
    // Item 31 = 89.42 + 0.88 + 14.19 + 2.93 + 133.66 + 84.04 = 325.12, 32 = 1566.13;
    //   payable 966.47 -> tax 0.47, item 31 = 325.59, 32 = 1565.66, 36 = 966.00.
    expectItems(result, {{0, 1369.00}, {1, 50.00}, {11, 1419.00}, {13, 410.45}, {14, 61.80}, {15, 1891.25},
                         {16, 0.47}, {20, 89.42}, {21, 0.88}, {22, 14.19}, {23, 2.93}, {24, 133.66},
                         {27, 84.04}, {31, 325.59}, {32, 1565.66}, {33, 410.45}, {34, 189.21}, {35, 599.66},
                         {36, 966.00}, {37, 966.00}});
    EXPECT_DOUBLE_EQ(result.strikeDays, 2);
    EXPECT_EQ(questions.asked, std::vector<QuestionKind>{QuestionKind::strikeDays});
}

// Card 6. Administrative staff (SAMONIMOI) ΤΕ01, grade Ε step 2, one child,
// remote-area and unhealthy allowances paid for 20 days ("κ"), package 101,
// deduction category 5 with a ΤΣΜΕΔΕ amount of 150, ΤΕΑΧ member, keyword
// EPOXI (budget codes only), June 2013: provident fund and two halves.
TEST(WorkedExamples, AdminTE_Samonimoi_Epoxi_Category5_Tsmede150_AllowanceDays_June2013) {
    EmployeeRecord card = baseCard();
    card.branch = "ΤΕ01"_cp;
    card.grade = gradeByte("Ε");
    card.scaleStep = 2;
    card.children = 1;
    card.insurancePackageCode = 101;
    card.deductionCategory = 5;
    card.tsmedeAmount = 150;
    card.teaxMember = true;
    card.specialCase = static_cast<char>(utf8ToCp737("κ")[0]);
    card.remoteAreaAllowance = 100;
    card.unhealthyAllowance = 40;
    card.oldScaleStep = 12;
    RunOptions options = baseOptions(6, 2013, 1);
    options.advancePayMode = true;
    options.altExpenditureCodes = true;
    RecordingQuestions questions;
    questions.answers.allowanceDays = 20;
    PayResult result = run(RunKind::regular, card, options, questions);

    // New scheme: ΤΕ/Ε/2 = 1187; item 1 = 50; "κ" with 20 days: items 5, 6 x 20/30
    //   -> 66.666.., 26.666.. (not rounded), prorated -> 66.67, 26.67. Item 11 = 1330.34.
    // Old scheme: ΤΕ01 -> category 2 (number 1), step 18; v = 651 + 6 x 28 = 819;
    //   b = ru(1072.89) = 1073; administrative category 2 -> A = 45, S = 1118;
    //   r1 = ru(27.95) 28, r2 = ru(22.36) 22 -> 1168. B = C = 1168.00.
    // ΤΕΑΧ category 5: e = 5 % of 1168 = 58.40 (< 62) -> item 18 = 58.40.
    // Engineers category 5: P = A = 150 (> 10); health rates H1 = rc(25.112) 25.11, H2 = rc(50.224) 50.22.
    //   Item 20 = 150.00, item 24 = 75.33; pension part 100.00, health part rc(50.22) 50.22
    //   -> item 14 = 150.22.
    // Package 101: w = 186.88 + 5.84 = 192.72; m = rc(327.7408) 327.74 + 5.84 = 333.58.
    // Advance pay: item 30 = rc(4 % of C 46.72 + 1 % of 1330.34 13.3034) = 60.02, item 22 = 0.
    // Item 15 = 1330.34 + 150.22 + 333.58 = 1814.14.
    // Item 31 = 58.40 + 150 + 75.33 + 60.02 = 343.75, 32 = 1470.39; payable 944.09 -> tax 0.09;
    //   31 = 343.84, 32 = 1470.30, 36 = 944.00 -> 37 = rc(472.00), 38 = 472.00.
    expectItems(result, {{0, 1187.00}, {1, 50.00}, {5, 66.67}, {6, 26.67}, {11, 1330.34}, {13, 333.58},
                         {14, 150.22}, {15, 1814.14}, {16, 0.09}, {18, 58.40}, {20, 150.00}, {24, 75.33},
                         {30, 60.02}, {31, 343.84}, {32, 1470.30}, {33, 333.58}, {34, 192.72}, {35, 526.30},
                         {36, 944.00}, {37, 472.00}, {38, 472.00}});
    // The days of allowances are asked once per scheme.
    EXPECT_EQ(questions.asked, (std::vector<QuestionKind>{QuestionKind::allowanceDays, QuestionKind::allowanceDays}));
}

// Card 7. Teacher ΠΕ70 on unpaid leave, grade Γ step 0, four children,
// deduction category 1, ΤΕΑΧ member, a tax on the card, both loans and a
// recovery, package 101, February 2015.
TEST(WorkedExamples, TeacherPE_UnpaidLeave_Feb2015) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Γ");
    card.scaleStep = 0;
    card.children = 4;
    card.insurancePackageCode = 101;
    card.deductionCategory = 1;
    card.teaxMember = true;
    card.unpaidLeave = true;
    card.fixedTax = 100;
    card.postalSavingsInstalment = 50;
    card.depositsLoansInstalment = 30;
    card.undulyPaidRecovery = 20;
    card.serviceStartDate = {1, 9, 2014};
    card.serviceEndDate = {21, 6, 2015};
    RunOptions options = baseOptions(2, 2015, 0);
    options.strikesHappened = true;  // not asked on unpaid leave
    RecordingQuestions questions;
    questions.answers.strikeDays = 3;
    PayResult result = run(RunKind::regular, card, options, questions);

    // New scheme: ΠΕ/Γ/0 = 1588; 4 children = 170; item 11 = 1758.00.
    // Old scheme: step 18: v = 651, b = ru(891.87) = 892, S = 942, r1 = ru(23.55) 24,
    //   r2 = ru(18.84) 19 -> 985. B = 985 + 85.01 + 288.14 = 1358.15, C = 985.
    // Contributions before the leave is applied: item 18 = 5 % of 985 = 49.25, item 22 = 17.58,
    //   item 14 = 0 (unpaid leave). Package 101: w = rc(217.304) 217.30 + rc(6.79075) 6.79 = 224.09;
    //   m = rc(381.0969) 381.10 + 6.79 = 387.89 -> items 13 = 33 = 387.89, 34 = 224.09, 35 = 611.98.
    // Item 15 = 1758 + 0 + 387.89 = 2145.89 (before the leave). Strike: not on unpaid leave -> 0.
    // Tax 100.00, instalments 28 = 50, 29 = 30, 26 = 20.
    // Unpaid leave: items 16..27 = 0, item 14 = 0, item 15 = item 11 = 1758.00,
    //   item 26 = 1758.00 (items 28, 29 stay; items 13, 33..35 are not touched).
    // Item 31 = 1758 + 50 + 30 = 1838, item 32 = -80.00; payable -80 - 611.98 = -691.98:
    //   c = -0.98 < 0.5 -> tax -0.98 -> below 0 -> item 16 = 0. Item 36 = -691.98 = item 37.
    expectItems(result, {{0, 1588.00}, {1, 170.00}, {11, 1758.00}, {13, 387.89}, {15, 1758.00}, {26, 1758.00},
                         {28, 50.00}, {29, 30.00}, {31, 1838.00}, {32, -80.00}, {33, 387.89}, {34, 224.09},
                         {35, 611.98}, {36, -691.98}, {37, -691.98}});
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_DOUBLE_EQ(result.strikeDays, 0);
}

// Card 8. Teacher ΔΕ02, grade Δ step 3, old-scheme amounts on the card,
// package 103, deduction category 6 with a ΤΣΜΕΔΕ amount of exactly 5 and the
// special case "Τ", a tax and a postal-savings loan, April 2010 (the 1/1/2010
// cut but not the 1/6/2010 one, April's allowance values), 25 working days
// answered with the whole period off.
TEST(WorkedExamples, TeacherDE_April2010_OldAmounts_Category6_Tsmede5_CaseT_25Days) {
    EmployeeRecord card = baseCard();
    card.branch = "ΔΕ02"_cp;
    card.grade = gradeByte("Δ");
    card.scaleStep = 3;
    card.insurancePackageCode = 103;
    card.deductionCategory = 6;
    card.tsmedeAmount = 5;
    card.specialCase = static_cast<char>(utf8ToCp737("Τ")[0]);
    card.fixedTax = 250;
    card.postalSavingsInstalment = 40;
    // Feed items 1, 3, 2, 7, 8, 5, 6.
    card.oldSchemeAmounts = {30, 45, 20, 80, 25, 15, 12};
    card.oldSchemeAmount9 = 18.50;
    card.oldScaleStep = 9;
    card.serviceStartDate = {1, 9, 2009};
    card.serviceEndDate = {21, 6, 2010};
    RunOptions options = baseOptions(4, 2010, 0);
    options.wholePeriod = false;
    RecordingQuestions questions;
    questions.answers.workingDays = 25;
    PayResult result = run(RunKind::regular, card, options, questions);

    // daysWorked = 25 (answered; counted 30). fullInsuranceDays = rc(25 x 25/30) = 20.83.
    // New scheme: ΔΕ/Δ/3 = 1153 -> item 0 = rc(1153 x 25/30 = 960.833) = 960.83 = item 11.
    // Old scheme: ΔΕ02 -> category 1, step 18, no flag; v = 651 + 9 x 28 = 903;
    //   b = ru(903 x 1.17 = 1056.51) = 1057; teacher A = 50, S = 1107; r1 = ru(27.675) 28,
    //   r2 = ru(22.14) 22 -> 1157.
    //   Old items: 1 = 30; 2 = 20; 3 = cut(45) = rc(45 x 0.88) 39.60 (no 0.92 before June);
    //   4 = 67.20 (April 2010); 5 = cut(15) 13.20; 6 = cut(12) 10.56 (teacher); 7 = cut(80) 70.40;
    //   8 = cut(25) 22.00; 9 = cut(18.50) 16.28; 10 = 237.18 (April 2010).
    //   Prorated x 25/30: 964.17, 25.00, 16.67, 33.00, 56.00, 11.00, 8.80, 58.67, 18.33, 13.57, 197.65
    //   -> B = 1402.86, C = 964.17.
    // ΤΕΑΧ: category 6 e = 0; not a member, no fixed amounts -> item 18 = 0.
    // Engineers category 6, full rates of 1402.86: P = rc(93.5707) 93.57, Q = rc(187.0012) 187.00,
    //   L1 = L2 = rc(42.0858) 42.09, E = rc(56.1144) 56.11, H1 = rc(30.1615) 30.16,
    //   H2 = rc(60.323) 60.32, S = 58.24. A = 5: P = rc(93.57 x 3.34 / 6.67 = 46.8551) 46.86,
    //   L1 = rc(42.09 / 2 = 21.045) 21.05. "Τ": S = 0.
    //   Item 20 = 46.86 + 187.00 = 233.86, 21 = 0, 23 = 56.11, 24 = 90.48, 25 = 63.14;
    //   parts: pension rc(155.9067) 155.91, supplementary 31.57, health rc(60.32) 60.32
    //   -> item 14 = 247.80.
    // Package 103: w = rc(13 % = 182.3718) 182.37 + rc(7.0143) 7.01 = 189.38;
    //   m = rc(25.06 % = 351.5567) 351.56 + 7.01 = 358.57; item 35 = 547.95.
    // Item 22 = rc(9.6083) 9.61. Item 15 = 960.83 + 247.80 + 358.57 = 1567.20.
    // Tax: 250 prorated rc(250 x 25/30) = 208.33. Item 28 = 40.
    // Item 31 = 208.33 + 233.86 + 9.61 + 56.11 + 90.48 + 63.14 + 40 = 701.53, 32 = 865.67;
    //   payable 317.72: c = 0.72 -> tax 208.33 + 0.72 - 1 = 208.05; 31 = 701.25, 32 = 865.95,
    //   36 = 318.00.
    expectItems(result, {{0, 960.83}, {11, 960.83}, {13, 358.57}, {14, 247.80}, {15, 1567.20}, {16, 208.05},
                         {20, 233.86}, {22, 9.61}, {23, 56.11}, {24, 90.48}, {25, 63.14}, {28, 40.00},
                         {31, 701.25}, {32, 865.95}, {33, 358.57}, {34, 189.38}, {35, 547.95}, {36, 318.00},
                         {37, 318.00}});
    EXPECT_DOUBLE_EQ(result.daysWorked, 25);
    EXPECT_NEAR(result.insuranceDays, 20.83, 1e-9);
    EXPECT_NEAR(result.contributionBase, 1402.86, 1e-6);
    EXPECT_EQ(questions.asked, std::vector<QuestionKind>{QuestionKind::workingDays});
}

// Card 9. Teacher ΠΕ70, grade Α step 7, six children, remote-area allowance,
// part time 18 weekly hours, package 50106, ΤΕΑΧ member, a tax, quarterly
// earnings, July 2007 (before the 2008 raises).
TEST(WorkedExamples, TeacherPE_Quarterly_PartTime_July2007_Package50106) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Α");
    card.scaleStep = 7;
    card.children = 6;
    card.insurancePackageCode = 50106;
    card.deductionCategory = 0;
    card.teaxMember = true;
    card.remoteAreaAllowance = 50;
    card.workHours = 18;
    card.fixedTax = 80;
    card.oldScaleStep = 15;
    card.serviceStartDate = {1, 9, 2006};
    card.serviceEndDate = {30, 8, 2007};
    RunOptions options = baseOptions(7, 2007, 0);
    options.quarterlyEarnings = true;
    RecordingQuestions questions;
    PayResult result = run(RunKind::regular, card, options, questions);

    // hoursFactor: teacher 18 / 24 = 0.75.
    // New scheme: ΠΕ/Α/7 = 2409; 6 children = 310; quarterly keeps items 0 and 1 only (item 5 -> 0).
    //   item 0 = rc(2409 x 0.75) = 1806.75, item 1 = 232.50, item 11 = 2039.25.
    // Old scheme, July 2007: s0 = 651, v = 651 + 3 x 28 = 735, b = ru(1006.95) = 1007;
    //   before 1/1/2008 the result is b = 1007 (no addition). Quarterly: items 2..10, 12 -> 0.
    //   B = C = rc(1007 x 0.75) = 755.25.
    // ΤΕΑΧ: quarterly with a member -> item 18 = 0. Engineers: quarterly -> 0.
    // Package 50106, quarterly: w = rc(3.55 % = 26.811) 26.81 + rc(0.5 % = 3.77625) 3.78 = 30.59;
    //   m = rc(6.85 % = 51.7346) 51.73 + 3.78 = 55.51; item 35 = 86.10.
    // Item 22 = rc(20.3925) 20.39. Item 15 = 2039.25 + 55.51 = 2094.76.
    // Tax: rc(80) prorated by days and hours: rc(80 x 0.75) = 60.00.
    // Item 31 = 60 + 20.39 = 80.39, 32 = 2014.37; payable 1928.27 -> tax 60.27, 31 = 80.66,
    //   32 = 2014.10, 36 = 1928.00.
    expectItems(result, {{0, 1806.75}, {1, 232.50}, {11, 2039.25}, {13, 55.51}, {15, 2094.76}, {16, 60.27},
                         {22, 20.39}, {31, 80.66}, {32, 2014.10}, {33, 55.51}, {34, 30.59}, {35, 86.10},
                         {36, 1928.00}, {37, 1928.00}});
    EXPECT_NEAR(result.contributionBase, 755.25, 1e-6);
}

// =============================================================================
// Bonus runs
// =============================================================================

// Easter bonus 2012 for a teacher who started on 1/2/2012, package 101,
// category 0 (no ΤΕΑΧ in a bonus: the basic amount is 0).
TEST(WorkedExamples, EasterBonus2012_StartedFebruary) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 101;
    card.teaxMember = true;
    card.serviceStartDate = {1, 2, 2012};
    card.serviceEndDate = {21, 6, 2012};
    RunOptions options = baseOptions(3, 2012, 0);
    options.bonusKind = 1;
    RecordingQuestions questions;
    PayResult result = run(RunKind::bonus, card, options, questions);

    // Period 16/12/2011..15/4/2012, in service from 1/2/2012: days 1/2..15/4 = 75.
    // Item 4 = rc(250 x 75 / 120) = 156.25 = item 11 = B; C = 0.
    // ΤΕΑΧ category 0: 5 % of C = 0 -> item 18 = 0.
    // Package 101: w = 25.00 + rc(0.78125) 0.78 = 25.78; m = rc(43.84375) 43.84 + 0.78 = 44.62.
    // Item 22 = rc(1.5625) 1.56. Item 15 = 156.25 + 44.62 = 200.87.
    // Tax = rc(15.625) 15.63. Item 31 = 17.19, 32 = 183.68; payable 113.28 -> tax 15.91,
    //   31 = 17.47, 32 = 183.40, 36 = 113.00 = item 37.
    expectItems(result, {{4, 156.25}, {11, 156.25}, {13, 44.62}, {15, 200.87}, {16, 15.91}, {22, 1.56},
                         {31, 17.47}, {32, 183.40}, {33, 44.62}, {34, 25.78}, {35, 70.40}, {36, 113.00},
                         {37, 113.00}});
    EXPECT_DOUBLE_EQ(result.daysWorked, 75);
}

// Christmas bonus 2013 for administrative staff on 5 daily hours, category 2
// with ΤΕΑΧ, package 103, one strike day.
TEST(WorkedExamples, ChristmasBonus2013_PartTimeAdmin_Category2_Strike) {
    EmployeeRecord card = baseCard();
    card.branch = "ΔΕ02"_cp;
    card.grade = gradeByte("Γ");
    card.insurancePackageCode = 103;
    card.deductionCategory = 2;
    card.teaxMember = true;
    card.workHours = 5;
    RunOptions options = baseOptions(12, 2013, 1);
    options.bonusKind = 2;
    options.strikesHappened = true;
    RecordingQuestions questions;
    questions.answers.strikeDays = 1;
    PayResult result = run(RunKind::bonus, card, options, questions);

    // Period 16/4..15/12/2013 whole: 240 days of 240. hoursFactor 5 / 7.5.
    // Item 4 = rc(500 x 5/7.5 x 240/240 = 333.333) = 333.33 = item 11 = B.
    // ΤΕΑΧ category 2: e = r = 3 % of 333.33 = 9.9999 -> item 18 = rc(19.9998) 20.00,
    //   employer part 10.00 = item 14.
    // Package 103: w = rc(43.3329) 43.33 + rc(1.66665) 1.67 = 45.00; m = rc(83.5325) 83.53 + 1.67 = 85.20.
    // Item 22 = 3.33. Item 15 = 333.33 + 10.00 + 85.20 = 428.53.
    // Strike: contributions 3.33 + 45.00 + 20.00 = 68.33; daily rc((333.33 - 68.33) x 1.2 / 240
    //   = 1.325) = 1.33; item 27 = 1.33.
    // Tax rc(33.333) 33.33. Item 31 = 33.33 + 20 + 3.33 + 1.33 = 57.99, 32 = 370.54;
    //   payable 240.34 -> tax 33.67, 31 = 58.33, 32 = 370.20, 36 = 240.00.
    expectItems(result, {{4, 333.33}, {11, 333.33}, {13, 85.20}, {14, 10.00}, {15, 428.53}, {16, 33.67},
                         {18, 20.00}, {22, 3.33}, {27, 1.33}, {31, 58.33}, {32, 370.20}, {33, 85.20},
                         {34, 45.00}, {35, 130.20}, {36, 240.00}, {37, 240.00}});
    EXPECT_DOUBLE_EQ(result.daysWorked, 240);
}

// Leave allowance 2014 for a teacher who started on 1/1/2014, category 4
// (full engineers' rates in every run), fixed ΤΕΑΧ amounts (not charged
// outside regular runs), package 50106 (base-only rates in a bonus).
TEST(WorkedExamples, LeaveAllowance2014_Category4_Package50106) {
    EmployeeRecord card = baseCard();
    card.branch = "ΤΕ16"_cp;
    card.grade = gradeByte("Α");
    card.insurancePackageCode = 50106;
    card.deductionCategory = 4;
    card.teaxAmounts = {12.50, 7.30};
    card.serviceStartDate = {1, 1, 2014};
    RunOptions options = baseOptions(6, 2014, 0);
    options.bonusKind = 3;
    RecordingQuestions questions;
    PayResult result = run(RunKind::bonus, card, options, questions);

    // Period 1/7/2013..30/6/2014, in service from 1/1/2014: 180 days of 360.
    // Item 4 = rc(250 x 180 / 360) = 125.00 = item 11 = B.
    // Engineers, category 4 in a bonus: full rates of 125: P = rc(8.3375) 8.34, Q = rc(16.6625) 16.66,
    //   L1 = L2 = rc(3.75), E = 5.00, H1 = rc(2.6875) 2.69, H2 = rc(5.375) 5.38; no special part.
    //   Item 20 = 25.00, 23 = 5.00, 24 = 8.07, 25 = 7.50; parts rc(16.667) 16.67 + 3.75 + rc(5.38) 5.38
    //   -> item 14 = 25.80.
    // Package 50106 in a bonus: w = rc(4.4375) 4.44 + rc(0.625) 0.63 = 5.07;
    //   m = rc(8.5625) 8.56 + 0.63 = 9.19.
    // Item 22 = 1.25. Item 15 = 125 + 25.80 + 9.19 = 159.99. Tax 12.50.
    // Item 31 = 12.50 + 25 + 1.25 + 5 + 8.07 + 7.50 = 59.32, 32 = 100.67; payable 86.41 -> tax 12.91,
    //   31 = 59.73, 32 = 100.26, 36 = 86.00.
    expectItems(result, {{4, 125.00}, {11, 125.00}, {13, 9.19}, {14, 25.80}, {15, 159.99}, {16, 12.91},
                         {20, 25.00}, {22, 1.25}, {23, 5.00}, {24, 8.07}, {25, 7.50}, {31, 59.73},
                         {32, 100.26}, {33, 9.19}, {34, 5.07}, {35, 14.26}, {36, 86.00}, {37, 86.00}});
    EXPECT_DOUBLE_EQ(result.daysWorked, 180);
}

// A bonus for a card marked "Δ" is 0 whatever the service.
TEST(WorkedExamples, BonusForCaseDeltaIsZero) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 101;
    card.specialCase = static_cast<char>(utf8ToCp737("Δ")[0]);
    RunOptions options = baseOptions(12, 2013, 0);
    options.bonusKind = 2;
    RecordingQuestions questions;
    PayResult result = run(RunKind::bonus, card, options, questions);
    expectItems(result, {});
}

// =============================================================================
// Leave compensation, overtime and special fees
// =============================================================================

// Leave compensation 2012 for a teacher ΠΕ70, grade Β step 0, two children,
// transitional difference -150, in service 10/9/2011..21/6/2012, category 0
// with ΤΕΑΧ, package 101 (no social insurance in this kind).
TEST(WorkedExamples, LeaveCompensation2012_PartYear) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.scaleStep = 0;
    card.children = 2;
    card.reductionDifference = -150;
    card.insurancePackageCode = 101;
    card.teaxMember = true;
    card.serviceStartDate = {10, 9, 2011};
    card.serviceEndDate = {21, 6, 2012};
    RunOptions options = baseOptions(6, 2012, 0);
    RecordingQuestions questions;
    PayResult result = run(RunKind::leaveCompensation, card, options, questions);

    // referenceDate 30/6/2012: d = -150 -> a = d x 2/3 = -100 (the 1/11/2012 phase not yet).
    //   ΠΕ/Β/0 = 1906 -> item 0 = 1806, item 1 = 70.
    // daysWorked: 1/9/2011..30/6/2012 within 10/9/2011..21/6/2012 = 10/9/2011..21/6/2012
    //   = 360 - 3 x 30 + 11 + 1 = 282.
    // Items x /30 x 282/30 x 2: item 0 = rc(1806 x 564 / 900 = 1131.76), item 1 = rc(43.8667) 43.87;
    //   item 11 = 1175.63 = B, C = item 0 = 1131.76.
    // ΤΕΑΧ category 0: rc(5 % of 1131.76 = 56.588) = 56.59 (< 62). No social insurance.
    // Item 22 = rc(11.7563) 11.76. Item 15 = 1175.63.
    // roundPayable(1): items 31 and 32 are still 0 when it runs, so no cents move (item 16 stays 0);
    //   it forms item 31 = 56.59 + 11.76 = 68.35 and item 32 = 1107.28 = 36 = 37.
    expectItems(result, {{0, 1131.76}, {1, 43.87}, {11, 1175.63}, {15, 1175.63}, {18, 56.59}, {22, 11.76},
                         {31, 68.35}, {32, 1107.28}, {36, 1107.28}, {37, 1107.28}});
    EXPECT_DOUBLE_EQ(result.daysWorked, 282);
}

// Overtime, 7.5 hours at the MISH rate, category 4 (full engineers' rates),
// package 101, a ΤΕΑΧ member (no ΤΕΑΧ in overtime), loans not deducted.
TEST(WorkedExamples, Overtime_Mish_Category4) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 101;
    card.deductionCategory = 4;
    card.teaxMember = true;
    card.postalSavingsInstalment = 50;
    card.fixedTax = 30;
    RunOptions options = baseOptions(3, 2013, 0);
    options.halfOvertimeRate = true;
    RecordingQuestions questions;
    questions.answers.overtimeHours = 7.5;
    PayResult result = run(RunKind::overtime, card, options, questions);

    // Item 0 = 7.50 hours, item 1 = 5.00, item 2 = 37.50 = item 11 = B.
    // Item 17 = rc(0.375) 0.38. ΤΕΑΧ: e = 0 in overtime -> 0.
    // Engineers, category 4: P = rc(2.50125) 2.50, Q = rc(4.99875) 5.00, L1 = L2 = rc(1.125) 1.13,
    //   E = 1.50, H1 = rc(0.80625) 0.81, H2 = rc(1.6125) 1.61 -> item 20 = 7.50, 23 = 1.50,
    //   24 = 2.42, 25 = 2.26; parts 5.00 + 1.13 + rc(1.6133) 1.61 -> item 14 = 7.74.
    // Package 101: w = 6.00 + rc(0.1875) 0.19 = 6.19; m = rc(10.5225) 10.52 + 0.19 = 10.71.
    // Item 22 = rc(0.375) 0.38. Item 15 = 37.50 + 7.74 + 10.71 = 55.95.
    // Item 31 = items 16..27 = 0.38 + 7.50 + 0.38 + 1.50 + 2.42 + 2.26 = 14.44; no tax, no loan,
    //   no rounding: item 32 = 41.51, item 36 = 41.51 - 16.90 = 24.61 = item 37.
    expectItems(result, {{0, 7.50}, {1, 5.00}, {2, 37.50}, {11, 37.50}, {13, 10.71}, {14, 7.74}, {15, 55.95},
                         {17, 0.38}, {20, 7.50}, {22, 0.38}, {23, 1.50}, {24, 2.42}, {25, 2.26}, {31, 14.44},
                         {32, 41.51}, {33, 10.71}, {34, 6.19}, {35, 16.90}, {36, 24.61}, {37, 24.61}});
    EXPECT_EQ(questions.asked, std::vector<QuestionKind>{QuestionKind::overtimeHours});
}

// Special fee with keyword 3, category 2 with ΤΕΑΧ, package 105.
TEST(WorkedExamples, SpecialFee_Triple_Category2_Package105) {
    EmployeeRecord card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 105;
    card.deductionCategory = 2;
    card.teaxMember = true;
    card.fixedTax = 30;
    RunOptions options = baseOptions(3, 2013, 0);
    options.tripleSpecialFee = true;
    RecordingQuestions questions;
    PayResult result = run(RunKind::specialFee, card, options, questions);

    // Item 9 = 150.00 = item 11 = B.
    // ΤΕΑΧ category 2: e = r = 4.50 -> item 18 = 9.00, item 14 = 4.50.
    // Package 105: w = rc(29.175) 29.18 + 0.75 = 29.93; m = rc(45.315) 45.32 + 0.75 = 46.07.
    // Item 22 = 1.50. Item 15 = 150 + 4.50 + 46.07 = 200.57.
    // Item 31 = 9.00 + 1.50 = 10.50, 32 = 190.07; payable 114.07 -> tax 0.07, 31 = 10.57,
    //   32 = 190.00, 36 = 114.00; item 37 = item 32 = 190.00.
    expectItems(result, {{9, 150.00}, {11, 150.00}, {13, 46.07}, {14, 4.50}, {15, 200.57}, {16, 0.07},
                         {18, 9.00}, {22, 1.50}, {31, 10.57}, {32, 190.00}, {33, 46.07}, {34, 29.93},
                         {35, 76.00}, {36, 114.00}, {37, 190.00}});
}

}  // namespace
}  // namespace misthos
