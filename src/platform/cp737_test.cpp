#include "platform/cp737.h"

#include <gtest/gtest.h>

#include <set>

namespace misthos {
namespace {

// Every code of the page comes back from its Unicode character, and no two
// codes share one.
TEST(Cp737, AllCodesRoundTrip) {
    std::set<char32_t> seen;
    for (int code = 0; code < 256; ++code) {
        char32_t ch = cp737ToUnicode(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.insert(ch).second) << "code " << code;
        EXPECT_EQ(unicodeToCp737(ch), code) << "code " << code;
        std::string one(1, static_cast<char>(code));
        EXPECT_EQ(utf8ToCp737(cp737ToUtf8(one)), one) << "code " << code;
    }
}

// Landmarks of the page, written as code points so that a look-alike
// character (an oxia instead of a tonos, a Latin letter) cannot hide.
TEST(Cp737, CodePoints) {
    struct Case {
        int code;
        char32_t unicode;
    };
    const Case cases[] = {
        {0x80, 0x0391}, {0x8C, 0x039D}, {0x8E, 0x039F}, {0x97, 0x03A9},  // Α Ν Ο Ω
        {0x98, 0x03B1}, {0x9F, 0x03B8}, {0xA0, 0x03B9}, {0xA4, 0x03BD},  // α θ ι ν
        {0xA6, 0x03BF}, {0xA9, 0x03C3}, {0xAA, 0x03C2}, {0xAF, 0x03C8},  // ο σ ς ψ
        {0xB0, 0x2591}, {0xB3, 0x2502}, {0xBA, 0x2551}, {0xBF, 0x2510},  // ░ │ ║ ┐
        {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xD9, 0x2518},  // ─ ╔ ═ ┘
        {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDF, 0x2580},                  // ┌ █ ▀
        {0xE0, 0x03C9}, {0xE1, 0x03AC}, {0xE2, 0x03AD}, {0xE3, 0x03AE},  // ω ά έ ή
        {0xE4, 0x03CA}, {0xE5, 0x03AF}, {0xE6, 0x03CC}, {0xE7, 0x03CD},  // ϊ ί ό ύ
        {0xE8, 0x03CB}, {0xE9, 0x03CE}, {0xEA, 0x0386}, {0xEB, 0x0388},  // ϋ ώ Ά Έ
        {0xEC, 0x0389}, {0xED, 0x038A}, {0xEE, 0x038C}, {0xEF, 0x038E},  // Ή Ί Ό Ύ
        {0xF0, 0x038F}, {0xF1, 0x00B1}, {0xF4, 0x03AA}, {0xF5, 0x03AB},  // Ώ ± Ϊ Ϋ
        {0xF8, 0x00B0}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFB, 0x221A},  // ° ∙ · √
        {0xFD, 0x00B2}, {0xFE, 0x25A0}, {0xFF, 0x00A0},                  // ² ■ nbsp
        {0x41, U'A'},   {0x7E, U'~'},
    };
    for (const auto& c : cases) EXPECT_EQ(cp737ToUnicode(static_cast<std::uint8_t>(c.code)), c.unicode) << std::hex << c.code;
}

TEST(Cp737, ScreenGlyphsOfControlCodes) {
    EXPECT_EQ(cp737Glyph(0), U' ');
    EXPECT_EQ(cp737Glyph(0x11), U'◄');  // the Enter symbol of the help lines: ◄─┘
    EXPECT_EQ(cp737Glyph(0x18), U'↑');
    EXPECT_EQ(cp737Glyph(0x19), U'↓');
    EXPECT_EQ(cp737Glyph(0x1A), U'→');
    EXPECT_EQ(cp737Glyph(0x1B), U'←');
    EXPECT_EQ(cp737Glyph(0x7F), U'⌂');
    EXPECT_EQ(cp737Glyph(0x80), U'Α');
}

TEST(Cp737, TypedCharactersOutsideThePage) {
    EXPECT_EQ(unicodeToCp737(U'€'), -1);
    EXPECT_EQ(utf8ToCp737("a€"), "a?");
    EXPECT_EQ(unicodeToCp737(U'ΐ'), 0xE4);  // typed as its nearest letter ϊ
}

}  // namespace
}  // namespace misthos
