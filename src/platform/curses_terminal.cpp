/*
 * Runs the interactive screen and keyboard through ncursesw. show keeps a copy of the screen it is
 * given, redraws the rows that differ from what was last drawn, and then places the cursor;
 * readKey and pollKey both go through nextKey, which also handles window resizes and stop signals.
 * While the window is too small, screens are stored but not drawn and keys are dropped, until
 * handleResize repaints everything. File-level pointers to the live screen let the exit and
 * terminate handlers restore the tty when the destructor does not run. Once end has run, drawing
 * and sound do nothing and asking for a key stops the program.
 */
#include "platform/curses_terminal.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <langinfo.h>

#ifndef NCURSES_WIDECHAR
// Must be defined before the curses header is included, since it switches on the wide-character
// calls used below, such as get_wch and setcchar.
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include "platform/cp737.h"
#include "platform/failure.h"
#include "platform/keys.h"

namespace misthos {
namespace {

constexpr int kColumns = CellScreen::kColumns;
constexpr int kRows = CellScreen::kRows;

// DOS colour number -> curses colour: blue and red (and cyan and yellow)
// change places.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The one live terminal, for the terminate handler.
CursesTerminal* liveTerminal = nullptr;
std::terminate_handler previousTerminate = nullptr;
SCREEN* liveScreen = nullptr;

// A signal handler may write only a few kinds of object, and this type is one of them. nextKey
// polls it between waits.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

// Curses ends first, so that whatever the previous handler prints lands on a normal screen. A
// terminate handler must not return, hence the abort if the previous one is absent or comes back.
void endCursesOnTerminate() {
    if (liveScreen != nullptr && !isendwin()) endwin();
    if (previousTerminate) previousTerminate();
    std::abort();
}

// A run that ends through exit() still gives the tty back.
void endCursesAtExit() {
    if (liveScreen != nullptr && !isendwin()) endwin();
}

// Reads the codeset of the current locale, so setlocale must have run before. The name is
// upper-cased to let spellings such as "utf-8" and "utf8" pass.
bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr) return false;
    std::string name(codeset);
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "UTF-8" || name == "UTF8";
}

}  // namespace

// The locale is set before curses starts because ncursesw takes its character encoding from it.
// The constructor is private, which rules out make_unique.
std::unique_ptr<CursesTerminal> CursesTerminal::open() {
    if (liveTerminal != nullptr) throw TerminalError("the terminal is already open");
    std::setlocale(LC_ALL, "");
    if (!localeIsUtf8()) {
        throw TerminalError(
            "the terminal needs a UTF-8 locale (for example LANG=C.UTF-8); Greek text cannot be shown otherwise");
    }
    return std::unique_ptr<CursesTerminal>(new CursesTerminal());
}

CursesTerminal::CursesTerminal() {
    // newterm, unlike initscr, reports a terminal it cannot use instead of
    // ending the process.
    liveScreen = newterm(nullptr, stdout, stdin);
    // A throwing constructor gets no destructor call, so this check comes before any handler is
    // installed or liveTerminal is set.
    if (liveScreen == nullptr) {
        const char* term = std::getenv("TERM");
        throw TerminalError(std::string("cannot use the terminal type \"") + (term ? term : "") + "\"");
    }
    liveTerminal = this;
    previousTerminate = std::set_terminate(endCursesOnTerminate);
    static const bool atExitInstalled = std::atexit(endCursesAtExit) == 0;
    (void)atExitInstalled;
    // In raw mode Ctrl+C arrives as character 3 instead of raising SIGINT, and translateKey acts
    // on it. With nonl the Enter key stays 13, and keypad turns escape sequences into KEY_ codes.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // Milliseconds curses waits after an ESC byte to see whether a key sequence follows; a short
    // wait keeps the Esc key itself quick.
    set_escdelay(25);
    // Sequences some terminals send that the terminfo entry in use may lack.
    define_key("\033[Z", KEY_BTAB);
    define_key("\033[H", KEY_HOME);
    define_key("\033[1~", KEY_HOME);
    define_key("\033[F", KEY_END);
    define_key("\033[4~", KEY_END);
    setUpColours();
    // Only a flag in the handlers: the key loop looks at it.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    tooSmall_ = !fits();
    if (tooSmall_) drawTooSmallNotice();
}

