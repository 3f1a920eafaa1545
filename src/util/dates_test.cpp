/*
 * Checks the date routines of util/dates against tables of worked cases. Two calendars meet here:
 * counting, stepping, clipping and splitting work on twelve months of thirty days, so 30 February
 * is a good date and a year has 360 days, while weekdays follow the real calendar and the ISO form
 * adjusts February. Parsing writes its result through a reference, and the tests check what is
 * left there after a refusal as well as the returned flag. The two-digit current year is state
 * shared by the whole process, so the test that sets it also resets it.
 */
#include "util/dates.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"

namespace misthos {
namespace {

// `date` is what the output must hold even when `valid` is false: "32/1/24" is refused, yet day
// 32, month 1 and the completed year 2024 are stored.
struct ParseCase {
    const char* text;
    bool valid;
    Date date;
};

TEST(Dates, ParseReadsDayMonthYearWithAnySeparator) {
    const ParseCase cases[] = {
        {"15/3/24", true, {15, 3, 2024}},
        {"15-3-24", true, {15, 3, 2024}},
        {"15.3.24", true, {15, 3, 2024}},
        {"15 3 24", true, {15, 3, 2024}},
        {"15/03/2024", true, {15, 3, 2024}},
        {" 1/ 1/2011", true, {1, 1, 2011}},
        {"31/12/99", true, {30, 12, 1999}},   // day 31 does not exist
        {"1/1/60", true, {1, 1, 2060}},
        {"1/1/61", true, {1, 1, 1961}},
        {"1/1/1900", false, {1, 1, 1900}},    // the year must exceed 1900
        {"1/1/1901", true, {1, 1, 1901}},
        {"32/1/24", false, {32, 1, 2024}},
        {"0/1/24", false, {0, 1, 2024}},
        {"15/13/24", false, {15, 13, 2024}},
        {"15/0/24", false, {15, 0, 2024}},
        {"+5/3/24", true, {5, 3, 2024}},
        {"15/3/2024 xx", true, {15, 3, 2024}},  // only the first 10 characters count
        {"15/03/20245", true, {15, 3, 2024}},
    };
    for (const auto& c : cases) {
        // A fresh Date for each case, so that no part can be left over from the case before.
        Date date;
        EXPECT_EQ(parseDate(c.text, date), c.valid) << c.text;
        EXPECT_EQ(date, c.date) << c.text;
    }
}

TEST(Dates, ParseStopsAtTheFirstMissingPartAndKeepsTheRest) {
    // The 9s are markers: a part that still shows 9 or 1999 afterwards was not written. "15/3"
    // replaces the day and month and leaves the year alone.
    Date date{9, 9, 1999};
    EXPECT_FALSE(parseDate("15/3", date));  // no year
    EXPECT_EQ(date, (Date{15, 3, 1999}));

    // The empty month ends the reading, so 24 is never taken. Month 9 stays, and the 99 already in
    // the date is what gets completed to 1999.
    date = Date{9, 9, 99};
    EXPECT_FALSE(parseDate("15//24", date));  // the year is completed even so
    EXPECT_EQ(date, (Date{15, 9, 1999}));

    // With nothing to read, the zero year still goes through completion and becomes 2000.
    date = Date{};
    EXPECT_FALSE(parseDate("", date));
    EXPECT_EQ(date, (Date{0, 0, 2000}));
}

// Only the refusal is checked here, not what the date holds afterwards. The first case overflows
// the day and the second the year.
TEST(Dates, ParseRefusesNumbersOutsideAWord) {
    Date date;
    EXPECT_FALSE(parseDate("65537/3/24", date));  // would wrap round to day 1
    date = Date{};
    EXPECT_FALSE(parseDate("1/1/-1", date));      // would wrap round to year 65535
}

TEST(Dates, CompleteYearTurnsTwoDigitYearsIntoFour) {
    // The boundary lies between 60 and 61: up to 60 gives 20xx, 61 to 99 gives 19xx. From 100 on
    // the year counts as complete and stays.
    const std::pair<int, int> cases[] = {{0, 2000}, {24, 2024}, {60, 2060}, {61, 1961},
                                         {99, 1999}, {100, 100}, {1985, 1985}};
    // The cast is needed because braces refuse to narrow an int variable to the 16-bit year.
    for (auto [in, out] : cases) EXPECT_EQ(completeYear(Date{1, 1, std::uint16_t(in)}).year, out) << in;
}

TEST(Dates, CompleteDateEntryTakesTheCurrentYearWhenNoneIsTyped) {
    // `typed` goes in and `shown` comes back in the same string, rewritten as dd/mm/yyyy even when
    // the entry is refused.
    struct {
        const char* typed;
        bool valid;
        const char* shown;
        Date date;
    } cases[] = {
        {"15/3", true, "15/03/2024", {15, 3, 2024}},
        {"15.3", true, "15/03/2024", {15, 3, 2024}},
        {"15 3", true, "15/03/2024", {15, 3, 2024}},
        {"15/3/99", true, "15/03/1999", {15, 3, 1999}},  // a typed year wins
        {"15-3-2023", true, "15/03/2023", {15, 3, 2023}},
        {"31/12", true, "30/12/2024", {30, 12, 2024}},
        {"15/13", false, "15/13/2024", {15, 13, 2024}},
        {"", false, "24/00/2000", {24, 0, 2000}},  // the appended year is read as the day
    };
    for (const auto& c : cases) {
        std::string text = c.typed;
        // The 7s must not survive in any case. With an empty entry the month comes out as 0 and
        // the year as 2000, so earlier contents of the date are not used as defaults.
        Date date{7, 7, 7};
        EXPECT_EQ(completeDateEntry(text, date, 24), c.valid) << c.typed;
        EXPECT_EQ(text, c.shown) << c.typed;
        EXPECT_EQ(date, c.date) << c.typed;
    }
}

TEST(Dates, CompleteDateEntryUsesTheYearStoredAtStart) {
    // The call without a year argument falls back on this stored value: "1/2" with 25 becomes 1
    // February 2025.
    setCurrentYearTwoDigits(25);
    std::string text = "1/2";
    Date date;
    EXPECT_TRUE(completeDateEntry(text, date));
    EXPECT_EQ(text, "01/02/2025");
    // Overwrites the 25, which would otherwise stay in force for tests run later in the same
    // process.
    setCurrentYearTwoDigits(0);
}

TEST(Dates, DayCountCountsBothEndsInThirtyDayMonths) {
    // The later date comes first, in the argument order of dayCount. The expected number is 360
    // per year, 30 per month and 1 per day of difference, plus 1 because both ends count: from 5/3
    // back to 1/3 is -4 + 1 = -3.
    struct {
        Date to, from;
        int days;
    } cases[] = {
        {{30, 12, 2024}, {1, 1, 2024}, 360},
        {{30, 2, 2024}, {1, 2, 2024}, 30},
        {{5, 3, 2024}, {5, 3, 2024}, 1},
        {{4, 3, 2024}, {5, 3, 2024}, 0},
        {{1, 3, 2024}, {5, 3, 2024}, -3},
        {{1, 1, 24}, {30, 12, 2023}, 2},  // two-digit years completed first
        {{30, 6, 2025}, {1, 7, 2024}, 360},
    };
    for (const auto& c : cases) EXPECT_EQ(dayCount(c.to, c.from), c.days);
}

TEST(Dates, NextAndPreviousDayWalkTheThirtyDayCalendar) {
    // February is the telling month: 30/2 is followed by 1/3 and 1/3 is preceded by 30/2. At the
    // turn of the year the year number has to move as well.
    struct {
        Date date, next, previous;
    } cases[] = {
        {{15, 3, 2024}, {16, 3, 2024}, {14, 3, 2024}},
        {{30, 12, 2024}, {1, 1, 2025}, {29, 12, 2024}},
        {{1, 1, 2024}, {2, 1, 2024}, {30, 12, 2023}},
        {{30, 2, 2024}, {1, 3, 2024}, {29, 2, 2024}},
        {{1, 3, 2024}, {2, 3, 2024}, {30, 2, 2024}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextDay(c.date), c.next);
        EXPECT_EQ(previousDay(c.date), c.previous);
    }
    EXPECT_EQ(previousDay(Date{1, 1, 2024}).day, 30);
}

TEST(Dates, OverlapDaysClipsThePeriodToTheWindow) {
    // All four overlapping arrangements below share 1 April to 30 June, three months of 30 days,
    // hence 90 each time, whichever of the two periods is the longer or starts first.
    const Date jan1{1, 1, 2024}, jun30{30, 6, 2024}, apr1{1, 4, 2024}, dec30{30, 12, 2024};
    EXPECT_EQ(overlapDays(jan1, jun30, apr1, dec30), 90);
    EXPECT_EQ(overlapDays(apr1, dec30, jan1, jun30), 90);
    EXPECT_EQ(overlapDays(jan1, dec30, apr1, jun30), 90);
    EXPECT_EQ(overlapDays(apr1, jun30, jan1, dec30), 90);
    EXPECT_EQ(overlapDays(jan1, jun30, Date{1, 7, 2024}, dec30), 0);  // window after
    // The gap matters here. Counting from 1 September back to 30 June would give -60, so this
    // shows that the result stops at 0, whereas a window starting on 1 July gives 0 by plain
    // counting too.
    EXPECT_EQ(overlapDays(jan1, jun30, Date{1, 9, 2024}, dec30), 0);
    EXPECT_EQ(overlapDays(Date{1, 1, 2025}, Date{30, 1, 2025}, jan1, dec30), 0);  // window before
}

TEST(Dates, SegmentsSplitAPeriodIntoMonthPieces) {
    // The whole period counts 96 days, and the expected pieces add up to the same: 21 + 30 + 30 +
    // 15. No day is lost or counted twice at a month boundary.
    const Date start{10, 11, 2023}, end{15, 2, 2024};
    struct Piece {
        Date from, to;
        int days;
    };
    std::vector<Piece> pieces;
    Date pieceStart = start;
    // The bound turns a walk that never reaches `end` into a failed size check instead of an
    // endless loop.
    for (int guard = 0; guard < 20; ++guard) {
        Date pieceEnd = monthSegmentEnd(pieceStart, end, 2024);
        pieces.push_back({pieceStart, pieceEnd, dayCount(pieceEnd, pieceStart)});
        // The walk has to stop before stepping on, because nextSegmentStart gives back the end
        // date itself once the end is reached.
        if (pieceEnd == end) break;
        pieceStart = nextSegmentStart(pieceEnd, end);
    }
    const Piece expected[] = {
        {{10, 11, 2023}, {30, 11, 2023}, 21},
        {{1, 12, 2023}, {30, 12, 2023}, 30},
        {{1, 1, 2024}, {30, 1, 2024}, 30},
        {{1, 2, 2024}, {15, 2, 2024}, 15},
    };
    // ASSERT, not EXPECT: the loop below indexes `expected` by the size of `pieces`, so a longer
    // result must end the test here.
    ASSERT_EQ(pieces.size(), std::size(expected));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].from, expected[i].from) << i;
        EXPECT_EQ(pieces[i].to, expected[i].to) << i;
        EXPECT_EQ(pieces[i].days, expected[i].days) << i;
    }
}

