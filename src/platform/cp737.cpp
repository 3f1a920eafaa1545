/*
 * Translates text between one-byte code page 737 and Unicode in both directions. Codes below 0x80
 * stand for themselves; the upper 128 are looked up in kUpperHalf, and the hash map for the way
 * back is filled from that same array, so the two directions agree. utf8ToCp737 feeds each
 * character from nextUtf8 to unicodeToCp737, while cp737ToUtf8 feeds cp737ToUnicode to appendUtf8.
 * A few extra entries work one way only: ΐ goes in as 0xE4 and comes back as ϊ.
 */
#include "platform/cp737.h"

#include <array>
#include <unordered_map>

namespace misthos {
namespace {

// Upper half of the code page, 0x80..0xFF.
constexpr char32_t kUpperHalf[128] = {
    // 0x80: capital letters
    U'Α', U'Β', U'Γ', U'Δ', U'Ε', U'Ζ', U'Η', U'Θ', U'Ι', U'Κ', U'Λ', U'Μ', U'Ν', U'Ξ', U'Ο', U'Π',
    // 0x90
    U'Ρ', U'Σ', U'Τ', U'Υ', U'Φ', U'Χ', U'Ψ', U'Ω', U'α', U'β', U'γ', U'δ', U'ε', U'ζ', U'η', U'θ',
    // 0xA0: small letters
    U'ι', U'κ', U'λ', U'μ', U'ν', U'ξ', U'ο', U'π', U'ρ', U'σ', U'ς', U'τ', U'υ', U'φ', U'χ', U'ψ',
    // 0xB0: shades and box drawing
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 0xD0: box drawing and blocks
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0: omega, accented and diaeresis letters
    U'ω', U'ά', U'έ', U'ή', U'ϊ', U'ί', U'ό', U'ύ', U'ϋ', U'ώ', U'Ά', U'Έ', U'Ή', U'Ί', U'Ό', U'Ύ',
    // 0xF0
    U'Ώ', U'±', U'≥', U'≤', U'Ϊ', U'Ϋ', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Pictures of the control codes 0x00..0x1F as the screen shows them.
constexpr char32_t kControlGlyphs[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// Built once, on the first call. ASCII characters return from unicodeToCp737 before they need it.
const std::unordered_map<char32_t, std::uint8_t>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        for (int code = 0; code < 128; ++code) map[kUpperHalf[code]] = static_cast<std::uint8_t>(0x80 + code);
        // Letters the code page lacks are typed as their nearest neighbours.
        map[U'ΐ'] = 0xE4;  // ϊ
        map[U'ΰ'] = 0xE8;  // ϋ
        // U+00B5 looks like the Greek letter U+03BC but is a different character, so it needs its
        // own entry.
        map[U'µ'] = 0xA3;  // micro sign as μ
        return map;
    }();
    return table;
}

}  // namespace

char32_t cp737ToUnicode(std::uint8_t code) {
    return code < 0x80 ? static_cast<char32_t>(code) : kUpperHalf[code - 0x80];
}

char32_t cp737Glyph(std::uint8_t code) {
    if (code < 0x20) return kControlGlyphs[code];
    if (code == 0x7F) return U'⌂';
    return cp737ToUnicode(code);
}

int unicodeToCp737(char32_t ch) {
    if (ch < 0x80) return static_cast<int>(ch);
    const auto& table = reverseTable();
    auto it = table.find(ch);
    return it == table.end() ? -1 : it->second;
}

// Α, U+0391, takes the two-byte branch: 0x391 >> 6 is 0x0E, giving 0xCE, and the low six bits 0x11
// give 0x91.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// pos must be inside text on entry. At least one byte is consumed on every call, so loops over
// damaged text still end.
char32_t nextUtf8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(pos++);
    if (first < 0x80) return first;
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'\uFFFD';
    // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes.
    char32_t ch = first & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed: 0xCE followed by 'A' gives U+FFFD and
        // then 'A'.
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return U'\uFFFD';
        ch = (ch << 6) | (byte(pos++) & 0x3F);
    }
    return ch;
}

std::string utf8ToCp737(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        int code = unicodeToCp737(nextUtf8(utf8, pos));
        // U+FFFD is not in the page either, so a malformed sequence also ends up as '?'.
        out += static_cast<char>(code < 0 ? '?' : code);
    }
    return out;
}

std::string cp737ToUtf8(std::string_view cp737) {
    std::string out;
    out.reserve(cp737.size() * 2);
    for (unsigned char code : cp737) appendUtf8(out, cp737ToUnicode(code));
    return out;
}

}  // namespace misthos
