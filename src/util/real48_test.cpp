/*
 * Checks the conversions against hand-worked bytes in both directions, then on amounts in cents,
 * and checks decimal rounding by itself. The round trips compare after roundCents, since 39
 * fraction bits cannot hold such values as 0.01 exactly.
 */
#include "util/real48.h"

#include <gtest/gtest.h>

#include "util/amounts.h"

namespace misthos {
namespace {

struct Real48Case {
    Real48Bytes bytes;
    double value;
};

// Byte images worked out by hand from the layout: exponent byte, then the
// fraction least significant byte first, sign in the top bit of the last byte.
const Real48Case kCases[] = {
    {{0x00, 0, 0, 0, 0, 0}, 0.0},
    {{0x81, 0, 0, 0, 0, 0x00}, 1.0},
    {{0x81, 0, 0, 0, 0, 0x80}, -1.0},
    {{0x82, 0, 0, 0, 0, 0x00}, 2.0},
    {{0x80, 0, 0, 0, 0, 0x00}, 0.5},
    {{0x82, 0, 0, 0, 0, 0x40}, 3.0},        // 1.5 x 2
    {{0x8B, 0, 0, 0, 0x40, 0x1A}, 1234.0},  // 1234 = 1.205078125 x 2^10: fraction 26.25 x 2^32
    {{0x8B, 0, 0, 0, 0x40, 0x9A}, -1234.0},
};

TEST(Real48, DecodesHandMadeImagesAndEncodesThemBack) {
    for (const auto& c : kCases) {
        EXPECT_DOUBLE_EQ(decodeReal48(c.bytes), c.value);
        EXPECT_EQ(encodeReal48(c.value), c.bytes) << c.value;
    }
}

TEST(Real48, ZeroExponentMeansZeroWhateverTheFraction) {
    Real48Bytes junk{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(decodeReal48(junk), 0.0);
}

TEST(Real48, EveryAmountOfCentsSurvivesTheRoundTrip) {
    // A step of 7 shares no factor with 100, so every ending from 00 to 99 comes up.
    for (long cents = -200000; cents <= 2000000; cents += 7) {
        double amount = cents / 100.0;
        double back = decodeReal48(encodeReal48(amount));
        EXPECT_EQ(roundCents(back), amount) << cents;
    }
    // At 99999999.99 neighbouring stored values lie 2^-13, about 0.00012, apart, so the error
    // stays far below half a cent.
    for (double amount : {99999999.99, 12345678.91, 0.01, -0.01}) {
        EXPECT_EQ(roundCents(decodeReal48(encodeReal48(amount))), amount);
    }
}

TEST(Rounding, HalvesGoAwayFromZeroInDecimal) {
    // 2.125 is exact in binary but 1234.565 is not, and both must round as halves; 1.004999 shows
    // that a near miss must still go down.
    struct { double in, cents; } cases[] = {
        {1001 * 0.005, 5.01}, {2.125, 2.13}, {-2.125, -2.13}, {2.124, 2.12},
        {0.005, 0.01}, {-0.005, -0.01}, {1.004999, 1.0}, {1234.565, 1234.57},
    };
    for (auto c : cases) EXPECT_EQ(roundCents(c.in), c.cents) << c.in;
    EXPECT_EQ(roundUnits(2.5), 3.0);
    EXPECT_EQ(roundUnits(-2.5), -3.0);
    EXPECT_EQ(roundUnits(2.4999), 2.0);
}

}  // namespace
}  // namespace misthos
