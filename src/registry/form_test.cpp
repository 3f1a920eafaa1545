/*
 * Checks the registry's data-entry fields and forms against a scripted session, whose terminal
 * plays queued keys and records beeps, tones and snapshots. Fields and forms are bound to the
 * test's own variables, so an accepted entry shows up there directly and a refused one must leave
 * them as they were. The tests climb in layers: acceptEntry() alone, then edit() through the
 * keyboard, then the nextField() tables, and last whole forms through run(). Keys have to be
 * queued before the edit() or run() that reads them, and the sound counts add up within a test.
 */
#include "registry/form.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pay/pay_items.h"
#include "platform/keys.h"
#include "registry/card_screens.h"
#include "registry/registry_test_support.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::ScriptedSession;

// ---- Field kinds: what an entry stores -------------------------------------------------

TEST(FieldKinds, IntegersStoreTheLowByteAndKeepTheValueOnRefusal) {
    ScriptedSession t;
    std::int8_t step = 7;
    SmallIntField a(t.session, 3, 3, 32, 15, "x", step, true);
    struct Case { const char* entry; bool accepted; int stored; };
    // The rows share `step` and depend on their order: the refused ones expect -3 because the last
    // accepted row left it there. The entry is read as 16 bits and its low byte kept: 300 - 256 =
    // 44, and -32767 is 0x8001, whose low byte is 1. 32768 no longer fits 16 bits.
    const Case cases[] = {
        {"300", true, 44}, {"-32767", true, 1}, {"12", true, 12}, {"-3", true, -3},
        {"32768", false, -3}, {"-", false, -3}, {"", false, -3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.acceptEntry(c.entry), c.accepted) << c.entry;
        EXPECT_EQ(step, c.stored) << c.entry;
    }
    std::uint16_t code = 5;
    WordField w(t.session, 5, 44, 70, 14, "x", code);
    // The top 16-bit value is refused although it would fit the variable; 65534 is the highest
    // entry taken.
    EXPECT_FALSE(w.acceptEntry("65535"));
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(w.acceptEntry("65534"));
    EXPECT_EQ(code, 65534);
    std::uint8_t category = 3;
    DeductionCategoryField d(t.session, 3, 33, 16, "x", category);
    // 15 is the last category accepted, so the pair 16 and 15 fixes the upper limit from both
    // sides.
    EXPECT_FALSE(d.acceptEntry("16"));
    EXPECT_EQ(category, 3);
    EXPECT_TRUE(d.acceptEntry("15"));
    EXPECT_EQ(category, 15);
}

TEST(FieldKinds, RealRefusalPlaysTheErrorTune) {
    ScriptedSession t;
    double amount = 12.5;
    RealField r(t.session, 6, 3, 29, 17, "x", amount, 2);
    EXPECT_FALSE(r.acceptEntry(""));
    // One refusal sounds seven tones. The count is read before the second refusal below, which
    // would add to it.
    EXPECT_EQ(t.terminal.toneCount(), 7);
    EXPECT_DOUBLE_EQ(amount, 12.5);
    EXPECT_FALSE(r.acceptEntry("1.2.3"));
    EXPECT_TRUE(r.acceptEntry("-40.25"));
    EXPECT_DOUBLE_EQ(amount, -40.25);
    r.show();
    // Screen columns count from 1 and substr from 0, so a field at column 29 is found at index 28;
    // the same shift holds for the other row checks.
    EXPECT_EQ(t.row(17).substr(28, 6), "-40.25");
}

