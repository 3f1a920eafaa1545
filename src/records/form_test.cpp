/*
 * Checks the entry fields, and the card and pay screens built from them, on a headless terminal.
 * Field tests hand an entry to acceptEntry, or queue keys and let edit() read them, and then look
 * at the variable the field was built on, since a field writes straight into it. Form tests
 * compare the layout by field index and ask nextField where a key leads, so both rest on one
 * numbering. The last two tests run a whole screen and read the snapshots its script took. Keys
 * are queued before the call that reads them.
 */
#include "screen/form.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pay/pay_items.h"
#include "platform/keys.h"
#include "records/card_screens.h"
#include "records/records_test_support.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::ScriptedSession;

// ---- Field kinds: what an entry stores -------------------------------------------------

TEST(FieldKinds, IntegersStoreTheLowByteAndKeepTheValueOnRefusal) {
    ScriptedSession t;
    std::int8_t step = 7;
    SmallIntField a(t.ui, 3, 3, 32, 15, "x", step, true);
    struct Case { const char* entry; bool accepted; int stored; };
    // The rows run in order on one field, so the refused ones expect the -3 left by the fourth
    // row. An accepted number may exceed the byte: 300 is 256 + 44 and stores 44, -32767 is -32768
    // + 1 and stores 1.
    const Case cases[] = {
        {"300", true, 44}, {"-32767", true, 1}, {"12", true, 12}, {"-3", true, -3},
        {"32768", false, -3}, {"-", false, -3}, {"", false, -3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.acceptEntry(c.entry), c.accepted) << c.entry;
        EXPECT_EQ(step, c.stored) << c.entry;
    }
    std::uint16_t code = 5;
    WordField w(t.ui, 5, 44, 70, 14, "x", code);
    EXPECT_FALSE(w.acceptEntry("65535"));
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(w.acceptEntry("65534"));
    EXPECT_EQ(code, 65534);
    std::uint8_t category = 3;
    DeductionCategoryField d(t.ui, 3, 33, 16, "x", category);
    EXPECT_FALSE(d.acceptEntry("16"));
    EXPECT_EQ(category, 3);
    EXPECT_TRUE(d.acceptEntry("15"));
    EXPECT_EQ(category, 15);
}

TEST(FieldKinds, RealRefusalPlaysTheErrorTune) {
    ScriptedSession t;
    double amount = 12.5;
    RealField r(t.ui, 6, 3, 29, 17, "x", amount, 2);
    EXPECT_FALSE(r.acceptEntry(""));
    // One refusal plays seven tones, so this count tells the tune from a single beep and from a
    // second refusal.
    EXPECT_EQ(t.terminal.toneCount(), 7);
    EXPECT_DOUBLE_EQ(amount, 12.5);
    EXPECT_FALSE(r.acceptEntry("1.2.3"));
    EXPECT_TRUE(r.acceptEntry("-40.25"));
    EXPECT_DOUBLE_EQ(amount, -40.25);
    r.show();
    // Screen columns count from 1 and substr from 0, so data column 29 is read at offset 28. The
    // row is UTF-8, so the offset holds only while single-byte text stands to its left.
    EXPECT_EQ(t.row(17).substr(28, 6), "-40.25");
}

