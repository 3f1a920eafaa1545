/*
 * Converts between double and the six-byte real by splitting a value into a power of two and a
 * 39-bit fraction whose leading 1 is implied, not stored.
 */
#include "util/real48.h"

#include <cmath>

#include "platform/failure.h"

namespace misthos {

namespace {
constexpr double kFractionScale = 549755813888.0;  // 2^39
}

double decodeReal48(const std::uint8_t* bytes) {
    int exponent = bytes[0];
    if (exponent == 0) return 0.0;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
    bool negative = (fraction >> 39) & 1;
    fraction &= (std::uint64_t{1} << 39) - 1;
    // Bytes 82 00 00 00 00 40 hex give fraction 2^38 and exponent 130, so 1.5 x 2^1 = 3.
    double value = std::ldexp(1.0 + static_cast<double>(fraction) / kFractionScale, exponent - 129);
    return negative ? -value : value;
}

void encodeReal48(double value, std::uint8_t* bytes) {
    for (int i = 0; i < 6; ++i) bytes[i] = 0;
    if (value == 0.0 || std::isnan(value)) return;
    bool negative = value < 0;
    int binaryExponent = 0;
    double mantissa = std::frexp(std::fabs(value), &binaryExponent);  // [0.5, 1)
    // The mantissa from frexp is half of the 1.x form, so the bias here is 128: 1.0 is 0.5 x 2^1
    // and gets 129.
    int exponent = binaryExponent + 128;
    auto fraction = static_cast<std::uint64_t>(std::llround((mantissa * 2.0 - 1.0) * kFractionScale));
    // Rounding can carry to a full 2^39, which is the next power of two with fraction 0.
    if (fraction >= (std::uint64_t{1} << 39)) {
        fraction = 0;
        ++exponent;
    }
    if (exponent < 1) return;  // below the smallest Real48: zero
    if (exponent > 255 || std::isinf(value)) stopWithIoError(kFloatingPointOverflow);
    bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (negative) bytes[5] |= 0x80;
}

}  // namespace misthos