TEST(FieldKinds, DatesGradesFlagsAndLetters) {
    ScriptedSession t;
    Date date;
    DateField df(t.session, 3, 23, 10, "x", date, true);
    // An entry without a year gets it from the payroll month: 1/9 becomes 2024 under the session's
    // initial month, but 2023 once the month is set to 1.
    EXPECT_TRUE(df.acceptEntry("1/9"));
    EXPECT_EQ(date, (Date{1, 9, 2024}));
    t.session.options.payrollMonth = 1;
    EXPECT_TRUE(df.acceptEntry("1/9"));
    EXPECT_EQ(date, (Date{1, 9, 2023}));
    EXPECT_FALSE(df.acceptEntry("31/13"));
    EXPECT_EQ(date, (Date{1, 9, 2023}));
    df.show();
    EXPECT_EQ(t.row(10).substr(22, 10), "01/09/2023");
    Date none;
    DateField empty(t.session, 3, 23, 11, "x", none, false);
    // The place is filled first, so that the blanks read back prove show() overwrote it for an
    // empty date.
    t.ui.writeAt(23, 11, "XXXXXXXX", 27);
    empty.show();
    EXPECT_EQ(t.row(11).substr(22, 8), "        ");

    std::uint8_t grade = 0;
    GradeField g(t.session, 3, 33, 14, "x", grade);
    // The small sigma is raised to the capital, 0x91 in code page 737. That one byte stands for
    // the grade shown as two letters.
    EXPECT_TRUE(g.acceptEntry("σ"_cp));
    EXPECT_EQ(grade, 0x91);
    g.show();
    EXPECT_EQ(t.row(14).substr(32, 4), "ΣΤ");  // two Greek letters: 4 UTF-8 bytes
    EXPECT_FALSE(g.acceptEntry("Τ"_cp));
    EXPECT_EQ(grade, 0x91);

    bool flag = false;
    YesNoField y(t.session, 44, 72, 15, "x", flag);
    EXPECT_TRUE(y.acceptEntry("ν"_cp));
    EXPECT_TRUE(flag);
    // The Latin "o" is taken for "no" just like a Greek letter, so the keyboard's language does
    // not matter here.
    EXPECT_TRUE(y.acceptEntry("o"));
    EXPECT_FALSE(flag);

    char special = 0;
    CharField c(t.session, 44, 74, 20, "x", special);
    EXPECT_TRUE(c.acceptEntry("κ"_cp));
    // Unlike the text fields, this one keeps the small letter as typed.
    EXPECT_EQ(special, "κ"_cp[0]);
}

TEST(FieldKinds, TextIsUpperCasedPaddedAndFileNamesStayPlain) {
    ScriptedSession t;
    std::string surname;
    TextField f(t.session, 20, 3, 23, 4, "x", surname, TextSet::Name, 'L', true, true);
    // Three changes meet in this entry: the accent is dropped, the final "ς" becomes "Σ", and
    // blanks fill the text to 20 characters.
    EXPECT_TRUE(f.acceptEntry("παπάς"_cp));
    EXPECT_EQ(surname, align("ΠΑΠΑΣ"_cp, 20, 'L'));
    std::string file = "OLD";
    FileNameField n(t.session, 10, 3, 25, 16, "x", file);
    // Path separators and ".." would lead out of the directory of the file; each such entry beeps
    // once and leaves the old name.
    for (const char* bad : {"..\\X", "A/B", "..", "C\\D"}) {
        EXPECT_FALSE(n.acceptEntry(bad)) << bad;
        EXPECT_EQ(file, "OLD");
    }
    EXPECT_EQ(t.terminal.beepCount(), 4);
    EXPECT_TRUE(n.acceptEntry("school1"));
    EXPECT_EQ(file, "SCHOOL1   ");
}

// ---- The visit through the keyboard ---------------------------------------------------------

