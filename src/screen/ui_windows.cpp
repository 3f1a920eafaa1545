// The screen toolkit's windows: cells, windows, cursor output, direct
// writes, frames and boxes, the message and status lines, sound.
#include <algorithm>

#include "platform/cp737.h"
#include "screen/ui.h"
#include "screen/ui_cells.h"
#include "util/greek_text.h"

namespace misthos {

using namespace ui_cells;

namespace {

// Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
const std::string& frameChars(FrameStyle style) {
    // Converted to CP737, each glyph is one byte, so drawFrameCells can pick them by index 0 to 7
    // in the order above.
    static const std::string single = "┌─┐││└─┘"_cp;
    static const std::string dbl = "╔═╗║║╚═╝"_cp;
    return style == FrameStyle::Double ? dbl : single;
}

}  // namespace

ScreenColours ScreenColours::colour() { return ScreenColours{}; }

// Starts from the default member values, so a role not set here keeps its value from the colour
// scheme.
ScreenColours ScreenColours::monochrome() {
    ScreenColours c;
    c.normal = 7;
    c.header = 112;
    c.emphasis = 15;
    c.strong = 1;
    c.warning = 207;
    c.atStart = 7;
    return c;
}

Ui::Ui(Terminal& terminal)
    : terminal_(terminal),
      colours_(terminal.isMonochrome() ? ScreenColours::monochrome() : ScreenColours::colour()) {
    for (auto& cell : screen_.cells) cell = Cell{' ', colours_.atStart};
    currentAttr_ = colours_.normal;
}

// ---- Cells ---------------------------------------------------------------------

bool Ui::insideWindow(int column, int row) const {
    return column >= x1_ && column <= x2_ && row >= y1_ && row <= y2_;
}

// Takes absolute screen positions counted from 1 and knows nothing of the window. Positions off
// the screen are dropped silently.
void Ui::putCell(int column, int row, char ch, std::uint8_t attr) {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
    // The cast keeps CP737 bytes above 127 positive where char is signed.
    screen_.at(column, row) = Cell{static_cast<std::uint8_t>(ch), attr};
}

void Ui::putText(int column, int row, std::string_view text, std::uint8_t attr) {
    // The starting cell must lie in the window: a text that begins left of it is dropped whole,
    // not clipped. At the right edge the text is cut and never wraps.
    if (text.empty() || !insideWindow(column, row)) return;
    for (char ch : text) {
        if (column > x2_) break;
        putCell(column++, row, ch, attr);
    }
}

// ---- Windows -----------------------------------------------------------------------

void Ui::setWindow(int x1, int y1, int x2, int y2, std::uint8_t attr) {
    x1_ = clampColumn(x1);
    y1_ = clampRow(y1);
    // A far corner left of or above the near one collapses onto it, so the window has at least one
    // cell: 70,10,60,5 becomes 70,10,70,10.
    x2_ = std::max(x1_, clampColumn(x2));
    y2_ = std::max(y1_, clampRow(y2));
    // The cursor is kept in absolute screen positions and goes to the new window's top left. The
    // cells themselves stay as they are.
    screen_.cursorColumn = x1_;
    screen_.cursorRow = y1_;
    currentAttr_ = attr;
}

void Ui::fullScreenWindow() { setWindow(1, 1, kColumns, kRows, colours_.normal); }
void Ui::workWindow() { setWindow(1, 2, kColumns, 24, colours_.normal); }
void Ui::lowerWindow() { setWindow(1, 2, kColumns, 25, colours_.normal); }

void Ui::statusLineWindow(int column) {
    setWindow(1, 24, kColumns, 24, colours_.normal);
    clearWindow();
    // The window is one row high, so y is 1. A column outside it leaves the cursor at column 1,
    // where clearWindow put it.
    gotoXY(column, 1);
}

void Ui::statusLineClear() {
    setWindow(1, 24, kColumns, 24, colours_.normal);
    clearWindow();
}

void Ui::messageLineClear() {
    setWindow(1, 25, kColumns, 25, colours_.normal);
    clearWindow();
}

void Ui::belowMenuWindow() {
    // Clears in the attribute in force, where the other fixed windows switch to the normal colour.
    setWindow(1, 6, kColumns, 25, currentAttr_);
    clearWindow();
}

WindowState Ui::saveWindowState() const {
    return WindowState{x1_, y1_, x2_, y2_, screen_.cursorColumn, screen_.cursorRow, currentAttr_};
}

// Sets the fields directly because setWindow would send the cursor to the top left. Cells are not
// restored; closeSavedWindow does that.
void Ui::restoreWindowState(const WindowState& state) {
    x1_ = state.x1;
    y1_ = state.y1;
    x2_ = state.x2;
    y2_ = state.y2;
    screen_.cursorColumn = state.cursorColumn;
    screen_.cursorRow = state.cursorRow;
    currentAttr_ = state.attr;
}

bool Ui::cursorOnLastRow() const { return whereY() >= windowHeight(); }

// ---- Cursor output -------------------------------------------------------------------

void Ui::gotoXY(int x, int y) {
    // x and y count from the window's corner; a position outside the window is ignored and the
    // cursor stays. With x1_ = 10, x = 3 gives screen column 12.
    if (x < 1 || y < 1 || x > windowWidth() || y > windowHeight()) return;
    screen_.cursorColumn = x1_ + x - 1;
    screen_.cursorRow = y1_ + y - 1;
}

// fromRow is an absolute row. Copying from the top down reads each row before it is overwritten;
// the old contents of fromRow are lost and the bottom row is blanked.
void Ui::scrollWindowUp(int fromRow) {
    for (int row = fromRow; row < y2_; ++row) {
        for (int column = x1_; column <= x2_; ++column) screen_.at(column, row) = screen_.at(column, row + 1);
    }
    for (int column = x1_; column <= x2_; ++column) putCell(column, y2_, ' ', currentAttr_);
}

void Ui::scrollWindowDown(int fromRow) {
    // Goes from the bottom up; the other direction would copy fromRow into every row below it.
    for (int row = y2_; row > fromRow; --row) {
        for (int column = x1_; column <= x2_; ++column) screen_.at(column, row) = screen_.at(column, row - 1);
    }
    for (int column = x1_; column <= x2_; ++column) putCell(column, fromRow, ' ', currentAttr_);
}

// Moves down only and keeps the column, which is why writeLine sends a carriage return as well. On
// the window's last row the contents scroll instead.
void Ui::newLine() {
    if (screen_.cursorRow < y2_) {
        ++screen_.cursorRow;
    } else {
        scrollWindowUp(y1_);
    }
}

void Ui::write(std::string_view text) {
    for (char ch : text) {
        switch (ch) {
            case 7: bell(); break;
            case 8:
                // Backspace moves the cursor without erasing and stops at the window's left edge.
                if (screen_.cursorColumn > x1_) --screen_.cursorColumn;
                break;
            case 10: newLine(); break;
            case 13: screen_.cursorColumn = x1_; break;
            default:
                // Other codes below 32 are drawn as glyphs, not obeyed.
                putCell(screen_.cursorColumn, screen_.cursorRow, ch, currentAttr_);
                // Wraps as soon as the last column is filled, so a character in the bottom right
                // cell scrolls the window at once. A writeLine of exactly 80 characters from
                // column 1 of an 80-column window therefore advances two rows.
                if (++screen_.cursorColumn > x2_) {
                    screen_.cursorColumn = x1_;
                    newLine();
                }
        }
    }
}

void Ui::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

void Ui::clearWindow() {
    for (int row = y1_; row <= y2_; ++row) {
        for (int column = x1_; column <= x2_; ++column) putCell(column, row, ' ', currentAttr_);
    }
    screen_.cursorColumn = x1_;
    screen_.cursorRow = y1_;
}

// Includes the cell under the cursor, and the cursor does not move.
void Ui::clearToEndOfLine() {
    for (int column = screen_.cursorColumn; column <= x2_; ++column) putCell(column, screen_.cursorRow, ' ', currentAttr_);
}

void Ui::deleteLine() { scrollWindowUp(screen_.cursorRow); }
void Ui::insertLine() { scrollWindowDown(screen_.cursorRow); }

// ---- Direct writes --------------------------------------------------------------------

void Ui::writeAt(int x, int y, std::string_view text, std::uint8_t attr) {
    // Window-relative like gotoXY, but the cursor and currentAttr_ stay untouched, and control
    // codes are stored as characters.
    if (x < 1 || y < 1) return;
    putText(x1_ + x - 1, y1_ + y - 1, text, attr);
}

void Ui::writeBlinking(std::string_view text) {
    currentAttr_ |= kBlinkBit;
    write(text);
    // The blink bit ends cleared even if currentAttr_ carried it before the call.
    currentAttr_ &= static_cast<std::uint8_t>(~kBlinkBit);
}

void Ui::fillAt(int x, int y, int count, char ch, std::uint8_t attr) {
    // A negative count must not reach the cast, which would turn it into a huge length.
    if (count > 0) writeAt(x, y, std::string(static_cast<std::size_t>(count), ch), attr);
}

void Ui::setAttributes(int x, int y, int count, std::uint8_t attr) {
    // Unlike writeAt, x and y are absolute here and the window does not limit them. Only the part
    // on the screen changes: x = -1 with count 4 recolours columns 1 and 2. Characters are kept.
    if (y < 1 || y > kRows) return;
    for (int column = std::max(x, 1); column < x + count && column <= kColumns; ++column) screen_.at(column, y).attr = attr;
}

// ---- Frames and boxes -------------------------------------------------------------------

namespace {

// Draws at absolute positions without regard to the window. A frame partly off the screen shows
// only the cells that fall on it.
void drawFrameCells(Ui& ui, CellScreen& screen, int x1, int y1, int x2, int y2, FrameStyle style, std::uint8_t attr) {
    const std::string& c = frameChars(style);
    auto put = [&](int column, int row, char ch) {
        if (column >= 1 && column <= kColumns && row >= 1 && row <= kRows)
            screen.at(column, row) = Cell{static_cast<std::uint8_t>(ch), attr};
    };
    put(x1, y1, c[0]);
    for (int column = x1 + 1; column < x2; ++column) put(column, y1, c[1]);
    put(x2, y1, c[2]);
    for (int row = y1 + 1; row < y2; ++row) {
        put(x1, row, c[3]);
        put(x2, row, c[4]);
    }
    put(x1, y2, c[5]);
    for (int column = x1 + 1; column < x2; ++column) put(column, y2, c[6]);
    put(x2, y2, c[7]);
}

}  // namespace

// Draws along the window's own edge, then makes the inside the current window, so later output
// cannot overwrite the frame. currentAttr_ is not changed.
void Ui::drawFrame(std::string_view title, FrameStyle style, std::uint8_t titleAttr, std::uint8_t frameAttr) {
    drawFrameCells(*this, screen_, x1_, y1_, x2_, y2_, style, frameAttr);
    int width = windowWidth();
    if (!title.empty() && width > 2) {
        // Leaving two columns free keeps both corners visible however long the title is.
        std::size_t length = std::min<std::size_t>({title.size(), 63, static_cast<std::size_t>(width - 2)});
        // A 5-character title in a window 20 wide starts at (20 - 5) / 2 + 1 = 8 and covers window
        // columns 8 to 12.
        int column = (width - static_cast<int>(length)) / 2 + 1;
        for (std::size_t i = 0; i < length; ++i) putCell(x1_ + column - 1 + static_cast<int>(i), y1_, title[i], titleAttr);
    }
    // Shrinks only when at least one inside cell remains: 3 by 3 becomes 1 by 1, while a smaller
    // window keeps its bounds.
    if (x2_ - x1_ >= 2 && y2_ - y1_ >= 2) {
        ++x1_;
        ++y1_;
        --x2_;
        --y2_;
    }
    screen_.cursorColumn = x1_;
    screen_.cursorRow = y1_;
}

// Reverses drawFrame's shrink by one cell on each side. It does not check that the shrink took
// place, and the clamps stop it at the screen's edges.
void Ui::undoFrameShrink() {
    x1_ = clampColumn(x1_ - 1);
    y1_ = clampRow(y1_ - 1);
    x2_ = clampColumn(x2_ + 1);
    y2_ = clampRow(y2_ + 1);
}

void Ui::drawBox(int x1, int y1, int x2, int y2, FrameStyle style) {
    drawFrameCells(*this, screen_, x1, y1, x2, y2, style, currentAttr_);
}

void Ui::openPullDown(int x, int y, int w, int h, FrameStyle style) {
    // x and y are the first inside cell, and the inside is w + 1 columns by h rows. With x = 10, y
    // = 6, w = 20, h = 4 the frame spans columns 9 to 31 and rows 5 to 10, leaving columns 10 to
    // 30 and rows 6 to 9.
    setWindow(x - 1, y - 1, x + w + 1, y + h, colours_.normal);
    drawFrame({}, style, colours_.normal, colours_.normal);
    // The window has already shrunk, so this clears the inside and spares the frame.
    clearWindow();
}

void Ui::openMessageBox(int x1, int y1, int x2, int y2, int kind) {
    // Two choices in one number: 0 is single and normal, 1 double and normal, 2 single and
    // warning, 3 double and warning. The frame stays in the normal colour, and the corners passed
    // in are those of the inside.
    std::uint8_t inside = kind >= 2 ? colours_.warning : colours_.normal;
    FrameStyle style = kind % 2 == 1 ? FrameStyle::Double : FrameStyle::Single;
    setWindow(x1 - 1, y1 - 1, x2 + 1, y2 + 1, inside);
    drawFrame({}, style, colours_.normal, colours_.normal);
    clearWindow();
}

SavedWindow Ui::openSavedWindow(int x, int y, int w, int h, FrameStyle style, std::string_view title) {
    SavedWindow saved;
    // Must come before setWindow, which replaces the bounds, cursor and attribute being saved.
    saved.previous = saveWindowState();
    // Here x and y are the frame's corner and the inside is w by h, unlike openPullDown.
    setWindow(x, y, x + w + 1, y + h + 1, colours_.normal);
    // Takes the clamped bounds, so the saved cells match the area really covered.
    saved.x1 = x1_;
    saved.y1 = y1_;
    saved.x2 = x2_;
    saved.y2 = y2_;
    saved.cells.reserve(static_cast<std::size_t>((x2_ - x1_ + 1) * (y2_ - y1_ + 1)));
    for (int row = y1_; row <= y2_; ++row) {
        for (int column = x1_; column <= x2_; ++column) saved.cells.push_back(screen_.at(column, row));
    }
    clearWindow();
    drawFrame(title, style, colours_.emphasis, colours_.normal);
    return saved;
}

// Puts the cells back in the row order openSavedWindow stored them. Overlapping windows must be
// closed in reverse order of opening, or older contents land over a window still open.
void Ui::closeSavedWindow(SavedWindow& saved) {
    undoFrameShrink();
    std::size_t i = 0;
    for (int row = saved.y1; row <= saved.y2; ++row) {
        for (int column = saved.x1; column <= saved.x2 && i < saved.cells.size(); ++column) screen_.at(column, row) = saved.cells[i++];
    }
    saved.cells.clear();
    saved.cells.shrink_to_fit();
    restoreWindowState(saved.previous);
}

// ---- Message line ---------------------------------------------------------------------

void Ui::showMessage(std::string_view text) {
    // messageLineClear changes window, cursor and attribute; saving them lets a message appear in
    // the middle of other output.
    WindowState before = saveWindowState();
    messageLineClear();
    // The colour codes take no column, so they are left out of the count. The cast matters because
    // Greek CP737 bytes can be negative as plain char.
    int visible = static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 10; }));
    // 20 visible characters start at 40 - 10 = 30; a text too long to centre starts at column 1.
    int column = std::max(1, 40 - visible / 2);
    std::uint8_t attr = colours_.normal;
    for (char ch : text) {
        switch (ch) {
            // Code 0 toggles blinking, so a pair encloses the blinking part. Codes 1 and 2 replace
            // the whole attribute.
            case 0: attr ^= kBlinkBit; break;
            case 1: attr = colours_.header; break;
            case 2: attr = colours_.normal; break;
            default: putCell(column++, kRows, ch, attr);  // cut at column 80
        }
    }
    restoreWindowState(before);
}