// liveScreen is cleared after delscreen so that the exit and terminate handlers do not touch a
// freed screen.
CursesTerminal::~CursesTerminal() {
    end();
    if (liveScreen != nullptr) {
        delscreen(liveScreen);
        liveScreen = nullptr;
    }
    if (liveTerminal == this) liveTerminal = nullptr;
    std::set_terminate(previousTerminate);
}

// Runs once; the destructor calls it again without effect. The cursor is restored while curses is
// still active, and the last screen is printed after endwin, when plain output goes to the normal
// screen.
void CursesTerminal::end() {
    if (ended_) return;
    ended_ = true;
    // Give the terminal its own cursor style back.
    const char* reset = tigetstr(const_cast<char*>("Se"));
    if (reset != nullptr && reset != reinterpret_cast<char*>(-1)) putp(reset);
    curs_set(1);
    if (!isendwin()) endwin();
    leaveLastScreenVisible();
    std::fflush(stdout);
}

// Leaving the alternate screen takes the program's last screen away with it:
// the closing box of the exit handler would flash by unseen. Its rows above
// the cursor are written again as plain text, so the message stays above the
// shell prompt as it does on the PC.
void CursesTerminal::leaveLastScreenVisible() {
    // Nothing is copied when no screen was ever drawn or the size notice is showing. Without the
    // smcup capability there is no alternate screen, so the last screen has not vanished.
    if (!drawnValid_ || tooSmall_) return;
    const char* alternateScreen = tigetstr(const_cast<char*>("smcup"));
    if (alternateScreen == nullptr || alternateScreen == reinterpret_cast<char*>(-1)) return;
    std::string text;
    std::size_t kept = 0;  // the length of text up to the last row that is not blank
    for (int row = 1; row < wanted_.cursorRow; ++row) {
        std::string line = wanted_.rowText(row);
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
        // Blank rows between texts survive and trailing ones are cut: "ab" followed by two blank
        // rows gives "ab\n\n\n", of which the first 3 bytes are kept.
        if (!line.empty()) kept = text.size();
    }
    text.resize(kept);
    std::fputs(text.c_str(), stdout);
}

void CursesTerminal::setUpColours() {
    monochrome_ = !has_colors();
    if (monochrome_) return;
    start_color();
    // Sixteen foregrounds on eight backgrounds need pairs 1 to 128, and pair 0 is left alone, so
    // 129 must be available.
    sixteenColours_ = COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8;
    if (sixteenColours_) {
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                // The low three bits pick the hue and bright colours sit 8 higher: DOS 14 becomes
                // COLOR_YELLOW + 8.
                short foreground = static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
                init_pair(static_cast<short>(1 + fg + 16 * bg), foreground, kCursesColour[bg]);
            }
        }
    } else {
        // Pair 0 stays white on black; the combination it displaces (black on
        // black, index 0) takes pair 7.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 8; ++fg) {
                int index = fg + 8 * bg;
                if (index == 7 || index >= COLOR_PAIRS) continue;
                int pair = index == 0 ? 7 : index;
                init_pair(static_cast<short>(pair), kCursesColour[fg], kCursesColour[bg]);
            }
        }
    }
}

// Must number the pairs exactly as setUpColours does. Attribute 0x1E has foreground 14 and
// background 1: pair 1 + 14 + 16 = 31 with sixteen colours, or 6 + 8 = 14 with eight, where
// attributesOf adds bold for the brightness.
int CursesTerminal::colourPairOf(unsigned attr) const {
    if (monochrome_) return 0;
    unsigned fg = attr & 15;
    unsigned bg = (attr >> 4) & 7;
    if (sixteenColours_) return static_cast<int>(1 + fg + 16 * bg);
    int index = static_cast<int>((fg & 7) + 8 * bg);
    if (index == 7) return 0;
    if (index == 0) return 7;
    return index < COLOR_PAIRS ? index : 0;
}

