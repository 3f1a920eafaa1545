/*
 * Feeds scripted key presses to the line editor and the typed inputs, then checks the value
 * returned, the beeps, the screen cells and the cursor. Scripts are UTF-8 with named keys in angle
 * brackets, while the editor holds code page 737 bytes, so Greek texts are converted before they
 * are compared. A <Snap> in a script records the screen in the middle of an entry, for states that
 * the final key would wipe out. Table cases get a fresh ScriptedUi, because keys are used up and
 * beeps are counted per instance. The date tests also share the current two-digit year, which they
 * set before typing anything.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "screen/test_support.h"

namespace misthos {
namespace {

using testing::ScriptedUi;

// The editor at column 11 of row 5, in a window of the whole screen.
struct EditorRun {
    // The whole entry runs inside the constructor, so a test only reads `s` and `editor` once the
    // object exists. A script must therefore end with a key that leaves the editor.
    ScriptedUi s;
    FieldEditor editor;
    EditorRun(const char* keys, int maxLength, CharSet chars, std::string start = {}, char fill = ' ') : s(keys) {
        s.ui.fullScreenWindow();
        s.ui.gotoXY(11, 5);
        // Limits, allowed characters and starting text have to be in place before editField, which
        // starts reading keys at once from the cursor position set above.
        editor.maxLength = maxLength;
        editor.allowedChars = chars;
        // One code page byte is one screen cell, which is what maxLength counts. In UTF-8 a Greek
        // letter would take two bytes and "αβ" would already fill a field of four.
        editor.text = cp737(start);
        editor.fillChar = fill;
        s.ui.editField(editor);
    }
    static std::string cp737(const std::string& utf8) { return utf8ToCp737(utf8); }
};

// Checks four outcomes for each script: the text kept, the bell, the cells left on screen and the
// exit state. Text and screen may differ: after "abc<Esc>" the cells still show "abc" while the
// text is empty as before, because Esc discards the entry without redrawing.
TEST(EditField, KeysAndResults) {
    struct Case {
        const char* name;
        const char* keys;
        int maxLength;
        CharSet chars;
        const char* start;
        const char* text;   // the editor's text afterwards (UTF-8)
        int beeps;
        const char* shown;  // the field on the screen afterwards, maxLength cells
    };
    // Beeps count the keys refused. In "a1 αΆ" the Latin a, the digit and the accented capital are
    // refused, which gives 3 beeps and leaves " α"; the leading blank is an allowed character and
    // stays. In "other keys beep" eleven named keys each beep and none of them ends the entry, so
    // the a that follows is still taken.
    const Case cases[] = {
        {"typed", "αβγ<Enter>", 5, textChars(), "", "αβγ", 0, "αβγ  "},
        {"full field beeps", "αβγ<Enter>", 2, greekTextChars(), "", "αβ", 1, "αβ"},
        {"insert at the cursor", "ab<Left><Left>x<Enter>", 5, pathChars(), "", "xab", 0, "xab  "},
        {"backspace before the cursor", "abc<Left><BS><Enter>", 5, pathChars(), "", "ac", 0, "ac   "},
        {"backspace at the start", "ab<Left><Left><BS><Enter>", 5, pathChars(), "", "ab", 0, "ab   "},
        {"backspace on empty", "<BS><BS>a<Enter>", 5, pathChars(), "", "a", 0, "a    "},
        {"delete under the cursor", "abc<Left><Left><Del><Enter>", 5, pathChars(), "", "ac", 0, "ac   "},
        {"delete after the last", "abc<Del><Enter>", 5, pathChars(), "", "abc", 0, "abc  "},
        {"left stops at the start", "<Left><Left>a<Enter>", 5, pathChars(), "", "a", 0, "a    "},
        {"right stops at the end", "ab<Right>c<Enter>", 5, pathChars(), "", "abc", 0, "abc  "},
        {"right after left", "ab<Left><Left><Right>x<Enter>", 5, pathChars(), "", "axb", 0, "axb  "},
        {"other keys beep", "<Home><End><Up><Down><PgUp><PgDn><Ins><F1><F10><Tab><S-Tab>a<Enter>", 3, pathChars(), "",
         "a", 11, "a  "},
        {"refused characters beep", "a1 αΆ<Enter>", 5, greekTextChars(), "", " α", 3, " α   "},
        {"starts from the given text", "<BS>3<Enter>", 4, wordChars(), "12", "13", 0, "13  "},
        {"esc keeps the text as it was", "abc<Esc>", 5, pathChars(), "", "", 0, "abc  "},
        {"esc keeps a given text", "<BS>x<Esc>", 5, pathChars(), "12", "12", 0, "1x   "},
        {"enter on empty", "<Enter>", 3, pathChars(), "", "", 0, "   "},
    };
    for (const auto& c : cases) {
        EditorRun run(c.keys, c.maxLength, c.chars, c.start);
        EXPECT_EQ(cp737ToUtf8(run.editor.text), c.text) << c.name;
        EXPECT_EQ(run.s.terminal.beepCount(), c.beeps) << c.name;
        EXPECT_EQ(run.s.text(11, 5, c.maxLength), c.shown) << c.name;
        // Esc is expected only where the script ends with it, so the same check also proves that
        // an Enter leaves escapePressed false.
        bool esc = std::string_view(c.keys).ends_with("<Esc>");
        EXPECT_EQ(run.s.ui.escapePressed, esc) << c.name;
        // wasEmpty is checked only for entries finished with Enter; the table sets no expectation
        // for it after Esc.
        if (!esc) {
            EXPECT_EQ(run.editor.wasEmpty, std::string_view(c.text).empty()) << c.name;
        }
        // No step left means the editor stayed open until the last key. An early exit could
        // otherwise go unnoticed when the text happens to match.
        EXPECT_EQ(run.s.terminal.stepsLeft(), 0u) << c.name;
    }
}

// Follows one deletion through the cells: Left puts the cursor on c in column 12, Backspace
// removes the b, and c moves into column 11 + 1 with the fill character behind it.
TEST(EditField, DeletionWritesTheFillCharacterAndTheCursorFollows) {
    // A form field shows 250 in its empty cells; a deletion leaves one behind.
    EditorRun run("abc<Left><Snap><BS><Snap><Enter>", 6, pathChars(), "", '\xFA');
    const auto& snaps = run.s.terminal.snapshots();
    ASSERT_EQ(snaps.size(), 2u);
    // Cuts the fifth line out of a snapshot by skipping four line ends. The offsets used on it are
    // bytes, so they match columns only as long as the cells before them are single-byte
    // characters.
    auto row5 = [](const std::string& snap) {
        std::size_t start = 0;
        for (int i = 0; i < 4; ++i) start = snap.find('\n', start) + 1;
        return snap.substr(start, snap.find('\n', start) - start);
    };
    // Offset 10 is column 11. The cells after the text are still blank here: the fill character
    // appears through a deletion, not when the editor opens.
    EXPECT_EQ(row5(snaps[0]).substr(10, 6), "abc   ");
    // Seven bytes cover the same six cells, since the middle dot takes two bytes in UTF-8.
    EXPECT_EQ(row5(snaps[1]).substr(10, 7), "ac·   ");
    // Finishing blanks the field after the text; the cursor ends after it.
    EXPECT_EQ(run.s.text(11, 5, 6), "ac    ");
    // Enter moves the cursor from the c in column 12 to the cell after the two remaining
    // characters, 11 + 2 = 13.
    EXPECT_EQ(run.s.ui.screen().cursorColumn, 13);
    EXPECT_EQ(run.editor.lastKey, key::Enter);
}

// The script has no exit key on purpose: the exception stops the editor in mid-entry, so the
// cursor can be seen before any finishing step moves it. Two letters take it from column 30 to 32
// and Left brings it back to 31.
TEST(EditField, CursorMovesWithTheKeys) {
    ScriptedUi s("ab<Left>");
    s.ui.gotoXY(30, 10);
    FieldEditor editor;
    editor.maxLength = 5;
    editor.allowedChars = pathChars();
    EXPECT_ANY_THROW(s.ui.editField(editor));  // the script runs out inside the editor
    EXPECT_EQ(s.terminal.shownScreen().cursorColumn, 31);
    EXPECT_EQ(s.terminal.shownScreen().cursorRow, 10);
}

TEST(CharSets, OfTheTypedInputs) {
    struct Case {
        CharSet set;
        const char* accepted;
        const char* refused;
    };
    const Case cases[] = {
        {greekTextChars(), " '-./\\_ΑΩαωςάώϊϋ", "aZ09,:Ά"},
        {textChars(), " '-./\\_Ααώ0123456789", "aZ:Ώ"},
        {dateChars(), " -./0189", "+a:"},
        {boundedNumberChars(), "+-.09", " a/"},
        {integerChars(), "+-09", ". a"},
        {wordChars(), "0123456789", "+-. a"},
        {pathChars(), ".:\\/-_09AZaz", " α'+"},
        {realChars(), "+-.,09", " e"},
    };
    for (const auto& c : cases) {
        // The unsigned type matters: Greek letters lie above 127, and a negative char would turn
        // into a huge index that the set's test() rejects with an exception. The int() prints the
        // code instead of a raw byte in a failure message.
        for (unsigned char ch : utf8ToCp737(c.accepted)) EXPECT_TRUE(c.set.test(ch)) << c.accepted << " " << int(ch);
        for (unsigned char ch : utf8ToCp737(c.refused)) EXPECT_FALSE(c.set.test(ch)) << c.refused << " " << int(ch);
    }
    // The accented capitals 234..240 are accepted nowhere.
    for (unsigned ch = 234; ch <= 240; ++ch) EXPECT_FALSE(textChars().test(ch));
    // Code page 737 keeps 48 Greek letters together at 128..175 and ten more, ω and the small
    // letters with accent or dialytika, at 224..233.
    EXPECT_EQ(greekLetters().count(), 48u + 10u);
}

// A sign is allowed only once and only in front, and at least one digit is required. The last case
// is refused although it would fit a 64-bit long, so the accepted range is narrower than the type
// of the result.
TEST(Conversions, WholeNumbers) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    };
    const Case cases[] = {
        {"42", true, 42}, {"+42", true, 42}, {"-42", true, -42}, {"007", true, 7}, {"0", true, 0},
        {"", false, 0},   {"-", false, 0},   {"4-2", false, 0},  {"1.5", false, 0}, {"--5", false, 0},
        {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that a refused text still writes the result: the table expects 0
        // there, not the old value.
        long value = -1;
        EXPECT_EQ(parseWholeNumber(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// Looser than the whole-number rules: an empty text and a lone point both count as 0, and digits
// may be absent on either side of the point. A lone sign is still refused, as are a second point
// and a sign after a digit.
TEST(Conversions, TypedReals) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"12.", true, 12.0},   {".5", true, 0.5},     {"", true, 0.0},     {"12.34", true, 12.34},
        {"-.5", true, -0.5},   {"+3", true, 3.0},     {".", true, 0.0},    {"007.25", true, 7.25},
        {"-12.", true, -12.0}, {"1.2.3", false, 0.0}, {"+", false, 0.0},   {"-", false, 0.0},
        {"1-2", false, 0.0},   {"..5", false, 0.0},
    };
    for (const auto& c : cases) {
        // As with whole numbers, a refusal must overwrite this with 0.
        double value = -1;
        EXPECT_EQ(parseTypedReal(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

// Out-of-range and malformed entries give 0, the same value as a typed zero or a bare Enter.
// lastEntryWasEmpty tells the bare Enter apart: "65536" gives 0 with empty false, Enter alone
// gives 0 with empty true.
TEST(TypedInputs, WordAndInteger) {
    struct Case {
        const char* keys;
        bool word;
        long value;
        bool empty;
    };
    const Case cases[] = {
        {"65535<Enter>", true, 65535, false}, {"65536<Enter>", true, 0, false}, {"<Enter>", true, 0, true},
        {"12<Enter>", true, 12, false},       {"-5<Enter>", true, 5, false},  // "-" is refused in a word
        {"-32768<Enter>", false, -32768, false}, {"32768<Enter>", false, 0, false}, {"+7<Enter>", false, 7, false},
        {"--5<Enter>", false, 0, false},      {"<Enter>", false, 0, true},
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        // Width 6 leaves room for "65536" and "-32768", so the range is tested by the conversion
        // and not cut off by the field. A long holds both the unsigned and the signed results.
        long value = c.word ? long{s.ui.inputWord(6)} : long{s.ui.inputInteger(6)};
        EXPECT_EQ(value, c.value) << c.keys;
        EXPECT_EQ(s.ui.lastEntryWasEmpty(), c.empty) << c.keys;
    }
    ScriptedUi esc("12<Esc>");
    // The typed 12 is dropped and 0 returned, so a caller has to look at escapePressed to tell
    // this from an entered zero.
    EXPECT_EQ(esc.ui.inputWord(4), 0);
    EXPECT_TRUE(esc.ui.escapePressed);
}

// The result is the command character, or a blank, and the number goes to `value` only when it
// lies in 1..50. Commands, a bare Enter and Esc leave it at 20. A lone "." is a command, but "2."
// is a refused number and is asked again.
TEST(TypedInputs, BoundedNumber) {
    struct Case {
        const char* keys;
        char command;
        int value;  // starts at 20
    };
    const Case cases[] = {
        {"7<Enter>", ' ', 7},
        {"0<Enter>51<Enter>50<Enter>", ' ', 50},  // out of range: asked again
        {"1.5<Enter>2.<Enter>1<Enter>", ' ', 1},   // not a whole number: asked again
        {"+<Enter>", '+', 20},
        {"-<Enter>", '-', 20},
        {".<Enter>", '.', 20},
        {"0<Enter>+<Enter>", '+', 20},
        {"<Enter>", ' ', 20},
        {"33<Esc>", ' ', 20},
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        s.ui.fullScreenWindow();
        s.ui.gotoXY(40, 24);
        int value = 20;
        EXPECT_EQ(s.ui.inputBoundedNumber(3, value, 1, 50), c.command) << c.keys;
        EXPECT_EQ(value, c.value) << c.keys;
        // Shows that a refused entry really led to another round: in "0<Enter>51<Enter>50<Enter>"
        // the first two numbers must not end the input, or keys would be left over.
        EXPECT_EQ(s.terminal.stepsLeft(), 0u) << c.keys;
    }
    // A refused number is erased with the bell and the entry starts again at
    // the same place; the numbers taken are written beside the field.
    ScriptedUi s("51<Enter><Snap>9<Snap><Enter>");
    s.ui.fullScreenWindow();
    // The prompt is ten cells long, so the entry field starts in column 11, where the cursor is
    // put next.
    s.ui.writeAt(1, 24, "Αριθμός : "_cp, 27);
    s.ui.gotoXY(11, 24);
    int value = 0;
    s.ui.inputBoundedNumber(2, value, 1, 50);
    EXPECT_EQ(value, 9);
    const auto& snaps = s.terminal.snapshots();
    auto row24 = [](const std::string& snap) {
        std::size_t start = 0;
        for (int i = 0; i < 23; ++i) start = snap.find('\n', start) + 1;
        return snap.substr(start, snap.find('\n', start) - start);
    };
    // Columns 11 and 12 are the field, 13 and 14 stay blank, and the range text starts in column
    // 15. It must be unchanged in both snapshots, which shows that erasing the 51 touches only the
    // entry. Sizes are taken from the strings because the Greek letters make bytes and cells
    // differ.
    const std::string erased = "Αριθμός :     (από 1 έως 50)      ", retyped = "Αριθμός : 9   (από 1 έως 50)      ";
    EXPECT_EQ(row24(snaps[0]).substr(0, erased.size()), erased);
    EXPECT_EQ(row24(snaps[1]).substr(0, retyped.size()), retyped);
    EXPECT_EQ(s.terminal.beepCount(), 1);
}

// A plain line longer than its row scrolls within it: the cursor stays in
// view, the whole text is kept (up to 255 characters).
TEST(LineEditor, ScrollingLineKeepsTheWholeText) {
    std::string typed;
    // The repeating alphabet makes a wrong scroll offset visible, which a row of equal letters
    // would hide.
    for (int i = 0; i < 200; ++i) typed += static_cast<char>('a' + i % 26);
    ScriptedUi s(typed + "<Snap><Home><Snap>XY<Snap><End>!<Enter>");
    Ui& ui = s.ui;
    ui.fullScreenWindow();
    ui.gotoXY(24, 3);
    FieldEditor editor;
    editor.maxLength = 255;
    editor.allowedChars = charRange(32, 254);
    // From column 24 a width of 57 reaches column 80, the last cell of the row.
    ui.editScrollingLine(editor, 57);
    EXPECT_EQ(editor.text, "XY" + typed + "!");
    const auto& snaps = s.terminal.snapshots();
    ASSERT_EQ(snaps.size(), 3u);
    // A snapshot line is 80 cells and a line end, so the third row starts at 81 * 2. This works
    // because the two rows above hold only single-byte characters.
    auto row3 = [&](int i) { return snaps[static_cast<std::size_t>(i)].substr(81 * 2, 80); };
    // At the end: the last 56 characters and the cursor's cell.
    EXPECT_EQ(row3(0).substr(23), typed.substr(200 - 56) + " ");
    // Home: the start again.
    EXPECT_EQ(row3(1).substr(23), typed.substr(0, 57));
    // Typing after Home inserts: two new letters and the first 55 old ones fill the 57 cells, and
    // the rest moves out of view without being lost.
    EXPECT_EQ(row3(2).substr(23), "XY" + typed.substr(0, 55));
    // Afterwards the start of the text is shown.
    EXPECT_EQ(s.text(24, 3, 57), "XY" + typed.substr(0, 55));
    EXPECT_EQ(s.terminal.beepCount(), 0);

    // The 256th character beeps and is left out.
    ScriptedUi full(std::string(256, 'x') + "<Enter>");
    full.ui.gotoXY(24, 3);
    FieldEditor longer;
    longer.maxLength = 255;
    longer.allowedChars = charRange(32, 254);
    full.ui.editScrollingLine(longer, 57);
    EXPECT_EQ(longer.text, std::string(255, 'x'));
    EXPECT_EQ(full.terminal.beepCount(), 1);
}

// Only a missing entry takes the default: a bare Enter or Esc gives 3.5, while a typed 0 stays 0.
// inputReal returns 0 in all three cases.
TEST(TypedInputs, Reals) {
    struct Case {
        const char* keys;
        double value;
        double orDefault;  // inputRealOrDefault with 3.5
    };
    const Case cases[] = {
        {"12.<Enter>", 12.0, 12.0}, {".5<Enter>", 0.5, 0.5}, {"<Enter>", 0.0, 3.5},
        {"-2.25<Enter>", -2.25, -2.25}, {"0<Enter>", 0.0, 0.0}, {"9<Esc>", 0.0, 3.5},
        // A comma is the decimal point.
        {"12,5<Enter>", 12.5, 12.5}, {",5<Enter>", 0.5, 0.5}, {"12,<Enter>", 12.0, 12.0},
        {"-0,25<Enter>", -0.25, -0.25},
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        EXPECT_DOUBLE_EQ(s.ui.inputReal(6), c.value) << c.keys;
        // A second instance is needed because the first call has used up the script.
        ScriptedUi t(c.keys);
        EXPECT_DOUBLE_EQ(t.ui.inputRealOrDefault(6, 3.5), c.orDefault) << c.keys;
        EXPECT_EQ(s.terminal.beepCount(), 0) << c.keys;
    }
}

// A text that is no number is refused, named on the status line, erased, and
// asked again at the same place; Esc there keeps the default.
TEST(TypedInputs, RealsThatAreNoNumberAreAskedAgain) {
    // Row `index` (0-based) of a snapshot, trailing blanks dropped.
    auto snapshotRow = [](const std::string& snap, int index) {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) start = snap.find('\n', start) + 1;
        std::string row = snap.substr(start, snap.find('\n', start) - start);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        return row;
    };
    // Each text consists of characters the field allows, so the keys pass without a beep and it is
    // the conversion after Enter that refuses them.
    for (const char* bad : {"1.2.3", "12,5,3", "1-2", "--", "1,2.3"}) {
        // The first snapshot is taken before Enter, with the bad text still in the field; the
        // second follows the refusal and is the one examined.
        ScriptedUi s(std::string(bad) + "<Snap><Enter><Snap>7<Enter>");
        s.ui.gotoXY(10, 25);
        EXPECT_DOUBLE_EQ(s.ui.inputReal(6), 7.0) << bad;
        EXPECT_EQ(s.terminal.beepCount(), 1) << bad;
        const auto shots = s.terminal.snapshots();
        ASSERT_EQ(shots.size(), 2u);
        // Index 23 is row 24, the status line, directly above the entry in row 25. The message
        // quotes the text as typed, with its commas.
        EXPECT_EQ(snapshotRow(shots[1], 23), " Λάθος αριθμός: " + std::string(bad)) << bad;
        EXPECT_EQ(snapshotRow(shots[1], 24), "") << bad;  // the entry erased
        ScriptedUi t(std::string(bad) + "<Enter><Esc>");
        EXPECT_DOUBLE_EQ(t.ui.inputRealOrDefault(6, 3.5), 3.5) << bad;
    }
}

// Refused characters are skipped and the entry goes on: "Παπα1s δάσ" loses the 1 and the s with
// two beeps, and "a b" becomes the path "ab". After Esc a path comes back empty, with
// escapePressed set.
TEST(TypedInputs, Texts) {
    ScriptedUi greek("Παπα1s δάσ<Enter>");
    EXPECT_EQ(greek.ui.inputGreekText(20), "Παπα δάσ"_cp);
    EXPECT_EQ(greek.terminal.beepCount(), 2);
    ScriptedUi text("ΑΒ12<Enter>");
    EXPECT_EQ(text.ui.inputText(6), "ΑΒ12"_cp);
    ScriptedUi path("/home/pay_1-b/C:\\X.dat<Enter>");
    EXPECT_EQ(path.ui.inputPath(40), "/home/pay_1-b/C:\\X.dat");
    EXPECT_EQ(path.terminal.beepCount(), 0);
    ScriptedUi refused("a b<Enter>");
    EXPECT_EQ(refused.ui.inputPath(25), "ab");
    ScriptedUi esc("ab<Esc>");
    EXPECT_EQ(esc.ui.inputPath(25), "");
    EXPECT_TRUE(esc.ui.escapePressed);
}

TEST(TypedInputs, Dates) {
    // The year is shared by the process, so it is set here instead of relying on another test. It
    // completes "15/3" to 2024.
    setCurrentYearTwoDigits(24);
    struct Case {
        const char* keys;
        bool valid;
        Date date;  // starting from 1/1/2000
    };
    const Case cases[] = {
        {"15/3/23<Enter>", true, {15, 3, 2023}},
        {"15/3<Enter>", true, {15, 3, 2024}},   // the current year completes it
        {"1.9.2024<Enter>", true, {1, 9, 2024}},
        {"32/13<Enter>", false, {1, 1, 2000}},  // invalid: the date stays
        {"<Enter>", false, {1, 1, 2000}},
        {"15/3<Esc>", false, {1, 1, 2000}},
        {"123456789<Enter>", false, {1, 1, 2000}},  // 8 characters at most
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        // A date that no valid case enters, so an untouched date can be told from a stored one.
        Date date{1, 1, 2000};
        EXPECT_EQ(s.ui.inputDate(date), c.valid) << c.keys;
        EXPECT_EQ(date, c.date) << c.keys;
    }
}

// A field that shows four-digit years takes "dd/mm/yyyy" whole; the short
// forms still work. With 8 characters "03/02/2025" would stop at "03/02/20".
TEST(TypedInputs, DatesOfEightAndTenCharacters) {
    setCurrentYearTwoDigits(24);
    struct Case {
        const char* keys;
        bool fourDigitYear;
        Date date;
        int beeps;
    };
    // With eight characters "03/02/2025" loses its last two digits, each with a beep, and
    // "03/02/20" is read as 2020. With ten it fits whole, and only an eleventh character beeps.
    const Case cases[] = {
        {"03/02/2025<Enter>", true, {3, 2, 2025}, 0},
        {"03/02/2025<Enter>", false, {3, 2, 2020}, 2},  // the last two digits beep
        {"3/2/25<Enter>", true, {3, 2, 2025}, 0},
        {"3/2/25<Enter>", false, {3, 2, 2025}, 0},
        {"03/02/20251<Enter>", true, {3, 2, 2025}, 1},
        {"3/2<Enter>", true, {3, 2, 2024}, 0},
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        Date date{1, 1, 2000};
        EXPECT_TRUE(s.ui.inputDate(date, c.fourDigitYear)) << c.keys;
        EXPECT_EQ(date, c.date) << c.keys << " " << c.fourDigitYear;
        EXPECT_EQ(s.terminal.beepCount(), c.beeps) << c.keys;
    }
}

// Bank debit dates are real dates: a day the month does not have is refused
// with a message naming it; the payroll dates keep the 30-day calendar.
TEST(TypedInputs, CalendarDatesRefuseDaysTheMonthDoesNotHave) {
    setCurrentYearTwoDigits(24);
    struct Case {
        const char* keys;
        bool valid;
        Date date;            // starting from 1/1/2000
        const char* message;  // on the status line, "" when accepted
    };
    // 2024 is a leap year, so 29/2/24 passes and 29/02/2025 does not. The message shows the
    // completed date, so "31/4" is named 31/04/2024. Month 13 gets the general message, and a bare
    // Enter is refused silently.
    const Case cases[] = {
        {"28/02/2025<Enter>", true, {28, 2, 2025}, ""},
        {"29/2/24<Enter>", true, {29, 2, 2024}, ""},
        {"31/12/2025<Enter>", true, {31, 12, 2025}, ""},
        {"29/02/2025<Enter>", false, {1, 1, 2000}, " Δεν υπάρχει η ημερομηνία 29/02/2025"},
        {"30/02/2025<Enter>", false, {1, 1, 2000}, " Δεν υπάρχει η ημερομηνία 30/02/2025"},
        {"31/02/2025<Enter>", false, {1, 1, 2000}, " Δεν υπάρχει η ημερομηνία 31/02/2025"},
        {"31/4<Enter>", false, {1, 1, 2000}, " Δεν υπάρχει η ημερομηνία 31/04/2024"},
        {"1/13/24<Enter>", false, {1, 1, 2000}, " Λάθος ημερομηνία"},
        {"<Enter>", false, {1, 1, 2000}, ""},
    };
    for (const auto& c : cases) {
        ScriptedUi s(c.keys);
        Date date{1, 1, 2000};
        EXPECT_EQ(s.ui.inputCalendarDate(date), c.valid) << c.keys;
        EXPECT_EQ(date, c.date) << c.keys;
        std::string status = s.ui.screen().rowText(24);
        while (!status.empty() && status.back() == ' ') status.pop_back();
        EXPECT_EQ(status, c.message) << c.keys;
        // One beep goes with each message; an accepted date and an empty entry have neither.
        EXPECT_EQ(s.terminal.beepCount(), *c.message ? 1 : 0) << c.keys;
    }
    // The same day in the 30-day calendar: 31/4 is day 30.
    ScriptedUi s("31/4<Enter>");
    Date date;
    EXPECT_TRUE(s.ui.inputDate(date));
    // The extra parentheses are needed: the preprocessor does not group by braces and would split
    // the date at its commas into separate macro arguments.
    EXPECT_EQ(date, (Date{30, 4, 2024}));
}

}  // namespace
}  // namespace misthos
