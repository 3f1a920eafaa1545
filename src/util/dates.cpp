/*
 * Reads, counts and writes dates on two calendars. Typed text goes through one shared reader,
 * which fills a Date part by part and completes the year; parseDate then applies the 30-day rules
 * and parseCalendarDate the real month lengths. Counts and comparisons turn completed dates into a
 * running day or month number, on which the overlaps, month pieces and rule tests rest. The one
 * piece of shared state is the stored two-digit year, which must be set before the shorter
 * completeDateEntry relies on it.
 */
#include "util/dates.h"

#include <array>
#include <cctype>

#include "platform/cp737.h"
#include "util/amounts.h"

namespace misthos {

namespace {

int storedCurrentYearTwoDigits = 0;

// Position of a date on the 30-day calendar, for comparisons and counts.
long calendarDay(Date date) { return long(date.year) * 360 + long(date.month) * 30 + long(date.day); }
long calendarMonth(Date date) { return long(date.year) * 12 + long(date.month); }

// Reads one number as a DOS integer conversion does: leading blanks skipped,
// an optional sign, digits up to the first character that cannot belong to
// the number; that character (the separator) is consumed too. A part without
// digits, or outside the range of a 16-bit word, fails.
bool readDatePart(std::string_view text, std::size_t& pos, std::uint16_t& value) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long number = 0;
    std::size_t digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // Once past 0xFFFF the number stops growing, so a long run of digits cannot overflow; the
        // rest are still consumed and the range test below refuses the part.
        if (number <= 0xFFFF) number = number * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (pos < text.size()) ++pos;  // the separator
    if (digits == 0) return false;
    // A minus is refused unless the number is zero. In "15-3-24" the dashes are consumed as
    // separators, but "15--3" leaves "-3" for the month and fails.
    if (negative && number != 0) return false;
    if (number > 0xFFFF) return false;
    value = static_cast<std::uint16_t>(number);
    return true;
}

}  // namespace

void setCurrentYearTwoDigits(int yearTwoDigits) { storedCurrentYearTwoDigits = yearTwoDigits; }
int currentYearTwoDigits() { return storedCurrentYearTwoDigits; }

// Completing twice changes nothing, since results lie above 99; overlapDays and dayCount depend on
// this. 60 gives 2060, 61 gives 1961.
Date completeYear(Date date) {
    if (date.year <= 60) date.year += 2000;
    else if (date.year <= 99) date.year += 1900;
    return date;
}

namespace {

// The parts of a date text read into `date` (the year completed); true when
// all three were read.
bool readDateParts(std::string_view text, Date& date) {
    // The cut lets a typed year win over an appended one: "15/03/2024 24" loses its last three
    // characters, while "15/3/24 24" fits but only its first three numbers are read.
    std::string work(text.substr(0, 10));
    work += '/';
    std::size_t pos = 0;
    std::uint16_t* parts[] = {&date.day, &date.month, &date.year};
    int read = 0;
    for (std::uint16_t* part : parts) {
        if (!readDatePart(work, pos, *part)) break;
        ++read;
    }
    date = completeYear(date);
    return read == 3;
}

}  // namespace

bool parseDate(std::string_view text, Date& date) {
    if (!readDateParts(text, date)) return false;
    // Must come before the range test, which refuses 31. The month is not consulted, so 31/02
    // becomes 30/02 and passes.
    if (date.day == 31) date.day = 30;
    return date.day >= 1 && date.day <= 30 && date.month >= 1 && date.month <= 12 && date.year > 1900;
}

int daysInCalendarMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool parseCalendarDate(std::string_view text, Date& date) {
    if (!readDateParts(text, date)) return false;
    // The month needs no test of its own: outside 1..12 the month has 0 days, so no day from 1 up
    // fits.
    return date.year > 1900 && date.day >= 1 && date.day <= daysInCalendarMonth(date.month, date.year);
}

namespace {

}  // namespace

// A typed date with the current year appended (a typed year wins); the text
// becomes the date's formatDate form.
bool completeDateEntry(std::string& text, Date& date, int yearTwoDigits) {
    std::string entry = text + ' ' + std::to_string(yearTwoDigits);
    Date parsed;
    // Text and date are replaced even when parsing fails. "15" with year 24 reads as day 15, month
    // 24 and no year, so the text becomes "15/24/2000" and the result is false.
    bool valid = parseDate(entry, parsed);
    text = formatDate(parsed);
    date = parsed;
    return valid;
}

bool completeDateEntry(std::string& text, Date& date) {
    return completeDateEntry(text, date, storedCurrentYearTwoDigits);
}

TypedDate readTypedCalendarDate(std::string_view typed, std::string_view completionYear, Date& date) {
    std::string entry(typed);
    entry += ' ';
    entry += completionYear;
    Date parsed;
    if (parseCalendarDate(entry, parsed)) {
        date = parsed;
        return TypedDate::Valid;
    }
    // All three parts read and plausible, only the day beyond the month's end.
    Date read;
    const bool complete = readDateParts(entry, read);
    date = read;
    // The real-date check has already failed, so a date passing these ranges can only have a day
    // beyond its month's end: 31/04 is NoSuchDay, 32/04 is Malformed.
    if (complete && read.year > 1900 && read.month >= 1 && read.month <= 12 && read.day >= 1 && read.day <= 31)
        return TypedDate::NoSuchDay;
    return TypedDate::Malformed;
}

