// The conversions behind the card fields: what a typed entry becomes in the
// record, and when it is refused. Pure functions, so the same rules serve the
// forms and their tests.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/dates.h"

namespace misthos {

// A whole number typed into an integer field (the typed inputs' rule: an
// optional sign and digits); empty, "-" alone or any other character is a
// conversion error (nullopt).
std::optional<long> convertInteger(std::string_view entry);

// A number typed into an amount field, by the typed inputs' rule ("12." is
// 12, ".5" is 0.5); the empty entry is a conversion error here.
std::optional<double> convertReal(std::string_view entry);

// The byte a small-integer field stores: nullopt when the entry is refused
// (conversion error or outside -32767..32767), otherwise its low byte, so
// 300 is stored as 44.
std::optional<std::uint8_t> smallIntegerEntry(std::string_view entry);
// The word a word field stores: refused outside 0..65534.
std::optional<std::uint16_t> wordEntry(std::string_view entry);
// The deduction category 0..15.
std::optional<std::uint8_t> deductionCategoryEntry(std::string_view entry);

// The year a date entry is completed with: the payroll year, the year before
// in January (the school year began then); four digits or the last two.
std::string dateCompletionYear(int payrollMonth, int payrollYear, bool fourDigitYear);
// A typed date completed with that year and parsed; nullopt when invalid.
std::optional<Date> dateEntry(std::string_view entry, int payrollMonth, int payrollYear,
                              bool fourDigitYear);

// The grade byte of an entry: its upper-cased first character when that is
// Α..Ε or Σ, or Σ for the whole entry "ΣΤ"; nullopt otherwise ("Τ" alone).
std::optional<std::uint8_t> gradeEntry(std::string_view entry);
// The grade as the card shows it, two characters: "ΣΤ", or the letter and a
// blank (two blanks for no grade).
std::string gradeDisplay(std::uint8_t grade);

// Yes/no entries: N, n, Ν, ν mean yes, O, o, Ο, ο no; nullopt for anything
// else.
std::optional<bool> yesNoEntry(std::string_view entry);

// A base file name typed on the service card must stay inside the data
// directory: no path separator and no "..", and its first 8 characters
// (what names the files) a plain, non-empty name.
bool isSafeFileBase(std::string_view entry);

}  // namespace misthos