namespace {

// A piece of a help line in the header colour.
std::string keyPiece(std::string_view text) { return "\x01" + std::string(text) + "\x02"; }
// These glyph codes, like the arrows below, are above 10, so showMessage counts and draws them.
std::string enterSymbol() { return "\x11" + "─┘"_cp; }
std::string arrowSymbols() { return "\x18 \x19 \x1B \x1A"; }
std::string threeDigits(int n) { return align(std::to_string(n), 3, 'R'); }

}  // namespace

void Ui::helpChooseService(int serviceCount, bool escDeletes) {
    // Both Esc labels are 14 characters long, so the line's centring does not depend on
    // escDeletes.
    showMessage("Απο  "_cp + keyPiece("1") + "   μέχρι  "_cp + keyPiece(threeDigits(serviceCount)) + "       " +
                keyPiece("Esc") + (escDeletes ? " = Διαγραφή   "_cp : std::string("  Menu        ")) +
                keyPiece(enterSymbol()) + "  Κατάλογος"_cp + " υπηρεσιών"_cp);
}

void Ui::helpChooseSlot() {
    showMessage(" " + keyPiece("Esc") + " Εξοδος    "_cp + keyPiece(enterSymbol()) + " Κατάσταση          "_cp +
                keyPiece("+ / -") + "  Επόμ. / Προηγ. "_cp + " εκπαιδευτικός"_cp);
}

