// Whole-card examples worked out by hand from the payroll rules, item by
// item, and checked against the computation of every run kind, both through
// the library and through `misthos compute` on an installation written for
// the purpose. Each example gives the card, the run, the questions answered
// and every non-zero item; all other items must be 0. The derivation of each
// amount is written beside it so that a failing item can be traced to the
// rule that produced it.
//
// Notation: rc(x) rounds to cents half away from zero, ru(x) to whole euros.
// B is the contribution base, C the contribution basic amount (old-scheme
// item 0 after proration in regular runs), A the card's ΤΣΜΕΔΕ amount.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pay/computation.h"
#include "pay/questions.h"
#include "pay/run_context.h"
#include "pay/run_kinds.h"
#include "platform/cp737.h"
#include "session/run_adapters.h"
#include "session/run_options.h"
#include "store/employee_record.h"
#include "store/service_record.h"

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
char letter(const char* utf8Letter) { return utf8ToCp737(utf8Letter)[0]; }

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

using Expected = std::map<int, double>;

// One worked example: the card, the run as `misthos compute` takes it, and
// what the computation must give.
struct Example {
    std::string name;
    EmployeeRecord card;
    RunKind kind = RunKind::regular;
    int month = 1;
    int year = 2013;
    bool admin = false;                  // administrative staff's data directory (staff category 1)
    std::vector<std::string> keywords;   // start-up keywords
    std::string bonus;                   // "easter", "christmas", "leave-allowance"
    std::optional<double> days;          // working days (whole period off)
    std::optional<double> allowanceDays;
    std::optional<double> strikeDays;    // strikes happened, with this answer
    std::optional<double> hours;
    bool allowancesWhole = false;
    bool quarterly = false;

    Expected items;
    // Working values checked where the example states them.
    std::optional<double> daysWorked, insuranceDays, fullInsuranceDays, strikeDaysOut, hoursFactor;
    std::optional<double> contributionBase, contributionBasic, employeeContributions;
    std::optional<std::vector<QuestionKind>> asked;
};

const char* kindName(RunKind kind) {
    switch (kind) {
        case RunKind::regular: return "regular";
        case RunKind::bonus: return "bonus";
        case RunKind::overtime: return "overtime";
        case RunKind::specialFee: return "special-fee";
        case RunKind::leaveCompensation: return "leave-compensation";
    }
    return "regular";
}

// The run options of an example: the runs menu just entered, then what the
// keywords and the command-line options stand for.
RunOptions optionsOf(const Example& example) {
    RunOptions options;
    options.payrollMonth = static_cast<std::uint16_t>(example.month);
    options.payrollYear = static_cast<std::uint16_t>(example.year);
    options.payrollYearText = std::to_string(example.year);
    options.staffCategory = example.admin ? StaffCategory::administrative : StaffCategory::teachers;
    for (const std::string& keyword : example.keywords) {
        if (keyword == "TSAY") options.altContributionRules = true;
        if (keyword == "TEADY") options.teadyContribution = true;
        if (keyword == "EPOXI") options.altExpenditureCodes = true;
        if (keyword == "SAMONIMOI") options.advancePayMode = true, options.staffCategory = StaffCategory::administrative;
        if (keyword == "MISH") options.halfOvertimeRate = true;
        if (keyword == "FRONT") options.fixedOvertimeRate = true;
        if (keyword == "3") options.tripleSpecialFee = true;
    }
    applyRunsMenuDefaults(options);
    if (example.bonus == "easter") options.bonusKind = 1;
    if (example.bonus == "christmas") options.bonusKind = 2;
    if (example.bonus == "leave-allowance") options.bonusKind = 3;
    if (example.days) options.wholePeriod = false;
    if (example.strikeDays) options.strikesHappened = true;
    options.allowancesWhole = example.allowancesWhole;
    options.quarterlyEarnings = example.quarterly;
    return options;
}

// Every item against the expected table (absent items expected 0), to the cent.
void expectItems(const PayItems& items, const Expected& expected) {
    std::ostringstream wrong;
    for (int i = 0; i < kPayItemCount; ++i) {
        auto found = expected.find(i);
        double want = found == expected.end() ? 0.0 : found->second;
        double got = items[std::size_t(i)];
        if (!(std::fabs(got - want) < 0.001)) wrong << "  item " << i << ": got " << got << ", want " << want << "\n";
    }
    EXPECT_TRUE(wrong.str().empty()) << "items that differ:\n" << wrong.str();
}

void expectNear(const char* what, std::optional<double> want, double got) {
    if (want) {
        EXPECT_NEAR(got, *want, 1e-6) << what;
    }
}

// The example through the library: set-up of its kind, then its computation.
void expectByLibrary(const Example& example) {
    SCOPED_TRACE(example.name);
    RunOptions options = optionsOf(example);
    RunContext run = setUpRun(example.kind, options);
    RecordingQuestions questions;
    questions.answers.workingDays = example.days;
    questions.answers.allowanceDays = example.allowanceDays;
    questions.answers.strikeDays = example.strikeDays;
    questions.answers.overtimeHours = example.hours;
    PayResult result = computeForRun(example.card, run, questions);
    expectItems(result.items, example.items);
    expectNear("daysWorked", example.daysWorked, result.daysWorked);
    expectNear("insuranceDays", example.insuranceDays, result.insuranceDays);
    expectNear("fullInsuranceDays", example.fullInsuranceDays, result.fullInsuranceDays);
    expectNear("strikeDays", example.strikeDaysOut, result.strikeDays);
    expectNear("hoursFactor", example.hoursFactor, result.hoursFactor);
    expectNear("contributionBase", example.contributionBase, result.contributionBase);
    expectNear("contributionBasic", example.contributionBasic, result.contributionBasic);
    expectNear("employeeContributions", example.employeeContributions, result.employeeContributions);
    if (example.asked) {
        EXPECT_EQ(questions.asked, *example.asked);
    }
}

// =============================================================================
// Regular monthly runs
// =============================================================================

// Card 1. Teacher ΠΕ70, grade Β step 3, two children, package 101 without
// the reduction, deduction category 0, ΤΕΑΧ member, March 2013 (after the
// 1/11/2012 phase of the transitional difference), full month, full time.
Example TeacherPE_GradeB_March2013_Package101_Category0() {
    Example example;
    example.name = "TeacherPE_GradeB_March2013_Package101_Category0";
    EmployeeRecord& card = example.card;
    card = baseCard();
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
    example.month = 3;
    example.year = 2013;
    example.admin = false;
    example.kind = RunKind::regular;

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
    example.items = Expected{{0, 1963.00}, {1, 70.00}, {11, 2033.00}, {13, 479.28}, {15, 2512.28}, {16, 0.78},
                             {18, 62.00}, {22, 20.33}, {31, 83.11}, {32, 2429.17}, {33, 479.28}, {34, 276.89},
                             {35, 756.17}, {36, 1673.00}, {37, 1673.00}};
    example.daysWorked = 30;
    example.insuranceDays = 25.0;  // min(1678.15 / 10.52, 25)
    example.contributionBase = 1678.15;
    example.contributionBasic = 1305.00;
    example.asked = std::vector<QuestionKind>{};
    return example;
}

