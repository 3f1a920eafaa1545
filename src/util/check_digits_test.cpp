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

// The rules of each identifier over a table of real and unreal values. Every
// row agrees with an independent implementation of these identifiers, except
// where its note says otherwise.
struct IdentifierCase {
    bool (*check)(std::string_view);
    const char* text;
    bool valid;
    const char* why;
};

TEST(CheckDigits, TableOfIdentifiers) {
    const IdentifierCase cases[] = {
        {ibanValid, "1601101250000000012300695", true, "a Greek account"},
        {ibanValid, "2602600010000000123456789", true, "another bank and branch"},
        {ibanValid, "6701101250000000ABC000695", true, "capital letters in the account"},
        {ibanValid, "9701101250000000000000025", true, "check digits 97"},
        {ibanValid, "9801101250000000000000007", true, "check digits 98"},
        {ibanValid, "0001101250000000000000025", false, "check digits 00 (the remainder alone passes; ours is stricter)"},
        {ibanValid, "0101101250000000000000007", false, "check digits 01 (as above)"},
        {ibanValid, "390A101250000000012300695", false, "a letter in the bank code"},
        {ibanValid, "86011012A0000000012300695", false, "a letter in the branch code"},
        {ibanValid, "6701101250000000abc000695", false, "small letters (ours is stricter)"},
        {amkaValid, "31018001235", true, "31 January"},
        {amkaValid, "30048001231", true, "30 April"},
        {amkaValid, "29022401235", true, "29 February of a leap year"},
        {amkaValid, "29020001235", true, "29 February 2000"},
        {amkaValid, "31129901232", true, "31 December"},
        {amkaValid, "31028001233", false, "31 February"},
        {amkaValid, "29022301237", false, "29 February of a common year"},
        {amkaValid, "31048001239", false, "31 April"},
        {amkaValid, "31068001234", false, "31 June"},
        {amkaValid, "31098001238", false, "31 September"},
        {amkaValid, "31118001234", false, "31 November"},
        {amkaValid, "00018001230", false, "day 0"},
        {taxNumberValid, "123456783", true, "a tax number"},
        {taxNumberValid, "023456780", true, "a leading zero"},
        {taxNumberValid, "000000000", false, "all zeros: a number not yet known (ours is stricter)"},
        {taxNumberValid, "23456780", false, "8 digits: the old form, not taken on a card (the other pads it)"},
    };
    for (const IdentifierCase& c : cases) EXPECT_EQ(c.check(c.text), c.valid) << c.text << ": " << c.why;
}

TEST(CheckDigits, AllZeroTaxNumberIsAPlaceholder) {
    EXPECT_TRUE(taxNumberPlaceholder("000000000"));
    EXPECT_TRUE(taxNumberPlaceholder("000000000  "));
    EXPECT_FALSE(taxNumberPlaceholder(""));
    EXPECT_FALSE(taxNumberPlaceholder("000000010"));
}

}  // namespace
}  // namespace misthos
