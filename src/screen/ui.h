// The screen toolkit: one Ui per run owns the cell screen, the terminal that
// shows it, the colours of the video mode, the current window and the
// escapePressed flag, and gives every screen its windows, frames, boxes,
// message line, cursor shapes, sounds, choice menus, yes/no questions, key
// reading and the line editor with the typed inputs.
//
// Coordinates are 1-based, column first. Window-relative ones count from the
// top-left cell of the current window; "absolute" ones from the top-left cell
// of the screen. Every text is CP737.
//
// Drawing only changes the cell screen; the terminal is brought up to date
// whenever a key is read (readKey, pollKey) or on refresh().
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal.h"
#include "screen/char_sets.h"
#include "util/dates.h"

namespace misthos {

// The colours of the screen roles, chosen once by the video mode.
struct ScreenColours {
    std::uint8_t normal = 27;     // text and frames: light cyan on blue
    std::uint8_t header = 48;     // title line, highlight bars, message-line keys: black on cyan
    std::uint8_t emphasis = 30;   // window titles, the service name, form titles: yellow on blue
    std::uint8_t strong = 31;     // headings inside the cards: white on blue
    std::uint8_t warning = 207;   // message boxes of kinds 2 and 3: blinking white on red
    std::uint8_t atStart = 7;     // the attribute in force when the program started

    static ScreenColours colour();
    static ScreenColours monochrome();
};

inline constexpr std::uint8_t kBlinkBit = 0x80;

enum class FrameStyle { Single, Double };

// The current window, the cursor and the current colour.
struct WindowState {
    int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // absolute corners
    int cursorColumn = 1, cursorRow = 1;   // absolute
    std::uint8_t attr = 27;
};

// The screen under a saved window, kept by the caller until it closes it.
struct SavedWindow {
    WindowState previous;
    int x1 = 1, y1 = 1, x2 = 1, y2 = 1;  // the rectangle saved (absolute)
    std::vector<Cell> cells;
};

// One highlight-bar choice over items already written on the screen.
struct ChoiceLayout {
    int originColumn = 1;  // absolute cell of item 1
    int originRow = 1;
    int barWidth = 1;      // cells the highlight covers on each row
    int barHeight = 1;     // rows the highlight covers
    int columns = 1;       // items per row of the grid (1 for vertical menus)
    int itemCount = 1;
    std::string endKeys = "\r\x1b";  // characters (upper-cased) that end the choice
    // The key help a status message has covered: drawn again when the
    // message is erased at the next key.
    std::function<void()> restoreKeyHelp;
};

// One line editor, made by the typed inputs (and by the form fields).
struct FieldEditor {
    int maxLength = 1;         // 1..80
    bool wasEmpty = false;     // set on Enter: the text was empty
    CharSet allowedChars;
    char fillChar = ' ';       // written after the text when a character is deleted
    int lastKey = 0;           // the last key read
    std::string text;          // the text; the editor starts from it
};

class Ui {
public:
    // Colours by the terminal's video mode; the whole screen is the window.
    explicit Ui(Terminal& terminal);

    Terminal& terminal() { return terminal_; }
    CellScreen& screen() { return screen_; }
    const CellScreen& screen() const { return screen_; }
    const ScreenColours& colours() const { return colours_; }

    // Set by every menu, prompt and field editor when the operator presses
    // Esc; the caller that acts on it clears it. Esc means back one level.
    bool escapePressed = false;

    // ---- Windows and colour --------------------------------------------------
    // The rectangle becomes the current window (clipped to the screen); the
    // cursor goes to its top-left cell; currentAttr := attr.
    void setWindow(int x1, int y1, int x2, int y2, std::uint8_t attr);
    void fullScreenWindow();            // rows 1..25
    void workWindow();                  // rows 2..24
    void lowerWindow();                 // rows 2..25
    void statusLineWindow(int column);  // row 24, cleared, cursor at the column
    void statusLineClear();             // row 24, cleared
    void messageLineClear();            // row 25, cleared
    void belowMenuWindow();             // rows 6..25 in the current colour, cleared
    void useNormalColour() { currentAttr_ = colours_.normal; }
    std::uint8_t currentAttr() const { return currentAttr_; }
    void setCurrentAttr(std::uint8_t attr) { currentAttr_ = attr; }
    WindowState saveWindowState() const;
    void restoreWindowState(const WindowState& state);
    int windowWidth() const { return x2_ - x1_ + 1; }
    int windowHeight() const { return y2_ - y1_ + 1; }
    // True when the cursor row is at or below the last row of the window.
    bool cursorOnLastRow() const;