// Card 2. Administrative staff ΔΕ1, grade Γ step 2, no children, package 103
// with the 12-month reduction, deduction category 2 with ΤΕΑΧ, part time
// 6 daily hours, started on 11/12/2011, positive transitional difference,
// December 2011.
Example AdminDE1_PartTime_StartMidMonth_Dec2011_Package103Reduced_Category2() {
    Example example;
    example.name = "AdminDE1_PartTime_StartMidMonth_Dec2011_Package103Reduced_Category2";
    EmployeeRecord& card = example.card;
    card = baseCard();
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
    example.month = 12;
    example.year = 2011;
    example.admin = true;
    example.kind = RunKind::regular;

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
    //   employer share 14.11 -> item 14 = 14.11.
    // Package 103 reduced: w = rc(9.665 % = 45.46416) = 45.46 + rc(0.5 % = 2.352) = 2.35 -> 47.81;
    //   m = rc(25.06 % = 117.88224) = 117.88 + 2.35 = 120.23; item 35 = 168.04.
    // Item 22 = rc(7.568) = 7.57. Item 15 = 756.80 + 14.11 + 120.23 = 891.14.
    // Item 31 = 28.22 + 7.57 = 35.79, item 32 = 855.35; payable 687.31 -> c = 0.31 < 0.5
    //   -> item 16 = 0.31, item 31 = 36.10, item 32 = 855.04, item 36 = 687.00.
    example.items = Expected{{0, 692.80}, {3, 64.00}, {11, 756.80}, {13, 120.23}, {14, 14.11}, {15, 891.14},
                             {16, 0.31}, {18, 28.22}, {22, 7.57}, {31, 36.10}, {32, 855.04}, {33, 120.23},
                             {34, 47.81}, {35, 168.04}, {36, 687.00}, {37, 687.00}};
    example.daysWorked = 20;
    example.fullInsuranceDays = 16.67;
    example.insuranceDays = 16.67;  // 470.40 / 10.52 = 44.7 capped
    example.hoursFactor = 0.8;
    return example;
}

// Card 3. Teacher ΤΕ16, grade Α step 4, three children, remote-area and
// position allowances, package 105, deduction category 4 (engineers' fund at
// full rates), not a ΤΕΑΧ member but with fixed ΤΕΑΧ amounts, May 2014.
Example TeacherTE_GradeA_May2014_Package105_EngineersCategory4() {
    Example example;
    example.name = "TeacherTE_GradeA_May2014_Package105_EngineersCategory4";
    EmployeeRecord& card = example.card;
    card = baseCard();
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
    example.month = 5;
    example.year = 2014;
    example.admin = false;
    example.kind = RunKind::regular;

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
    example.items = Expected{{0, 2156.00}, {1, 120.00}, {5, 60.00}, {7, 150.00}, {11, 2486.00}, {13, 451.48},
                             {14, 303.34}, {15, 3240.82}, {16, 0.32}, {18, 19.80}, {20, 294.03}, {21, 83.20},
                             {22, 24.86}, {23, 58.81}, {24, 94.83}, {25, 88.20}, {31, 664.05}, {32, 2576.77},
                             {33, 451.48}, {34, 293.29}, {35, 744.77}, {36, 1832.00}, {37, 1832.00}};
    // employeeContributions = 24.86 + 293.29 + (294.03 + 83.20 + 58.81 + 94.83 + 88.20
    //   - 196.02 - 63.22 - 44.10) + 19.80 = 653.68
    example.employeeContributions = 653.68;
    return example;
}

// Card 4. Administrative staff ΥΕ16, grade Ε step 5, five children,
// unhealthy-work allowance, package 50106, deduction category 3 without a
// ΤΣΜΕΔΕ amount (fixed pension 122.03), ΤΕΑΧ member, keyword TEADY,
// January 2012.
Example AdminYE_GradeE_Jan2012_Package50106_Category3_Teady() {
    Example example;
    example.name = "AdminYE_GradeE_Jan2012_Package50106_Category3_Teady";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΥΕ16"_cp;
    card.grade = gradeByte("Ε");
    card.scaleStep = 5;
    card.children = 5;
    card.insurancePackageCode = 50106;
    card.deductionCategory = 3;
    card.teaxMember = true;
    card.unhealthyAllowance = 35;
    card.oldScaleStep = 5;
    example.month = 1;
    example.year = 2012;
    example.admin = true;
    example.keywords = {"TEADY"};
    example.kind = RunKind::regular;

    // New scheme: ΥΕ/Ε/5 = 948; 5 children = 70 x 5 - 110 = 240; item 6 = 35; item 11 = 1223.00.
    // Old scheme: ΥΕ -> category 0, step 18; v = 651 + 13 x 28 = 1015; b = 1015;
    //   administrative, no ΔΕ-1 flag -> A = 29, S = 1044; r1 = ru(26.1) 26, r2 = ru(20.88) 21 -> 1091.
    //   Items 4, 10 = 0 (administrative), all old amounts 0: B = C = 1091.00.
    // TEADY: e = r = 3 % of B = 32.73; member -> item 18 = 65.46, employer share 32.73.
    // Engineers, category 3, A = 0 -> P = 122.03: item 20 = 122.03, pension part rc(81.353) = 81.35.
    //   Item 14 = 32.73 + 81.35 = 114.08.
    // Package 50106 (regular): w = rc(9.67 % of C = 105.4997) 105.50 + rc(3.55 % of B = 38.7305) 38.73
    //   + rc(0.5 % = 5.455) 5.46 = 149.69; m = rc(28.33 % of C = 309.0803) 309.08
    //   + rc(6.85 % of B = 74.7335) 74.73 + 5.46 = 389.27. Item 35 = 538.96.
    // Item 22 = rc(12.23) 12.23. Item 15 = 1223 + 114.08 + 389.27 = 1726.35.
    // Item 31 = 65.46 + 122.03 + 12.23 = 199.72, item 32 = 1526.63; payable 987.67:
    //   c = 0.67 -> 0.67 - 1 < 0 -> + 1 -> tax 0.67; item 31 = 200.39, 32 = 1525.96, 36 = 987.00.
    example.items = Expected{{0, 948.00}, {1, 240.00}, {6, 35.00}, {11, 1223.00}, {13, 389.27}, {14, 114.08},
                             {15, 1726.35}, {16, 0.67}, {18, 65.46}, {20, 122.03}, {22, 12.23}, {31, 200.39},
                             {32, 1525.96}, {33, 389.27}, {34, 149.69}, {35, 538.96}, {36, 987.00}, {37, 987.00}};
    return example;
}

