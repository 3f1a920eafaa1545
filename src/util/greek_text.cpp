/*
 * Handles CP737 text byte by byte: since one byte is one character, widths, cuts and prefix tests
 * are plain index arithmetic. Upper-casing looks each byte up in a table built on first use and
 * only read afterwards. Alignment is done in one place that appends to a caller's buffer, and the
 * forms returning a string wrap it. Trimming and word splitting share a limit of 80 characters,
 * which the criterion match and the full name inherit. Conversion to UTF-8 comes last, because the
 * other functions expect CP737.
 */
#include "util/greek_text.h"

#include <array>

#include "platform/cp737.h"

namespace misthos {

namespace {

// Applied before looking for blanks, so a text that starts with 80 blanks trims to nothing
// whatever follows them.
constexpr std::size_t kTrimLimit = 80;

// char may be signed, and a Greek byte would then be a negative table index.
unsigned char byteOf(char c) { return static_cast<unsigned char>(c); }

// The capital of every CP737 code, built once.
std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> table{};
    // Starts from the identity, so codes not listed below map to themselves.
    for (int c = 0; c < 256; ++c) table[std::size_t(c)] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) table[std::size_t(c)] = static_cast<unsigned char>(c - 32);
    for (int c = 152; c <= 169; ++c) table[std::size_t(c)] = static_cast<unsigned char>(c - 24);  // α..σ
    // Final ς sits between σ and τ but shares the capital of σ, so the offset drops by one here:
    // 169 - 24 and 170 - 25 both give 145 (Σ), and 171 - 25 gives 146 (Τ).
    for (int c = 170; c <= 175; ++c) table[std::size_t(c)] = static_cast<unsigned char>(c - 25);  // ς..ψ
    // ω and the accented letters lie apart from the main run and at no fixed distance from their
    // capitals, so they are listed singly.
    table[224] = 151;  // ω
    table[233] = 151;  // ώ
    table[225] = 128;  // ά
    table[226] = 132;  // έ
    table[227] = 134;  // ή
    table[228] = 136;  // ϊ
    table[229] = 136;  // ί
    table[230] = 142;  // ό
    table[231] = 147;  // ύ
    table[232] = 147;  // ϋ
    return table;
}

const std::array<unsigned char, 256>& upperTable() {
    // Built on the first call, so it is ready even when another static initializer upper-cases a
    // text.
    static const std::array<unsigned char, 256> table = makeUpperTable();
    return table;
}

// The codes whose letters reach the XML files; the rest of the upper half is
// box drawing, blocks and symbols.
bool isGreekLetter(unsigned char c) {
    // 241 to 243 are signs lying between the accented capitals and Ϊ, Ϋ (244, 245), hence the
    // separate tests.
    return (c >= 128 && c <= 175) || (c >= 224 && c <= 240) || c == 244 || c == 245;
}

// trimRight as a view into `text`.
std::string_view trimmedRight(std::string_view text) {
    // The result points into the caller's text and is valid only as long as that is.
    text = text.substr(0, kTrimLimit);
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr shortens itself at the end of `text`, so a text shorter than the prefix compares
    // unequal, and an empty prefix matches everything.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

char upperChar(char c) { return static_cast<char>(upperTable()[byteOf(c)]); }

std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperChar(c);
    return out;
}

std::string capitalizeFirst(std::string_view text) {
    std::string out(text);
    if (!out.empty()) out[0] = upperChar(out[0]);
    return out;
}

std::string blanks(int n) { return n > 0 ? std::string(std::size_t(n), ' ') : std::string(); }

void appendBlanks(std::string& out, int n) {
    // The test comes before the cast: a negative count would turn into a huge unsigned one.
    if (n > 0) out.append(std::size_t(n), ' ');
}

// `text` must not be a view into `out`, since appending the blanks can move the buffer it points
// to.
void appendAligned(std::string& out, std::string_view text, int width, char mode) {
    if (width <= 0) return;
    // Taken from converted strings because a Greek letter in the source is not a single char.
    static const char greekLeft = "Α"_cp[0], greekRight = "Δ"_cp[0], greekCentre = "Κ"_cp[0];
    // The blanks before and after the text; a longer text loses its right end.
    const int missing = width > int(text.size()) ? width - int(text.size()) : 0;
    int before = 0;
    int after = 0;
    const char m = upperChar(mode);
    if (m == 'L' || m == 'A' || m == greekLeft) {
        after = missing;
    } else if (m == 'R' || m == 'D' || m == greekRight) {
        before = missing;
    } else if (m == 'C' || m == 'K' || m == greekCentre) {
        before = missing / 2;
        // An odd blank goes to the right: width 6 with 3 characters leaves 3 blanks, 1 before and
        // 2 after.
        after = missing - before;
    }
    appendBlanks(out, before);
    // Cuts to the width in every mode. With an unknown mode both counts are still 0, so a short
    // text stays short.
    out.append(text.substr(0, std::size_t(width)));
    appendBlanks(out, after);
}