TEST(Dates, SegmentStartWithoutYearTakesThePayrollYear) {
    // Year 0 in the start date is filled from the third argument. The piece runs to day 30 of its
    // month, unless the period ends in that same month, as in the next check, where it stops at 10
    // May.
    EXPECT_EQ(monthSegmentEnd(Date{5, 3, 0}, Date{10, 5, 2024}, 2024), (Date{30, 3, 2024}));
    EXPECT_EQ(monthSegmentEnd(Date{5, 5, 0}, Date{10, 5, 2024}, 2024), (Date{10, 5, 2024}));
    EXPECT_EQ(nextSegmentStart(Date{10, 5, 2024}, Date{10, 5, 2024}), (Date{10, 5, 2024}));
    EXPECT_EQ(nextSegmentStart(Date{30, 12, 2023}, Date{10, 5, 2024}), (Date{1, 1, 2024}));
}

TEST(Dates, RuleDatesAreComparedWithTheReferenceDate) {
    // Reference dates stand on day 30, the last day of a month, so a rule dated the first of that
    // month is already in force.
    const Date nov2011{30, 11, 2011}, oct2011{30, 10, 2011}, dec2010{30, 12, 2010};
    EXPECT_TRUE(appliesFrom("1/11/2011", nov2011));
    EXPECT_TRUE(appliesFrom("01/11/11", nov2011));
    EXPECT_FALSE(appliesFrom("1/11/2011", oct2011));
    EXPECT_TRUE(appliesBefore("1/11/2011", oct2011));
    EXPECT_FALSE(appliesBefore("1/11/2011", nov2011));
    // A month 0 (the increase run in January) counts as December before.
    EXPECT_TRUE(appliesFrom("1/12/2010", Date{30, 0, 2011}));
    // As 360 per year, 30 per month and 1 per day, 30/0/2011 equals 30/12/2010: later than
    // 1/12/2010 but one day short of 1/1/2011.
    EXPECT_FALSE(appliesFrom("1/1/2011", Date{30, 0, 2011}));
    EXPECT_TRUE(appliesFrom("1/12/2010", dec2010));
    // The rule date equal to the reference date is not "from" yet.
    EXPECT_FALSE(appliesFrom("30/11/2011", nov2011));
    EXPECT_TRUE(appliesBefore("30/11/2011", nov2011));
    // The overload taking a Date instead of a text. One day of difference is enough.
    EXPECT_TRUE(appliesFrom(Date{29, 11, 2011}, nov2011));
}

