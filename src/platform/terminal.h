// The character-cell screen and the terminal that shows it. The screen
// toolkit draws every window, menu and form into one CellScreen; a Terminal
// shows it (the curses one on a real terminal, the headless one for tests and
// scripted runs) and delivers the keys as key codes (platform/keys.h).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace misthos {

// One cell: a CP737 character and a DOS attribute (bits 0-3 foreground,
// 4-6 background, 7 blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
    friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Hidden, Normal, Large };

// The 80 x 25 screen with the cursor. Coordinates are absolute and 1-based,
// column first, as everywhere in the screen code.
struct CellScreen {
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    std::array<Cell, kColumns * kRows> cells{};
    int cursorColumn = 1;
    int cursorRow = 1;
    CursorShape cursorShape = CursorShape::Normal;

    Cell& at(int column, int row) { return cells[(row - 1) * kColumns + (column - 1)]; }
    const Cell& at(int column, int row) const { return cells[(row - 1) * kColumns + (column - 1)]; }
    // The characters of one row (1..25) as UTF-8, 80 glyphs (control codes
    // shown as their pictures), trailing blanks kept.
    std::string rowText(int row) const;
    // The 25 rows, each followed by '\n'.
    std::string text() const;
};

class Terminal {
public:
    virtual ~Terminal() = default;

    // Brings the terminal up to date with the screen: only what changed since
    // the last call is drawn; the cursor is placed and shaped.
    virtual void show(const CellScreen& screen) = 0;
    // Waits for a key and returns its code (platform/keys.h). Ctrl+C (and, on
    // the headless terminal, the end of the key script) ends the run as
    // Ctrl+Break: it throws ProgramStop(kExitCtrlBreak, false).
    virtual int readKey() = 0;
    // A key if one arrives within waitMs milliseconds, otherwise nullopt
    // (the printer wait polls with it). Ctrl+C ends the run as in readKey.
    virtual std::optional<int> pollKey(int waitMs) = 0;
    // The warning beep (500 Hz, 75 ms on the PC).
    virtual void beep() = 0;
    // A tone of the error tune; terminals without tones beep.
    virtual void tone(int hertz, int milliseconds) { beep(); }
    // True on a monochrome display: the screen colours then follow the
    // monochrome column.
    virtual bool isMonochrome() const { return false; }
    // Gives the terminal back (restores the tty); harmless when called twice.
    // The last screen shown (the closing message) stays visible above the
    // cursor. Later calls of show do nothing.
    virtual void end() {}
};

}  // namespace misthos
