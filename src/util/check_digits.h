// Check digits of the identifiers on an employee card. Each test takes the text
// as stored (trailing blanks ignored) and only answers; none changes anything.
#pragma once
#include <string_view>

namespace misthos {

// The 25 characters after "GR" of a Greek IBAN (two check digits, then the
// 23-character account part): check digits 02..98, a bank code of 3 digits, a
// branch of 4, then 16 digits or capital letters, and the ISO 13616 remainder 1.
bool ibanValid(std::string_view text);
// The 9-digit tax registration number (ΑΦΜ): the last digit is the weighted
// sum of the first eight (weights 256 down to 2) mod 11, mod 10. An all-zero
// number is not valid: it stands for a number not yet known.
bool taxNumberValid(std::string_view text);
// An ΑΦΜ of zeros only, typed where the number is not yet known: missing.
bool taxNumberPlaceholder(std::string_view text);
// The 11-digit social-security number (ΑΜΚΑ): the first six digits a real
// calendar date ddmmyy, and the Luhn check over all eleven.
bool amkaValid(std::string_view text);

}  // namespace misthos
