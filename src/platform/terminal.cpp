/*
 * Turns the screen's characters into UTF-8 text; colours and cursor are left out.
 */
#include "platform/terminal.h"

#include "platform/cp737.h"

namespace misthos {

std::string CellScreen::rowText(int row) const {
    std::string out;
    // Only a first guess: box-drawing glyphs take three bytes, so the string may grow.
    out.reserve(kColumns * 2);
    for (int column = 1; column <= kColumns; ++column) appendUtf8(out, cp737Glyph(at(column, row).ch));
    return out;
}

std::string CellScreen::text() const {
    std::string out;
    for (int row = 1; row <= kRows; ++row) {
        out += rowText(row);
        out += '\n';
    }
    return out;
}

}  // namespace misthos
