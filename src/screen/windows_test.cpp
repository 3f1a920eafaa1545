/*
 * Drives the toolkit through a scripted terminal and checks the resulting cells, colours, cursor
 * and sound counts. Most tests set a window, draw, then read the screen back by column, row and
 * length; those reads use screen coordinates, while the drawing calls mostly use window ones. Each
 * test builds its own Ui, so no screen state carries over, but within a test the steps build on
 * each other and their order matters. Expected texts are UTF-8, whereas text passed in is first
 * converted to the one-byte code page.
 */
#include <gtest/gtest.h>

#include "screen/test_support.h"

namespace misthos {
namespace {

using testing::ScriptedUi;

// Needed because a line-drawing character is several bytes in UTF-8, so std::string(n, ch) cannot
// build the edge.
std::string repeat(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(Windows, WriteAtIsClippedToTheWindow) {
    ScriptedUi s;
    Ui& ui = s.ui;
    // Covers columns 11 to 20 and rows 6 to 8, so each stray write below would land on a cell next
    // to it.
    ui.setWindow(11, 6, 20, 8, 27);  // 10 wide, 3 high
    ui.writeAt(11, 1, "x", 30);      // beyond the width
    ui.writeAt(1, 4, "y", 30);       // below the window
    ui.writeAt(0, 1, "z", 30);
    // Starts at screen column 18, leaving room for 18, 19 and 20: "abc" is kept.
    ui.writeAt(8, 2, "abcdef", 30);  // cut at the right edge
    ui.writeAt(1, 1, "", 30);
    EXPECT_EQ(s.text(21, 6, 1), " ");
    EXPECT_EQ(s.text(11, 9, 1), " ");
    EXPECT_EQ(s.text(10, 6, 1), " ");
    EXPECT_EQ(s.text(18, 7, 4), "abc ");
    EXPECT_EQ(s.attr(18, 7), 30);
    // 7 is the attribute cells have before anything is drawn on them.
    EXPECT_EQ(s.attr(21, 7), 7);  // outside: untouched
    EXPECT_EQ(ui.screen().cursorColumn, 11);  // direct writes leave the cursor
    EXPECT_EQ(ui.screen().cursorRow, 6);
}

TEST(Windows, CursorOutputWrapsAndScrolls) {
    ScriptedUi s;
    Ui& ui = s.ui;
    ui.setWindow(5, 5, 7, 6, 27);  // 3 x 2
    // "abc" fills row 5 and "def" row 6; the wrap after "f" scrolls "def" up to row 5, and "gh"
    // follows on row 6 with the cursor in the third column.
    ui.write("abcdefgh");
    EXPECT_EQ(s.text(5, 5, 3), "def");
    EXPECT_EQ(s.text(5, 6, 3), "gh ");
    EXPECT_EQ(ui.whereX(), 3);
    EXPECT_EQ(ui.whereY(), 2);
    EXPECT_TRUE(ui.cursorOnLastRow());
    ui.gotoXY(1, 1);
    // The cursor is on the first row, so the second moves up and a blank one appears below;
    // insertLine then pushes it down again.
    ui.deleteLine();
    EXPECT_EQ(s.text(5, 5, 3), "gh ");
    EXPECT_EQ(s.text(5, 6, 3), "   ");
    ui.insertLine();
    EXPECT_EQ(s.text(5, 5, 3), "   ");
    EXPECT_EQ(s.text(5, 6, 3), "gh ");
    ui.gotoXY(4, 1);  // outside: ignored
    EXPECT_EQ(ui.whereX(), 1);
    // From row 1 the line end moves to row 2 without scrolling, so the cursor is back in the first
    // column.
    ui.writeLine("q");
    EXPECT_EQ(ui.whereY(), 2);
    EXPECT_EQ(ui.whereX(), 1);
}

TEST(Windows, PresetWindows) {
    ScriptedUi s;
    Ui& ui = s.ui;
    ui.fullScreenWindow();
    // One short of 80 x 25: filling the last cell would scroll the screen. Rows 24 and 25 now hold
    // text, so clearing them can be seen.
    ui.write(std::string(1999, 'x'));
    ui.statusLineWindow(21);
    EXPECT_EQ(ui.windowHeight(), 1);
    EXPECT_EQ(ui.whereX(), 21);
    EXPECT_EQ(s.text(1, 24, 80), std::string(80, ' '));
    EXPECT_EQ(s.attr(1, 24), ui.colours().normal);
    EXPECT_EQ(s.text(1, 25, 1), "x");
    ui.messageLineClear();
    EXPECT_EQ(s.text(1, 25, 80), std::string(80, ' '));
    // A colour other than normal shows that belowMenuWindow keeps the current one; workWindow and
    // lowerWindow must bring normal back.
    ui.setCurrentAttr(31);
    ui.belowMenuWindow();
    EXPECT_EQ(ui.windowHeight(), 20);
    EXPECT_EQ(s.attr(80, 6), 31);
    EXPECT_EQ(s.text(1, 5, 1), "x");
    ui.workWindow();
    EXPECT_EQ(ui.windowHeight(), 23);
    ui.lowerWindow();
    EXPECT_EQ(ui.windowHeight(), 24);
    EXPECT_EQ(ui.currentAttr(), ui.colours().normal);
}

TEST(Frames, TitleCentredOrCutAndWindowShrinks) {
    ScriptedUi s;
    Ui& ui = s.ui;
    ui.setWindow(11, 3, 30, 7, 27);  // 20 x 5
    ui.drawFrame("ABCD", FrameStyle::Double, 30, 27);
    EXPECT_EQ(s.text(11, 3, 20), "╔═══════ABCD═══════╗");  // column (20 - 4) div 2 + 1 = 9
    EXPECT_EQ(s.attr(19, 3), 30);
    EXPECT_EQ(s.attr(18, 3), 27);
    EXPECT_EQ(s.text(11, 5, 20), "║                  ║");
    EXPECT_EQ(s.text(11, 7, 20), "╚══════════════════╝");
    EXPECT_EQ(ui.windowWidth(), 18);
    EXPECT_EQ(ui.windowHeight(), 3);
    EXPECT_EQ(ui.screen().cursorColumn, 12);
    ui.undoFrameShrink();
    EXPECT_EQ(ui.windowWidth(), 20);

    ui.setWindow(1, 10, 10, 12, 27);
    ui.drawFrame("a title longer than the frame", FrameStyle::Single, 30, 27);
    // Ten columns leave eight for the title, whose eighth character is a blank.
    EXPECT_EQ(s.text(1, 10, 10), "┌a title ┐");
    ui.setWindow(1, 14, 10, 16, 27);
    ui.drawFrame("", FrameStyle::Single, 30, 27);
    // An empty title leaves the top edge unbroken.
    EXPECT_EQ(s.text(1, 14, 10), "┌────────┐");
}

TEST(Frames, BoxPullDownAndMessageBox) {
    ScriptedUi s;
    Ui& ui = s.ui;
    const auto& colours = ui.colours();
    ui.workWindow();
    // drawBox takes no colour argument, so a value different from normal proves it uses the
    // current one.
    ui.setCurrentAttr(31);
    ui.drawBox(3, 4, 6, 6, FrameStyle::Single);
    EXPECT_EQ(s.text(3, 4, 4), "┌──┐");
    EXPECT_EQ(s.text(3, 6, 4), "└──┘");
    EXPECT_EQ(s.attr(3, 4), 31);
    EXPECT_EQ(ui.windowHeight(), 23);  // window, cursor and colour kept
    EXPECT_EQ(ui.currentAttr(), 31);

    // Payroll end-of-work pull-down: x 68, y 6, w 10, h 2.
    ui.openPullDown(68, 6, 10, 2, FrameStyle::Double);
    // The frame starts one cell before x and y and spans columns 67 to 79, 13 cells.
    EXPECT_EQ(s.text(67, 5, 13), "╔═══════════╗");
    EXPECT_EQ(s.text(67, 8, 13), "╚═══════════╝");
    EXPECT_EQ(ui.windowWidth(), 11);  // columns 68..78
    EXPECT_EQ(ui.windowHeight(), 2);  // rows 6..7
    EXPECT_EQ(ui.screen().cursorColumn, 68);
    EXPECT_EQ(ui.currentAttr(), colours.normal);

    // The inside is columns 24 to 55 on the single row 20, so the frame runs from 23 to 56. Kind 2
    // means single frame, warning colour.
    ui.openMessageBox(24, 20, 55, 20, 2);
    EXPECT_EQ(s.text(23, 19, 34), "┌" + repeat("─", 32) + "┐");
    EXPECT_EQ(s.text(23, 21, 34), "└" + repeat("─", 32) + "┘");
    EXPECT_EQ(s.attr(23, 19), colours.normal);  // frame in the normal colour
    EXPECT_EQ(s.attr(24, 20), colours.warning);  // inside in the warning colour
    EXPECT_EQ(ui.currentAttr(), colours.warning);
    EXPECT_EQ(ui.windowWidth(), 32);
    // Kind 3 adds the double frame.
    ui.openMessageBox(10, 10, 12, 10, 3);
    EXPECT_EQ(s.text(9, 9, 5), "╔═══╗");
}

TEST(Frames, SavedWindowRestoresEverything) {
    ScriptedUi s;
    Ui& ui = s.ui;
    ui.fullScreenWindow();
    // Rows 1 to 25 get the letters b to z and their own number as attribute, so a row put back in
    // the wrong place would be noticed.
    for (int row = 1; row <= 25; ++row) ui.writeAt(1, row, std::string(80, static_cast<char>('a' + row % 26)), static_cast<std::uint8_t>(row));
    ui.setWindow(5, 3, 70, 22, 31);
    // Moves the cursor off the corner; otherwise a restore that merely sent it home would pass.
    ui.gotoXY(7, 4);
    // A copy, not a reference: the screen is about to change under it.
    const CellScreen before = ui.screen();
    const WindowState state = ui.saveWindowState();

    SavedWindow saved = ui.openSavedWindow(18, 17, 43, 4, FrameStyle::Double, "Παράμετροι"_cp);
    EXPECT_EQ(ui.screen().cursorColumn, 19);  // inside: columns 19..61, rows 18..21
    EXPECT_EQ(ui.windowWidth(), 43);
    EXPECT_EQ(ui.windowHeight(), 4);
    EXPECT_EQ(s.text(18, 17, 1), "╔");
    EXPECT_EQ(s.text(62, 22, 1), "╝");
    EXPECT_EQ(s.text(35, 17, 10), "Παράμετροι");  // (45 - 10) div 2 + 1 = 18th cell
    EXPECT_EQ(s.attr(35, 17), ui.colours().emphasis);
    // Alters the inside, so closing has to undo more than the frame.
    ui.writeAt(1, 1, "changed", 30);
    ui.closeSavedWindow(saved);

    EXPECT_EQ(ui.screen().cells, before.cells);
    EXPECT_EQ(ui.screen().cursorColumn, before.cursorColumn);
    EXPECT_EQ(ui.screen().cursorRow, before.cursorRow);
    const WindowState after = ui.saveWindowState();
    EXPECT_EQ(after.x1, state.x1);
    EXPECT_EQ(after.y2, state.y2);
    EXPECT_EQ(after.attr, 31);
}

TEST(MessageLine, CentredOnVisibleCharacters) {
    ScriptedUi s;
    Ui& ui = s.ui;
    const auto& colours = ui.colours();
    ui.setWindow(3, 3, 9, 9, 31);
    ui.gotoXY(2, 2);
    // The literals are split because a hex escape swallows all the hex digits after it, and the E
    // of Esc is one. Twelve characters start at 40 - 6 = 34.
    ui.showMessage("\x01" "Esc" "\x02" " = Εξοδος"_cp);  // 12 visible characters
    EXPECT_EQ(s.text(34, 25, 12), "Esc = Εξοδος");
    EXPECT_EQ(s.text(33, 25, 1), " ");
    EXPECT_EQ(s.attr(34, 25), colours.header);
    EXPECT_EQ(s.attr(37, 25), colours.normal);
    EXPECT_EQ(ui.whereX(), 2);  // window state kept
    EXPECT_EQ(ui.currentAttr(), 31);
    EXPECT_EQ(ui.windowWidth(), 7);

    // The length is given because the text contains zeros. Five visible characters start at 38, so
    // the blink covers columns 40 and 41.
    ui.showMessage(std::string("ab\0cd\0e", 7));  // code 0 flips the blink bit
    EXPECT_EQ(s.text(38, 25, 5), "abcde");
    EXPECT_EQ(s.attr(39, 25), colours.normal);
    EXPECT_EQ(s.attr(40, 25), colours.normal | kBlinkBit);
    EXPECT_EQ(s.attr(42, 25), colours.normal);

    // 40 - 45 is below 1, so the text starts at column 1.
    ui.showMessage(std::string(90, 'x'));  // cut at column 80
    EXPECT_EQ(s.text(1, 25, 80), std::string(80, 'x'));
}

TEST(MessageLine, StandardHelpTexts) {
    struct Case {
        void (*show)(Ui&);
        const char* text;
        const char* firstKey;  // the first piece in the header colour
    };
    const Case cases[] = {
        {[](Ui& ui) { ui.helpChooseService(7); },
         "Απο  1   μέχρι    7       Esc  Menu        ◄─┘  Κατάλογος υπηρεσιών", "1"},
        {[](Ui& ui) { ui.helpChooseSlot(); },
         " Esc Εξοδος    ◄─┘ Κατάσταση          + / -  Επόμ. / Προηγ.  εκπαιδευτικός", "Esc"},
        {[](Ui& ui) { ui.helpChooseCard(123); },
         "Απο 1 μέχρι 123  Esc Εξοδος   ◄─┘ Ονομ/νυμο    +  Επόμενος   -  Προηγούμενος", "1"},
        {[](Ui& ui) { ui.helpForm(); }, "◄─┘ ↑ ↓ ← →    F10 / End  = Τέλος  ins= Διόρθωση  Esc = Εξοδος", "◄"},
        {[](Ui& ui) { ui.helpYesNo(); }, "Ν = Ναι   Ο = Οχι", "Ν"},
    };
    for (const auto& c : cases) {
        // A new screen for each case, so the blank check to the left of the text cannot be upset
        // by the previous line.
        ScriptedUi s;
        c.show(s.ui);
        std::string expected = c.text;
        // Counted after conversion: Greek letters take two bytes in UTF-8 but one cell on the
        // screen.
        int length = static_cast<int>(utf8ToCp737(expected).size());
        int column = 40 - length / 2;
        EXPECT_EQ(s.text(column, 25, length), expected);
        EXPECT_EQ(s.text(1, 25, column - 1), std::string(column - 1, ' ')) << expected;
        // The cells before the first key are the converted length of the text before it: "Απο  "
        // puts the key 5 columns after the start.
        int key = column + static_cast<int>(utf8ToCp737(expected.substr(0, expected.find(c.firstKey))).size());
        EXPECT_EQ(s.attr(key, 25), s.ui.colours().header) << expected;
        // The first column is highlighted only when the line opens with a key, as the form and
        // yes/no lines do.
        EXPECT_EQ(s.attr(column, 25) == s.ui.colours().header, key == column) << expected;
    }
}

TEST(MessageLine, RunProgress) {
    ScriptedUi s;
    Ui& ui = s.ui;
    ui.showRunProgress("ΜΙΣΘΟΔΟΣΙΑ"_cp, true, "1ο ΣΧΟΛΕΙΟ"_cp);
    // 35 + 6 + 37 = 78 visible characters from column 1.
    EXPECT_EQ(s.text(1, 25, 10), "ΜΙΣΘΟΔΟΣΙΑ");
    // The title takes columns 1 to 35, so this word starts at 36 and, being 6 wide, ends at 41. It
    // is the only part that blinks.
    EXPECT_EQ(s.text(36, 25, 6), "Μητρώο");
    EXPECT_EQ(s.attr(36, 25), ui.colours().normal | kBlinkBit);
    EXPECT_EQ(s.attr(42, 25), ui.colours().normal);
    EXPECT_EQ(s.text(42, 25, 37), std::string(15, ' ') + "Γράφω το 1ο ΣΧΟΛΕΙΟ...");
    ui.showRunProgress("ΔΩΡΑ"_cp, false, "Χ"_cp);
    // Without the registry word these columns hold only the title's padding and the blanks before
    // the right-aligned part.
    EXPECT_EQ(s.text(36, 25, 6), std::string(6, ' '));
    EXPECT_EQ(s.text(4, 25, 4), "ΔΩΡΑ");  // 72 visible: from column 4
}

TEST(Sound, BeepBellAndErrorTune) {
    ScriptedUi s;
    Ui& ui = s.ui;
    ui.fullScreenWindow();
    ui.writeAt(1, 24, std::string(20, 'x'), 27);
    ui.beep();
    ui.bell(3);
    EXPECT_EQ(s.terminal.beepCount(), 4);
    // Code 7 inside written text sounds the bell instead of taking a cell.
    ui.write("\a");
    EXPECT_EQ(s.terminal.beepCount(), 5);
    ui.errorTune();
    EXPECT_EQ(s.terminal.toneCount(), 7);
    // Columns 5 to 10 are blanked; the neighbours on both sides survive.
    EXPECT_EQ(s.text(1, 24, 12), "xxxx      xx");
}

TEST(Colours, ByVideoMode) {
    ScriptedUi colour;
    EXPECT_EQ(colour.ui.colours().normal, 27);
    EXPECT_EQ(colour.ui.colours().header, 48);
    EXPECT_EQ(colour.ui.colours().emphasis, 30);
    EXPECT_EQ(colour.ui.colours().strong, 31);
    EXPECT_EQ(colour.ui.colours().warning, 207);
    HeadlessTerminal mono("");
    // Must come before the Ui is built, because the constructor chooses the palette.
    mono.setMonochrome(true);
    Ui ui(mono);
    EXPECT_EQ(ui.colours().normal, 7);
    EXPECT_EQ(ui.colours().header, 112);
    EXPECT_EQ(ui.colours().emphasis, 15);
    EXPECT_EQ(ui.colours().strong, 1);
    EXPECT_EQ(ui.colours().warning, 207);
}

}  // namespace
}  // namespace misthos
