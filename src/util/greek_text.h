// Greek text in code page 737: upper-casing that folds accents and final
// sigma, alignment in fixed widths, trimming, letter-spacing, the names of the
// pay periods, the criterion match of the lists, and UTF-8 for the XML files.
// Every text here is CP737 bytes.
#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace misthos {

// ---- Case ------------------------------------------------------------------

// The capital of one character: Latin a-z, the Greek small letters (final
// sigma to Σ) and the small accented letters to their plain capitals; every
// other character, the accented capitals included, unchanged.
char upperChar(char c);
// upperChar on every character (keywords and search texts are compared so).
std::string upperText(std::string_view text);
// Only the first character upper-cased.
std::string capitalizeFirst(std::string_view text);

// ---- Alignment and trimming ----------------------------------------------------

// n blanks; empty when n <= 0.
std::string blanks(int n);
// Pads with blanks to `width`, then cuts to `width` (a longer text loses its
// right end in every mode). Mode, compared after upperChar: 'L', 'A' or Greek
// Α left-aligned; 'R', 'D' or Greek Δ right-aligned; 'C', 'K' or Greek Κ
// centred ((width - length) / 2 blanks on the left); any other: no padding.
std::string align(std::string_view text, int width, char mode);
// The same with the mode as a text (its first character; CP737, e.g. "Κ"_cp).
std::string align(std::string_view text, int width, std::string_view mode);
// blanks and align appended to `out`, for lines built in one buffer.
void appendBlanks(std::string& out, int n);
void appendAligned(std::string& out, std::string_view text, int width, char mode);
// The first 80 characters without trailing / leading blanks.
std::string trimRight(std::string_view text);
std::string trimLeft(std::string_view text);
// Every character followed by one blank, the last blank dropped: "ΑΒΓ" ->
// "Α Β Γ". Titles of the menu frames and wide statements.
std::string letterSpaced(std::string_view text);
// Cut to 80 characters, then split at the first blank: the word before it and
// the rest after it; without a blank the whole text and an empty rest.
std::pair<std::string, std::string> splitFirstWord(std::string_view text);

// ---- Matching and names -----------------------------------------------------

// The list criterion "w1 w2": true when (w1 empty, a begins with w1, or the
// criterion is "ΟΛΑ") and (w2 empty or b begins with w2).
bool matchesCriterion(std::string_view criterion, std::string_view a, std::string_view b);
// Names of the pay periods and registry slots: 0 "ΣΥΝΟΛΑ", 1..12 the months,
// 13 "ΔΩΡΟ ΠΑΣΧΑ" .. 20 "ΕΚΤΑΚΤΕΣ ΑΜΟΙΒ.", 21..25 "ΔΙΑΦΟΡΕΣ"; otherwise two
// blanks.
std::string periodName(int n);
// An employee's name as statements show it: trimmed surname, one blank,
// trimmed first name.
std::string employeeFullName(std::string_view surname, std::string_view firstName);

// ---- Conversion -----------------------------------------------------------------

// UTF-8 of the letters only: ASCII copied, the Greek letters converted, every
// other character from 128 up (box drawing, symbols, blocks) dropped. No XML
// escaping.
std::string toUtf8(std::string_view text);

}  // namespace misthos