    // ---- Cursor output (moves the cursor, wraps, scrolls the window) -----------
    // Window-relative; a position outside the window is ignored.
    void gotoXY(int x, int y);
    int whereX() const { return screen_.cursorColumn - x1_ + 1; }
    int whereY() const { return screen_.cursorRow - y1_ + 1; }
    // Writes at the cursor in currentAttr: at the right edge it goes on at
    // the next row, below the last row the window scrolls up. Character 13
    // returns to column 1, 10 goes down a row, 7 sounds the bell, 8 steps back.
    void write(std::string_view text);
    void writeLine(std::string_view text = {});
    // Blanks the window in currentAttr, cursor to (1, 1).
    void clearWindow();
    // Blanks from the cursor to the right edge of the window.
    void clearToEndOfLine();
    // Removes the cursor's row of the window (the rows below move up, a blank
    // row comes in at the bottom) / inserts a blank row there. A list scrolls
    // by one line with gotoXY(1, 1) and deleteLine() or insertLine().
    void deleteLine();
    void insertLine();

    // ---- Direct writes (cursor stays, clipped to the window) --------------------
    // Nothing when (x, y) lies outside the window; cut at its right edge.
    void writeAt(int x, int y, std::string_view text, std::uint8_t attr);
    void writeAtCurrent(int x, int y, std::string_view text) { writeAt(x, y, text, currentAttr_); }
    // The text at the cursor with the blink bit of currentAttr set.
    void writeBlinking(std::string_view text);
    void fillAt(int x, int y, int count, char ch, std::uint8_t attr);
    // Only the attributes of count cells from absolute (x, y), one row.
    void setAttributes(int x, int y, int count, std::uint8_t attr);

    // ---- Frames and boxes --------------------------------------------------------
    // Frame on the border cells of the window, the title (cut to 63 and to the
    // width - 2) centred in the top border; then the window shrinks by one
    // cell on each side (cursor to its top-left).
    void drawFrame(std::string_view title, FrameStyle style, std::uint8_t titleAttr, std::uint8_t frameAttr);
    void undoFrameShrink();
    // A frame with corners at the absolute cells, in currentAttr; window,
    // cursor and colour unchanged.
    void drawBox(int x1, int y1, int x2, int y2, FrameStyle style);
    // Pull-down at (x, y) of w x h: frame (x-1, y-1)-(x+w+1, y+h), normal
    // colour, cleared; the window is then columns x..x+w, rows y..y+h-1.
    void openPullDown(int x, int y, int w, int h, FrameStyle style);
    // Frames (x1, y1)-(x2, y2) from outside and clears it; it stays the
    // window. Kind 0 normal/single, 1 normal/double, 2 warning/single,
    // 3 warning/double (the frame is always in the normal colour).
    void openMessageBox(int x1, int y1, int x2, int y2, int kind);
    // Saves the cells of (x, y)-(x+w+1, y+h+1) and the window state, clears
    // the rectangle and frames it with the title (emphasis colour); the
    // inside is the window.
    SavedWindow openSavedWindow(int x, int y, int w, int h, FrameStyle style, std::string_view title);
    // Puts the saved cells back and restores the window, cursor and colour.
    void closeSavedWindow(SavedWindow& saved);

