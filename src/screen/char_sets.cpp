/*
 * Builds each accept set as 256 bits indexed by CP737 code, joining a few literal characters with
 * code ranges.
 */
#include "screen/char_sets.h"

namespace misthos {

CharSet charSetOf(std::string_view chars) {
    CharSet set;
    // Codes from 128 up must stay positive: a signed char would become an index past the set and
    // make set() throw.
    for (unsigned char c : chars) set.set(c);
    return set;
}

CharSet charRange(unsigned first, unsigned last) {
    CharSet set;
    // The second bound cuts a too large last at 255; first above last gives the empty set.
    for (unsigned c = first; c <= last && c < 256; ++c) set.set(c);
    return set;
}

CharSet greekLetters() { return charRange(128, 175) | charRange(224, 233); }
CharSet digitChars() { return charRange('0', '9'); }

CharSet greekTextChars() { return charSetOf(" '-./\\_") | greekLetters(); }
CharSet textChars() { return greekTextChars() | digitChars(); }
CharSet dateChars() { return charSetOf(" -./") | digitChars(); }
CharSet boundedNumberChars() { return charSetOf("+-.") | digitChars(); }
CharSet integerChars() { return charSetOf("+-") | digitChars(); }
CharSet wordChars() { return digitChars(); }
// Linux paths also need "/", "-" and "_" beside the DOS characters.
CharSet pathChars() {
    return charSetOf(".:\\/-_") | digitChars() | charRange('A', 'Z') | charRange('a', 'z');
}
CharSet realChars() { return charSetOf("+-.,") | digitChars(); }

}  // namespace misthos
