// The field tables of the records. Each record type lists its fields once, as
// (name, offset, codec, member); decoding, encoding and the JSON dump all walk
// that list, so a field cannot be read at one place and written at another.
//
// A table is a std::tuple of Fields, so every field is resolved when the code
// is compiled: decoding a card is the same straight-line code as a hand-written
// decoder, and a visitor needs to handle only the codecs its record uses.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "store/record_fields.h"
#include "util/dates.h"

namespace misthos::record_table {

// ---- Codecs: how a member is stored ---------------------------------------------

// string[capacity]: the length byte, then the CP737 characters.
struct Text {
    std::size_t capacity;
    template <class T>
    constexpr std::size_t width() const { return capacity + 1; }
    void read(const std::uint8_t* p, std::string& v) const { v = record_fields::readString(p, capacity); }
    void write(std::uint8_t* p, const std::string& v) const { record_fields::writeString(p, capacity, v); }
};

// An unsigned 16-bit word.
struct Word {
    template <class T>
    static constexpr std::size_t width() { return 2; }
    static void read(const std::uint8_t* p, std::uint16_t& v) { v = record_fields::readWord(p); }
    static void write(std::uint8_t* p, std::uint16_t v) { record_fields::writeWord(p, v); }
};

// One byte, unsigned (byte) or signed (shortint).
struct Byte {
    template <class T>
    static constexpr std::size_t width() { return 1; }
    template <class T>
    static void read(const std::uint8_t* p, T& v) { v = static_cast<T>(*p); }
    template <class T>
    static void write(std::uint8_t* p, T v) { *p = static_cast<std::uint8_t>(v); }
};

// A byte that holds a CP737 letter (0: none); stored as a byte, shown as the letter.
struct Letter : Byte {};

// One byte: 0 no, anything else yes (1 is written).
struct Flag {
    template <class T>
    static constexpr std::size_t width() { return 1; }
    static void read(const std::uint8_t* p, bool& v) { v = record_fields::readFlag(p); }
    static void write(std::uint8_t* p, bool v) { record_fields::writeFlag(p, v); }
};

// Three words: day, month, year.
struct DateWords {
    template <class T>
    static constexpr std::size_t width() { return 6; }
    static void read(const std::uint8_t* p, Date& v) { v = record_fields::readDate(p); }
    static void write(std::uint8_t* p, const Date& v) { record_fields::writeDate(p, v); }
};

// A Real48 amount, or N of them one after the other.
struct Amount {
    template <class T>
    static constexpr std::size_t width() {
        if constexpr (std::is_same_v<T, double>) return 6;
        else return 6 * std::tuple_size_v<T>;
    }
    static void read(const std::uint8_t* p, double& v) { v = record_fields::readAmount(p); }
    static void write(std::uint8_t* p, double v) { record_fields::writeAmount(p, v); }

    template <std::size_t N>
    static void read(const std::uint8_t* p, std::array<double, N>& v) {
        for (std::size_t k = 0; k < N; ++k) v[k] = record_fields::readAmount(p + 6 * k);
    }
    template <std::size_t N>
    static void write(std::uint8_t* p, const std::array<double, N>& v) {
        for (std::size_t k = 0; k < N; ++k) record_fields::writeAmount(p + 6 * k, v[k]);
    }
};

// ---- Fields and tables -------------------------------------------------------

template <class Record, class Member, class Codec>
struct Field {
    std::string_view name;  // the name of the record table, also the dump's key
    std::size_t offset;
    Codec codec;
    Member Record::*member;

    // The bytes the field takes.
    constexpr std::size_t width() const { return codec.template width<Member>(); }
    constexpr std::size_t end() const { return offset + width(); }
};

template <class Record, class Member, class Codec>
Field(std::string_view, std::size_t, Codec, Member Record::*) -> Field<Record, Member, Codec>;

// Calls visit(field) for every field of the table, in table order.
template <class Table, class Visitor>
constexpr void forEachField(const Table& table, Visitor&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, table);
}

// Reads every field of the table from the record's bytes.
template <class Record, class Table>
void decodeFields(const Table& table, const std::uint8_t* bytes, Record& record) {
    forEachField(table, [&](const auto& f) { f.codec.read(bytes + f.offset, record.*f.member); });
}

// Writes every field over the bytes (each codec writes only what differs).
template <class Record, class Table>
void encodeFields(const Table& table, const Record& record, std::uint8_t* bytes) {
    forEachField(table, [&](const auto& f) { f.codec.write(bytes + f.offset, record.*f.member); });
}

// True when the fields follow one another in byte order without overlapping
// and all lie inside a record of `size` bytes (checked when compiling).
template <class Table>
constexpr bool inByteOrderWithin(const Table& table, std::size_t size) {
    bool ok = true;
    std::size_t next = 0;
    forEachField(table, [&](const auto& f) {
        ok = ok && f.offset >= next;
        next = f.end();
    });
    return ok && next <= size;
}

}  // namespace misthos::record_table