void Ui::helpChooseCard(int cardCount) {
    showMessage("Απο "_cp + keyPiece("1") + " μέχρι "_cp + keyPiece(threeDigits(cardCount)) + "  " + keyPiece("Esc") +
                " Εξοδος   "_cp + keyPiece(enterSymbol()) + " Ονομ/νυμο   "_cp + keyPiece(" + ") + " Επόμενος  "_cp +
                keyPiece(" - ") + " Προηγούμενος"_cp);
}

void Ui::helpForm() {
    showMessage(keyPiece(enterSymbol() + " " + arrowSymbols()) + "   " + keyPiece(" F10 / End ") + " = Τέλος  "_cp +
                keyPiece("ins") + "= Διόρθωση  "_cp + keyPiece("Esc") + " = Εξοδος"_cp);
}

// enterTakes goes in unconverted, so it must already be CP737.
void Ui::helpEnterOrMenu(std::string_view enterTakes) {
    showMessage(keyPiece("Esc") + "  Menu        " + keyPiece(enterSymbol()) + "  " + std::string(enterTakes));
}

void Ui::helpYesNo() { showMessage(keyPiece("Ν"_cp) + " = Ναι   "_cp + keyPiece("Ο"_cp) + " = Οχι"_cp); }

namespace {

// Where a text longer than its row breaks: after the last ", " that fits
// (the comma stays on the row), else at the row's end. Gives the length of
// the row and where the rest starts.
std::pair<std::size_t, std::size_t> rowBreak(std::string_view text, std::size_t width) {
    // The comma and its blank must both lie within the width. "AB, CD, EF" at width 7 breaks after
    // "AB,", because the blank after "CD," is the eighth character. Callers pass only texts longer
    // than width.
    const std::size_t comma = text.substr(0, width).rfind(", ");
    if (comma == std::string_view::npos) return {width, width};
    return {comma + 1, comma + 2};
}

}  // namespace