TEST(FieldKinds, DatesGradesFlagsAndLetters) {
    ScriptedSession t;
    Date date;
    DateField df(t.ui, 3, 23, 10, "x", date, true, t.session.options.payrollMonth, t.session.options.payrollYear);
    EXPECT_TRUE(df.acceptEntry("1/9"));
    EXPECT_EQ(date, (Date{1, 9, 2024}));
    // The field looks at the payroll month at each entry, not once when it is built. In month 5
    // the entry 1/9 gets the year 2024; in month 1 the same field gives 2023.
    t.session.options.payrollMonth = 1;
    EXPECT_TRUE(df.acceptEntry("1/9"));
    EXPECT_EQ(date, (Date{1, 9, 2023}));
    EXPECT_FALSE(df.acceptEntry("31/13"));
    EXPECT_EQ(date, (Date{1, 9, 2023}));
    df.show();
    EXPECT_EQ(t.row(10).substr(22, 10), "01/09/2023");
    Date none;
    DateField empty(t.ui, 3, 23, 11, "x", none, false, t.session.options.payrollMonth, t.session.options.payrollYear);
    t.ui.writeAt(23, 11, "XXXXXXXX", 27);
    empty.show();
    EXPECT_EQ(t.row(11).substr(22, 8), "        ");

    std::uint8_t grade = 0;
    GradeField g(t.ui, 3, 33, 14, "x", grade);
    // The entry is upper-cased first: small sigma is stored as 0x91, the CP737 code of the
    // capital. The grade is this one byte, although show() writes two letters for it.
    EXPECT_TRUE(g.acceptEntry("σ"_cp));
    EXPECT_EQ(grade, 0x91);
    g.show();
    EXPECT_EQ(t.row(14).substr(32, 4), "ΣΤ");  // two Greek letters: 4 UTF-8 bytes
    EXPECT_FALSE(g.acceptEntry("Τ"_cp));
    EXPECT_EQ(grade, 0x91);

    bool flag = false;
    YesNoField y(t.ui, 44, 72, 15, "x", flag);
    EXPECT_TRUE(y.acceptEntry("ν"_cp));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(y.acceptEntry("o"));
    EXPECT_FALSE(flag);

    char special = 0;
    CharField c(t.ui, 44, 74, 20, "x", special);
    // Unlike the grade and text entries, the letter is kept as typed, not upper-cased.
    EXPECT_TRUE(c.acceptEntry("κ"_cp));
    EXPECT_EQ(special, "κ"_cp[0]);
}

TEST(FieldKinds, TextIsUpperCasedPaddedAndFileNamesStayPlain) {
    ScriptedSession t;
    std::string surname;
    TextField f(t.ui, 20, 3, 23, 4, "x", surname, TextSet::Name, 'L', true, true);
    // Upper-casing also drops the accent and turns the final sigma into the ordinary capital;
    // blanks on the right fill the 20 places.
    EXPECT_TRUE(f.acceptEntry("παπάς"_cp));
    EXPECT_EQ(surname, align("ΠΑΠΑΣ"_cp, 20, 'L'));
    std::string file = "OLD";
    FileNameField n(t.ui, 10, 3, 25, 16, "x", file);
    // A separator or two dots would make the name a path, so each of these is refused with one
    // beep, four in all, and the old name stays.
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
    SmallIntField a(t.ui, 3, 3, 32, 15, "Κλιμάκιο"_cp, step, true);
    // "x" is not allowed: a beep; "-" alone is refused with the bell and a
    // message on the status line, the field stays open, and Up leaves it
    // without an entry: the old value stays.
    t.terminal.addKeys("x-<Enter><Up>");
    a.edit();
    EXPECT_EQ(t.terminal.beepCount(), 2);
    EXPECT_EQ(t.row(24).find(" Λάθος αριθμός "), 0u);
    EXPECT_EQ(step, 9);
    EXPECT_EQ(a.lastKey(), key::Up);
    // A fourth digit beeps; 300 is stored as its low byte.
    t.terminal.addKeys("3000<Enter>");
    a.edit();
    EXPECT_EQ(t.terminal.beepCount(), 3);
    EXPECT_EQ(step, 44);
    EXPECT_EQ(a.lastKey(), key::Enter);
    // Ins opens the last entry of this field: delete a digit, Enter.
    t.terminal.addKeys("<Ins><BS><Enter>");
    // Ins brings back what was typed, 300, and not the stored 44: one Backspace leaves 30, where
    // 44 would have given 4.
    a.edit();
    EXPECT_EQ(step, 30);

    std::string name = align("ΑΒΓ"_cp, 20, 'L');
    TextField f(t.ui, 20, 3, 23, 4, "Επώνυμο"_cp, name, TextSet::Name, 'L', true, true);
    // The trailing blanks of the value are not in the way: delta lands right after the third
    // letter, and the result is padded again.
    t.terminal.addKeys("<Ins>δ<Enter>");  // Ins on a text field opens its value
    f.edit();
    EXPECT_EQ(name, align("ΑΒΓΔ"_cp, 20, 'L'));
    t.terminal.addKeys("ζ<Esc>");
    f.edit();
    EXPECT_TRUE(t.ui.escapePressed);
    EXPECT_EQ(name, align("ΑΒΓΔ"_cp, 20, 'L'));

    double hours = 0;
    RealField r(t.ui, 4, 44, 70, 11, "Ώρες"_cp, hours, 1);
    t.ui.escapePressed = false;
    t.terminal.addKeys("<Ins><Enter>12.5<Enter>");  // an empty entry: the error tune, still open
    r.edit();
    EXPECT_EQ(t.terminal.toneCount(), 7);
    EXPECT_EQ(t.row(24).find(" Λάθος ποσό "), 0u);
    EXPECT_DOUBLE_EQ(hours, 12.5);
}

