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
    // The account part, the country code GR as 16 27, then the check digits;
    // letters of the account count as 10 (A) to 35 (Z).
    std::string rearranged = std::string(text.substr(2)) + "GR" + std::string(text.substr(0, 2));
    int remainder = 0;
    for (std::size_t i = 0; i < rearranged.size(); ++i) {
        char c = rearranged[i];
        bool checkDigit = i >= rearranged.size() - 2;
        if (isDigit(c)) feedMod97(remainder, c - '0');
        else if (!checkDigit && c >= 'A' && c <= 'Z') feedMod97(remainder, c - 'A' + 10);
        else if (!checkDigit && c >= 'a' && c <= 'z') feedMod97(remainder, c - 'a' + 10);
        else return false;
    }
    return remainder == 1;
}

bool taxNumberValid(std::string_view text) {
    text = withoutTrailingBlanks(text);
    if (text.size() != 9 || !allDigits(text)) return false;
    int sum = 0;
    for (std::size_t i = 0; i < 8; ++i) sum = (sum + (text[i] - '0')) * 2;
    return (sum % 11) % 10 == text[8] - '0';
}

bool amkaValid(std::string_view text) {
    text = withoutTrailingBlanks(text);
    if (text.size() != 11 || !allDigits(text)) return false;
    std::string birthDate = std::string(text.substr(0, 2)) + '/' + std::string(text.substr(2, 2)) + '/' +
                            std::string(text.substr(4, 2));
    Date date;
    if (!parseDate(birthDate, date)) return false;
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