    // ---- Message line, cursor and sound ------------------------------------------
    // Row 25, cleared, the text centred on its characters above code 10;
    // code 1 switches to the header colour, 2 to the normal colour, 0 flips
    // the blink bit. The window state is kept.
    void showMessage(std::string_view text);
    // The keys of the service choice; `escDeletes` where Esc there deletes
    // the card being transferred ("Esc = Διαγραφή") instead of going back.
    void helpChooseService(int serviceCount, bool escDeletes = false);
    void helpChooseSlot();
    void helpChooseCard(int cardCount);
    void helpForm();
    // The keys of a typed entry: Esc back to the menu, Enter takes what is
    // typed (`enterTakes` says what).
    void helpEnterOrMenu(std::string_view enterTakes);
    // "Ν = Ναι   Ο = Οχι", the keys of a yes/no question that has no Esc.
    void helpYesNo();
    // A short message on the status line (row 24 from column 2); a text
    // longer than the row goes on over the message line, broken after a
    // ", ". It is shown at the next key wait even when a redraw has blanked
    // its rows meanwhile (the menus redraw on the way back); when a prompt
    // has been written on its row since, it stands at the row's right end if
    // it fits there beside the prompt. Once a key has been read it is
    // forgotten and erased where it still stands: a message lasts until the
    // next key or the next message.
    void showStatus(std::string_view text);
    // True while a status message waits to be seen (until the next key).
    bool statusPending() const { return !pendingStatus_.empty(); }
    // A refused entry: the warning beep and the reason on the status line.
    void refuse(std::string_view reason);
    // The progress line of a payroll run: title in 35 columns, "Μητρώο"
    // blinking when the run writes the registry, "Γράφω το <service>..." in 37.
    void showRunProgress(std::string_view runTitle, bool writesRegistry, std::string_view serviceTitle);
    void hideCursor() { screen_.cursorShape = CursorShape::Hidden; }
    void normalCursor() { screen_.cursorShape = CursorShape::Normal; }
    void largeCursor() { screen_.cursorShape = CursorShape::Large; }
    // The warning beep (500 Hz, 75 ms).
    void beep();
    // The bell (character 7), `times` times.
    void bell(int times = 1);
    // The error tune of rejected amounts: seven tones 300..2100 Hz, then six
    // blanks at column 5 of row 24.
    void errorTune();
    // Draws the screen on the terminal now (before long work without keys).
    void refresh();

    // ---- Keys, choices, questions ---------------------------------------------------
    // Shows the screen, waits for a key: its code (platform/keys.h).
    int readKey();
    // Shows the screen; a key if one comes within waitMs, else -1.
    int pollKey(int waitMs);
    // Moves the highlight over the items until an end key; returns it and
    // keeps the highlighted item in selection (also on Esc, which sets
    // escapePressed). A negative selection -k highlights item k, stores k and
    // returns 0 at once.
    int choose(const ChoiceLayout& layout, int& selection);
    // choose over the rows of the current window (after openPullDown).
    int choosePullDown(int barWidth, int& selection);
    // choose on a main bar: origin (4, 3), two rows high, itemCount columns.
    int chooseOnBar(int barWidth, int itemCount, int& selection);
    // Waits for N n Ν ν (true) or O o Ο ο (false), other keys ignored; then
    // deletes the cursor's row of the window (the question).
    bool askYesNo();
    // "ναι" or "οχι".
    static std::string yesNoText(bool flag);
    // "Πάτα ένα πλήκτρο ..." on the message line, one key (Esc sets
    // escapePressed), cursor hidden meanwhile; the line is cleared after it.
    void pressAnyKey();