// ---- Field tables: every field's kind, label, place and width ---------------------------

// The kind of a field, as one letter: Text, File name, Small integer, Word,
// Real, Date, Grade, Yes/no, deduction Category, cHaracter.
char kindOf(Field& f) {
    // The first cast that succeeds decides, so a class derived from another one in this chain has
    // to be tested before its base. A field that matches none gives '?', which no table uses, and
    // so fails.
    if (dynamic_cast<FileNameField*>(&f)) return 'F';
    if (dynamic_cast<TextField*>(&f)) return 'T';
    if (dynamic_cast<SmallIntField*>(&f)) return 'S';
    if (dynamic_cast<WordField*>(&f)) return 'W';
    if (dynamic_cast<RealField*>(&f)) return 'R';
    if (dynamic_cast<DateField*>(&f)) return 'D';
    if (dynamic_cast<GradeField*>(&f)) return 'G';
    if (dynamic_cast<YesNoField*>(&f)) return 'Y';
    if (dynamic_cast<DeductionCategoryField*>(&f)) return 'C';
    if (dynamic_cast<CharField*>(&f)) return 'H';
    return '?';
}

// label: the text in UTF-8, or "#n" for the working name of pay item n.
struct FieldSpec { char kind; const char* label; int width, labelCol, dataCol, row; };

void expectFields(Form& form, const std::array<std::string, 39>& names, std::initializer_list<FieldSpec> specs) {
    // The count is checked first because the loop asks the form for one field per row, and a
    // longer table would ask past the last one. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    ASSERT_EQ(form.fieldCount(), static_cast<int>(specs.size()));
    int i = 0;
    for (const FieldSpec& s : specs) {
        Field& f = form.field(i);
        // Catalogue names are compared as they are, other labels after conversion to CP737. "#20"
        // is read from after the hash and gives names[20], so the number must stay below 39.
        std::string label = s.label[0] == '#' ? names[std::size_t(std::stoi(s.label + 1))] : utf8ToCp737(s.label);
        EXPECT_EQ(kindOf(f), s.kind) << "field " << i;
        EXPECT_EQ(f.label(), label) << "field " << i;
        EXPECT_EQ(f.width(), s.width) << "field " << i;
        EXPECT_EQ(f.labelCol(), s.labelCol) << "field " << i;
        EXPECT_EQ(f.dataCol(), s.dataCol) << "field " << i;
        EXPECT_EQ(f.row(), s.row) << "field " << i;
        ++i;
    }
}

TEST(FieldTables, EmployeeCard) {
    ScriptedSession t;
    EmployeeRecord card;
    EmployeeCardForm f(t.session, card);
    const auto names = loadPayItemCatalogue(t.session.options).names;
    // The row order is the field index that the movement test relies on. Fields 15 to 24 at column
    // 3 and 25 to 34 at column 44 share screen rows 13 to 22, ten apart.
    expectFields(f, names, {
        {'T', "Επώνυμο", 20, 3, 23, 4}, {'T', "Ονομα", 14, 44, 59, 4},
        {'T', "Ονομα Πατέρα", 6, 3, 23, 5}, {'T', "Λογ.Τράπεζας", 15, 3, 23, 6},
        {'T', "IBAN GR", 25, 44, 52, 6}, {'T', "A.M.K.A.", 11, 3, 23, 7},
        {'T', "Α.Δ.Τ. ", 10, 44, 59, 7}, {'T', "ΔΟΥ", 11, 3, 23, 8}, {'T', "ΑΦΜ", 9, 44, 59, 8},
        {'T', "Τηλέφωνο", 10, 3, 23, 9}, {'T', "Διεύθυνση", 20, 44, 59, 9},
        {'D', "Ημερ.Ανάληψης υπηρ.", 10, 3, 23, 10}, {'D', "Ημερ. Απόλυσης", 10, 44, 59, 10},
        {'T', "Αρ. Μητρώου", 9, 3, 23, 11}, {'R', "Ώρες εργασίας", 4, 44, 70, 11},
        {'T', "Κλάδος", 6, 3, 32, 13}, {'G', "Βαθμός", 2, 3, 33, 14},
        {'S', "Μισθ. Κλιμάκιο (νέο)", 3, 3, 32, 15}, {'C', "Είδος Κρατήσεων ", 2, 3, 33, 16},
        {'R', "#3", 6, 3, 29, 17}, {'S', "Αριθμός παιδιών", 2, 3, 33, 18}, {'R', "#7", 6, 3, 29, 19},
        {'R', "Ανθυγιεινό", 6, 3, 29, 20}, {'R', "#5", 6, 3, 29, 21},
        {'R', "Κίν. Επίτ. Στόχων %", 6, 3, 29, 22}, {'R', "Φόρος ", 6, 44, 69, 13},
        {'W', "Κωδ. Πακέτου Κάλυψης ", 5, 44, 70, 14}, {'Y', "ΤΕΑΧ (Ν/Ο)", 1, 44, 72, 15},
        {'R', "#20", 6, 44, 69, 16}, {'R', "Ταχ. Ταμιευτήριο", 6, 44, 69, 17},
        {'R', "Παρακ. & Δανείων", 6, 44, 69, 18}, {'R', "Αχρεωστήτως καταβλ.", 6, 44, 69, 19},
        {'H', "Ειδικές περιπτώσεις", 1, 44, 74, 20}, {'Y', "Αδεια Ανευ Αποδ.", 1, 44, 72, 21},
        {'Y', "12μηνη μείωση εισφορών", 1, 44, 72, 22},
    });
}