// Gives at least one row, an empty one for an empty text. width must be at least 1, or the loop
// would remove nothing and never end.
std::vector<std::string> rowsBrokenAfterCommas(std::string_view text, std::size_t width) {
    std::vector<std::string> rows;
    while (text.size() > width) {
        const auto [length, restFrom] = rowBreak(text, width);
        rows.emplace_back(text.substr(0, length));
        text.remove_prefix(restFrom);
    }
    rows.emplace_back(text);
    return rows;
}

namespace {

constexpr int kStatusRow = 24;
constexpr int kStatusColumn = 2;
// Columns 2 to 80, so 79 characters.
constexpr std::size_t kStatusWidth = kColumns - kStatusColumn + 1;

// The rows of a status message: one, or two when it is longer than the row,
// the first broken after its last ", " that fits.
std::vector<std::string> statusRows(std::string_view text) {
    if (text.size() <= kStatusWidth) return {std::string(text)};
    const auto [length, restFrom] = rowBreak(text, kStatusWidth);
    std::string rest(text.substr(restFrom));
    // There are at most two rows, 24 and 25, so what exceeds the second is cut.
    if (rest.size() > kStatusWidth) rest.resize(kStatusWidth);
    return {std::string(text.substr(0, length)), rest};
}

}  // namespace

