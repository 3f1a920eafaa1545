/*
 * Converts strings, dates and amounts between record bytes and values, leaving string and amount
 * bytes alone when they already mean the value.
 */
#include "store/record_fields.h"

#include <algorithm>
#include <cstring>

#include "util/real48.h"

namespace misthos::record_fields {

std::string readString(const std::uint8_t* p, std::size_t capacity) {
    // A length byte of 200 in a field of capacity 20 reads as 20 characters.
    std::size_t length = std::min<std::size_t>(p[0], capacity);
    return std::string(reinterpret_cast<const char*>(p + 1), length);
}

void writeString(std::uint8_t* p, std::size_t capacity, std::string_view value) {
    value = value.substr(0, std::min(value.size(), capacity));
    std::size_t stored = std::min<std::size_t>(p[0], capacity);
    // Compares against the clamped length, so an oversized length byte survives an unchanged
    // value.
    if (stored == value.size() && std::memcmp(p + 1, value.data(), value.size()) == 0) return;
    p[0] = static_cast<std::uint8_t>(value.size());
    std::memcpy(p + 1, value.data(), value.size());
}

Date readDate(const std::uint8_t* p) { return Date{readWord(p), readWord(p + 2), readWord(p + 4)}; }

void writeDate(std::uint8_t* p, const Date& value) {
    writeWord(p, value.day);
    writeWord(p + 2, value.month);
    writeWord(p + 4, value.year);
}

double readAmount(const std::uint8_t* p) { return decodeReal48(p); }

void writeAmount(std::uint8_t* p, double value) {
    // Different byte forms can decode to one number; encoding again would replace the stored form.
    if (decodeReal48(p) == value) return;
    encodeReal48(value, p);
}

}  // namespace misthos::record_fields