// Card 5. Teacher ΠΕ11, grade Δ step 1, one child, package 101 reduced,
// deduction category 8 under TSAY with a ΤΣΜΕΔΕ amount of exactly 5, two
// strike days, November 2011 (first month of the transitional difference).
Example TeacherPE_Tsay_Category8_Tsmede5_Strike_Nov2011() {
    Example example;
    example.name = "TeacherPE_Tsay_Category8_Tsmede5_Strike_Nov2011";
    EmployeeRecord& card = example.card;
    card = baseCard();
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
    example.month = 11;
    example.year = 2011;
    example.admin = false;
    example.keywords = {"TSAY"};
    example.strikeDays = 2;
    example.kind = RunKind::regular;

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
    example.items = Expected{{0, 1369.00}, {1, 50.00}, {11, 1419.00}, {13, 410.45}, {14, 61.80}, {15, 1891.25},
                             {16, 0.47}, {20, 89.42}, {21, 0.88}, {22, 14.19}, {23, 2.93}, {24, 133.66},
                             {27, 84.04}, {31, 325.59}, {32, 1565.66}, {33, 410.45}, {34, 189.21}, {35, 599.66},
                             {36, 966.00}, {37, 966.00}};
    example.strikeDaysOut = 2;
    example.asked = std::vector<QuestionKind>{QuestionKind::strikeDays};
    return example;
}

// Card 6. Administrative staff (SAMONIMOI) ΤΕ01, grade Ε step 2, one child,
// remote-area and unhealthy allowances paid for 20 days ("κ"), package 101,
// deduction category 5 with a ΤΣΜΕΔΕ amount of 150, ΤΕΑΧ member, keyword
// EPOXI (budget codes only), June 2013: provident fund and two halves.
Example AdminTE_Samonimoi_Epoxi_Category5_Tsmede150_AllowanceDays_June2013() {
    Example example;
    example.name = "AdminTE_Samonimoi_Epoxi_Category5_Tsmede150_AllowanceDays_June2013";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΤΕ01"_cp;
    card.grade = gradeByte("Ε");
    card.scaleStep = 2;
    card.children = 1;
    card.insurancePackageCode = 101;
    card.deductionCategory = 5;
    card.tsmedeAmount = 150;
    card.teaxMember = true;
    card.specialCase = letter("κ");
    card.remoteAreaAllowance = 100;
    card.unhealthyAllowance = 40;
    card.oldScaleStep = 12;
    example.month = 6;
    example.year = 2013;
    example.admin = true;
    example.keywords = {"SAMONIMOI", "EPOXI"};
    example.allowanceDays = 20;
    example.kind = RunKind::regular;

    // New scheme: ΤΕ/Ε/2 = 1187; item 1 = 50; "κ" with 20 days: items 5, 6 x 20/30
    //   -> 66.666.., 26.666.. (not rounded), prorated -> 66.67, 26.67. Item 11 = 1330.34.
    // Old scheme: ΤΕ01 -> category 2 (number 1), step 18; v = 651 + 6 x 28 = 819;
    //   b = ru(1072.89) = 1073; administrative category 2 -> A = 45, S = 1118;
    //   r1 = ru(27.95) 28, r2 = ru(22.36) 22 -> 1168. B = C = 1168.00.
    // ΤΕΑΧ category 5: e = 5 % of 1168 = 58.40 (< 62) -> item 18 = 58.40.
    // Engineers category 5: P = A = 150 (> 10); health rates H1 = rc(25.112) 25.11, H2 = rc(50.224) 50.22.
    //   Item 20 = 150.00, item 24 = 75.33; pension share 100.00, health part rc(50.22) 50.22
    //   -> item 14 = 150.22.
    // Package 101: w = 186.88 + 5.84 = 192.72; m = rc(327.7408) 327.74 + 5.84 = 333.58.
    // Advance pay: item 30 = rc(4 % of C 46.72 + 1 % of 1330.34 13.3034) = 60.02, item 22 = 0.
    // Item 15 = 1330.34 + 150.22 + 333.58 = 1814.14.
    // Item 31 = 58.40 + 150 + 75.33 + 60.02 = 343.75, 32 = 1470.39; payable 944.09 -> tax 0.09;
    //   31 = 343.84, 32 = 1470.30, 36 = 944.00 -> 37 = rc(472.00), 38 = 472.00.
    example.items = Expected{{0, 1187.00}, {1, 50.00}, {5, 66.67}, {6, 26.67}, {11, 1330.34}, {13, 333.58},
                             {14, 150.22}, {15, 1814.14}, {16, 0.09}, {18, 58.40}, {20, 150.00}, {24, 75.33},
                             {30, 60.02}, {31, 343.84}, {32, 1470.30}, {33, 333.58}, {34, 192.72}, {35, 526.30},
                             {36, 944.00}, {37, 472.00}, {38, 472.00}};
    // The days of allowances are asked once; both schemes take the answer.
    example.asked = std::vector<QuestionKind>{QuestionKind::allowanceDays};
    return example;
}

// Card 7. Teacher ΠΕ70 on unpaid leave, grade Γ step 0, four children,
// deduction category 1, ΤΕΑΧ member, a tax on the card, both loans and a
// recovery, package 101, February 2015.
Example TeacherPE_UnpaidLeave_Feb2015() {
    Example example;
    example.name = "TeacherPE_UnpaidLeave_Feb2015";
    EmployeeRecord& card = example.card;
    card = baseCard();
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
    example.month = 2;
    example.year = 2015;
    example.admin = false;
    example.strikeDays = 3;
    example.kind = RunKind::regular;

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
    example.items = Expected{{0, 1588.00}, {1, 170.00}, {11, 1758.00}, {13, 387.89}, {15, 1758.00}, {26, 1758.00},
                             {28, 50.00}, {29, 30.00}, {31, 1838.00}, {32, -80.00}, {33, 387.89}, {34, 224.09},
                             {35, 611.98}, {36, -691.98}, {37, -691.98}};
    example.asked = std::vector<QuestionKind>{};
    example.strikeDaysOut = 0;
    return example;
}

// Card 8. Teacher ΔΕ02, grade Δ step 3, old-scheme amounts on the card,
// package 103, deduction category 6 with a ΤΣΜΕΔΕ amount of exactly 5 and the
// special case "Τ", a tax and a postal-savings loan, April 2010 (the 1/1/2010
// cut but not the 1/6/2010 one, April's allowance values), 25 working days
// answered with the whole period off.
Example TeacherDE_April2010_OldAmounts_Category6_Tsmede5_CaseT_25Days() {
    Example example;
    example.name = "TeacherDE_April2010_OldAmounts_Category6_Tsmede5_CaseT_25Days";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΔΕ02"_cp;
    card.grade = gradeByte("Δ");
    card.scaleStep = 3;
    card.insurancePackageCode = 103;
    card.deductionCategory = 6;
    card.tsmedeAmount = 5;
    card.specialCase = letter("Τ");
    card.fixedTax = 250;
    card.postalSavingsInstalment = 40;
    // Feed items 1, 3, 2, 7, 8, 5, 6.
    card.oldSchemeAmounts = {30, 45, 20, 80, 25, 15, 12};
    card.oldSchemeAmount9 = 18.50;
    card.oldScaleStep = 9;
    card.serviceStartDate = {1, 9, 2009};
    card.serviceEndDate = {21, 6, 2010};
    example.month = 4;
    example.year = 2010;
    example.admin = false;
    example.days = 25;
    example.kind = RunKind::regular;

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
    example.items = Expected{{0, 960.83}, {11, 960.83}, {13, 358.57}, {14, 247.80}, {15, 1567.20}, {16, 208.05},
                             {20, 233.86}, {22, 9.61}, {23, 56.11}, {24, 90.48}, {25, 63.14}, {28, 40.00},
                             {31, 701.25}, {32, 865.95}, {33, 358.57}, {34, 189.38}, {35, 547.95}, {36, 318.00},
                             {37, 318.00}};
    example.daysWorked = 25;
    example.insuranceDays = 20.83;
    example.contributionBase = 1402.86;
    example.asked = std::vector<QuestionKind>{QuestionKind::workingDays};
    return example;
}

