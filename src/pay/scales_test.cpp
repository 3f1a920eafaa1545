/*
 * Checks both pay schemes against worked amounts, from the single rules up to whole sets of items
 * for a card. Most tests run a table of cases that sit on either side of a date or a band edge, so
 * a shifted limit shows up as a failing row. The tests of whole cards start from plainCard, which
 * is in ΠΕ, grade Ε, and change just the fields under test; the run supplies the reference date
 * and staff category. Scripted question objects answer in place of a user, and exitCodeOf turns an
 * ended run into a number to compare.
 */
#include "pay/scales.h"

#include <gtest/gtest.h>

#include "pay/pay_test_support.h"

namespace misthos {
namespace {

using namespace misthos::testing;

// These follow the index order of newSchemeCategory, and the next enum that of newSchemeGrade; a
// change of order there must be made here too.
enum { YE, DE, TE, PE };
enum { ST, E, D, G, B, A };

TEST(NewScale, CheckValues) {
    const NewScaleTable& t = standardNewScale();
    // The last value shows that each step starts from the rounded one before it: 929 x 1.02 =
    // 947.58 gives 948, while 858 x 1.02 to the fifth power is 947.30 and would give 947.
    const double yeE[] = {858, 875, 893, 911, 929, 948};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(t[YE][E][std::size_t(s)], yeE[s]) << s;
    EXPECT_EQ(t[YE][ST][0], 780);
    EXPECT_EQ(t[DE][B][6], 1688);
    EXPECT_EQ(t[TE][A][6], 2243);
    EXPECT_EQ(t[PE][E][0], 1201);
    EXPECT_EQ(t[PE][E][1], 1225);
    // An exact half, 1225 x 1.02 = 1249.5, which must round up.
    EXPECT_EQ(t[PE][E][2], 1250);
    EXPECT_EQ(t[PE][D][0], 1381);
    EXPECT_EQ(t[PE][B][0], 1906);
    EXPECT_EQ(t[PE][B][8], 2233);
    // The end of the longest chain: five grade factors from 780 x 1.4 to 2097, then seven steps,
    // each rounded on the way.
    EXPECT_EQ(t[PE][A][7], 2409);
}

// A zero entry is what makes an unfilled step pay nothing, so the last filled step and the one
// after it are checked in pairs.
TEST(NewScale, UnfilledEntriesAreZero) {
    const NewScaleTable& t = standardNewScale();
    for (int s = 0; s < kScaleSteps; ++s) {
        EXPECT_EQ(t[YE][B][std::size_t(s)], 0);
        EXPECT_EQ(t[YE][A][std::size_t(s)], 0);
        EXPECT_EQ(t[DE][A][std::size_t(s)], 0);
    }
    EXPECT_EQ(t[YE][ST][1], 0);      // ΣΤ has one step
    EXPECT_NE(t[PE][E][2], 0);
    EXPECT_EQ(t[PE][E][3], 0);       // ΠΕ/Ε has three
    EXPECT_NE(t[PE][A][7], 0);
    EXPECT_EQ(t[PE][A][8], 0);
    EXPECT_NE(t[TE][A][6], 0);
    EXPECT_EQ(t[TE][A][7], 0);
}

TEST(NewScheme, RowChoiceAndExits) {
    RunContext run = regularRun(3, 2024);
    BatchQuestions q;
    PayItems items{};
    EmployeeRecord card = plainCard();
    card.scaleStep = 2;
    newSchemeEarnings(card, run, q, items);
    EXPECT_EQ(items[0], 1250);

    // Step 6 is inside the nine columns and reads a zero entry, while -1 below is outside them and
    // is caught by the range test.
    card.scaleStep = 6;  // beyond the three steps of ΠΕ/Ε
    newSchemeEarnings(card, run, q, items);
    EXPECT_EQ(items[0], 0);

    card.scaleStep = -1;
    newSchemeEarnings(card, run, q, items);
    EXPECT_EQ(items[0], 0);

    card = plainCard();
    card.grade = EmployeeRecord::kGradeSt;
    newSchemeEarnings(card, run, q, items);
    // The first step of ΠΕ/ΣΤ, 780 x 1.4 = 1092.
    EXPECT_EQ(items[0], 1092);

    // In turn a wrong first letter, a text too short, an empty one, a leading blank that is not
    // trimmed, and small letters that are not folded.
    for (const char* branch : {"ΑΕ70", "Π", "", " ΠΕ70", "πε70"}) {
        card = plainCard();
        card.branch = utf8ToCp737(branch);
        EXPECT_EQ(exitCodeOf([&] { newSchemeEarnings(card, run, q, items); }), 7) << branch;
    }
    // The last value is the Latin E, which looks like the Greek grade letter but is a different
    // byte.
    for (std::uint8_t grade : {std::uint8_t(0), cp737Byte(U'Ζ'), cp737Byte(U'ε'), std::uint8_t('E')}) {
        card = plainCard();
        card.grade = grade;
        EXPECT_EQ(exitCodeOf([&] { newSchemeEarnings(card, run, q, items); }), 10) << int(grade);
    }
    // The branch is checked before the grade.
    card.branch = "XX"_cp;
    // The card still has the invalid grade left by the loop, so code 7 and not 10 proves the order
    // of the checks.
    EXPECT_EQ(exitCodeOf([&] { newSchemeEarnings(card, run, q, items); }), 7);
}

TEST(NewScheme, GradeLetters) {
    const char32_t letters[] = {U'Σ', U'Ε', U'Δ', U'Γ', U'Β', U'Α'};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(newSchemeGrade(cp737Byte(letters[i])), i);
    // Literal bytes pin the code page itself, since the loop above uses the same conversion as the
    // code under test.
    EXPECT_EQ(newSchemeGrade(0x91), 0);
    EXPECT_EQ(newSchemeGrade(0x80), 5);
}

// Five children are the first case of the formula, 70 x 5 - 110 = 240; a negative count counts as
// none.
TEST(NewScheme, FamilyAllowanceByChildren) {
    const double expected[] = {0, 50, 70, 120, 170, 240, 310, 380};
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(familyAllowance(n), expected[n]) << n;
    EXPECT_EQ(familyAllowance(10), 590);
    EXPECT_EQ(familyAllowance(-1), 0);
}

// The pairs -100.01 and -100, and -50.01 and -50, fix which band owns each edge. Halves of a cent
// round away from zero: -75.55 / 2 = -37.775 gives -37.78. A positive d must leave the basic
// salary alone.
TEST(NewScheme, TransitionalBandsAtTheirEdges) {
    struct Case {
        double d;
        Date at;
        double adjustment;
    } cases[] = {
        {-150, date(30, 10, 2011), 0},
        {-150, date(30, 11, 2011), -100},
        {-150, date(30, 11, 2012), -50},
        {-150, date(30, 11, 2013), 0},
        {-100.01, date(30, 11, 2011), -66.67},
        {-100.01, date(30, 11, 2012), -33.34},
        {-100, date(30, 11, 2011), -50},
        {-100, date(30, 10, 2012), -50},
        {-100, date(30, 11, 2012), 0},
        {-75.55, date(30, 11, 2011), -37.78},
        {-50.01, date(30, 11, 2011), -25.01},
        {-50, date(30, 11, 2011), 0},
        {0, date(30, 11, 2011), 0},
        {80, date(30, 11, 2011), 0},
        // The Easter bonus of 2012 reads the rules of 1/11/2011.
        {-150, date(15, 4, 2012), -100},
        {-90, date(15, 4, 2012), -45},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(transitionalAdjustment(c.d, c.at), c.adjustment) << c.d << " " << formatDate(c.at);
}

// Mirrors the bands above for positive d: the full 150, then half of it, then nothing. 33.33 / 2 =
// 16.665 rounds to 16.67, and a negative d gives no item.
TEST(NewScheme, ReductionDifferenceItem) {
    struct Case {
        double d;
        Date at;
        double item3;
    } cases[] = {
        {150, date(30, 10, 2011), 0},   {150, date(30, 11, 2011), 150}, {150, date(30, 11, 2012), 75},
        {150, date(30, 11, 2013), 0},   {33.33, date(30, 12, 2012), 16.67}, {-150, date(30, 11, 2011), 0},
        {0, date(30, 11, 2011), 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(reductionDifferenceItem(c.d, c.at), c.item3) << c.d;
}

TEST(NewScheme, ItemsFromTheCard) {
    RunContext run = regularRun(11, 2012);
    BatchQuestions q;
    PayItems items;
    // Filling with 99 tells items set to 0 from items never written: item 11 must still hold 99
    // afterwards.
    items.fill(99);
    EmployeeRecord card = plainCard();
    card.children = 3;
    card.remoteAreaAllowance = 100;
    card.unhealthyAllowance = 30;
    card.positionAllowance = 200;
    card.reductionDifference = 150;
    // Old scheme amounts are set so that the test fails if any of them reaches the new scheme's
    // items.
    card.oldSchemeAmounts = {1, 2, 3, 4, 5, 6, 7};
    newSchemeEarnings(card, run, q, items);
    // Item 3 is half of 150 because November 2012 is in the second phase; the basic salary stays
    // 1201 since d is positive.
    const double expected[13] = {1201, 120, 0, 75, 0, 100, 30, 200, 0, 0, 0, 99, 0};
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(items[std::size_t(i)], expected[i]) << i;
    EXPECT_EQ(items[13], 99);  // other items untouched
}

// Ten days keep a third of the amounts: 45 x 10 / 30 = 15. The question must come exactly once,
// with 30 as the default answer, which would leave the amounts whole.
TEST(BothSchemes, DaysOfAllowancesForKappaCards) {
    RunContext run = regularRun(3, 2024);
    EmployeeRecord card = plainCard();
    card.remoteAreaAllowance = 100;
    card.unhealthyAllowance = 45;
    card.positionAllowance = 200;
    card.specialCase = static_cast<char>(cp737Byte(U'κ'));
    RecordingQuestions q;
    q.allowanceDays = 10;
    PayItems items{};
    newSchemeEarnings(card, run, q, items);
    EXPECT_EQ(q.count(QuestionKind::allowanceDays), 1);
    EXPECT_EQ(q.asked[0].defaultAnswer, 30);
    EXPECT_EQ(q.asked[0].maxLength, 5);
    EXPECT_NEAR(items[5], 100.0 / 3, 1e-9);  // not rounded here
    EXPECT_DOUBLE_EQ(items[6], 15);
    EXPECT_DOUBLE_EQ(items[7], 200);  // the position allowance is not reduced

    // Capital Κ, another letter, or allowancesWhole: not asked.
    for (char32_t letter : {U'Κ', U'Τ'}) {
        card.specialCase = static_cast<char>(cp737Byte(letter));
        RecordingQuestions none;
        newSchemeEarnings(card, run, none, items);
        EXPECT_TRUE(none.asked.empty());
    }
    card.specialCase = static_cast<char>(cp737Byte(U'κ'));
    run.allowancesWhole = true;
    RecordingQuestions none;
    newSchemeEarnings(card, run, none, items);
    EXPECT_TRUE(none.asked.empty());
    EXPECT_EQ(items[5], 100);
}

// The card carries amounts that would fill the cleared items, so the zeros come from the clearing.
// Item 1 shows which scheme wrote it: 70 for two children in the new, 10 from the card in the old.
TEST(BothSchemes, QuarterlyEarningsKeepItems0And1) {
    RunContext run = regularRun(3, 2008);
    run.quarterlyEarnings = true;
    BatchQuestions q;
    EmployeeRecord card = plainCard();
    card.children = 2;
    card.remoteAreaAllowance = 100;
    card.oldSchemeAmounts = {10, 20, 30, 40, 50, 60, 70};
    PayItems items{};
    newSchemeEarnings(card, run, q, items);
    EXPECT_EQ(items[0], 1201);
    EXPECT_EQ(items[1], 70);
    EXPECT_EQ(items[5], 0);
    oldSchemeEarnings(card, run, q, items);
    EXPECT_EQ(items[0], 966);
    EXPECT_EQ(items[1], 10);
    for (int i = 2; i <= 12; ++i) {
        // Neither scheme writes item 11, so it says nothing about the clearing.
        if (i == 11) continue;
        EXPECT_EQ(items[std::size_t(i)], 0) << i;
    }
}

TEST(OldScheme, ParseBranch) {
    // The rows cover a number that moves the start (ΠΕ08), a step code that overrides it (ΠΕ08/4
    // returns to 18), number 0 giving index 4, blanks around both parts, and an unknown code
    // falling back to index 3.
    struct Case {
        const char* branch;
        int index, start;
        bool de1, invalid;
    } cases[] = {
        {"ΠΕ70", 3, 18, false, false}, {"ΠΕ", 3, 18, false, false},    {"ΠΕ08", 3, 17, false, false},
        {"ΠΕ12", 3, 17, false, false}, {"ΠΕ14", 3, 17, false, false},  {"ΠΕ0", 4, 17, false, false},
        {"ΤΕ16", 2, 18, false, false}, {"ΤΕ0", 4, 17, false, false},   {"ΥΕ2", 0, 18, false, false},
        {"ΔΕ1", 1, 17, true, false},   {"ΔΕ2", 1, 18, false, false},   {"ΔΕ1/6", 1, 16, true, false},
        {"ΠΕ70/5", 3, 17, false, false}, {"ΠΕ08/4", 3, 18, false, false}, {"ΠΕ/6", 3, 16, false, false},
        {"ΠΕ70/9", 3, 18, false, false}, {" ΠΕ 70", 3, 18, false, false}, {"ΧΧ70", 3, 18, false, false},
        {"ΠΕ7Α", 3, 18, false, true},  {"ΠΕ12345678", 3, 18, false, false},  // cut to "ΠΕ1234"
    };
    for (const Case& c : cases) {
        OldBranch b = parseOldBranch(utf8ToCp737(c.branch), false);
        EXPECT_EQ(b.categoryIndex, c.index) << c.branch;
        EXPECT_EQ(b.startingStep, c.start) << c.branch;
        EXPECT_EQ(b.de1, c.de1) << c.branch;
        EXPECT_EQ(b.invalidNumber, c.invalid) << c.branch;
    }
    EXPECT_EQ(exitCodeOf([] { parseOldBranch("ΠΕ7Α"_cp, true); }), 7);
    // -1 stands for a call that came back without ending the run.
    EXPECT_EQ(exitCodeOf([] { parseOldBranch("ΠΕ70"_cp, true); }), -1);
}

// The dates step across each yearly starting salary and both raises of 2008; those of 2012 show
// that the last rows stay in force. ΔΕ1 gets the addition of 50 although it is not a teacher: 1024
// + 50 = 1074, where the 32 of ΔΕ would give 1056.
TEST(OldScheme, BaseSalaryByDate) {
    OldBranch pe = parseOldBranch("ΠΕ70"_cp, true);
    OldBranch ye = parseOldBranch("ΥΕ2"_cp, true);
    OldBranch de1 = parseOldBranch("ΔΕ1"_cp, true);
    constexpr StaffCategory teachers = StaffCategory::teachers, admin = StaffCategory::administrative;
    struct Case {
        const OldBranch* branch;
        int step;
        StaffCategory category;
        Date at;
        double salary;
    } cases[] = {
        {&pe, 18, teachers, date(30, 12, 2003), 0},
        {&pe, 18, teachers, date(30, 1, 2004), 808},      // 590 x 1.37 = 808.3
        {&pe, 18, teachers, date(30, 6, 2005), 837},      // 611 x 1.37 = 837.07
        {&pe, 17, teachers, date(30, 6, 2006), 899},      // (629 + 27) x 1.37 = 898.72
        {&pe, 18, teachers, date(30, 12, 2007), 892},     // 651 x 1.37 = 891.87
        {&pe, 18, teachers, date(30, 1, 2008), 966},      // 942 + 24
        {&pe, 18, teachers, date(30, 9, 2008), 966},
        {&pe, 18, teachers, date(30, 10, 2008), 985},     // 942 + 24 + 19
        {&pe, 10, teachers, date(30, 3, 2012), 1305},     // 651 + 8 x 28 = 875; x 1.37 = 1198.75 -> 1199; 1249 + 31 + 25
        {&ye, 18, admin, date(30, 1, 2008), 697},      // b = 651, A = 29, S = 680, r1 = 17
        {&ye, 18, teachers, date(30, 1, 2008), 719},      // teachers: A = 50, S = 701, r1 = 17.525 -> 18
        {&ye, 18, teachers, date(30, 10, 2008), 733},     // and r2 = 14.02 -> 14
        {&ye, 18, admin, date(30, 12, 2007), 651},     // before 2008 no addition
        {&de1, 18, admin, date(30, 12, 2007), 762},    // 651 x 1.17 = 761.67
        {&de1, 10, admin, date(30, 3, 2012), 1122},    // 875 x 1.17 = 1023.75 -> 1024; 1074 + 27 + 21
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oldBaseSalary(c.step, *c.branch, c.category, c.at), c.salary) << formatDate(c.at) << " " << c.step;
    }
}

// The dates fall before the cuts, between them and after both; the rows of 33.33 and 40 follow the
// rounding after each cut.
TEST(OldScheme, Cut2010ByDate) {
    EXPECT_EQ(cut2010(100, date(30, 12, 2009)), 100);
    EXPECT_DOUBLE_EQ(cut2010(100, date(30, 1, 2010)), 88);
    EXPECT_DOUBLE_EQ(cut2010(100, date(30, 5, 2010)), 88);
    EXPECT_DOUBLE_EQ(cut2010(100, date(30, 6, 2010)), 80.96);
    EXPECT_DOUBLE_EQ(cut2010(33.33, date(30, 6, 2010)), 26.98);  // 29.33 (29.3304), then 26.9836
    EXPECT_DOUBLE_EQ(cut2010(40, date(30, 3, 2012)), 32.38);     // 35.20, then 32.384
}

// On 1/6/2010 itself the amounts of May are still expected, so a row is not yet in force on its
// own first day. April 2010 is tested at mid-month and at its end because its lower amounts hold
// for that month alone.
TEST(OldScheme, TeachersTablesByPeriod) {
    struct Case {
        Date at;
        double item10, item4;
    } cases[] = {
        {date(30, 12, 2003), 0, 0},           {date(30, 1, 2004), 302.00, 0},
        {date(30, 12, 2005), 310.76, 0},      {date(30, 5, 2006), 321.64, 0},
        {date(30, 1, 2007), 331.93, 17.50},   {date(30, 6, 2007), 331.93, 17.50},
        {date(30, 7, 2007), 331.93, 35.00},   {date(30, 12, 2008), 341.56, 70.00},
        {date(30, 1, 2009), 355.91, 105.00},  {date(30, 3, 2010), 313.20, 92.40},
        {date(30, 4, 2010), 237.18, 67.20},   {date(15, 4, 2010), 237.18, 67.20},
        {date(30, 5, 2010), 313.20, 92.40},   {date(1, 6, 2010), 313.20, 92.40},
        {date(30, 6, 2010), 288.14, 85.01},   {date(30, 6, 2025), 288.14, 85.01},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(teachersAllowance(c.at), c.item10) << formatDate(c.at);
        EXPECT_DOUBLE_EQ(preparationAllowance(c.at), c.item4) << formatDate(c.at);
    }
}

// Steps 5 and 6 of ΥΕ2, and 4 and 5 of ΔΕ1, lie on either side of the limit for the extra 10. ΤΕ
// and ΠΕ get no addition even at step 1, and a teacher gets 150 / 2 = 75 whatever the branch.
TEST(OldScheme, IncentiveByCategory) {
    constexpr StaffCategory teachers = StaffCategory::teachers, admin = StaffCategory::administrative;
    struct Case {
        const char* branch;
        int step;
        StaffCategory category;
        Date at;
        double item12;
    } cases[] = {
        {"ΥΕ2", 18, admin, date(30, 12, 2007), 43},  {"ΥΕ2", 18, admin, date(30, 1, 2008), 28.5},
        {"ΥΕ2", 5, admin, date(30, 1, 2008), 33.5},  {"ΥΕ2", 6, admin, date(30, 1, 2008), 28.5},
        {"ΔΕ1", 4, admin, date(30, 1, 2008), 37},    {"ΔΕ1", 5, admin, date(30, 1, 2008), 32},
        {"ΔΕ2", 5, admin, date(30, 12, 2007), 53},   {"ΤΕ16", 1, admin, date(30, 12, 2007), 67.5},
        {"ΤΕ16", 1, admin, date(30, 1, 2008), 45},   {"ΠΕ70", 1, admin, date(30, 1, 2008), 50},
        {"ΠΕ0", 1, admin, date(30, 12, 2007), 60},   {"ΠΕ0", 1, admin, date(30, 1, 2008), 40},
        {"ΥΕ2", 1, teachers, date(30, 12, 2007), 75},   {"ΥΕ2", 1, teachers, date(30, 1, 2008), 50},
    };
    for (const Case& c : cases) {
        OldBranch b = parseOldBranch(utf8ToCp737(c.branch), true);
        EXPECT_DOUBLE_EQ(incentive(b, c.step, c.category, c.at), c.item12) << c.branch << " " << c.step;
    }
}

TEST(OldScheme, ItemsOfATeacherAndOfAnAdministrator) {
    BatchQuestions q;
    EmployeeRecord card = plainCard();
    // Each position holds a different amount, so a mix-up between card positions and items shows
    // in the results.
    card.oldSchemeAmounts = {20, 40, 15, 30, 25, 50, 10};
    card.oldSchemeAmount9 = 12.34;
    PayItems items{};
    // Teacher, November 2024: cuts and the teachers' tables apply.
    RunContext teachers = regularRun(11, 2024, StaffCategory::teachers);
    oldSchemeEarnings(card, teachers, q, items);
    // Item 6 is 10 cut to 8.80 and then 8.10 (8.096); item 9 is 12.34 cut to 10.86 and then 9.99.
    // Items 1 and 2 come through uncut.
    const double teacher[13] = {985, 20, 15, 32.38, 85.01, 40.48, 8.10, 24.29, 20.24, 9.99, 288.14, 0, 50};
    for (int i = 0; i <= 12; ++i) {
        if (i == 11) continue;
        EXPECT_DOUBLE_EQ(items[std::size_t(i)], teacher[i]) << i;
    }
    // Administrator: no preparation, no item 10, item 6 not cut, A = 50 (ΠΕ) and the ΠΕ incentive.
    RunContext admin = regularRun(11, 2024, StaffCategory::administrative);
    oldSchemeEarnings(card, admin, q, items);
    const double administrator[13] = {985, 20, 15, 32.38, 0, 40.48, 10, 24.29, 20.24, 9.99, 0, 0, 50};
    for (int i = 0; i <= 12; ++i) {
        if (i == 11) continue;
        EXPECT_DOUBLE_EQ(items[std::size_t(i)], administrator[i]) << i;
    }
}

}  // namespace
}  // namespace misthos