// Bit 7 is blink, which is why the background has only three bits. Without colours, 0x70 shows as
// reverse, 0x0F as bold and 0x01 as underlined.
unsigned CursesTerminal::attributesOf(unsigned attr) const {
    unsigned result = 0;
    if (attr & 0x80) result |= A_BLINK;
    if (monochrome_) {
        unsigned fg = attr & 15;
        unsigned bg = (attr >> 4) & 7;
        if (bg != 0) result |= A_REVERSE;
        if (fg & 8) result |= A_BOLD;
        if (fg == 1 && bg == 0) result |= A_UNDERLINE;
    } else if (!sixteenColours_ && (attr & 8)) {
        result |= A_BOLD;
    }
    return result;
}

bool CursesTerminal::fits() const { return LINES >= kRows && COLS >= kColumns; }

void CursesTerminal::drawTooSmallNotice() {
    erase();
    char notice[160];
    std::snprintf(notice, sizeof notice, "Το παράθυρο είναι %dx%d: χρειάζεται τουλάχιστον %dx%d.", COLS, LINES,
                  kColumns, kRows);
    mvaddstr(0, 0, notice);
    mvaddstr(1, 0, "Μεγαλώστε το για να συνεχίσετε.");
    refresh();
}

// Takes a row counted from 1 and writes it into the curses window only; the terminal changes at
// the next doupdate. Control codes show as pictures, since cp737Glyph is used and not the text
// mapping.
void CursesTerminal::drawRow(int row) {
    cchar_t cells[kColumns];
    for (int column = 1; column <= kColumns; ++column) {
        const Cell& cell = wanted_.at(column, row);
        wchar_t glyph[2] = {static_cast<wchar_t>(cp737Glyph(cell.ch)), L'\0'};
        int pair = colourPairOf(cell.attr);
        setcchar(&cells[column - 1], glyph, static_cast<attr_t>(attributesOf(cell.attr)), static_cast<short>(pair),
                 nullptr);
    }
    // Writing the row as one piece does not move the cursor, so the bottom
    // right cell draws too.
    mvwadd_wchnstr(stdscr, row - 1, 0, cells, kColumns);
}

void CursesTerminal::drawAll() {
    for (int row = 1; row <= kRows; ++row) drawRow(row);
    drawn_ = wanted_;
    drawnValid_ = true;
}

void CursesTerminal::placeCursor() {
    // The shape is sent only when it changes. The value -1 matches no shape sent so far, so the
    // first call sends one.
    int state = static_cast<int>(wanted_.cursorShape);
    if (state != cursorState_) {
        cursorState_ = state;
        const char* style = tigetstr(const_cast<char*>("Ss"));
        bool hasStyle = style != nullptr && style != reinterpret_cast<char*>(-1);
        switch (wanted_.cursorShape) {
            case CursorShape::Hidden: curs_set(0); break;
            case CursorShape::Normal:
                curs_set(1);
                if (hasStyle) putp(tparm(style, 3));  // blinking underline, as the PC's
                break;
            case CursorShape::Large:
                curs_set(hasStyle ? 1 : 2);
                if (hasStyle) putp(tparm(style, 1));  // blinking block
                break;
        }
    }
    move(wanted_.cursorRow - 1, wanted_.cursorColumn - 1);
}

// The screen is stored even when it cannot be drawn, because handleResize paints from wanted_ once
// the window is large enough.
void CursesTerminal::show(const CellScreen& screen) {
    if (ended_) return;
    wanted_ = screen;
    if (tooSmall_) return;
    if (!drawnValid_) {
        drawAll();
    } else {
        for (int row = 1; row <= kRows; ++row) {
            // Rows count from 1 and cells from 0: with 80 columns, row 3 is cells 160 to 239. Each
            // redrawn row is copied into drawn_ to keep the next comparison true.
            auto first = drawn_.cells.begin() + (row - 1) * kColumns;
            if (!std::equal(first, first + kColumns, wanted_.cells.begin() + (row - 1) * kColumns)) {
                drawRow(row);
                std::copy(wanted_.cells.begin() + (row - 1) * kColumns, wanted_.cells.begin() + row * kColumns, first);
            }
        }
    }
    placeCursor();
    wnoutrefresh(stdscr);
    doupdate();
    std::fflush(stdout);
}