    // ---- Line editor and typed inputs ---------------------------------------------
    // Edits editor.text at the cursor (insert mode, arrows, Backspace, Del)
    // until Enter (text kept, wasEmpty set) or Esc (escapePressed, text as it
    // was). Refused characters and keys beep. The cursor ends after the text.
    void editField(FieldEditor& editor);
    // A plain line input longer than its row (editor.maxLength up to 255):
    // the text scrolls within `width` cells from the cursor so that the
    // cursor stays in view; Home and End go to the first and last character.
    // Otherwise as editField. Afterwards the start of the text is shown.
    void editScrollingLine(FieldEditor& editor, int width);
    // The inputs start from an empty text at the cursor. lastEntryWasEmpty()
    // tells an empty Enter from a typed 0.
    std::string inputGreekText(int maxLength);
    std::string inputText(int maxLength);
    std::string inputPath(int maxLength);
    // The number typed; 0 for an empty text or one that is not a number
    // (or outside 0..65535 / -32768..32767).
    std::uint16_t inputWord(int maxLength);
    std::int16_t inputInteger(int maxLength);
    // Asks until a whole number in low..high (stored into value) or a lone
    // "+", "-" or "." (returned as the command); ' ' when a number was given
    // or the entry was empty or cancelled. A refused number is erased with
    // the bell, and "(από low έως high)" is written beside the field.
    char inputBoundedNumber(int maxLength, int& value, int low, int high);
    // At most 8 characters ("dd/mm/yy"), or 10 ("dd/mm/yyyy") where the
    // screen shows four-digit years; the date is completed with the current
    // year and checked in the 30-day calendar. A valid date is stored into
    // `date` and true returned; an invalid, empty or cancelled entry leaves
    // `date` as it was and gives false (an invalid one is refused on the
    // status line).
    bool inputDate(Date& date, bool fourDigitYear = false);
    // The same for a real calendar date of up to 10 characters (bank debit
    // dates, the overtime period): 31/04 or 30/02 is refused with a message
    // naming it, not turned into day 30; a typed year is taken whole.
    bool inputCalendarDate(Date& date);
    // An amount, with "," or "." as the decimal point: "12." is 12, ".5" is
    // 0.5, "12,5" is 12.5, empty is 0 (and so is Esc). A text that is no
    // number is refused on the status line, erased and asked again.
    double inputReal(int maxLength);
    // As inputReal, but an empty entry gives the default.
    double inputRealOrDefault(int maxLength, double defaultValue);
    bool lastEntryWasEmpty() const { return lastEntryWasEmpty_; }

private:
    bool insideWindow(int column, int row) const;  // absolute
    void putCell(int column, int row, char ch, std::uint8_t attr);  // absolute, clipped to the screen
    void putText(int column, int row, std::string_view text, std::uint8_t attr);  // absolute, clipped to the window
    void scrollWindowUp(int fromRow);
    void scrollWindowDown(int fromRow);
    void newLine();
    void highlightItem(const ChoiceLayout& layout, int item, std::uint8_t attr);
    std::string runTextInput(int maxLength, const CharSet& chars);
    // The typed real of inputReal; nullopt when the entry was empty or cancelled.
    std::optional<double> runRealInput(int maxLength);
    void paintStatusRows(bool keepingWhatIsShown);
    void forgetStatus();

    Terminal& terminal_;
    CellScreen screen_;
    ScreenColours colours_;
    int x1_ = 1, y1_ = 1, x2_ = CellScreen::kColumns, y2_ = CellScreen::kRows;
    std::uint8_t currentAttr_ = 27;
    bool lastEntryWasEmpty_ = false;
    std::vector<std::string> pendingStatus_;  // the status message's rows until the next key
};

// ---- Conversions of the typed inputs (pure, for the form fields too) ----------
// A whole number with an optional sign; nullopt-like false when not one.
bool parseWholeNumber(std::string_view text, long& value);
// The amount of a typed real text by the rules of inputReal: "," is the
// decimal point as "." is (Greek clerks type a comma), a text ending in it
// gets "0" appended, one beginning with it (after a sign) gets "0" in front,
// empty is 0; returns false (value 0) when it is not a number.
bool parseTypedReal(std::string_view text, double& value);
// A text in rows of at most `width`, each broken after its last ", " that
// fits (a list of file names keeps every name whole), else at the width.
std::vector<std::string> rowsBrokenAfterCommas(std::string_view text, std::size_t width);
// The refusal of a typed calendar date: the date named when only its day is
// missing from the month, otherwise "Λάθος ημερομηνία".
std::string typedDateRefusal(TypedDate result, Date typed);

}  // namespace misthos
