/*
 * Pins the exact text, blanks and sign included, that the number and amount functions give, mostly
 * through tables of inputs and expected strings run in a loop. The appending forms are compared
 * with the same expectations as the value forms, starting from a line that already holds text, so
 * that overwriting the line would fail. A sweep over many amounts compares amountText with digits
 * built by integer arithmetic from roundCents and roundUnits, which keeps the two ways of rounding
 * in step.
 */
#include "util/amounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace misthos {
namespace {

TEST(NegativeAmount, BelowZeroByHalfACentOrMore) {
    // The values sit on both sides of half a cent: -0.0049 would be written 0.00, -0.0051 as
    // -0.01.
    for (double x : {0.0, -0.0, -0.004, -0.0049, 1e-12, -1e-9, 12.5}) EXPECT_FALSE(isNegativeAmount(x)) << x;
    for (double x : {-0.0051, -0.006, -0.01, -100.0}) EXPECT_TRUE(isNegativeAmount(x)) << x;
}

TEST(NumberText, IntegersAreRightAlignedAndNeverCut) {
    EXPECT_EQ(intText(42, 5), "   42");
    EXPECT_EQ(intText(-42, 5), "  -42");
    EXPECT_EQ(intText(12345, 3), "12345");
    EXPECT_EQ(intText(7, 0), "7");
    // The positive 32768 does not fit 16 bits, so negating the number in its own type would break
    // here.
    EXPECT_EQ(intText(-32768, 0), "-32768");
    EXPECT_EQ(longText(1234567, 10), "   1234567");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int.
    EXPECT_EQ(longText(-2147483647 - 1, 0), "-2147483648");
    for (int n : {0, 7, -7, 999, -99, 32767, -32768}) {
        for (int width : {0, 3, 6}) {
            std::string line = "ab|";
            appendIntText(line, static_cast<std::int16_t>(n), width);
            EXPECT_EQ(line, "ab|" + intText(static_cast<std::int16_t>(n), width));
            // The length is the larger of the width and the number's own length: 999 in width 6
            // takes 6 characters, and so does -32768 in width 3.
            EXPECT_EQ(intText(static_cast<std::int16_t>(n), width).size(),
                      std::max<std::size_t>(std::size_t(width), std::to_string(n).size()));
        }
    }
    EXPECT_EQ(smallerLong(-5, 3), -5);
    // Both numbers lie above the 16-bit range; cut to 16 bits, the result would be 4463.
    EXPECT_EQ(smallerLong(70000, 69999), 69999);
}

TEST(NumberText, FixedDigitsKeepTheLastDigitsWithLeadingZeros) {
    // 4000000000 lies above the signed 32-bit maximum, so the digits must come from the unsigned
    // value.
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
    // The rounding rows pair true halves with near misses. 0.15 is stored a little below the half
    // and must still give 0.2, while 0.125 with one decimal lies clearly below 0.15 and gives 0.1.
    // The 1e20 row would be 1e22 cents, more than a 64-bit integer holds.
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
    // The blanks keep the full width, so the cells after an empty one stay in their columns.
    EXPECT_EQ(amountTextOrBlank(0, 8, 2), "        ");
    EXPECT_EQ(amountTextOrBlank(-5, 8, 2), "        ");
    EXPECT_EQ(amountTextOrBlank(5, 8, 2), "    5.00");
    EXPECT_EQ(amountTextOrBlank(0, 0, 2), "");
}

// The statement lines are built by appending each cell to the line; the
// appended text is the value form's, whatever the line held before.
TEST(AmountText, AppendedCellsAreTheValueFormsOnEdgeValues) {
    const double inf = std::numeric_limits<double>::infinity();
    // The two expected texts part in the rows where x is zero or below: there orBlank holds the
    // width in blanks, or nothing for width -1. Minus infinity counts as below zero too.
    struct {
        double x;
        int width, decimals;
        const char* text;
        const char* orBlank;
    } cases[] = {
        {0, 8, 2, "    0.00", "        "},
        {-0.0, 8, 2, "    0.00", "        "},
        {-0.005, 8, 2, "   -0.01", "        "},   // half a cent below zero rounds away from it
        {0.005, 8, 2, "    0.01", "    0.01"},
        {-0.0049, 8, 2, "    0.00", "        "},  // rounds to zero: no sign
        {2.675, 8, 2, "    2.68", "    2.68"},    // a hair below the half in binary
        {2.675, 8, 1, "     2.7", "     2.7"},
        {0.05, 5, 1, "  0.1", "  0.1"},
        {0.5, 8, 0, "       1", "       1"},
        {-0.5, 8, 0, "      -1", "        "},
        {2.5, 3, 0, "  3", "  3"},
        {1001 * 0.005, 6, 2, "  5.01", "  5.01"},
        {0.07, 0, 2, "0.07", "0.07"},
        {-1000, 8, 2, "-1000.00", "        "},           // exactly the width
        {123456789.125, 8, 2, "123456789.13", "123456789.13"},  // wider than the field: whole
        {9999999999999.99, 0, 2, "9999999999999.99", "9999999999999.99"},
        {1e15, 4, 2, "1000000000000000.00", "1000000000000000.00"},  // past the exact range
        {-1e15, 3, 0, "-1000000000000000", "   "},
        {inf, 8, 2, "     inf", "     inf"},
        {-inf, 8, 2, "    -inf", "        "},
        {0.125, 0, 16, "0.1250000000000000", "0.1250000000000000"},  // more decimals than exact
        {2.5, 5, -1, "    3", "    3"},   // no decimals below zero
        {7.25, -1, 2, "7.25", "7.25"},   // no field
        {0, -1, 2, "0.00", ""},
    };
    const std::string before = "ab|";
    for (const auto& c : cases) {
        EXPECT_EQ(amountText(c.x, c.width, c.decimals), c.text) << c.x << " " << c.decimals;
        EXPECT_EQ(amountTextOrBlank(c.x, c.width, c.decimals), c.orBlank) << c.x << " " << c.decimals;
        std::string line = before;
        appendAmountText(line, c.x, c.width, c.decimals);
        EXPECT_EQ(line, before + c.text) << c.x;
        // The line goes back to its prefix, otherwise the second append would follow the text of
        // the first.
        line = before;
        appendAmountTextOrBlank(line, c.x, c.width, c.decimals);
        EXPECT_EQ(line, before + c.orBlank) << c.x;
    }
}

// The digits of amountText against the rounding functions the amounts are
// formed with: every half cent over a range, and large amounts.
TEST(AmountText, DigitsAgreeWithTheRoundingOfAmounts) {
    // Holds the rounded amount as a whole number and inserts the point into its digits, so no
    // second decimal formatting takes part in the expected text.
    auto reference = [](double x, int decimals) {
        // The product can miss the whole number by a binary residue (0.07 * 100 is slightly above
        // 7), which llround removes.
        long long n = std::llround(decimals == 2 ? roundCents(x) * 100 : roundUnits(x));
        std::string digits = std::to_string(n < 0 ? -n : n);
        if (decimals == 2) {
            // At least three digits leave one before the point: 7 cents become "007", then "0.07".
            if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
            digits.insert(digits.size() - 2, ".");
        }
        // The sign follows the rounded number, not x: -0.005 gives n = -1 and "-0.01" with two
        // decimals, but n = 0 and "0" with none.
        return (n < 0 ? "-" : "") + digits;
    };
    std::vector<double> amounts;
    // Runs from -1000.00 to 1000.00. Each odd step is an exact decimal half, such as 1001 / 200.0
    // = 5.005, where a binary value just below the half would show a wrong last digit.
    for (int halfCents = -200000; halfCents <= 200000; ++halfCents) amounts.push_back(halfCents / 200.0);
    // The steps 1, 10, 73, 514 and so on reach large amounts quickly with changing last digits.
    // The negative partner lies half a cent further from zero: 10 cents give -0.105, which must
    // become -0.11.
    for (long long cents = 1; cents < 100000000000000LL; cents = cents * 7 + 3) {
        amounts.push_back(cents / 100.0);
        amounts.push_back(-(cents / 100.0) - 0.005);
    }
    for (double x : amounts) {
        // ASSERT stops at the first mismatch; one rounding error could otherwise report many
        // thousands of amounts.
        ASSERT_EQ(amountText(x, 0, 2), reference(x, 2)) << x;
        ASSERT_EQ(amountText(x, 0, 0), reference(x, 0)) << x;
    }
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
    // 12.345 is 1234.5 cents, so the half is rounded up before the zeros are filled in.
    EXPECT_EQ(amountDigits(12.345, 8, 2), "00001235");
    EXPECT_EQ(amountDigits(42, 6, 0), "000042");  // no point, no digit lost
    for (int width : {5, 11, 15}) EXPECT_EQ(amountDigits(3.2, width, 2).size(), std::size_t(width));
}

TEST(AmountText, GroupedThousands) {
    // Rounding has to come before grouping: 999.6 becomes 1000 and gains a point, -0.4 becomes 0
    // and loses its sign. 100000 checks that a full leading group gets no point before it.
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
        // The 7 characters besides the digits are the sign or blank, the first digit, the point,
        // "E", the exponent's sign and its two digits.
        EXPECT_EQ(exponentText(c.x, c.digits).size(), std::size_t(c.digits + 7)) << c.x;
    }
}

}  // namespace
}  // namespace misthos
