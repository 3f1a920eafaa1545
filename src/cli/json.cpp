/*
 * Builds JSON text by appending to one string, with a single flag telling whether the next item
 * needs a comma before it. Openers and keys clear the flag, values and closers set it, so nesting
 * needs no stack. The caller pairs each begin with its end and writes a key before each object
 * member.
 */
#include "cli/json.h"

#include <cmath>
#include <cstdio>

#include "platform/cp737.h"
#include "util/amounts.h"

namespace misthos {

void JsonWriter::separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

JsonWriter& JsonWriter::beginObject() { separate(); out_ += '{'; needComma_ = false; return *this; }
JsonWriter& JsonWriter::endObject() { out_ += '}'; needComma_ = true; return *this; }
JsonWriter& JsonWriter::beginArray() { separate(); out_ += '['; needComma_ = false; return *this; }
JsonWriter& JsonWriter::endArray() { out_ += ']'; needComma_ = true; return *this; }

JsonWriter& JsonWriter::key(std::string_view name) {
    // string() puts any comma before the name and leaves the flag set; clearing it afterwards
    // keeps a comma from landing between the colon and the value.
    string(name);
    out_ += ':';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
    separate();
    out_ += '"';
    for (char c : utf8) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out_ += buf;
        } else {
            out_ += c;
        }
    }
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::cp737String(std::string_view cp737) { return string(cp737ToUtf8(cp737)); }

JsonWriter& JsonWriter::integer(long long value) {
    separate();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::amount(double value) {
    separate();
    char buf[64];
    // One rounding rule for every amount the program shows or stores.
    double cents = roundCents(value);
    // Negative zero compares equal to 0, so the assignment replaces it with positive zero.
    if (cents == 0) cents = 0;  // no "-0.00"
    std::snprintf(buf, sizeof buf, "%.2f", cents);
    out_ += buf;
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    separate();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    out_ += buf;
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) { separate(); out_ += value ? "true" : "false"; return *this; }
JsonWriter& JsonWriter::null() { separate(); out_ += "null"; return *this; }

}  // namespace misthos