// The added 1 includes both ends. From 28 February to 1 March of one year is 91 - 88 + 1 = 4 days,
// as February counts 30.
int dayCount(Date to, Date from) {
    return int(calendarDay(completeYear(to)) - calendarDay(completeYear(from)) + 1);
}

Date nextDay(Date date) {
    int day = date.day + 1, month = date.month, year = date.year;
    if (day >= 31) {
        day = 1;
        ++month;
    }
    if (month >= 13) {
        month = 1;
        ++year;
    }
    return Date{std::uint16_t(day), std::uint16_t(month), std::uint16_t(year)};
}

Date previousDay(Date date) {
    int day = date.day - 1, month = date.month, year = date.year;
    if (day <= 0) {
        day = 30;
        --month;
    }
    if (month <= 0) {
        month = 12;
        --year;
    }
    return Date{std::uint16_t(day), std::uint16_t(month), std::uint16_t(year)};
}

int overlapDays(Date start, Date end, Date windowStart, Date windowEnd) {
    if (calendarDay(completeYear(start)) < calendarDay(completeYear(windowStart))) start = windowStart;
    if (calendarDay(completeYear(end)) > calendarDay(completeYear(windowEnd))) end = windowEnd;
    // A period outside the window leaves the clamped start after the end, giving a count of 0 or
    // less: days 1..5 against 10..20 give 5 - 10 + 1 = -4, returned as 0.
    int days = dayCount(end, start);
    return days < 0 ? 0 : days;
}

Date monthSegmentEnd(Date start, Date end, int payrollYear) {
    // Must precede completeYear, which would turn year 0 into 2000.
    if (start.year == 0) start.year = std::uint16_t(payrollYear);
    if (calendarMonth(completeYear(start)) < calendarMonth(completeYear(end)))
        return Date{30, start.month, start.year};
    return end;
}

// Alternates with monthSegmentEnd: 15/1 to 10/3 gives 15/1-30/1, 1/2-30/2 and 1/3-10/3. A result
// equal to `end` does not prove the period is used up: after 30/1 with end 1/2, a one-day piece
// remains.
Date nextSegmentStart(Date segmentEnd, Date end) {
    if (calendarMonth(completeYear(segmentEnd)) < calendarMonth(completeYear(end))) return nextDay(segmentEnd);
    return end;
}

// A rule dated the day before the reference counts 0 and applies; one dated the same day counts 1
// and falls to appliesBefore. The two are exact opposites.
bool appliesFrom(Date ruleDate, Date referenceDate) { return dayCount(ruleDate, referenceDate) <= 0; }
bool appliesBefore(Date ruleDate, Date referenceDate) { return dayCount(ruleDate, referenceDate) > 0; }

// parseDate turns day 31 into 30, so the text 31/12/2023 lies before 1/1/2024, whereas a Date
// holding day 31 counts as equal to it.
bool appliesFrom(std::string_view ruleDateText, Date referenceDate) {
    Date ruleDate;
    parseDate(ruleDateText, ruleDate);
    return appliesFrom(ruleDate, referenceDate);
}

bool appliesBefore(std::string_view ruleDateText, Date referenceDate) {
    Date ruleDate;
    parseDate(ruleDateText, ruleDate);
    return appliesBefore(ruleDate, referenceDate);
}

std::string formatDate(Date date) {
    return fixedDigits(date.day, 2) + '/' + fixedDigits(date.month, 2) + '/' + fixedDigits(date.year, 4);
}

std::string formatDateShort(Date date) {
    return fixedDigits(date.day, 2) + '/' + fixedDigits(date.month, 2) + '/' + fixedDigits(date.year, 2);
}

std::string formatIsoDate(Date date) {
    std::uint16_t day = (date.month == 2 && date.day > 28) ? 28 : date.day;
    return fixedDigits(date.year, 4) + '-' + fixedDigits(date.month, 2) + '-' + fixedDigits(day, 2);
}

std::string stripSlashes(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '/') out += c;
    return out;
}

std::string payrollMonthFirstDay(int payrollMonth, int payrollYear) {
    return formatDate(Date{1, std::uint16_t(payrollMonth), std::uint16_t(payrollYear)});
}

std::string payrollMonthLastDay(int payrollMonth, int payrollYear) {
    return formatDate(Date{30, std::uint16_t(payrollMonth), std::uint16_t(payrollYear)});
}

Date reverseDateWords(std::uint16_t a, std::uint16_t b, std::uint16_t c) { return Date{c, b, a}; }

int weekday(Date date) {
    long d = date.day, m = date.month, y = date.year;
    // January and February count as months 13 and 14 of the previous year, which puts the leap day
    // at the end of the counted year.
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    long a = y / 100;
    long b = 2 - a + a / 4;
    // For 15/3/2024, b is -13 and n = 739266 + 122 + 15 - 13 + 4 = 739394, remainder 5: Friday.
    // The year is used as given, so it needs all four digits.
    long n = static_cast<long>(365.25 * double(y)) + static_cast<long>(30.6001 * double(m + 1)) + d + b + 4;
    long w = n % 7;
    return int(w < 0 ? w + 7 : w);
}

std::string weekdayName(int number) {
    static const std::array<std::string, 7> names = {
        "  Κυριακή "_cp, "  Δευτέρα "_cp, "   Τρίτη  "_cp, "  Τετάρτη "_cp,
        "  Πέμπτη  "_cp, " Παρασκευή"_cp, "  Σάββατο "_cp,
    };
    if (number < 0 || number > 6) return {};
    return names[std::size_t(number)];
}

}  // namespace misthos