TEST(FieldTables, ServiceCardAndDifferencesScreen) {
    ScriptedSession t;
    ServiceRecord service;
    ServiceCardForm s(t.session, service);
    const auto names = loadPayItemCatalogue(t.session.options).names;
    expectFields(s, names, {
        {'T', "Τίτλος υπηρεσίας", 25, 3, 25, 6}, {'T', "Κωδικός ΕΑΠ", 9, 3, 25, 9},
        {'T', "Πόλη", 15, 3, 25, 10}, {'T', "Δημ. Ταμείο", 15, 3, 25, 11},
        {'T', "Ον/νυμο Εκκαθαριστή", 35, 3, 25, 12}, {'T', "Αρ. Λογ. Χρέωσης", 20, 3, 25, 13},
        {'T', "Κωδικός Πελάτη", 7, 3, 25, 14}, {'T', "Αριθμός Σύμβασης", 4, 3, 25, 15},
        {'F', "Ονομα Αρχείου", 10, 3, 25, 16},
    });
    Date start, end;
    EmployeeRecord entitled, received;
    DifferencesForm d(t.session, start, end, entitled, received, names);
    // After the two dates the same nine fields come twice, as 2 to 10 and as 11 to 19. Labels,
    // label column and rows are equal; only the data column moves, 25 to the right.
    expectFields(d, names, {
        {'D', "Από", 10, 3, 9, 9}, {'D', "Μέχρι", 10, 22, 30, 9},
        {'T', "Κλάδος", 6, 3, 33, 12}, {'G', "Βαθμός", 2, 3, 33, 13},
        {'S', "Μισθ. Κλιμάκιο", 2, 3, 37, 14}, {'C', "Είδος Κρατήσεων ", 2, 3, 38, 15},
        {'S', "Αριθμός παιδιών", 2, 3, 32, 16}, {'R', "#3", 7, 3, 32, 17}, {'R', "#5", 7, 3, 32, 18},
        {'R', "#6", 7, 3, 32, 19}, {'R', "#7", 7, 3, 32, 20},
        {'T', "Κλάδος", 6, 3, 58, 12}, {'G', "Βαθμός", 2, 3, 58, 13},
        {'S', "Μισθ. Κλιμάκιο", 2, 3, 62, 14}, {'C', "Είδος Κρατήσεων ", 2, 3, 63, 15},
        {'S', "Αριθμός παιδιών", 2, 3, 57, 16}, {'R', "#3", 7, 3, 57, 17}, {'R', "#5", 7, 3, 57, 18},
        {'R', "#6", 7, 3, 57, 19}, {'R', "#7", 7, 3, 57, 20},
    });
}