// After a resize the terminal's contents cannot be relied on, so clearok forces a full repaint,
// all rows are drawn without comparing, and the cursor style is sent again.
void CursesTerminal::handleResize() {
    bool small = !fits();
    if (small) {
        tooSmall_ = true;
        drawTooSmallNotice();
        return;
    }
    tooSmall_ = false;
    erase();
    clearok(stdscr, TRUE);
    drawAll();
    cursorState_ = -1;
    placeCursor();
    wnoutrefresh(stdscr);
    doupdate();
}

// status tells the two meanings of ch apart: a KEY_ code when it is KEY_CODE_YES, otherwise a
// Unicode character. An empty result means the key is ignored and nextKey goes on waiting.
std::optional<int> CursesTerminal::translateKey(int status, unsigned ch) {
    if (status == KEY_CODE_YES) {
        switch (ch) {
            case KEY_HOME:
            case KEY_A1: return key::Home;
            case KEY_END:
            case KEY_C1: return key::End;
            case KEY_PPAGE:
            case KEY_A3: return key::PgUp;
            case KEY_NPAGE:
            case KEY_C3: return key::PgDn;
            case KEY_UP: return key::Up;
            case KEY_DOWN: return key::Down;
            case KEY_LEFT: return key::Left;
            case KEY_RIGHT: return key::Right;
            case KEY_IC: return key::Ins;
            case KEY_DC: return key::Del;
            case KEY_BTAB: return key::ShiftTab;
            case KEY_ENTER: return key::Enter;
            case KEY_BACKSPACE: return key::Backspace;
            default:
                // The function keys are consecutive codes, so KEY_F(3) - KEY_F(1) + 1 gives 3.
                // Those above F10 are ignored.
                if (ch >= static_cast<unsigned>(KEY_F(1)) && ch <= static_cast<unsigned>(KEY_F(10)))
                    return key::function(static_cast<int>(ch - KEY_F(1)) + 1);
                return std::nullopt;
        }
    }
    switch (ch) {
        case 3: throw ProgramStop(kExitCtrlBreak, false);  // Ctrl+C: the Ctrl+Break ending
        case 10:
        case 13: return key::Enter;
        case 127:
        case 8: return key::Backspace;
        default: break;
    }
    int code = unicodeToCp737(static_cast<char32_t>(ch));
    if (code < 0) {
        ::beep();  // a character the code page lacks cannot be typed
        return std::nullopt;
    }
    return code;
}

// Waits in slices of 100 ms so that a stop signal is noticed soon even when no key comes. The time
// is counted in whole slices: a waitMs of 250 gives up after three, and 0 still waits one.
std::optional<int> CursesTerminal::nextKey(int waitMs) {
    if (ended_) throw ProgramStop(kExitCtrlBreak, false);
    int waited = 0;
    for (;;) {
        if (stopSignal != 0) throw ProgramStop(kExitCtrlBreak, false);
        timeout(100);
        wint_t ch = 0;
        int status = get_wch(&ch);
        if (status == ERR) {
            // Only empty slices count towards the limit; ignored keys and resizes neither add to
            // it nor reset it.
            waited += 100;
            if (waitMs >= 0 && waited >= waitMs) return std::nullopt;
            continue;
        }
        if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
            handleResize();
            continue;
        }
        auto key = translateKey(status, static_cast<unsigned>(ch));
        // While the window is too small the keys wait for the resize.
        if (!key || tooSmall_) continue;
        return key;
    }
}

// With -1 nextKey either returns a key or throws ProgramStop, so the result is never empty here.
int CursesTerminal::readKey() { return *nextKey(-1); }

// A negative wait is raised to 0, because nextKey would take it as waiting for ever.
std::optional<int> CursesTerminal::pollKey(int waitMs) { return nextKey(std::max(waitMs, 0)); }

void CursesTerminal::beep() {
    if (!ended_) ::beep();
}

// The terminal bell has no pitch, so the frequency is ignored. Output is flushed before the pause,
// which keeps the length of the tone.
void CursesTerminal::tone(int, int milliseconds) {
    if (ended_) return;
    ::beep();
    std::fflush(stdout);
    napms(milliseconds);
}

}  // namespace misthos