// Card 9. Teacher ΠΕ70, grade Α step 7, six children, remote-area allowance,
// part time 18 weekly hours, package 50106, ΤΕΑΧ member, a tax, quarterly
// earnings, July 2007 (before the 2008 raises).
Example TeacherPE_Quarterly_PartTime_July2007_Package50106() {
    Example example;
    example.name = "TeacherPE_Quarterly_PartTime_July2007_Package50106";
    EmployeeRecord& card = example.card;
    card = baseCard();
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
    example.month = 7;
    example.year = 2007;
    example.admin = false;
    example.quarterly = true;
    example.kind = RunKind::regular;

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
    example.items = Expected{{0, 1806.75}, {1, 232.50}, {11, 2039.25}, {13, 55.51}, {15, 2094.76}, {16, 60.27},
                             {22, 20.39}, {31, 80.66}, {32, 2014.10}, {33, 55.51}, {34, 30.59}, {35, 86.10},
                             {36, 1928.00}, {37, 1928.00}};
    example.contributionBase = 755.25;
    return example;
}

// =============================================================================
// Bonus runs
// =============================================================================

// Easter bonus 2012 for a teacher who started on 1/2/2012, package 101,
// category 0 (no ΤΕΑΧ in a bonus: the basic amount is 0).
Example EasterBonus2012_StartedFebruary() {
    Example example;
    example.name = "EasterBonus2012_StartedFebruary";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 101;
    card.teaxMember = true;
    card.serviceStartDate = {1, 2, 2012};
    card.serviceEndDate = {21, 6, 2012};
    example.month = 3;
    example.year = 2012;
    example.admin = false;
    example.bonus = "easter";
    example.kind = RunKind::bonus;

    // Period 16/12/2011..15/4/2012, in service from 1/2/2012: days 1/2..15/4 = 75.
    // Item 4 = rc(250 x 75 / 120) = 156.25 = item 11 = B; C = 0.
    // ΤΕΑΧ category 0: 5 % of C = 0 -> item 18 = 0.
    // Package 101: w = 25.00 + rc(0.78125) 0.78 = 25.78; m = rc(43.84375) 43.84 + 0.78 = 44.62.
    // Item 22 = rc(1.5625) 1.56. Item 15 = 156.25 + 44.62 = 200.87.
    // Tax = rc(15.625) 15.63. Item 31 = 17.19, 32 = 183.68; payable 113.28 -> tax 15.91,
    //   31 = 17.47, 32 = 183.40, 36 = 113.00 = item 37.
    example.items = Expected{{4, 156.25}, {11, 156.25}, {13, 44.62}, {15, 200.87}, {16, 15.91}, {22, 1.56},
                             {31, 17.47}, {32, 183.40}, {33, 44.62}, {34, 25.78}, {35, 70.40}, {36, 113.00},
                             {37, 113.00}};
    example.daysWorked = 75;
    return example;
}

// Christmas bonus 2013 for administrative staff on 5 daily hours, category 2
// with ΤΕΑΧ, package 103, one strike day.
Example ChristmasBonus2013_PartTimeAdmin_Category2_Strike() {
    Example example;
    example.name = "ChristmasBonus2013_PartTimeAdmin_Category2_Strike";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΔΕ02"_cp;
    card.grade = gradeByte("Γ");
    card.insurancePackageCode = 103;
    card.deductionCategory = 2;
    card.teaxMember = true;
    card.workHours = 5;
    example.month = 12;
    example.year = 2013;
    example.admin = true;
    example.bonus = "christmas";
    example.strikeDays = 1;
    example.kind = RunKind::bonus;

    // Period 16/4..15/12/2013 whole: 240 days of 240. hoursFactor 5 / 7.5.
    // Item 4 = rc(500 x 5/7.5 x 240/240 = 333.333) = 333.33 = item 11 = B.
    // ΤΕΑΧ category 2: e = r = 3 % of 333.33 = 9.9999 -> item 18 = rc(19.9998) 20.00,
    //   employer share 10.00 = item 14.
    // Package 103: w = rc(43.3329) 43.33 + rc(1.66665) 1.67 = 45.00; m = rc(83.5325) 83.53 + 1.67 = 85.20.
    // Item 22 = 3.33. Item 15 = 333.33 + 10.00 + 85.20 = 428.53.
    // Strike: contributions 3.33 + 45.00 + 20.00 = 68.33; daily rc((333.33 - 68.33) x 1.2 / 240
    //   = 1.325) = 1.33; item 27 = 1.33.
    // Tax rc(33.333) 33.33. Item 31 = 33.33 + 20 + 3.33 + 1.33 = 57.99, 32 = 370.54;
    //   payable 240.34 -> tax 33.67, 31 = 58.33, 32 = 370.20, 36 = 240.00.
    example.items = Expected{{4, 333.33}, {11, 333.33}, {13, 85.20}, {14, 10.00}, {15, 428.53}, {16, 33.67},
                             {18, 20.00}, {22, 3.33}, {27, 1.33}, {31, 58.33}, {32, 370.20}, {33, 85.20},
                             {34, 45.00}, {35, 130.20}, {36, 240.00}, {37, 240.00}};
    example.daysWorked = 240;
    return example;
}

// Leave allowance 2014 for a teacher who started on 1/1/2014, category 4
// (full engineers' rates in every run), fixed ΤΕΑΧ amounts (not charged
// outside regular runs), package 50106 (base-only rates in a bonus).
Example LeaveAllowance2014_Category4_Package50106() {
    Example example;
    example.name = "LeaveAllowance2014_Category4_Package50106";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΤΕ16"_cp;
    card.grade = gradeByte("Α");
    card.insurancePackageCode = 50106;
    card.deductionCategory = 4;
    card.teaxAmounts = {12.50, 7.30};
    card.serviceStartDate = {1, 1, 2014};
    example.month = 6;
    example.year = 2014;
    example.admin = false;
    example.bonus = "leave-allowance";
    example.kind = RunKind::bonus;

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
    example.items = Expected{{4, 125.00}, {11, 125.00}, {13, 9.19}, {14, 25.80}, {15, 159.99}, {16, 12.91},
                             {20, 25.00}, {22, 1.25}, {23, 5.00}, {24, 8.07}, {25, 7.50}, {31, 59.73},
                             {32, 100.26}, {33, 9.19}, {34, 5.07}, {35, 14.26}, {36, 86.00}, {37, 86.00}};
    example.daysWorked = 180;
    return example;
}