TEST(FieldVisit, TypingInsAndRefusals) {
    ScriptedSession t;
    std::int8_t step = 9;
    SmallIntField a(t.session, 3, 3, 32, 15, "Κλιμάκιο"_cp, step, true);
    // "x" is not allowed: a beep; "-" alone is refused, the field stays open,
    // and Up leaves it without an entry: the old value stays.
    t.terminal.addKeys("x-<Enter><Up>");
    a.edit();
    EXPECT_EQ(t.terminal.beepCount(), 1);
    EXPECT_EQ(step, 9);
    EXPECT_EQ(a.lastKey(), key::Up);
    // A fourth digit beeps; 300 is stored as its low byte.
    t.terminal.addKeys("3000<Enter>");
    a.edit();
    EXPECT_EQ(t.terminal.beepCount(), 2);
    EXPECT_EQ(step, 44);
    EXPECT_EQ(a.lastKey(), key::Enter);
    // Ins opens the last entry of this field: delete a digit, Enter.
    t.terminal.addKeys("<Ins><BS><Enter>");
    a.edit();
    // Ins brings back the text typed, "300" without its refused fourth digit, and not the stored
    // 44: one digit less gives 30, where 44 would have given 4.
    EXPECT_EQ(step, 30);

    std::string name = align("ΑΒΓ"_cp, 20, 'L');
    TextField f(t.session, 20, 3, 23, 4, "Επώνυμο"_cp, name, TextSet::Name, 'L', true, true);
    t.terminal.addKeys("<Ins>δ<Enter>");  // Ins on a text field opens its value
    f.edit();
    EXPECT_EQ(name, align("ΑΒΓΔ"_cp, 20, 'L'));
    // Esc drops the letter already typed and reports itself through ui.escapePressed.
    t.terminal.addKeys("ζ<Esc>");
    f.edit();
    EXPECT_TRUE(t.ui.escapePressed);
    EXPECT_EQ(name, align("ΑΒΓΔ"_cp, 20, 'L'));

    double hours = 0;
    RealField r(t.session, 4, 44, 70, 11, "Ώρες"_cp, hours, 1);
    // The flag still stands from the Esc above, so it is cleared by hand before the next visit.
    t.ui.escapePressed = false;
    t.terminal.addKeys("<Ins><Enter>12.5<Enter>");  // an empty entry: the error tune, still open
    r.edit();
    EXPECT_EQ(t.terminal.toneCount(), 7);
    EXPECT_DOUBLE_EQ(hours, 12.5);
}

// ---- Movement tables ------------------------------------------------------------------

struct Move { int from, key, to; };

// Asks for the target field directly, with no keys played. A move whose target equals its start
// means the key does nothing there.
template <class FormT> void expectMoves(const FormT& form, std::initializer_list<Move> moves) {
    for (const Move& m : moves)
        EXPECT_EQ(form.nextField(m.from, m.key), m.to) << "from " << m.from << " key " << m.key;
}

// The result of nextField() that is no field number but ends the form with its entries accepted.
constexpr int A = kLeaveAccepted;

TEST(FormMoves, EmployeeCard) {
    ScriptedSession t;
    EmployeeRecord card;
    EmployeeCardForm f(t.session, card);
    ASSERT_EQ(f.fieldCount(), 35);
    using namespace key;
    // Enter and Down stop at the last field, 34, instead of wrapping to 0. Tab jumps between 24
    // and 34 in both directions.
    expectMoves(f, {{0, Enter, 1}, {33, Down, 34}, {34, Enter, 34}, {0, Up, 0}, {5, Up, 4},
                    {0, Left, 0}, {14, Right, 14}, {15, Right, 25}, {24, Tab, 34}, {25, Left, 15},
                    {34, Tab, 24}, {3, End, A}, {3, F10, A}, {3, ShiftTab, 3}});
    // The moves are bare numbers; these labels pin two of them to the fields they stand for.
    EXPECT_EQ(f.field(27).label(), "ΤΕΑΧ (Ν/Ο)"_cp);
    EXPECT_EQ(f.field(19).label(), "ΔΙΑΦΟΡΑ ΜΕΙΩΣΗΣ"_cp);
}

