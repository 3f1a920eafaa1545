/*
 * Translates between key script text and key codes, in both directions, with one table of names.
 * The parser walks the bytes from left to right and tries a bracketed name first; whatever is not
 * one falls through to be typed as a single character. The reverse function looks a code up in the
 * same table before it treats it as a character.
 */
#include "platform/key_script.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/cp737.h"
#include "platform/keys.h"

namespace misthos {
namespace {

struct NamedKey {
    const char* name;
    int key;
};

// No entry has the key 0, which namedKey keeps for "not found"; the snap's -1 passes as found.
constexpr std::array<NamedKey, 28> kNamedKeys{{
    {"Esc", key::Esc},       {"Enter", key::Enter},   {"Tab", key::Tab},     {"S-Tab", key::ShiftTab},
    {"BS", key::Backspace},  {"Up", key::Up},         {"Down", key::Down},   {"Left", key::Left},
    {"Right", key::Right},   {"Home", key::Home},     {"End", key::End},     {"PgUp", key::PgUp},
    {"PgDn", key::PgDn},     {"Ins", key::Ins},       {"Del", key::Del},     {"F1", key::F1},
    {"F2", key::F2},         {"F3", key::F3},         {"F4", key::F4},       {"F5", key::F5},
    {"F6", key::F6},         {"F7", key::F7},         {"F8", key::F8},       {"F9", key::F9},
    {"F10", key::F10},       {"C-c", key::CtrlBreak}, {"Snap", ScriptStep::kSnap},
    {"Space", ' '},
}};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower is undefined for the negative values that bytes above 127 have
        // where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The key of a bracketed name, or 0 when the name is not known.
int namedKey(std::string_view name) {
    for (const auto& named : kNamedKeys) {
        if (sameName(name, named.name)) return named.key;
    }
    return 0;
}

}  // namespace

std::vector<ScriptStep> parseKeyScript(std::string_view utf8) {
    std::vector<ScriptStep> steps;
    // An upper bound, since a step uses up at least one byte of the text.
    steps.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (utf8[pos] == '<') {
            std::size_t close = utf8.find('>', pos + 1);
            // Allows names of up to 7 characters; the longest in the table have 5, so "<S-Tab>"
            // gives a distance of 6. A '>' further away leaves the '<' to be typed as itself.
            if (close != std::string_view::npos && close - pos <= 8) {
                int key = namedKey(utf8.substr(pos + 1, close - pos - 1));
                if (key != 0) {
                    steps.push_back({key});
                    pos = close + 1;
                    continue;
                }
            }
        }
        // Kept because nextUtf8 moves pos past the character; the error message needs both ends to
        // quote it.
        std::size_t start = pos;
        char32_t ch = nextUtf8(utf8, pos);
        if (ch == U'\n' || ch == U'\r') continue;
        int code = unicodeToCp737(ch);
        if (code < 0 || ch == U'\uFFFD') {
            throw KeyScriptError("key script: character at byte " + std::to_string(start) + " (\"" +
                                 std::string(utf8.substr(start, pos - start)) + "\") is not in code page 737");
        }
        steps.push_back({code});
    }
    return steps;
}

std::string keyScriptName(int key) {
    // A blank stands for itself here, although the table also knows it as "Space".
    if (key == ' ') return " ";
    for (const auto& named : kNamedKeys) {
        if (named.key == key && key != ' ') return std::string("<") + named.name + ">";
    }
    if (key >= 0 && key < 256) {
        std::string out;
        appendUtf8(out, cp737Glyph(static_cast<std::uint8_t>(key)));
        return out;
    }
    // An extended key without a name, such as 133 * 256, gives "<scan 133>"; the parser would type
    // that text character by character.
    return "<scan " + std::to_string(key >> 8) + ">";
}

}  // namespace misthos
