#include "util/check_digits.h"

#include <string>

#include "util/dates.h"

namespace misthos {

namespace {

std::string_view withoutTrailingBlanks(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

// Adds the decimal digits of `value` to the running remainder modulo 97,
// one digit at a time so that it stays small.
void feedMod97(int& remainder, int value) {
    if (value >= 10) feedMod97(remainder, value / 10);
    remainder = (remainder * 10 + value % 10) % 97;
}

}  // namespace

bool ibanValid(std::string_view text) {
    text = withoutTrailingBlanks(text);
    if (text.size() != 25) return false;
    // A Greek account: two check digits 02..98, the bank in 3 digits, the
    // branch in 4, then 16 digits or capital letters.
    if (!allDigits(text.substr(0, 9))) return false;
    const int checkDigits = (text[0] - '0') * 10 + (text[1] - '0');
    if (checkDigits < 2 || checkDigits > 98) return false;
    for (char c : text.substr(9))
        if (!isDigit(c) && !(c >= 'A' && c <= 'Z')) return false;
    // The account part, the country code GR as 16 27, then the check digits;
    // letters of the account count as 10 (A) to 35 (Z).
    std::string rearranged = std::string(text.substr(2)) + "GR" + std::string(text.substr(0, 2));
    int remainder = 0;
    for (char c : rearranged) feedMod97(remainder, isDigit(c) ? c - '0' : c - 'A' + 10);
    return remainder == 1;
}

bool taxNumberValid(std::string_view text) {
    text = withoutTrailingBlanks(text);
    if (text.size() != 9 || !allDigits(text) || taxNumberPlaceholder(text)) return false;
    int sum = 0;
    for (std::size_t i = 0; i < 8; ++i) sum = (sum + (text[i] - '0')) * 2;
    return (sum % 11) % 10 == text[8] - '0';
}

bool taxNumberPlaceholder(std::string_view text) {
    text = withoutTrailingBlanks(text);
    return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

bool amkaValid(std::string_view text) {
    text = withoutTrailingBlanks(text);
    if (text.size() != 11 || !allDigits(text)) return false;
    // The birth date ddmmyy must be a day of the calendar (no 31 April, no
    // 29 February of a common year); the century is that of completeYear.
    const auto twoDigits = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int day = twoDigits(0), month = twoDigits(2);
    const int year = completeYear(Date{1, 1, static_cast<std::uint16_t>(twoDigits(4))}).year;
    if (day < 1 || day > daysInCalendarMonth(month, year)) return false;
    int total = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        int digit = text[i] - '0';
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9) digit -= 9;
        }
        total += digit;
    }
    return total % 10 == 0;
}

}  // namespace misthos