TEST(FormMoves, ServiceCard) {
    ScriptedSession t;
    ServiceRecord s;
    ServiceCardForm f(t.session, s);
    ASSERT_EQ(f.fieldCount(), 9);
    using namespace key;
    expectMoves(f, {{0, Enter, 1}, {6, Down, 7}, {7, Enter, 7}, {8, Enter, 8}, {0, Up, 0},
                    {8, Up, 7}, {3, Left, 3}, {3, End, A}, {3, F10, A}});
    // Field 8 is reached with Enter or Down just while a new service is being created; otherwise 7
    // holds the bar.
    f.setCreating(true);
    expectMoves(f, {{7, Enter, 8}, {7, Down, 8}});
}

TEST(FormMoves, PayItemsScreen) {
    ScriptedSession t;
    PayAmounts items{};
    std::array<std::string, 39> names{};
    PayItemsForm f(t.session, items, names);
    ASSERT_EQ(f.fieldCount(), 38);
    using namespace key;
    // Enter and Up step over the computed totals: 10 to 12 passes 11, 30 to 33 passes 31 and 32,
    // 34 to 37 passes 35 and 36. Left and Right join fields 16 apart, such as 10 and 26; from 27
    // that would be the total 11, so the bar goes to 12.
    expectMoves(f, {{10, Enter, 12}, {12, Down, 14}, {14, Enter, 16}, {30, Enter, 33}, {34, Enter, 37},
                    {11, Enter, 11}, {37, Enter, 37}, {0, Enter, 1}, {33, Enter, 34},
                    {12, Up, 10}, {14, Up, 12}, {16, Up, 14}, {33, Up, 30}, {37, Up, 34}, {0, Up, 0},
                    {36, Up, 36}, {5, Up, 4},
                    {0, Left, 16}, {10, Right, 26}, {16, Left, 0}, {26, Right, 10}, {12, Left, 28},
                    {27, Right, 12}, {30, Left, 12}, {33, Left, 37}, {34, Right, 37}, {37, Left, 34},
                    {31, Left, 31}, {5, End, A}, {5, F10, A}});
}

TEST(FormMoves, DifferencesScreen) {
    ScriptedSession t;
    Date start{1, 1, 2024}, end{30, 4, 2024};
    EmployeeRecord entitled, received;
    std::array<std::string, 39> names{};
    DifferencesForm f(t.session, start, end, entitled, received, names);
    ASSERT_EQ(f.fieldCount(), 20);
    using namespace key;
    // Fields 2..10 and 11..19 are two columns side by side, so Left and Right move by 9 and wrap:
    // 10 Left gives 19.
    expectMoves(f, {{0, Enter, 1}, {1, Enter, 2}, {19, Down, 19}, {0, Up, 0}, {0, Left, 1}, {1, Right, 0},
                    {2, Right, 11}, {10, Left, 19}, {11, Left, 2}, {19, Right, 10}, {4, End, A}});
    // The form sees this change without being rebuilt, because it reads the caller's dates.
    end = start;  // a period that starts where it ends goes back to "Από"
    expectMoves(f, {{1, Enter, 0}, {1, Down, 0}, {1, End, A}});
}

// ---- The pay-items screen recomputes its totals after every visit ----------------------------