TEST(FieldTables, PayItemsScreen) {
    ScriptedSession t;
    PayAmounts items{};
    const auto names = loadPayItemCatalogue(t.session.options).names;
    PayItemsForm f(t.session, items, names);
    ASSERT_EQ(f.fieldCount(), 38);
    struct Place { int item, labelCol, dataCol, row; };
    // The item number is also the field index. Both columns start on row 3, the right one with
    // item 16: item 7 is on row 3 + 7 = 10, item 20 on row 3 + (20 - 16) = 7.
    const Place places[] = {{0, 6, 30, 3}, {15, 6, 30, 18}, {16, 45, 69, 3}, {31, 45, 69, 18},
                            {32, 45, 69, 20}, {33, 6, 30, 20}, {34, 6, 30, 21}, {35, 6, 30, 22},
                            {36, 45, 69, 21}, {37, 45, 69, 22}, {7, 6, 30, 10}, {20, 45, 69, 7}};
    for (const Place& p : places) {
        Field& field = f.field(p.item);
        EXPECT_EQ(kindOf(field), 'R') << p.item;
        EXPECT_EQ(field.label(), names[std::size_t(p.item)]) << p.item;
        EXPECT_EQ(field.width(), 7) << p.item;
        EXPECT_EQ(field.labelCol(), p.labelCol) << p.item;
        EXPECT_EQ(field.dataCol(), p.dataCol) << p.item;
        EXPECT_EQ(field.row(), p.row) << p.item;
    }
}

// ---- Movement tables ------------------------------------------------------------------

struct Move { int from, key, to; };

// Each row is a separate question to nextField; no field is visited, so the order of rows does not
// matter. A wrong row is reported and the rest still run.
template <class FormT> void expectMoves(const FormT& form, std::initializer_list<Move> moves) {
    for (const Move& m : moves)
        EXPECT_EQ(form.nextField(m.from, m.key), m.to) << "from " << m.from << " key " << m.key;
}

constexpr int A = kLeaveAccepted;

TEST(FormMoves, EmployeeCard) {
    ScriptedSession t;
    EmployeeRecord card;
    EmployeeCardForm f(t.session, card);
    ASSERT_EQ(f.fieldCount(), 35);
    using namespace key;
    // Right adds 10 between the facing fields 15 to 24 and 25 to 34, Left takes it off, and Tab
    // crosses either way. A key with nowhere to go returns the field itself, as Up on 0 or Right
    // on 14.
    expectMoves(f, {{0, Enter, 1}, {33, Down, 34}, {34, Enter, 34}, {0, Up, 0}, {5, Up, 4},
                    {0, Left, 0}, {14, Right, 14}, {15, Right, 25}, {24, Tab, 34}, {25, Left, 15},
                    {34, Tab, 24}, {3, End, A}, {3, F10, A}, {3, ShiftTab, 3}});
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
    // Field 8, the file name, is reached from 7 only while a service is being created; before this
    // call Enter on 7 stays there.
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
    // Enter, Down and Up pass over the computed totals: 10 leads to 12, 30 to 33, 34 to 37. Asked
    // from a total they stay, as 11 and 36 show. Left and Right step by 16 between 0 and 16 or 10
    // and 26, but 27 would meet total 11 and lands on 12, and 30 goes to 12 as well.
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
    expectMoves(f, {{0, Enter, 1}, {1, Enter, 2}, {19, Down, 19}, {0, Up, 0}, {0, Left, 1}, {1, Right, 0},
                    {2, Right, 11}, {10, Left, 19}, {11, Left, 2}, {19, Right, 10}, {4, End, A}});
    // The form notices this change because it works on the caller's dates. Enter and Down on field
    // 1 then lead back to 0, while End still leaves the form.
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
    for (int i = 0; i < 11; ++i) keys += "<Enter>";
    keys += "200.5<Enter><Snap><End>";
    t.terminal.addKeys(keys);
    EXPECT_TRUE(f.run());
    EXPECT_DOUBLE_EQ(items[12], 200.5);
    EXPECT_DOUBLE_EQ(items[11], 1000);
    EXPECT_DOUBLE_EQ(items[13], 50);
    // Item 15 adds 1000, 200.5 and the 50 that item 33 also puts into item 13. Taking off the 100
    // of item 31 gives 1150.5, and the 80 of item 35 (50 + 30) then leaves 1070.5.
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
    // In an overtime run the hours and the rate stay out of the sum, so item 11 is the 75 alone. A
    // regular run over the same array adds all three, 10 + 7.5 + 75 = 92.5, and the true argument
    // splits that into halves of 46.25 in items 37 and 38.
    PayItemsForm::computeTotals(overtime, RunKind::overtime, false);
    EXPECT_DOUBLE_EQ(overtime[11], 75);
    PayItemsForm::computeTotals(overtime, RunKind::regular, true);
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
    // Nine reads leave the text of screen row 9, where both dates stand; the bar's mark comes just
    // before data column 9.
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