// A bonus for a card marked "Δ" is 0 whatever the service.
Example BonusForCaseDeltaIsZero() {
    Example example;
    example.name = "BonusForCaseDeltaIsZero";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 101;
    card.specialCase = letter("Δ");
    example.month = 12;
    example.year = 2013;
    example.admin = false;
    example.bonus = "christmas";
    example.kind = RunKind::bonus;
    example.items = Expected{};
    return example;
}

// =============================================================================
// Leave compensation, overtime and special fees
// =============================================================================

// Leave compensation 2012 for a teacher ΠΕ70, grade Β step 0, two children,
// transitional difference -150, in service 10/9/2011..21/6/2012, category 0
// with ΤΕΑΧ, package 101 (no social insurance in this kind).
Example LeaveCompensation2012_PartYear() {
    Example example;
    example.name = "LeaveCompensation2012_PartYear";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.scaleStep = 0;
    card.children = 2;
    card.reductionDifference = -150;
    card.insurancePackageCode = 101;
    card.teaxMember = true;
    card.serviceStartDate = {10, 9, 2011};
    card.serviceEndDate = {21, 6, 2012};
    example.month = 6;
    example.year = 2012;
    example.admin = false;
    example.kind = RunKind::leaveCompensation;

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
    example.items = Expected{{0, 1131.76}, {1, 43.87}, {11, 1175.63}, {15, 1175.63}, {18, 56.59}, {22, 11.76},
                             {31, 68.35}, {32, 1107.28}, {36, 1107.28}, {37, 1107.28}};
    example.daysWorked = 282;
    return example;
}

// Overtime, 7.5 hours at the MISH rate, category 4 (full engineers' rates),
// package 101, a ΤΕΑΧ member (no ΤΕΑΧ in overtime), loans not deducted.
Example Overtime_Mish_Category4() {
    Example example;
    example.name = "Overtime_Mish_Category4";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 101;
    card.deductionCategory = 4;
    card.teaxMember = true;
    card.postalSavingsInstalment = 50;
    card.fixedTax = 30;
    example.month = 3;
    example.year = 2013;
    example.admin = false;
    example.keywords = {"MISH"};
    example.hours = 7.5;
    example.kind = RunKind::overtime;

    // Item 0 = 7.50 hours, item 1 = 5.00, item 2 = 37.50 = item 11 = B.
    // Item 17 = rc(0.375) 0.38. ΤΕΑΧ: e = 0 in overtime -> 0.
    // Engineers, category 4: P = rc(2.50125) 2.50, Q = rc(4.99875) 5.00, L1 = L2 = rc(1.125) 1.13,
    //   E = 1.50, H1 = rc(0.80625) 0.81, H2 = rc(1.6125) 1.61 -> item 20 = 7.50, 23 = 1.50,
    //   24 = 2.42, 25 = 2.26; shares 5.00 + 1.13 + rc(1.6133) 1.61 -> item 14 = 7.74.
    // Package 101: w = 6.00 + rc(0.1875) 0.19 = 6.19; m = rc(10.5225) 10.52 + 0.19 = 10.71.
    // Item 22 = rc(0.375) 0.38. Item 15 = 37.50 + 7.74 + 10.71 = 55.95.
    // Item 31 = items 16..27 = 0.38 + 7.50 + 0.38 + 1.50 + 2.42 + 2.26 = 14.44; no tax, no loan,
    //   no rounding: item 32 = 41.51, item 36 = 41.51 - 16.90 = 24.61 = item 37.
    example.items = Expected{{0, 7.50}, {1, 5.00}, {2, 37.50}, {11, 37.50}, {13, 10.71}, {14, 7.74}, {15, 55.95},
                             {17, 0.38}, {20, 7.50}, {22, 0.38}, {23, 1.50}, {24, 2.42}, {25, 2.26}, {31, 14.44},
                             {32, 41.51}, {33, 10.71}, {34, 6.19}, {35, 16.90}, {36, 24.61}, {37, 24.61}};
    example.asked = std::vector<QuestionKind>{QuestionKind::overtimeHours};
    return example;
}

// Special fee with keyword 3, category 2 with ΤΕΑΧ, package 105.
Example SpecialFee_Triple_Category2_Package105() {
    Example example;
    example.name = "SpecialFee_Triple_Category2_Package105";
    EmployeeRecord& card = example.card;
    card = baseCard();
    card.branch = "ΠΕ70"_cp;
    card.grade = gradeByte("Β");
    card.insurancePackageCode = 105;
    card.deductionCategory = 2;
    card.teaxMember = true;
    card.fixedTax = 30;
    example.month = 3;
    example.year = 2013;
    example.admin = false;
    example.keywords = {"3"};
    example.kind = RunKind::specialFee;

    // Item 9 = 150.00 = item 11 = B.
    // ΤΕΑΧ category 2: e = r = 4.50 -> item 18 = 9.00, item 14 = 4.50.
    // Package 105: w = rc(29.175) 29.18 + 0.75 = 29.93; m = rc(45.315) 45.32 + 0.75 = 46.07.
    // Item 22 = 1.50. Item 15 = 150 + 4.50 + 46.07 = 200.57.
    // Item 31 = 9.00 + 1.50 = 10.50, 32 = 190.07; payable 114.07 -> tax 0.07, 31 = 10.57,
    //   32 = 190.00, 36 = 114.00; item 37 = item 32 = 190.00.
    example.items = Expected{{9, 150.00}, {11, 150.00}, {13, 46.07}, {14, 4.50}, {15, 200.57}, {16, 0.07},
                             {18, 9.00}, {22, 1.50}, {31, 10.57}, {32, 190.00}, {33, 46.07}, {34, 29.93},
                             {35, 76.00}, {36, 114.00}, {37, 190.00}};
    return example;
}

// =============================================================================
// Social insurance by package and the funds by deduction category, on card 1
// =============================================================================

// Card 1 (B = 1678.15, C = 1305.00, item 11 = 2033.00) under another package.
// The rest of the card follows from the two shares w and m: item 15 =
// 2033 + m; items 18 and 22 give 82.33, so before rounding item 32 =
// 1950.67 + m and the payable amount is 1950.67 - w; its cents c become the
// tax in both branches of the rounding (tax 0 + c, or c - 1 < 0 put back to c).
Example packageExample(int package, bool reduced, bool insured, double w, double m) {
    Example example = TeacherPE_GradeB_March2013_Package101_Category0();
    example.name = "package " + std::to_string(package) + (reduced ? " reduced" : "") + (insured ? "" : " not insured");
    example.card.insurancePackageCode = static_cast<std::uint16_t>(package);
    example.card.reducedContrib12m = reduced;
    example.card.ikaInsured = insured;
    double payable = std::round((1950.67 - w) * 100) / 100;
    double c = std::round((payable - std::floor(payable)) * 100) / 100;
    example.items[13] = example.items[33] = m;
    example.items[34] = w;
    example.items[35] = std::round((w + m) * 100) / 100;
    example.items[15] = 2033.00 + m;
    example.items[16] = c;
    example.items[31] = 82.33 + c;
    example.items[32] = std::round((1950.67 + m - c) * 100) / 100;
    example.items[36] = example.items[37] = std::round((payable - c) * 100) / 100;
    return example;
}