std::string align(std::string_view text, int width, char mode) {
    std::string out;
    appendAligned(out, text, width, mode);
    return out;
}

std::string align(std::string_view text, int width, std::string_view mode) {
    // '\0' matches none of the modes, so an empty mode cuts but does not pad.
    return align(text, width, mode.empty() ? '\0' : mode[0]);
}

std::string trimRight(std::string_view text) { return std::string(trimmedRight(text)); }

std::string trimLeft(std::string_view text) {
    text = text.substr(0, kTrimLimit);
    std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string letterSpaced(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out += ' ';
        out += text[i];
    }
    return out;
}

std::pair<std::string, std::string> splitFirstWord(std::string_view text) {
    text = text.substr(0, kTrimLimit);
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {std::string(text), std::string()};
    // Only one blank is consumed; further ones stay in the rest, so "a  b" gives "a" and " b".
    return {std::string(text.substr(0, blank)), std::string(text.substr(blank + 1))};
}

bool matchesCriterion(std::string_view criterion, std::string_view a, std::string_view b) {
    static const std::string all = "ΟΛΑ"_cp;
    auto [first, second] = splitFirstWord(criterion);
    // The whole trimmed criterion must be the special word; as the first of two words it is an
    // ordinary prefix. The comparison is by exact bytes, without folding case.
    bool firstMatches = first.empty() || startsWith(a, first) || trimRight(criterion) == all;
    bool secondMatches = second.empty() || startsWith(b, second);
    return firstMatches && secondMatches;
}

std::string periodName(int n) {
    static const std::array<std::string, 22> names = {
        "ΣΥΝΟΛΑ"_cp,           "ΙΑΝΟΥΑΡΙΟΣ"_cp,     "ΦΕΒΡΟΥΑΡΙΟΣ"_cp,      "ΜΑΡΤΙΟΣ"_cp,
        "ΑΠΡΙΛΙΟΣ"_cp,         "ΜΑΙΟΣ"_cp,          "ΙΟΥΝΙΟΣ"_cp,          "ΙΟΥΛΙΟΣ"_cp,
        "ΑΥΓΟΥΣΤΟΣ"_cp,        "ΣΕΠΤΕΜΒΡΙΟΣ"_cp,    "ΟΚΤΩΒΡΙΟΣ"_cp,        "ΝΟΕΜΒΡΙΟΣ"_cp,
        "ΔΕΚΕΜΒΡΙΟΣ"_cp,       "ΔΩΡΟ ΠΑΣΧΑ"_cp,     "Δ.ΧΡΙΣΤΟΥΓΕΝΝΩΝ"_cp,  "ΕΠΙΔΟΜΑ ΑΔΕΙΑΣ"_cp,
        "ΑΠΟΖΗΜ. ΑΔΕΙΑΣ"_cp,   "ΑΦΟΡΟΛΟΓΗΤΑ"_cp,    "ΕΙΔΙΚΕΣ ΑΜΟΙΒΕΣ"_cp,  "ΥΠΕΡΩΡΙΕΣ"_cp,
        "ΕΚΤΑΚΤΕΣ ΑΜΟΙΒ."_cp,  "ΔΙΑΦΟΡΕΣ"_cp,
    };
    // The range is checked before the cast to an index. The last entry serves all of 21 to 25.
    if (n >= 0 && n <= 20) return names[std::size_t(n)];
    if (n >= 21 && n <= 25) return names[21];
    return "  ";
}

std::string employeeFullName(std::string_view surname, std::string_view firstName) {
    const std::string_view first = trimmedRight(surname), second = trimmedRight(firstName);
    std::string name;
    name.reserve(first.size() + 1 + second.size());
    // The blank is added even when one of the two parts is empty.
    name.append(first).append(1, ' ').append(second);
    return name;
}

std::string toUtf8(std::string_view text) {
    std::string out;
    // Each Greek letter kept takes two bytes in UTF-8, so this room is enough for any text.
    out.reserve(text.size() * 2);
    for (char c : text) {
        unsigned char code = byteOf(c);
        if (code < 128) out += c;
        else if (isGreekLetter(code)) appendUtf8(out, cp737ToUnicode(code));
    }
    return out;
}

}  // namespace misthos
