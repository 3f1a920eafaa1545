/*
 * Runs the choice, yes/no, any-key and key-reading calls of Ui on scripted keys and checks
 * results, colours and cursor. A ScriptedUi joins a Ui to a terminal fed from a string, where
 * names in angle brackets stand for special keys. Selections count from 1 and go in and out
 * through the same variable; screen positions are given as column, then row. A script that runs
 * out while a key is awaited throws ProgramStop.
 */
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "screen/test_support.h"

namespace misthos {
namespace {

using testing::ScriptedUi;

// Leaves barHeight and columns at their defaults; the tests rely on one item per row, so item 3
// lies on row 7 + 2 = 9.
ChoiceLayout pullDown(int items) {
    ChoiceLayout layout;
    layout.originColumn = 20;
    layout.originRow = 7;
    layout.barWidth = 6;
    layout.itemCount = items;
    return layout;
}

ChoiceLayout mainBar() {
    ChoiceLayout layout;
    layout.originColumn = 4;
    layout.originRow = 3;
    layout.barWidth = 15;
    layout.barHeight = 2;
    layout.columns = 5;
    layout.itemCount = 5;
    return layout;
}

ChoiceLayout grid() {  // three items per row, seven items
    ChoiceLayout layout;
    layout.originColumn = 10;
    layout.originRow = 8;
    layout.barWidth = 5;
    layout.columns = 3;
    layout.itemCount = 7;
    return layout;
}

// Up and down move by the number of columns, left and right by one. Down to exactly count + 1 goes
// to item 1, further past the end to the last item: in the grid 5 + 3 = 8 gives 1, but 6 + 3 = 9
// gives 7. Up to a place below 1 gives the last item, as 2 - 3 does.
TEST(Choose, KeysMoveTheHighlight) {
    struct Case {
        const char* name;
        ChoiceLayout layout;
        int start;
        const char* keys;
        int selection;
        int result;
    };
    const Case cases[] = {
        {"enter keeps", pullDown(4), 2, "<Enter>", 2, 13},
        {"down down", pullDown(4), 1, "<Down><Down><Enter>", 3, 13},
        {"down wraps", pullDown(4), 4, "<Down><Enter>", 1, 13},
        {"up wraps", pullDown(4), 1, "<Up><Enter>", 4, 13},
        {"right steps", pullDown(4), 1, "<Right><Enter>", 2, 13},
        {"right wraps", pullDown(4), 4, "<Right><Enter>", 1, 13},
        {"left wraps", pullDown(4), 1, "<Left><Enter>", 4, 13},
        {"end", pullDown(4), 2, "<End><Enter>", 4, 13},
        {"home", pullDown(4), 3, "<Home><Enter>", 1, 13},
        {"meaningless keys", pullDown(4), 2, "a5Ν<PgUp><PgDn><F1><Tab><BS><Ins><Enter>", 2, 13},
        {"esc keeps the item last highlighted", pullDown(4), 3, "<Down><Esc>", 4, 27},
        {"esc at once", pullDown(4), 2, "<Esc>", 2, 27},
        {"out of range start", pullDown(4), 9, "<Enter>", 4, 13},
        {"bar down on item 1", mainBar(), 1, "<Down><Enter>", 1, 13},
        {"bar down elsewhere", mainBar(), 3, "<Down><Enter>", 5, 13},
        {"bar up", mainBar(), 2, "<Up><Enter>", 5, 13},
        {"bar right wraps", mainBar(), 5, "<Right><Enter>", 1, 13},
        {"bar left wraps", mainBar(), 1, "<Left><Enter>", 5, 13},
        {"bar right right", mainBar(), 2, "<Right><Right><Enter>", 4, 13},
        {"grid down a row", grid(), 2, "<Down><Enter>", 5, 13},
        {"grid down to count + 1", grid(), 5, "<Down><Enter>", 1, 13},
        {"grid down past the end", grid(), 6, "<Down><Enter>", 7, 13},
        {"grid up a row", grid(), 7, "<Up><Enter>", 4, 13},
        {"grid up from the first row", grid(), 2, "<Up><Enter>", 7, 13},
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        int selection = c.start;
        int result = s.ui.choose(c.layout, selection);
        EXPECT_EQ(selection, c.selection) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(s.ui.escapePressed, c.result == 27) << c.name;
        // No key may be left over: a choice that ended too early could still match selection and
        // result.
        EXPECT_EQ(s.terminal.stepsLeft(), 0u) << c.name;
        EXPECT_EQ(s.terminal.beepCount(), 0) << c.name;  // no sound for meaningless keys
        EXPECT_EQ(s.ui.screen().cursorShape, CursorShape::Normal) << c.name;
    }
}

// The key that ends the choice is also its result. The unlisted x neither ends it nor moves the
// highlight. In the second list the literal is split before A, because A is a hex digit and would
// be read as part of \x1b.
TEST(Choose, OtherEndKeys) {
    ChoiceLayout layout = pullDown(3);
    layout.endKeys = "\r\x1b+";
    ScriptedUi s("<Down>x+");
    int selection = 1;
    EXPECT_EQ(s.ui.choose(layout, selection), '+');
    EXPECT_EQ(selection, 2);
    EXPECT_FALSE(s.ui.escapePressed);
    // Letters end the choice by their capital.
    layout.endKeys = "\r\x1b" "A";
    ScriptedUi t("a");
    EXPECT_EQ(t.ui.choose(layout, selection), 'A');
}

// The attributes are read after the choice has ended, so the highlight must also stay on the
// chosen item.
TEST(Choose, OnlyTheHighlightedItemHasTheHeaderColour) {
    ScriptedUi s("<Right><Right><Snap><Enter>");
    const auto& colours = s.ui.colours();
    s.ui.fullScreenWindow();
    s.ui.clearWindow();
    int selection = 1;
    s.ui.chooseOnBar(15, 5, selection);
    EXPECT_EQ(selection, 3);
    // Item 3 covers columns 34..48 on rows 3 and 4.
    for (int row = 3; row <= 4; ++row) {
        EXPECT_EQ(s.attr(33, row), colours.normal);
        for (int column = 34; column <= 48; ++column) EXPECT_EQ(s.attr(column, row), colours.header) << column;
        EXPECT_EQ(s.attr(49, row), colours.normal);
        EXPECT_EQ(s.attr(4, row), colours.normal);  // item 1, left on the way
        EXPECT_EQ(s.attr(19, row), colours.normal); // item 2
    }
    EXPECT_EQ(s.attr(34, 5), colours.normal);

    // A grid item's place: (80 - 10) div 3 = 23 columns apart.
    ScriptedUi g("<Enter>");
    int item = 5;
    // Item 5 is the second of the second row: column 10 + 23 = 33, row 8 + 1 = 9, and with
    // barWidth 5 it ends at column 37.
    g.ui.choose(grid(), item);
    EXPECT_EQ(g.attr(33, 9), g.ui.colours().header);
    EXPECT_EQ(g.attr(37, 9), g.ui.colours().header);
    EXPECT_NE(g.attr(38, 9), g.ui.colours().header);
    EXPECT_NE(g.attr(33, 8), g.ui.colours().header);
}

TEST(Choose, PullDownOverTheWindowRows) {
    ScriptedUi s("<Down><Down><Enter>");
    // The window's height, here 2, gives the number of items; choosePullDown itself is told only
    // the bar width.
    s.ui.openPullDown(20, 6, 12, 2, FrameStyle::Double);
    int selection = 1;
    EXPECT_EQ(s.ui.choosePullDown(13, selection), 13);
    EXPECT_EQ(selection, 1);  // two rows: down, down comes back
    ScriptedUi t("<Down><Enter>");
    t.ui.openPullDown(2, 6, 24, 7, FrameStyle::Double);
    selection = 7;
    t.ui.choosePullDown(24, selection);
    EXPECT_EQ(selection, 1);
    EXPECT_EQ(t.attr(2, 6), t.ui.colours().header);
    EXPECT_EQ(t.attr(25, 6), t.ui.colours().header);
    EXPECT_EQ(t.attr(26, 6), t.ui.colours().normal);
    EXPECT_EQ(t.attr(2, 12), t.ui.colours().normal);
}

// The absolute value names the item: -3 lights item 3, turns the variable into 3 and returns 0
// without waiting for a key.
TEST(Choose, NegativeSelectionOnlyShowsTheItem) {
    ScriptedUi s;  // no keys: reading one would end the run
    int selection = -3;
    EXPECT_EQ(s.ui.choose(pullDown(4), selection), 0);
    EXPECT_EQ(selection, 3);
    EXPECT_EQ(s.attr(20, 9), s.ui.colours().header);
    EXPECT_NE(s.attr(20, 7), s.ui.colours().header);
}

TEST(Choose, EscFlagIsClearedByTheNextChoice) {
    ScriptedUi s("<Esc><Enter>");
    int selection = 1;
    s.ui.choose(pullDown(2), selection);
    EXPECT_TRUE(s.ui.escapePressed);
    s.ui.choose(pullDown(2), selection);
    EXPECT_FALSE(s.ui.escapePressed);
}

// Latin N and O look like the Greek letters but have other codes, so both alphabets appear. The
// first letter that answers ends the wait: in the last case the small omicron gives no before the
// N is read.
TEST(AskYesNo, LatinAndGreekLettersOfEitherCase) {
    struct Case {
        const char* keys;
        bool yes;
    };
    const Case cases[] = {
        {"N", true}, {"n", true}, {"Ν", true}, {"ν", true},
        {"O", false}, {"o", false}, {"Ο", false}, {"ο", false},
        {"x0<Esc><Enter><Up>ΝΑΙ", true},  // everything else is ignored, silently
        {"ΑΒοN", false},
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        s.ui.statusLineWindow(5);
        s.ui.write("Θα διαγράψεις (N/O) ;"_cp);
        EXPECT_EQ(s.ui.askYesNo(), c.yes) << c.keys;
        EXPECT_EQ(s.terminal.beepCount(), 0) << c.keys;
        EXPECT_EQ(s.text(1, 24, 80), std::string(80, ' ')) << c.keys;  // the question is deleted
    }
    ScriptedUi none("abc");
    EXPECT_THROW(none.ui.askYesNo(), ProgramStop);  // keys run out: still waiting
}

TEST(AskYesNo, YesNoText) {
    EXPECT_EQ(Ui::yesNoText(true), "ναι"_cp);
    EXPECT_EQ(Ui::yesNoText(false), "οχι"_cp);
}

// Snap captures the screen while the prompt is still waiting, since the key that ends the wait
// also removes it.
TEST(PressAnyKey, MessageCursorAndEsc) {
    ScriptedUi s("<Snap>x<Esc>");
    s.ui.pressAnyKey();
    const std::string& shown = s.terminal.snapshots().at(0);
    EXPECT_NE(shown.find("         Πάτα ένα πλήκτρο ..."), std::string::npos);  // at 40 - 20 div 2
    // The terminal still holds the last picture shown, with the cursor hidden, while the Ui's own
    // screen already has its normal cursor back.
    EXPECT_EQ(s.terminal.shownScreen().cursorShape, CursorShape::Hidden);
    EXPECT_EQ(s.ui.screen().cursorShape, CursorShape::Normal);
    EXPECT_FALSE(s.ui.escapePressed);
    // The prompt goes with the key.
    EXPECT_EQ(s.text(1, 25, 80), std::string(80, ' '));
    s.ui.pressAnyKey();
    EXPECT_TRUE(s.ui.escapePressed);
    // An extended key is one key.
    ScriptedUi t("<F10>z");
    // If F10 left a second code behind, the next readKey() would return that instead of z.
    t.ui.pressAnyKey();
    EXPECT_EQ(t.ui.readKey(), 'z');
}

// Text written before the call must be on the terminal once the key is read; column 2 holds the b.
TEST(ReadKey, ShowsTheScreenFirst) {
    ScriptedUi s("<Up>");
    s.ui.writeAt(1, 1, "abc", 27);
    EXPECT_EQ(s.ui.readKey(), key::Up);
    EXPECT_EQ(s.terminal.shownScreen().at(2, 1).ch, 'b');
}

}  // namespace
}  // namespace misthos
