#include "platform/windows1253.h"

#include <array>

namespace misthos {

namespace {

// Built once: the letters by their ranges, the accented ones one by one,
// then σ and ς (and with them the bytes 0xF2 and 0xF3) exchanged.
std::array<std::uint8_t, 256> buildTable() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[std::size_t(b)] = std::uint8_t(b);
    for (int b = 0x80; b <= 0x90; ++b) table[std::size_t(b)] = std::uint8_t(b + 0x41);  // Α..Ρ
    for (int b = 0x91; b <= 0x97; ++b) table[std::size_t(b)] = std::uint8_t(b + 0x42);  // Σ..Ω
    for (int b = 0x98; b <= 0xAF; ++b) table[std::size_t(b)] = std::uint8_t(b + 0x49);  // α..ψ
    struct Single {
        std::uint8_t cp737, win1253;
    };
    static constexpr Single singles[] = {
        {0xE0, 0xF9},  // ω
        {0xE1, 0xDC},  // ά
        {0xE2, 0xDD},  // έ
        {0xE3, 0xDE},  // ή
        {0xE4, 0xFA},  // ϊ
        {0xE5, 0xDF},  // ί
        {0xE6, 0xFC},  // ό
        {0xE7, 0xFD},  // ύ
        {0xE8, 0xFB},  // ϋ
        {0xE9, 0xFE},  // ώ
        {0xEA, 0xA2},  // Ά
        {0xEB, 0xB8},  // Έ
        {0xEC, 0xB9},  // Ή
        {0xED, 0xBA},  // Ί
        {0xEE, 0xBC},  // Ό
        {0xEF, 0xBE},  // Ύ
        {0xF0, 0xBF},  // Ώ
        {0xF4, 0xDA},  // Ϊ
        {0xF5, 0xDB},  // Ϋ
    };
    for (const Single& s : singles) table[s.cp737] = s.win1253;
    // The small letters land σ on 0xF2 and ς on 0xF3, the wrong way round for
    // Windows-1253: every 0xF2 and 0xF3 of the result changes places.
    for (auto& b : table) {
        if (b == 0xF2) b = 0xF3;
        else if (b == 0xF3) b = 0xF2;
    }
    return table;
}

const std::array<std::uint8_t, 256>& table() {
    static const std::array<std::uint8_t, 256> t = buildTable();
    return t;
}

}  // namespace

std::uint8_t windows1253Byte(std::uint8_t cp737) { return table()[cp737]; }

std::string toWindows1253(std::string_view cp737Text) {
    std::string out(cp737Text);
    for (char& c : out) c = static_cast<char>(windows1253Byte(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace misthos
