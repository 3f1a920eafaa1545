// Dates of the payroll: day, month, year as three 16-bit words (6 bytes in the
// records); day 0 means no date. Day counts use 30-day months and 360-day
// years: a full month is 30 days and day 31 does not exist.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace misthos {

struct Date {
    std::uint16_t day = 0;
    std::uint16_t month = 0;
    std::uint16_t year = 0;
    bool isSet() const { return day != 0; }
    friend bool operator==(const Date&, const Date&) = default;
};

// ---- The two-digit current year used to complete typed dates -------------

// Start-up stores the system year modulo 100 here; typed dates without a year
// take it. Until it is set it is 0 (that is 2000).
void setCurrentYearTwoDigits(int yearTwoDigits);
int currentYearTwoDigits();

// ---- Parsing and checking -------------------------------------------------

// A year 0..60 becomes 20xx, 61..99 becomes 19xx; any other year is kept.
Date completeYear(Date date);

// Reads day, month and year from the first 10 characters of the text, parts
// separated by any character that is not a digit, a sign or a blank ("/",
// "-", ".", or a blank between numbers). Each part is stored into `date` as
// soon as it is read and reading stops at the first part without digits, so
// unread parts keep their old value; the year is completed in every case. A
// day 31 becomes 30. Returns true when all three parts were read and
// 1 <= day <= 30, 1 <= month <= 12, year > 1900.
bool parseDate(std::string_view text, Date& date);

// The completion of a typed date: appends a blank and the two-digit current
// year, parses the result, replaces `text` by formatDate of the parsed date,
// stores the parsed date into `date` and returns its validity. So "15/3"
// takes the current year while "15/3/24" keeps its own year.
bool completeDateEntry(std::string& text, Date& date, int currentYearTwoDigits);
// The same with the current year stored at start-up.
bool completeDateEntry(std::string& text, Date& date);

// A real calendar date (bank debit dates): the same reading, but the day
// must exist in that month of that year (no 31 -> 30, no 30 February).
bool parseCalendarDate(std::string_view text, Date& date);
// What a typed calendar date is: a date that exists, a day the month does
// not have (31/04, 29/02 of a common year), or no date at all.
enum class TypedDate { Valid, NoSuchDay, Malformed };
// The one rule of a typed calendar date (card dates, the overtime period,
// bank debit dates): the typed text with `completionYear` appended after a
// blank (so a typed year wins over it), read as a real date into `date`.
TypedDate readTypedCalendarDate(std::string_view typed, std::string_view completionYear, Date& date);
// Days of a month of the Gregorian calendar (0 for a month outside 1..12).
int daysInCalendarMonth(int month, int year);

// ---- Counting in the 30-day calendar (both dates completed first) ---------

// Days from `from` to `to`, both included: equal dates give 1, `to` the day
// before `from` gives 0, earlier `to` gives a negative count.
int dayCount(Date to, Date from);

// The next day in the 30-day calendar: after day 30 comes day 1 of the next
// month, after 30 December 1 January of the next year.
Date nextDay(Date date);
// The previous day: before day 1 comes day 30 of the previous month, before
// 1 January 30 December of the previous year.
Date previousDay(Date date);

// Days of start..end that fall inside windowStart..windowEnd; 0 when none.
int overlapDays(Date start, Date end, Date windowStart, Date windowEnd);

// Month pieces of a period for the retroactive differences: a piece starting
// at `start` ends at day 30 of start's month when end lies in a later month,
// otherwise at `end`. A start with year 0 takes the payroll year.
Date monthSegmentEnd(Date start, Date end, int payrollYear);
// The start of the next piece: the day after segmentEnd while end lies in a
// later month, otherwise `end`.
Date nextSegmentStart(Date segmentEnd, Date end);

// ---- Rule dates against the run's reference date ---------------------------

// True when the rule date (day/month/year text, year in 2 or 4 digits) lies
// before referenceDate: dayCount(rule date, referenceDate) <= 0.
bool appliesFrom(std::string_view ruleDateText, Date referenceDate);
bool appliesFrom(Date ruleDate, Date referenceDate);
// True when the rule date lies on or after referenceDate (the count is > 0).
bool appliesBefore(std::string_view ruleDateText, Date referenceDate);
bool appliesBefore(Date ruleDate, Date referenceDate);

// ---- Text forms (every number in fixed digits, a longer one keeps its last
// digits) -------------------------------------------------------------------

// "dd/mm/yyyy".
std::string formatDate(Date date);
// "dd/mm/yy".
std::string formatDateShort(Date date);
// "yyyy-mm-dd", a real date: February 29 and 30 of the 30-day calendar are
// written as February 28.
std::string formatIsoDate(Date date);
// The text without its "/" characters ("15/03/2024" -> "15032024").
std::string stripSlashes(std::string_view text);
// formatDate of day 1 / day 30 of the payroll month.
std::string payrollMonthFirstDay(int payrollMonth, int payrollYear);
std::string payrollMonthLastDay(int payrollMonth, int payrollYear);

// The words in the opposite order: a year-month-day triple, as the system
// reports file dates, becomes a Date (day c, month b, year a).
Date reverseDateWords(std::uint16_t a, std::uint16_t b, std::uint16_t c);

// ---- Real calendar -------------------------------------------------------

// The Gregorian weekday, 0 Sunday to 6 Saturday.
int weekday(Date date);
// The 10-character weekday name ("  Κυριακή " .. "  Σάββατο "), CP737; an
// empty text for a number outside 0..6.
std::string weekdayName(int number);

}  // namespace misthos
