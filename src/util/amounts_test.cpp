#include "util/amounts.h"

#include <gtest/gtest.h>

namespace misthos {
namespace {

TEST(NegativeAmount, BelowZeroByHalfACentOrMore) {
    for (double x : {0.0, -0.0, -0.004, -0.0049, 1e-12, -1e-9, 12.5}) EXPECT_FALSE(isNegativeAmount(x)) << x;
    for (double x : {-0.0051, -0.006, -0.01, -100.0}) EXPECT_TRUE(isNegativeAmount(x)) << x;
}

TEST(NumberText, IntegersAreRightAlignedAndNeverCut) {
    EXPECT_EQ(intText(42, 5), "   42");
    EXPECT_EQ(intText(-42, 5), "  -42");
    EXPECT_EQ(intText(12345, 3), "12345");
    EXPECT_EQ(intText(7, 0), "7");
    EXPECT_EQ(intText(-32768, 0), "-32768");
    EXPECT_EQ(longText(1234567, 10), "   1234567");
    EXPECT_EQ(longText(-2147483647 - 1, 0), "-2147483648");
    EXPECT_EQ(smallerLong(-5, 3), -5);
    EXPECT_EQ(smallerLong(70000, 69999), 69999);
}

TEST(NumberText, FixedDigitsKeepTheLastDigitsWithLeadingZeros) {
    struct {
        std::uint32_t n;
        int count;
        const char* text;
    } cases[] = {
        {7, 2, "07"},   {2024, 2, "24"},     {123, 2, "23"}, {0, 3, "000"}, {2024, 4, "2024"},
        {5, 1, "5"},    {2024, 6, "002024"}, {45, 0, ""},    {4000000000u, 10, "4000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixedDigits(c.n, c.count), c.text) << c.n;
        EXPECT_EQ(fixedDigitsLong(c.n, c.count), c.text) << c.n;
    }
}

TEST(AmountText, FixedPointRightAlignedAndRoundedHalfAwayFromZero) {
    struct {
        double x;
        int width, decimals;
        const char* text;
    } cases[] = {
        {1234.5, 10, 2, "   1234.50"},
        {-1234.5, 10, 2, "  -1234.50"},
        {0, 6, 2, "  0.00"},
        {0.5, 0, 2, "0.50"},
        {1234.5, 3, 2, "1234.50"},      // a longer text is written whole
        {2.125, 0, 2, "2.13"},          // an exact half in decimal goes up
        {-2.125, 0, 2, "-2.13"},
        {1001 * 0.005, 0, 2, "5.01"},
        {1234.565, 0, 2, "1234.57"},
        {2.124, 0, 2, "2.12"},
        {2.5, 4, 0, "   3"},            // no decimals: no point
        {-2.5, 0, 0, "-3"},
        {0.125, 0, 1, "0.1"},
        {0.15, 0, 1, "0.2"},
        {1.0 / 3.0, 0, 4, "0.3333"},
        {-0.001, 5, 2, " 0.00"},        // rounds to zero: no sign
        {99999999.99, 12, 2, " 99999999.99"},
        {1e20, 0, 2, "100000000000000000000.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(amountText(c.x, c.width, c.decimals), c.text) << c.x;
}

TEST(AmountText, BlankCellsForZeroAndNegative) {
    EXPECT_EQ(amountTextOrBlank(0, 8, 2), "        ");
    EXPECT_EQ(amountTextOrBlank(-5, 8, 2), "        ");
    EXPECT_EQ(amountTextOrBlank(5, 8, 2), "    5.00");
    EXPECT_EQ(amountTextOrBlank(0, 0, 2), "");
}

TEST(AmountText, DecimalComma) {
    EXPECT_EQ(amountWithComma(1234.5, 9, 2), "  1234,50");
    EXPECT_EQ(amountWithComma(-0.07, 0, 2), "-0,07");
}

TEST(AmountText, DigitFieldsOfBankFilesHoldCents) {
    EXPECT_EQ(amountDigits(1234.5, 11, 2), "00000123450");
    EXPECT_EQ(amountDigits(0, 11, 2), "00000000000");
    EXPECT_EQ(amountDigits(0.01, 5, 2), "00001");
    EXPECT_EQ(amountDigits(987654.32, 10, 2), "0098765432");
    EXPECT_EQ(amountDigits(12.345, 8, 2), "00001235");
    EXPECT_EQ(amountDigits(42, 6, 0), "000042");  // no point, no digit lost
    for (int width : {5, 11, 15}) EXPECT_EQ(amountDigits(3.2, width, 2).size(), std::size_t(width));
}

TEST(AmountText, GroupedThousands) {
    struct {
        double x;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},         {1000, "1.000"},     {999.6, "1.000"},
        {12345.4, "12.345"}, {1200000, "1.200.000"}, {100000, "100.000"}, {-1234567, "-1.234.567"},
        {-0.4, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(amountGroupedThousands(c.x), c.text) << c.x;
}

TEST(ExponentText, FixedWidthNotationOfLaterOutputs) {
    struct {
        double x;
        int digits;
        const char* text;
    } cases[] = {
        {1234.5, 10, " 1.2345000000E+03"},
        {-1234.5, 10, "-1.2345000000E+03"},
        {0, 10, " 0.0000000000E+00"},
        {-0.0, 10, " 0.0000000000E+00"},
        {1234, 3, " 1.234E+03"},
        {0, 3, " 0.000E+00"},
        {9999.6, 3, " 1.000E+04"},   // the mantissa carries into the exponent
        {0.05, 3, " 5.000E-02"},
        {123456789.12, 10, " 1.2345678912E+08"},
        {-7, 3, "-7.000E+00"},
        {1234.5, 3, " 1.235E+03"},   // the last digit rounded half away from zero
        {-1234.5, 3, "-1.235E+03"},
        {0.01, 10, " 1.0000000000E-02"},
        {99999999.99, 10, " 9.9999999990E+07"},
        {1e-5, 3, " 1.000E-05"},
        {1000, 3, " 1.000E+03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exponentText(c.x, c.digits), c.text) << c.x;
        EXPECT_EQ(exponentText(c.x, c.digits).size(), std::size_t(c.digits + 7)) << c.x;
    }
}

}  // namespace
}  // namespace misthos