namespace {

// True when the cells of the row from `from` show the text.
bool standsAt(const CellScreen& screen, std::string_view text, int from, int row) {
    // Checked first so that no cell off the screen is read. Only characters are compared, not
    // colours, and an empty text matches at any position in range.
    if (from < 1 || from + static_cast<int>(text.size()) - 1 > kColumns) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (screen.at(from + static_cast<int>(k), row).ch != static_cast<std::uint8_t>(text[k])) return false;
    return true;
}

}  // namespace

// With false, each row is blanked and rewritten; with true, a prompt written there since is
// respected. Cells are set directly, so window and cursor stay as they were.
void Ui::paintStatusRows(bool keepingWhatIsShown) {
    auto blankFrom = [&](int row, int from) {
        for (int column = from; column <= kColumns; ++column)
            if (screen_.at(column, row).ch != ' ') return false;
        return true;
    };
    for (std::size_t i = 0; i < pendingStatus_.size(); ++i) {
        const int row = kStatusRow + static_cast<int>(i);
        const std::string& text = pendingStatus_[i];
        int column = kStatusColumn;
        if (keepingWhatIsShown && standsAt(screen_, text, kStatusColumn, row)) continue;  // still there
        if (keepingWhatIsShown && !blankFrom(row, 1)) {
            // A prompt stands on the row: the message goes to its right end
            // when it fits there, else the prompt alone stays.
            column = kColumns - static_cast<int>(text.size());
            // A 20-character message would start at column 60, needing blanks from 59 on to keep a
            // gap after the prompt. A message already at the right end fails this test on its own
            // cells and so stays.
            if (column < kStatusColumn || !blankFrom(row, column - 1)) continue;
        } else {
            for (int x = 1; x <= kColumns; ++x) putCell(x, row, ' ', colours_.normal);
        }
        for (char ch : text) putCell(column++, row, ch, colours_.normal);
    }
}

