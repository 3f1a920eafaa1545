// Code page 737, the one-byte Greek character set of every text inside the
// program and in its data files. Conversion to and from Unicode happens only
// at the edges: the terminal, the configuration file, the batch commands.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace misthos {

// The Unicode character of a CP737 code, for text (codes below 0x20 and 0x7F
// map to themselves).
char32_t cp737ToUnicode(std::uint8_t code);

// The glyph a cell holding this code shows on the screen: as cp737ToUnicode,
// but control codes get their traditional pictures (smileys, arrows, ...).
char32_t cp737Glyph(std::uint8_t code);

// The CP737 code of a Unicode character, or -1 when the code page lacks it.
int unicodeToCp737(char32_t ch);

// UTF-8 text to CP737 bytes; characters the code page lacks become '?'.
std::string utf8ToCp737(std::string_view utf8);

// CP737 bytes to UTF-8 text.
std::string cp737ToUtf8(std::string_view cp737);

// Appends the UTF-8 form of one Unicode character.
void appendUtf8(std::string& out, char32_t ch);

// Decodes one UTF-8 character starting at pos (advancing pos); malformed
// bytes come back as U+FFFD.
char32_t nextUtf8(std::string_view text, std::size_t& pos);

inline namespace literals {
// Greek literals are written in UTF-8 in the source and converted once here:
// "Λάθος"_cp is the CP737 text.
inline std::string operator""_cp(const char* text, std::size_t length) {
    return utf8ToCp737(std::string_view(text, length));
}
}  // namespace literals

}  // namespace misthos