TEST(WorkedExamples, Card1UnderEveryPackage) {
    // The 0.5 % addition on both shares: rc(1678.15 x 0.005 = 8.39075) = 8.39.
    struct Row {
        int package;
        bool reduced, insured;
        double w, m;
    };
    const Row rows[] = {
        // 12.665 % = rc(212.5377) 212.54 + 8.39; employer as 101 unreduced.
        {101, true, true, 220.93, 479.28},
        // 13 % = rc(218.1595) 218.16 + 8.39; 25.06 % = rc(420.5444) 420.54 + 8.39.
        {103, false, true, 226.55, 428.93},
        // 9.665 % = rc(162.1932) 162.19 + 8.39.
        {103, true, true, 170.58, 428.93},
        // 19.45 % = rc(326.4002) 326.40 + 8.39; 30.21 % = rc(506.9691) 506.97 + 8.39.
        {105, false, true, 334.79, 515.36},
        // 16.115 % = rc(270.4339) 270.43 + 8.39.
        {105, true, true, 278.82, 515.36},
        // 10.85 % = rc(182.0793) 182.08; 20.76 % = rc(348.3839) 348.38 (no reduced rate).
        {123, true, true, 190.47, 356.77},
        // 7.18 % = rc(120.4912) 120.49; 10.43 % = rc(175.0310) 175.03.
        {129, false, true, 128.88, 183.42},
        // 4.18 % = rc(70.1467) 70.15; 7.43 % = rc(124.6865) 124.69.
        {131, false, true, 78.54, 133.08},
        // 12.32 % = rc(206.7481) 206.75; 22.53 % = rc(378.0872) 378.09.
        {154, false, true, 215.14, 386.48},
        // 13.22 % = rc(221.8514) 221.85; 23.18 % = rc(388.9952) 389.00.
        {511, false, true, 230.24, 397.39},
        {518, false, true, 230.24, 397.39},
        // 9.67 % of C = rc(126.1935) 126.19 + 3.55 % of B = rc(59.5743) 59.57 + 8.39;
        // 28.33 % of C = rc(369.7065) 369.71 + 6.85 % of B = rc(114.9533) 114.95 + 8.39.
        {50106, false, true, 194.15, 493.05},
        // 6.67 % of C = rc(87.0435) 87.04 + 59.57 + 8.39; 25.33 % of C = rc(330.5565) 330.56 + 114.95 + 8.39.
        {50107, false, true, 155.00, 453.90},
        // A code not listed counts as 101.
        {999, false, true, 276.89, 479.28},
        // Not insured: both shares 0 whatever the package.
        {105, false, false, 0, 0},
    };
    for (const Row& row : rows) expectByLibrary(packageExample(row.package, row.reduced, row.insured, row.w, row.m));
}

// Card 1 (d = -180) in the months around the three phase dates of the
// transitional difference. The old scheme is the same in all of them (after
// June 2010), so B, C, ΤΕΑΧ 62.00 and the package shares w 276.89, m 479.28
// stay; with item 11 = 70 + item 0: item 22 = rc(item 11 / 100), item 15 =
// item 11 + 479.28, item 31 before rounding = 62 + item 22, payable =
// item 15 - item 31 - 756.17, its cents c go to the tax.
TEST(WorkedExamples, Card1AroundThePhaseDates) {
    struct Row {
        int month, year;
        double item0, item22, tax, payable;
    };
    const Row rows[] = {
        // October 2011: no phase yet, a = 0: item 0 = 2023; 2093 -> 20.93; payable 2572.28 - 82.93
        //   - 756.17 = 1733.18.
        {10, 2011, 2023.00, 20.93, 0.18, 1733.00},
        // November 2011: a = rc(-180 x 2/3) = -120 -> 1903; 1973 -> 19.73; payable 2452.28 - 81.73
        //   - 756.17 = 1614.38.
        {11, 2011, 1903.00, 19.73, 0.38, 1614.00},
        // November 2012 and October 2013: a = -60 (card 1).
        {11, 2012, 1963.00, 20.33, 0.78, 1673.00},
        {10, 2013, 1963.00, 20.33, 0.78, 1673.00},
        // November 2013: a = 0 again.
        {11, 2013, 2023.00, 20.93, 0.18, 1733.00},
    };
    for (const Row& row : rows) {
        Example example = TeacherPE_GradeB_March2013_Package101_Category0();
        example.name = "card 1 in " + std::to_string(row.month) + "/" + std::to_string(row.year);
        example.card.serviceStartDate = {1, 9, 2010};
        example.card.serviceEndDate = {30, 6, 2014};
        example.month = row.month;
        example.year = row.year;
        double item11 = 70 + row.item0;
        example.items[0] = row.item0;
        example.items[11] = item11;
        example.items[22] = row.item22;
        example.items[15] = item11 + 479.28;
        example.items[16] = row.tax;
        example.items[31] = 62.00 + row.item22 + row.tax;
        example.items[32] = example.items[15] - example.items[31];
        example.items[36] = example.items[37] = row.payable;
        expectByLibrary(example);
    }
}