void Ui::forgetStatus() {
    // The message goes where it still stands (at its column, or at the right
    // end of a row that holds a prompt); what has been written over it stays.
    for (std::size_t i = 0; i < pendingStatus_.size(); ++i) {
        const int row = kStatusRow + static_cast<int>(i);
        const std::string& text = pendingStatus_[i];
        for (int column : {kStatusColumn, kColumns - static_cast<int>(text.size())}) {
            // An empty text would match anywhere, so it is skipped.
            if (text.empty() || !standsAt(screen_, text, column, row)) continue;
            for (std::size_t k = 0; k < text.size(); ++k) putCell(column + static_cast<int>(k), row, ' ', colours_.normal);
            break;
        }
    }
    // Once the list is empty, paintStatusRows has nothing to bring back.
    pendingStatus_.clear();
}

void Ui::showStatus(std::string_view text) {
    // The rows stay in pendingStatus_ after painting, so they can be painted again until
    // forgetStatus drops them or another status replaces them.
    pendingStatus_ = statusRows(text);
    paintStatusRows(false);
}

void Ui::refuse(std::string_view reason) {
    beep();
    showStatus(reason);
}

void Ui::showRunProgress(std::string_view runTitle, bool writesRegistry, std::string_view serviceTitle) {
    std::string text = align(runTitle, 35, 'L');
    if (writesRegistry) {
        // Appended as a char, since a string literal holding only this code would add nothing. The
        // pair makes showMessage blink the word between them.
        text += '\0';
        text += align("Μητρώο"_cp, 6, 'C');
        text += '\0';
    }
    text += align("Γράφω το "_cp + std::string(serviceTitle) + "...", 37, 'R');
    showMessage(text);
}

// ---- Sound ------------------------------------------------------------------------------

void Ui::beep() { terminal_.beep(); }

void Ui::bell(int times) {
    for (int i = 0; i < times; ++i) terminal_.beep();
}

void Ui::errorTune() {
    // Seven rising tones, 300 to 2100 in steps of 300.
    for (int hertz = 300; hertz <= 2100; hertz += 300) terminal_.tone(hertz, 200);
    // Blanks columns 5 to 10 of screen row 24, whatever the current window.
    for (int column = 5; column < 11; ++column) putCell(column, 24, ' ', currentAttr_);
}

// The drawing methods change only screen_; this call hands the cells to the terminal.
void Ui::refresh() { terminal_.show(screen_); }

}  // namespace misthos
