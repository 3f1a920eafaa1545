// Sets of the characters (CP737 codes) a field accepts: the line editor
// refuses everything else with a beep.
#pragma once
#include <bitset>
#include <string_view>

namespace misthos {

using CharSet = std::bitset<256>;

// The set of the given characters (CP737 bytes).
CharSet charSetOf(std::string_view chars);
// Every code from first to last inclusive.
CharSet charRange(unsigned first, unsigned last);

// Greek letters of code page 737: the capitals and small letters 128..175
// and 224..233 (ω and the small accented letters). The accented capitals
// 234..240 are not among them.
CharSet greekLetters();
CharSet digitChars();

// The sets of the typed inputs.
CharSet greekTextChars();     // blank ' - . / \ _ and the Greek letters
CharSet textChars();          // greekTextChars plus the digits
CharSet dateChars();          // blank - . / and digits
CharSet boundedNumberChars(); // + - . and digits
CharSet integerChars();       // + - and digits
CharSet wordChars();          // digits
CharSet pathChars();          // . : \ / - _ digits and Latin letters
CharSet realChars();          // + - . , and digits

}  // namespace misthos