TEST(PayItemsScreen, TotalsFollowEveryVisit) {
    ScriptedSession t;
    PayAmounts items{};
    items[0] = 1000;
    items[16] = 100;
    items[33] = 50;
    items[34] = 30;
    std::array<std::string, 39> names = loadPayItemCatalogue(t.session.options).names;
    PayItemsForm f(t.session, items, names);
    // Field 0, Right to 16, Left back to 0, Left to 16... : type 12 into item 12
    // (Enter 0..10 then 12), then End.
    std::string keys;
    // Ten Enters reach field 10 and the eleventh skips the total 11, so the amount is typed into
    // 12.
    for (int i = 0; i < 11; ++i) keys += "<Enter>";
    keys += "200.5<Enter><Snap><End>";
    t.terminal.addKeys(keys);
    EXPECT_TRUE(f.run());
    EXPECT_DOUBLE_EQ(items[12], 200.5);
    EXPECT_DOUBLE_EQ(items[11], 1000);
    EXPECT_DOUBLE_EQ(items[13], 50);
    // 1000 + 200.5 + 50 = 1250.5, where the 50 of item 13 matches item 33. Less the 100 of item 31
    // this leaves 1150.5, and less 50 + 30 = 80 it leaves 1070.5.
    EXPECT_DOUBLE_EQ(items[15], 1250.5);
    EXPECT_DOUBLE_EQ(items[31], 100);
    EXPECT_DOUBLE_EQ(items[32], 1150.5);
    EXPECT_DOUBLE_EQ(items[35], 80);
    EXPECT_DOUBLE_EQ(items[36], 1070.5);
    EXPECT_DOUBLE_EQ(items[37], 1070.5);
    EXPECT_DOUBLE_EQ(items[38], 0);
    // Right after the entry the screen already shows the new totals.
    ASSERT_EQ(t.terminal.snapshots().size(), 1u);
    const std::string& snap = t.terminal.snapshots()[0];
    EXPECT_NE(snap.find("1250.50"), std::string::npos);
    EXPECT_NE(snap.find("1070.50"), std::string::npos);

    PayAmounts overtime{};
    overtime[0] = 10;  // hours
    overtime[1] = 7.5; // rate
    overtime[2] = 75;
    // The second argument is the first item added: from 2 the hours and rate stay out and the
    // total is 75, from 0 it is 10 + 7.5 + 75 = 92.5. With true, that total is split evenly, 46.25
    // into each of items 37 and 38.
    PayItemsForm::computeTotals(overtime, 2, false);
    EXPECT_DOUBLE_EQ(overtime[11], 75);
    PayItemsForm::computeTotals(overtime, 0, true);
    EXPECT_DOUBLE_EQ(overtime[11], 92.5);
    EXPECT_DOUBLE_EQ(overtime[37], 46.25);
    EXPECT_DOUBLE_EQ(overtime[38], 46.25);
}

TEST(DifferencesScreen, DrawSetsThePeriodAndRunKeepsItsRules) {
    ScriptedSession t;
    Date start, end{30, 1, 2024};
    EmployeeRecord card;
    card.statementOrder = 4;
    card.amtNumber = 12;
    card.surname = "ΚΩΣΤΑΣ"_cp;
    EmployeeRecord entitled = card, received = card;
    std::array<std::string, 39> names = loadPayItemCatalogue(t.session.options).names;
    DifferencesForm f(t.session, start, end, entitled, received, names);
    f.setCard(3, card);
    // The period start follows the end held so far; the end is the day before
    // the payroll month (May 2024).
    // An end equal to the start sends Enter on "Μέχρι" back to "Από".
    t.terminal.addKeys("<Snap><Down>1/2/24<Enter><Snap>1/1/24<Enter><Enter>ΔΕ<Enter><End>");
    EXPECT_TRUE(f.run());
    EXPECT_EQ(start, (Date{1, 1, 2024}));
    EXPECT_EQ(end, (Date{1, 2, 2024}));
    ASSERT_EQ(t.terminal.snapshots().size(), 2u);
    std::istringstream second(t.terminal.snapshots()[1]);
    std::string line;
    // Nine reads leave the ninth screen row in `line`.
    for (int r = 1; r <= 9; ++r) std::getline(second, line);
    EXPECT_EQ(line.rfind("  Από  >01/02/2024", 0), 0u) << line;  // the bar on "Από" again
    const std::string& first = t.terminal.snapshots()[0];
    EXPECT_NE(first.find("30/04/2024"), std::string::npos);
    EXPECT_EQ(first.find("01/02/2024"), std::string::npos);  // not a repeat pass: the start is hidden
    EXPECT_NE(first.find("Σειρά κατάστασης   4"), std::string::npos);
    EXPECT_EQ(entitled.branch, "ΔΕ    "_cp);
}

}  // namespace
}  // namespace misthos