TEST(WorkedExamples, Card1FundsByDeductionCategory) {
    // B = 1678.15, C = 1305.00. ΤΕΑΧ from C: 5 % = 65.25 capped at 62.00; category 2:
    // e = r = 3 % of B = 50.3445, item 18 = rc(100.689) = 100.69 (not 2 x 50.34), employer share 50.34.
    // Full engineers' rates of B: P = rc(111.9326) 111.93, Q = rc(223.6974) 223.70 -> item 20 335.63;
    //   L1 = L2 = rc(50.3445) 50.34 -> item 25 100.68; E = rc(67.126) 67.13;
    //   H1 = rc(36.0802) 36.08, H2 = rc(72.1605) 72.16 -> item 24 108.24.
    //   Employer parts: rc(335.63 x 2/3) 223.75 + 100.68 / 2 = 50.34 + rc(108.24 x 2/3) 72.16 = 346.25.
    // A fixed pension P: employer part rc(P x 2/3) (150 -> 100.00, 122.03 -> 81.35).
    // TSAY: no employer pension; the employer part is H2 alone; H1 = 5 % = rc(83.9075) 83.91
    //   (categories 8, 9), category 10: P = 6.67 % 111.93, H1 = 2.55 % rc(42.7928) 42.79,
    //   H2 = 5.1 % rc(85.5857) 85.59, S = 0.88, E = 4 % 67.13.
    struct Row {
        bool tsay;
        int category;
        double A;
        double i18, i20, i21, i23, i24, i25, i14;
    };
    const Row rows[] = {
        {false, 0, 150, 62.00, 150.00, 0, 0, 0, 0, 100.00},
        {false, 2, 0, 100.69, 0, 0, 0, 0, 0, 50.34},
        {false, 2, 150, 100.69, 150.00, 0, 0, 0, 0, 150.34},
        {false, 3, 0, 62.00, 122.03, 0, 0, 0, 0, 81.35},
        {false, 3, 150, 62.00, 150.00, 0, 0, 0, 0, 100.00},
        {false, 4, 150, 0, 335.63, 83.20, 67.13, 108.24, 100.68, 346.25},
        {false, 5, 0, 62.00, 122.03, 0, 0, 108.24, 0, 81.35 + 72.16},
        {false, 5, 150, 62.00, 150.00, 0, 0, 108.24, 0, 100.00 + 72.16},
        {false, 6, 0, 0, 335.63, 58.24, 67.13, 108.24, 100.68, 346.25},
        {false, 8, 150, 0, 150.00, 0, 0, 0, 0, 100.00},
        {false, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {false, 11, 150, 0, 150.00, 0, 0, 0, 0, 100.00},
        {false, 14, 150, 0, 0, 0, 0, 0, 0, 0},
        {true, 2, 150, 100.69, 150.00, 0, 0, 0, 0, 50.34},
        {true, 3, 0, 62.00, 0, 0, 0, 0, 0, 0},
        {true, 4, 150, 0, 150.00, 0, 0, 0, 0, 0},
        {true, 7, 0, 62.00, 149.10, 0, 0, 0, 0, 0},
        {true, 8, 0, 0, 149.10, 0.88, 2.93, 83.91 + 72.16, 0, 72.16},
        {true, 9, 150, 62.00, 150.00, 0, 0, 83.91 + 72.16, 0, 72.16},
        {true, 10, 150, 0, 111.93, 0.88, 67.13, 42.79 + 85.59, 0, 85.59},
        {true, 15, 150, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        Example example = TeacherPE_GradeB_March2013_Package101_Category0();
        example.card.deductionCategory = static_cast<std::uint8_t>(row.category);
        example.card.tsmedeAmount = row.A;
        if (row.tsay) example.keywords = {"TSAY"};
        RunOptions options = optionsOf(example);
        RunContext run = setUpRun(example.kind, options);
        BatchQuestions questions;
        PayResult result = computeForRun(example.card, run, questions);
        SCOPED_TRACE(std::string(row.tsay ? "TSAY " : "") + "category " + std::to_string(row.category) +
                     " A " + std::to_string(row.A));
        const std::pair<int, double> want[] = {{18, row.i18}, {20, row.i20}, {21, row.i21}, {23, row.i23},
                                               {24, row.i24}, {25, row.i25}, {14, row.i14}};
        for (auto [item, amount] : want) EXPECT_NEAR(result.items[std::size_t(item)], amount, 0.001) << "item " << item;
        // Whatever the fund, the totals stay consistent.
        EXPECT_NEAR(result.items[15], 2033.00 + result.items[14] + result.items[13], 0.001);
        EXPECT_NEAR(result.items[36], std::round(result.items[36]), 0.001);
    }
}

// =============================================================================
// Every example through the library
// =============================================================================

std::vector<Example> allExamples() {
    return {
        TeacherPE_GradeB_March2013_Package101_Category0(),
        AdminDE1_PartTime_StartMidMonth_Dec2011_Package103Reduced_Category2(),
        TeacherTE_GradeA_May2014_Package105_EngineersCategory4(),
        AdminYE_GradeE_Jan2012_Package50106_Category3_Teady(),
        TeacherPE_Tsay_Category8_Tsmede5_Strike_Nov2011(),
        AdminTE_Samonimoi_Epoxi_Category5_Tsmede150_AllowanceDays_June2013(),
        TeacherPE_UnpaidLeave_Feb2015(),
        TeacherDE_April2010_OldAmounts_Category6_Tsmede5_CaseT_25Days(),
        TeacherPE_Quarterly_PartTime_July2007_Package50106(),
        EasterBonus2012_StartedFebruary(),
        ChristmasBonus2013_PartTimeAdmin_Category2_Strike(),
        LeaveAllowance2014_Category4_Package50106(),
        BonusForCaseDeltaIsZero(),
        LeaveCompensation2012_PartYear(),
        Overtime_Mish_Category4(),
        SpecialFee_Triple_Category2_Package105(),
    };
}

TEST(WorkedExamples, Card1_TeacherPE_March2013) { expectByLibrary(TeacherPE_GradeB_March2013_Package101_Category0()); }
TEST(WorkedExamples, Card2_AdminDE1_PartTime_Dec2011) {
    expectByLibrary(AdminDE1_PartTime_StartMidMonth_Dec2011_Package103Reduced_Category2());
}
TEST(WorkedExamples, Card3_TeacherTE_Category4_May2014) { expectByLibrary(TeacherTE_GradeA_May2014_Package105_EngineersCategory4()); }
TEST(WorkedExamples, Card4_AdminYE_Teady_Jan2012) { expectByLibrary(AdminYE_GradeE_Jan2012_Package50106_Category3_Teady()); }
TEST(WorkedExamples, Card5_TeacherPE_Tsay_Strike_Nov2011) { expectByLibrary(TeacherPE_Tsay_Category8_Tsmede5_Strike_Nov2011()); }
TEST(WorkedExamples, Card6_AdminTE_Samonimoi_June2013) {
    expectByLibrary(AdminTE_Samonimoi_Epoxi_Category5_Tsmede150_AllowanceDays_June2013());
}
TEST(WorkedExamples, Card7_UnpaidLeave_Feb2015) { expectByLibrary(TeacherPE_UnpaidLeave_Feb2015()); }
TEST(WorkedExamples, Card8_TeacherDE_April2010_25Days) {
    expectByLibrary(TeacherDE_April2010_OldAmounts_Category6_Tsmede5_CaseT_25Days());
}
TEST(WorkedExamples, Card9_Quarterly_July2007) { expectByLibrary(TeacherPE_Quarterly_PartTime_July2007_Package50106()); }
TEST(WorkedExamples, EasterBonus2012) { expectByLibrary(EasterBonus2012_StartedFebruary()); }
TEST(WorkedExamples, ChristmasBonus2013) { expectByLibrary(ChristmasBonus2013_PartTimeAdmin_Category2_Strike()); }
TEST(WorkedExamples, LeaveAllowance2014) { expectByLibrary(LeaveAllowance2014_Category4_Package50106()); }
TEST(WorkedExamples, BonusCaseDelta) { expectByLibrary(BonusForCaseDeltaIsZero()); }
TEST(WorkedExamples, LeaveCompensation2012) { expectByLibrary(LeaveCompensation2012_PartYear()); }
TEST(WorkedExamples, OvertimeMish) { expectByLibrary(Overtime_Mish_Category4()); }
TEST(WorkedExamples, SpecialFeeTriple) { expectByLibrary(SpecialFee_Triple_Category2_Package105()); }

// =============================================================================
// Every example through `misthos compute`
// =============================================================================

namespace fs = std::filesystem;

// An installation of one service ("REVIEW") in each data directory, holding
// the given cards; returns the start directory.
class ExampleInstallation {
public:
    ExampleInstallation() {
        root_ = fs::temp_directory_path() / ("misthos-worked-examples-" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    ~ExampleInstallation() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Appends the card to the payroll file of the teachers' or the
    // administrative staff's service; returns its card number.
    int add(const EmployeeRecord& card, bool admin) {
        std::vector<EmployeeRecord>& cards = admin ? admin_ : teachers_;
        cards.push_back(card);
        cards.back().statementOrder = static_cast<std::uint16_t>(cards.size());
        return int(cards.size());
    }
    void write() const {
        writeDirectory("anapl", teachers_);
        writeDirectory("danapl", admin_);
    }
    const fs::path& root() const { return root_; }

private:
    void writeDirectory(const char* name, const std::vector<EmployeeRecord>& cards) const {
        fs::path dir = root_ / name;
        fs::create_directories(dir / "MHTR");
        fs::create_directories(dir / "PRINTS");
        ServiceRecord service;
        service.title = "ΕΛΕΓΧΟΣ ΥΠΟΛΟΓΙΣΜΩΝ"_cp;
        service.fileName = "REVIEW";
        auto serviceBytes = service.encoded();
        std::ofstream(dir / "sxoleia.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(serviceBytes.data()), std::streamsize(serviceBytes.size()));
        std::ofstream payroll(dir / "REVIEW.eap", std::ios::binary);
        std::ofstream registry(dir / "MHTR" / "REVIEW.mtr", std::ios::binary);
        const std::string emptyRegistry(5875, '\0');
        for (const EmployeeRecord& card : cards) {
            auto bytes = card.encoded();
            payroll.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            registry.write(emptyRegistry.data(), std::streamsize(emptyRegistry.size()));
        }
    }

    fs::path root_;
    std::vector<EmployeeRecord> teachers_, admin_;
};

struct CommandResult {
    int exitCode = -1;
    std::string out, err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandResult runCommand(const std::vector<std::string>& args, const fs::path& scratch) {
    std::string command = std::string("'") + MISTHOS_BINARY + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    fs::path out = scratch / "out.txt", err = scratch / "err.txt";
    command += " >'" + out.string() + "' 2>'" + err.string() + "'";
    CommandResult result;
    int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

std::string numberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::vector<std::string> computeArgs(const Example& example, const fs::path& root, int cardNumber) {
    std::vector<std::string> args = {"compute", "--root", root.string(), "--service", "1", "--card",
                                     std::to_string(cardNumber), "--kind", kindName(example.kind),
                                     "--month", std::to_string(example.month), "--year", std::to_string(example.year)};
    if (example.admin) args.push_back("--admin");
    if (!example.bonus.empty()) args.insert(args.end(), {"--bonus", example.bonus});
    if (example.days) args.insert(args.end(), {"--days", numberText(*example.days)});
    if (example.allowanceDays) args.insert(args.end(), {"--allowance-days", numberText(*example.allowanceDays)});
    if (example.strikeDays) args.insert(args.end(), {"--strike-days", numberText(*example.strikeDays)});
    if (example.hours) args.insert(args.end(), {"--hours", numberText(*example.hours)});
    if (example.allowancesWhole) args.push_back("--allowances-whole");
    if (example.quarterly) args.push_back("--quarterly");
    args.insert(args.end(), example.keywords.begin(), example.keywords.end());
    return args;
}

// The numbers of the "items" array of the command's JSON.
std::vector<double> itemsOfJson(const std::string& json) {
    std::vector<double> items;
    std::size_t at = json.find("\"items\":[");
    if (at == std::string::npos) return items;
    std::istringstream in(json.substr(at + 9, json.find(']', at) - at - 9));
    std::string number;
    while (std::getline(in, number, ',')) items.push_back(std::stod(number));
    return items;
}

bool binaryBuilt() { return fs::exists(MISTHOS_BINARY); }

TEST(WorkedExamplesCompute, EveryExampleThroughTheCommand) {
    if (!binaryBuilt()) GTEST_SKIP() << "misthos is not built";
    ExampleInstallation installation;
    std::vector<Example> examples = allExamples();
    // The card of each example as the administrative staff's card when the example runs for them.
    std::vector<int> cardNumbers;
    for (const Example& example : examples) {
        bool admin = example.admin || std::count(example.keywords.begin(), example.keywords.end(), "SAMONIMOI");
        cardNumbers.push_back(installation.add(example.card, admin));
    }
    installation.write();
    for (std::size_t i = 0; i < examples.size(); ++i) {
        Example example = examples[i];
        SCOPED_TRACE(example.name);
        // SAMONIMOI takes the administrative staff; their cards are read from the administrative directory.
        if (std::count(example.keywords.begin(), example.keywords.end(), "SAMONIMOI")) example.admin = true;
        CommandResult result = runCommand(computeArgs(example, installation.root(), cardNumbers[i]), installation.root());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<double> items = itemsOfJson(result.out);
        ASSERT_EQ(items.size(), std::size_t(kPayItemCount)) << result.out;
        PayItems got{};
        for (int k = 0; k < kPayItemCount; ++k) got[std::size_t(k)] = items[std::size_t(k)];
        expectItems(got, example.items);
        EXPECT_NE(result.out.find("\"kind\":\"" + std::string(kindName(example.kind)) + "\""), std::string::npos);
        EXPECT_NE(result.out.find("\"month\":" + std::to_string(example.month) + ","), std::string::npos);
        EXPECT_NE(result.out.find("\"year\":" + std::to_string(example.year) + ","), std::string::npos);
    }
}

TEST(WorkedExamplesCompute, UnknownBranchAndGradeEndWithTheirCodesAndMessages) {
    if (!binaryBuilt()) GTEST_SKIP() << "misthos is not built";
    ExampleInstallation installation;
    EmployeeRecord card = TeacherPE_GradeB_March2013_Package101_Category0().card;
    EmployeeRecord unknownCategory = card, unknownGrade = card, unreadableNumber = card;
    unknownCategory.branch = "ΑΒ12"_cp;
    unknownGrade.grade = gradeByte("Ζ");
    unreadableNumber.branch = "ΠΕ7Χ"_cp;  // a known category; the old scheme cannot read the number
    int category = installation.add(unknownCategory, false);
    int grade = installation.add(unknownGrade, false);
    int number = installation.add(unreadableNumber, false);
    installation.write();
    auto compute = [&](int cardNumber, const char* kind) {
        return runCommand({"compute", "--root", installation.root().string(), "--service", "1", "--card",
                           std::to_string(cardNumber), "--kind", kind, "--month", "3", "--year", "2013"},
                          installation.root());
    };
    struct Case {
        int card;
        const char* kind;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {category, "regular", 7, "Λάθος Κλάδος"},
        {category, "leave-compensation", 7, "Λάθος Κλάδος"},
        {grade, "regular", 10, "Λάθος Βαθμός"},
        {grade, "leave-compensation", 10, "Λάθος Βαθμός"},
        {number, "regular", 7, "Λάθος Κλάδος"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " card " + std::to_string(c.card));
        CommandResult result = compute(c.card, c.kind);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    // The new scheme alone reads no branch number; bonuses read neither scale.
    EXPECT_EQ(compute(number, "leave-compensation").exitCode, 0);
    EXPECT_EQ(compute(category, "bonus").exitCode, 0);
}

}  // namespace
}  // namespace misthos
