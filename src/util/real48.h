// Real48: the 6-byte real number in which every amount is stored in the data
// files. In memory amounts are doubles; records decode and encode at the edge.
#pragma once
#include <array>
#include <cstdint>

namespace misthos {

using Real48Bytes = std::array<std::uint8_t, 6>;

// Byte 0 is the exponent biased by 129 (0 means the value 0); bytes 1..5 hold
// the 39-bit fraction, least significant byte first, with the sign in the top
// bit of byte 5.
double decodeReal48(const std::uint8_t* bytes);
// Rounds to the nearest 39-bit fraction; values too small to represent become
// 0, values too large end the run with a floating-point overflow (205).
void encodeReal48(double value, std::uint8_t* bytes);

inline double decodeReal48(const Real48Bytes& bytes) { return decodeReal48(bytes.data()); }
inline Real48Bytes encodeReal48(double value) {
    Real48Bytes bytes{};
    encodeReal48(value, bytes.data());
    return bytes;
}

}  // namespace misthos
