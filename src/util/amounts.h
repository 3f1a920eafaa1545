// Rounding of amounts and the numeric text forms of screens, statements and files.
#pragma once
#include <cstdint>
#include <string>

namespace misthos {

// Half away from zero, so that a value that is an exact half in decimal
// rounds up although its binary value lies just below it (5.005 -> 5.01).
double roundCents(double x);
double roundUnits(double x);
// True when both round to the same cents (totals that must agree).
bool sameCents(double a, double b);

// Amounts are formed in cents: a value below zero by less than half a cent
// is a rounding residue, not a negative amount.
bool isNegativeAmount(double x);

// ---- Integers ----------------------------------------------------------------

// A signed 16-bit number right-aligned in `width` (a longer number is written
// whole; width 0 means no fill).
std::string intText(std::int16_t n, int width);
// The same for a signed 32-bit number.
std::string longText(std::int32_t n, int width);
// The last `count` decimal digits of n with leading zeros, always exactly
// `count` characters (7 -> "07", 2024 -> "24" with count 2).
std::string fixedDigits(std::uint32_t n, int count);
std::string fixedDigitsLong(std::uint32_t n, int count);
// intText appended to `out`, for lines built in one buffer.
void appendIntText(std::string& out, std::int16_t n, int width);
// The smaller of two signed 32-bit numbers.
std::int32_t smallerLong(std::int32_t a, std::int32_t b);

// ---- Amounts -----------------------------------------------------------------

// Fixed point with `decimals` digits after "." (none and no point for 0), a
// leading "-" when negative, right-aligned in `width` (0: no leading blanks;
// a longer text is written whole). The last digit is rounded half away from
// zero in decimal, as roundCents does; a value that rounds to zero has no sign.
std::string amountText(double x, int width, int decimals);
// `width` blanks when x <= 0, otherwise amountText: empty cells in statements.
std::string amountTextOrBlank(double x, int width, int decimals);
// The same two appended to `out`, for lines built in one buffer.
void appendAmountText(std::string& out, double x, int width, int decimals);
void appendAmountTextOrBlank(std::string& out, double x, int width, int decimals);
// amountText with a decimal comma.
std::string amountWithComma(double x, int width, int decimals);
// The zero-filled digit field of bank files: `width` digits holding the amount
// in its smallest unit (1234.5, 11, 2 -> "00000123450"). For non-negative
// amounts that fit the width.
std::string amountDigits(double x, int width, int decimals);
// Rounded to units, without blanks, "." between groups of three digits
// (1200000 -> "1.200.000"); a negative amount has a leading "-".
std::string amountGroupedThousands(double x);

// ---- Exponent notation ---------------------------------------------------------

// A blank or "-", one digit, ".", `digits` digits, "E", the exponent's sign and
// two digits: exponentText(1234.5, 10) is " 1.2345000000E+03",
// exponentText(1234, 3) the 10-character " 1.234E+03", zero " 0.000E+00".
std::string exponentText(double x, int digits);

}  // namespace misthos
