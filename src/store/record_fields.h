// Little-endian field codecs shared by the three record layouts. Each record
// keeps the byte image it was decoded from; encoding writes only the fields
// whose value differs from what the image already holds, so an unchanged
// record gives back exactly its bytes (junk past a string's length, flag bytes
// other than 1, Real48 forms that are not canonical, reserved areas).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/dates.h"

namespace misthos::record_fields {

inline std::uint16_t readWord(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void writeWord(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A string[capacity] field: the length byte, clamped to the capacity, then the
// characters.
std::string readString(const std::uint8_t* p, std::size_t capacity);
// Writes `value` (cut to the capacity) unless the field already reads as it.
void writeString(std::uint8_t* p, std::size_t capacity, std::string_view value);

Date readDate(const std::uint8_t* p);
void writeDate(std::uint8_t* p, const Date& value);

double readAmount(const std::uint8_t* p);
// Writes the Real48 form of `value` unless the field already decodes to it.
void writeAmount(std::uint8_t* p, double value);

inline bool readFlag(const std::uint8_t* p) { return *p != 0; }
// Writes 1 or 0 unless the byte already means the same.
inline void writeFlag(std::uint8_t* p, bool value) {
    if ((*p != 0) != value) *p = value ? 1 : 0;
}

}  // namespace misthos::record_fields
