/*
 * Checks the entry conversions on accepted and refused examples, then the paging moves of
 * ListPage. Greek entries are turned into CP737 first, because the converters compare single
 * bytes. Where value() is called on an entry, a wrong refusal throws and so fails the test.
 */
#include "screen/field_values.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"
#include "screen/list_page.h"

namespace misthos {
namespace {

// The range applies to the whole number, which is then cut to a byte: -32767 is 0x8001 in 16 bits,
// hence 1, and 32767 is 0x7FFF, hence 255.
TEST(FieldValues, IntegerRangesAndLowByte) {
    struct Case { const char* entry; int stored; };  // -1: refused
    const Case cases[] = {
        {"300", 44}, {"-32767", 1}, {"32767", 255}, {"-1", 255}, {"0", 0}, {"12", 12},
        {"32768", -1}, {"-32768", -1}, {"", -1}, {"-", -1}, {"1-2", -1}, {"99999999999", -1},
    };
    for (const auto& c : cases) {
        auto v = smallIntegerEntry(c.entry);
        if (c.stored < 0) {
            EXPECT_FALSE(v.has_value()) << c.entry;
        } else {
            ASSERT_TRUE(v.has_value()) << c.entry;
            EXPECT_EQ(*v, c.stored) << c.entry;
        }
    }
    // Read back as a signed byte, values within -128..127 return as typed, while 300 does not.
    EXPECT_EQ(static_cast<std::int8_t>(*smallIntegerEntry("300")), 44);
    EXPECT_EQ(static_cast<std::int8_t>(*smallIntegerEntry("-5")), -5);
}

TEST(FieldValues, WordAndDeductionRanges) {
    EXPECT_EQ(wordEntry("65534").value(), 65534);
    EXPECT_FALSE(wordEntry("65535"));
    EXPECT_FALSE(wordEntry("-1"));
    EXPECT_EQ(wordEntry("0").value(), 0);
    EXPECT_EQ(deductionCategoryEntry("15").value(), 15);
    EXPECT_FALSE(deductionCategoryEntry("16"));
    EXPECT_FALSE(deductionCategoryEntry("-0x"));
}

TEST(FieldValues, RealEntries) {
    EXPECT_DOUBLE_EQ(convertReal("12.5").value(), 12.5);
    EXPECT_DOUBLE_EQ(convertReal("-3").value(), -3);
    EXPECT_DOUBLE_EQ(convertReal("12.").value(), 12);
    EXPECT_DOUBLE_EQ(convertReal(".5").value(), 0.5);
    for (const char* bad : {"", "-", "1.2.3", "1-2", "--1"}) EXPECT_FALSE(convertReal(bad)) << bad;
}

TEST(FieldValues, DatesCompleteThePayrollYear) {
    // Any month but January: the payroll year; January: the year before.
    auto d = dateEntry("1/9", 5, 2024, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Date{1, 9, 2024}));
    d = dateEntry("1/9", 1, 2024, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Date{1, 9, 2023}));
    d = dateEntry("1/9", 1, 2024, false);  // two-digit completion gives the same year
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Date{1, 9, 2023}));
    d = dateEntry("15/3/21", 5, 2024, true);  // a typed year wins
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Date{15, 3, 2021}));
    d = dateEntry("31-12-2023", 5, 2024, true);
    ASSERT_TRUE(d);
    // Day 31 comes out as 30: the entry is accepted but not kept as typed.
    EXPECT_EQ(*d, (Date{30, 12, 2023}));
    EXPECT_FALSE(dateEntry("32/1", 5, 2024, true));
    EXPECT_FALSE(dateEntry("1/13", 5, 2024, true));
    EXPECT_FALSE(dateEntry("", 5, 2024, true));
    EXPECT_EQ(dateCompletionYear(3, 2024, false), "24");
}

TEST(FieldValues, Grades) {
    // The stored bytes are CP737 codes: Α..Ε are 0x80..0x84 and Σ is 0x91. Ζ, 0x85, is the first
    // code past the range.
    EXPECT_EQ(gradeEntry("Σ"_cp).value(), 0x91);
    EXPECT_EQ(gradeEntry("στ"_cp).value(), 0x91);
    EXPECT_EQ(gradeEntry("ΣΤ"_cp).value(), 0x91);
    EXPECT_EQ(gradeEntry("α"_cp).value(), 0x80);
    EXPECT_EQ(gradeEntry("Ε"_cp).value(), 0x84);
    EXPECT_FALSE(gradeEntry("Τ"_cp));
    EXPECT_FALSE(gradeEntry("Ζ"_cp));
    EXPECT_FALSE(gradeEntry(""));
    EXPECT_EQ(gradeDisplay(0x91), "ΣΤ"_cp);
    EXPECT_EQ(gradeDisplay(0x81), "Β "_cp);
    EXPECT_EQ(gradeDisplay(0), "  ");
}

TEST(FieldValues, YesNoAndFileNames) {
    for (const char* yes : {"N", "n", "Ν", "ν"}) EXPECT_EQ(yesNoEntry(utf8ToCp737(yes)), true) << yes;
    for (const char* no : {"O", "o", "Ο", "ο"}) EXPECT_EQ(yesNoEntry(utf8ToCp737(no)), false) << no;
    // EXPECT_FALSE on an optional asks whether it holds a value, so this means refused, not "no";
    // the loops above compare the value held.
    EXPECT_FALSE(yesNoEntry("Y"));
    EXPECT_TRUE(isSafeFileBase("SCHOOL1"));
    EXPECT_TRUE(isSafeFileBase("A.B"));
    EXPECT_FALSE(isSafeFileBase("..\\X"));
    EXPECT_FALSE(isSafeFileBase("A/B"));
    EXPECT_FALSE(isSafeFileBase(".."));
    EXPECT_FALSE(isSafeFileBase("   "));
    EXPECT_FALSE(isSafeFileBase("A:B"));
}

// The page moves of a list of 45 lines in a window of 10 rows.
TEST(ListPage, MovesOfTheChoice) {
    ListPage p{45, 10, 1, 1};
    p.end();
    EXPECT_EQ(p.first, 41);
    EXPECT_EQ(p.current, 45);
    p.pageUp();
    EXPECT_EQ(p.first, 31);
    EXPECT_EQ(p.current, 40);  // brought inside the page
    p.home();
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.current, 1);
    p.pageDown();
    EXPECT_EQ(p.first, 11);
    EXPECT_EQ(p.current, 11);
    p.pageUp();
    p.pageUp();
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.current, 1);
    EXPECT_FALSE(p.lineUp());
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(p.lineDown());
    EXPECT_EQ(p.current, 10);
    EXPECT_TRUE(p.lineDown());  // leaves the page: scrolls by one line
    EXPECT_EQ(p.first, 2);
    EXPECT_EQ(p.current, 11);

    ListPage exact{40, 10, 1, 1};  // a count that is a whole number of pages
    // 40 divides evenly by 10, so the last page must be 31..40 and not an empty one from 41.
    exact.end();
    EXPECT_EQ(exact.first, 31);
    ListPage last{45, 10, 41, 41};
    last.pageDown();  // nothing after this page: the last line
    EXPECT_EQ(last.first, 41);
    EXPECT_EQ(last.current, 45);
    ListPage empty{0, 10, 1, 1};
    empty.end();
    EXPECT_EQ(empty.current, 0);
    ListPage open{45, 10, 1, 1};
    open.openAt(23);
    EXPECT_EQ(open.first, 21);
    open.openAt(0);
    EXPECT_EQ(open.first, 1);
    EXPECT_EQ(open.current, 1);
}

}  // namespace
}  // namespace misthos
