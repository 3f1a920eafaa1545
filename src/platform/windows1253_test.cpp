#include "platform/windows1253.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"

namespace misthos {
namespace {

// Every Greek letter of code page 737 becomes the Windows-1253 byte of the
// same letter. Windows-1253 places U+0388..U+03CE at the code point minus
// 0x2D0 and Ά (U+0386) at 0xA2: an independent route to the same bytes.
TEST(Windows1253, EveryGreekLetterKeepsItsLetter) {
    int letters = 0;
    for (int b = 0x80; b < 0x100; ++b) {
        char32_t u = cp737ToUnicode(std::uint8_t(b));
        if (u < 0x0386 || u > 0x03CE) continue;
        ++letters;
        int expected = u == 0x0386 ? 0xA2 : int(u) - 0x2D0;
        EXPECT_EQ(windows1253Byte(std::uint8_t(b)), expected) << std::hex << "cp737 " << b;
    }
    EXPECT_EQ(letters, 24 + 25 + 16 + 2);  // capitals, small letters with ς, accented, Ϊ Ϋ
}

// All 256 codes: a Greek letter goes to its Windows-1253 byte by its Unicode
// letter, every other code stays as it is (box drawing, symbols, Latin,
// controls), except that 0xF2 and 0xF3 always change places.
TEST(Windows1253, AllCodes) {
    for (int b = 0; b < 0x100; ++b) {
        char32_t u = cp737ToUnicode(std::uint8_t(b));
        int expected = b == 0xF2 ? 0xF3 : b == 0xF3 ? 0xF2 : b;
        if (u == 0x0386) expected = 0xA2;
        else if (u >= 0x0388 && u <= 0x03CE) expected = int(u) - 0x2D0;
        EXPECT_EQ(windows1253Byte(std::uint8_t(b)), expected) << std::hex << "cp737 " << b;
    }
}

TEST(Windows1253, SigmasAndOtherBytes) {
    struct Case {
        std::uint8_t cp737, expected;
    } cases[] = {
        {0xA9, 0xF3},  // σ
        {0xAA, 0xF2},  // ς
        {0x91, 0xD3},  // Σ
        {0xF2, 0xF3},  // ≥ changes place with ≤, as the sigmas do
        {0xF3, 0xF2},
        {0x41, 0x41},  // Latin and digits unchanged
        {0x39, 0x39},
        {0x20, 0x20},
        {0xB0, 0xB0},  // box drawing unchanged
        {0xF1, 0xF1},
    };
    for (const Case& c : cases) EXPECT_EQ(windows1253Byte(c.cp737), c.expected) << std::hex << int(c.cp737);
}

TEST(Windows1253, Text) {
    EXPECT_EQ(toWindows1253("ΣΩΣΤΗΣ σπύρος 12"_cp), "\xD3\xD9\xD3\xD4\xC7\xD3 \xF3\xF0\xFD\xF1\xEF\xF2 12");
    EXPECT_EQ(toWindows1253(""), "");
}

}  // namespace
}  // namespace misthos