TEST(Dates, TextForms) {
    const Date d{5, 3, 2024};
    EXPECT_EQ(formatDate(d), "05/03/2024");
    EXPECT_EQ(formatDateShort(d), "05/03/24");
    EXPECT_EQ(formatIsoDate(d), "2024-03-05");
    // A zero date is printed as zeros, not refused.
    EXPECT_EQ(formatDate(Date{}), "00/00/0000");
    EXPECT_EQ(formatDate(Date{5, 3, 12024}), "05/03/2024");  // a longer number keeps its last digits
    EXPECT_EQ(formatDateShort(Date{30, 12, 1999}), "30/12/99");
    EXPECT_EQ(stripSlashes(formatDate(d)), "05032024");
    EXPECT_EQ(payrollMonthFirstDay(2, 2024), "01/02/2024");
    // The last day of a payroll month is 30 even in February, so this text is not a real calendar
    // date.
    EXPECT_EQ(payrollMonthLastDay(2, 2024), "30/02/2024");
    EXPECT_EQ(reverseDateWords(2024, 3, 5), d);
}

TEST(Dates, IsoDatesAreRealDatesInFebruary) {
    // February days 29 and 30 both come out as 28 in 2024, while 30 April passes unchanged.
    EXPECT_EQ(formatIsoDate(Date{30, 2, 2024}), "2024-02-28");
    EXPECT_EQ(formatIsoDate(Date{29, 2, 2024}), "2024-02-28");
    EXPECT_EQ(formatIsoDate(Date{28, 2, 2023}), "2023-02-28");
    EXPECT_EQ(formatIsoDate(Date{30, 4, 2024}), "2024-04-30");
}

