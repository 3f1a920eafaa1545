// The terminal of interactive runs, on ncursesw: draws the cell screen with
// CP737 glyphs and DOS colours, delivers the keys as DOS key codes (typed
// Greek arrives as Unicode and is turned into CP737), needs at least 80 x 25
// cells, and gives the tty back on every way out.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/terminal.h"

namespace misthos {

// The terminal cannot be used (no UTF-8 locale, no usable TERM). The message
// is UTF-8, for stderr, without a program-name prefix; main prints it and
// ends with exit code 1.
struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CursesTerminal : public Terminal {
public:
    // Starts curses on stdin/stdout. Throws TerminalError when the locale is
    // not UTF-8 or the terminal cannot be started. Only one may exist.
    static std::unique_ptr<CursesTerminal> open();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void show(const CellScreen& screen) override;
    int readKey() override;
    std::optional<int> pollKey(int waitMs) override;
    void beep() override;
    void tone(int hertz, int milliseconds) override;
    bool isMonochrome() const override { return monochrome_; }
    void end() override;

private:
    CursesTerminal();
    void setUpColours();
    // One key within waitMs (-1: wait for ever), handling resizes, signals
    // and Ctrl+C; nullopt when none came.
    std::optional<int> nextKey(int waitMs);
    std::optional<int> translateKey(int status, unsigned ch);
    void handleResize();
    bool fits() const;
    void drawTooSmallNotice();
    void drawRow(int row);
    void drawAll();
    void placeCursor();
    void leaveLastScreenVisible();
    int colourPairOf(unsigned attr) const;
    unsigned attributesOf(unsigned attr) const;

    CellScreen wanted_;   // the screen last given to show
    CellScreen drawn_;    // what the terminal holds
    bool drawnValid_ = false;
    bool ended_ = false;
    bool monochrome_ = false;
    bool sixteenColours_ = false;
    bool tooSmall_ = false;
    int cursorState_ = -1;  // the curs_set / cursor style last set
};

}  // namespace misthos
