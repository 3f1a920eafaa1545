#include "util/check_digits.h"

#include <gtest/gtest.h>

namespace misthos {
namespace {

// Worked out by hand from the rules; each invalid case differs from a valid one
// by the property its comment names.
TEST(CheckDigits, Iban) {
    EXPECT_TRUE(ibanValid("1601101250000000012300695"));
    EXPECT_TRUE(ibanValid("1601101250000000012300695   "));     // trailing blanks do not count
    EXPECT_FALSE(ibanValid("1701101250000000012300695"));       // wrong check digits
    EXPECT_FALSE(ibanValid("1601101250000000012300596"));       // two digits swapped
    EXPECT_FALSE(ibanValid("160110125000000001230069"));        // 24 characters
    EXPECT_FALSE(ibanValid("16011012500000000123006950"));      // 26 characters
    EXPECT_FALSE(ibanValid(" 1601101250000000012300695"));      // a leading blank counts
    EXPECT_FALSE(ibanValid(""));
    EXPECT_FALSE(ibanValid("16011012500000000123006-5"));       // not a digit
    // Letters of the account part count as 10 (A) to 35 (Z), as for any IBAN.
    EXPECT_TRUE(ibanValid("6701101250000000ABC000695"));
    EXPECT_FALSE(ibanValid("6701101250000000ABD000695"));
    EXPECT_FALSE(ibanValid("AB01101250000000ABC000695"));      // check digits must be digits
}

TEST(CheckDigits, TaxNumber) {
    EXPECT_TRUE(taxNumberValid("123456783"));     // 1004 mod 11 = 3
    EXPECT_TRUE(taxNumberValid("123456783 "));
    EXPECT_FALSE(taxNumberValid("123456784"));
    EXPECT_TRUE(taxNumberValid("100005000"));     // 296 mod 11 = 10: last digit 0
    EXPECT_FALSE(taxNumberValid("100005001"));
    EXPECT_FALSE(taxNumberValid("12345678"));     // 8 characters
    EXPECT_FALSE(taxNumberValid("0123456783"));   // 10 characters
    EXPECT_FALSE(taxNumberValid("12345 783"));    // a blank inside
    EXPECT_FALSE(taxNumberValid("00000000X"));    // a letter is not the digit 0
    EXPECT_FALSE(taxNumberValid(""));
}

TEST(CheckDigits, Amka) {
    EXPECT_TRUE(amkaValid("15038012348"));        // 15/03/80, Luhn total 40
    EXPECT_TRUE(amkaValid("15038012348  "));
    EXPECT_FALSE(amkaValid("15038012349"));       // Luhn fails
    EXPECT_FALSE(amkaValid("15138012347"));       // month 13, although Luhn passes
    EXPECT_TRUE(amkaValid("31129912346"));        // day 31 is a valid birth day
    EXPECT_TRUE(amkaValid("01020000004"));        // year 00
    EXPECT_FALSE(amkaValid("1503801234"));        // 10 characters
    EXPECT_FALSE(amkaValid("150380123480"));      // 12 characters
    EXPECT_FALSE(amkaValid("1503801234A"));
}

}  // namespace
}  // namespace misthos