TEST(Dates, WeekdayOfRealDates) {
    // 0 is Sunday and 6 is Saturday. The dates include 29 February and a 31st, which the
    // thirty-day calendar does not handle this way, and cases on both sides of the leap day of
    // 2000.
    struct {
        Date date;
        int day;
    } cases[] = {
        {{1, 1, 2024}, 1},  {{15, 3, 2024}, 5}, {{29, 2, 2024}, 4}, {{31, 3, 2024}, 0},
        {{1, 1, 2000}, 6},  {{1, 3, 2000}, 3},  {{28, 2, 1900}, 3}, {{31, 12, 1999}, 5},
        {{2, 1, 2024}, 2},  {{1, 5, 2024}, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(weekday(c.date), c.day) << formatDate(c.date);
}

TEST(Dates, WeekdayNamesAreTenCharacters) {
    EXPECT_EQ(weekdayName(0), "  Κυριακή "_cp);
    EXPECT_EQ(weekdayName(2), "   Τρίτη  "_cp);
    EXPECT_EQ(weekdayName(5), " Παρασκευή"_cp);
    EXPECT_EQ(weekdayName(6), "  Σάββατο "_cp);
    // The size is in bytes, which equals ten characters only because CP737 uses one byte for each.
    // Numbers outside 0 to 6 give an empty text, not ten blanks.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(weekdayName(i).size(), 10u) << i;
    EXPECT_EQ(weekdayName(7), "");
    EXPECT_EQ(weekdayName(-1), "");
}

}  // namespace
}  // namespace misthos
