/*
 * Drives the option dialogs with scripted keys on a headless terminal and checks the session
 * values they leave and the rows they draw. A test builds a session, sets starting options, queues
 * a script and calls the dialog, which consumes the keys. A "<Snap>" in the script stores the
 * screen at that moment, and the rows are read back afterwards by snapshot number, counted from 0.
 * Scripts depend on where the highlight starts: most dialogs put it back on the last line after a
 * choice, while the list options leave it where it was.
 */
#include "statements/run_dialogs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "session/session.h"
#include "platform/cp737.h"
#include "platform/headless_terminal.h"
#include "screen/ui.h"

namespace misthos {
namespace {

// A session on a scripted terminal; the keys are added per test.
struct DialogSession {
    // Members are initialised in the order they are declared, so the terminal must stay ahead of
    // the Ui built on it, and the Ui ahead of the session built on that.
    HeadlessTerminal terminal{""};
    Ui ui{terminal};
    Session session{ui};

    // With inPayrollMenu true the option dialogs skip their reprinting rules; passing false makes
    // those rules run after a choice. The year is set twice because the dialogs draw
    // payrollYearText and not the number, so the two must agree.
    explicit DialogSession(bool inPayrollMenu = true) {
        session.inPayrollMenu = inPayrollMenu;
        session.options.payrollMonth = 5;
        session.options.payrollYear = 2024;
        session.options.payrollYearText = "2024";
    }
    // Keys are added to the script, so a test may queue more after one dialog has returned and
    // then open the next on the same session.
    void keys(std::string_view script) { terminal.addKeys(script); }
    // UTF-8 text of count cells of a row from an absolute column.
    std::string text(int column, int row, int count) const {
        // A screen cell holds one CP737 byte, but a Greek letter or frame glyph takes several
        // bytes in UTF-8, so the result can be longer than count.
        std::string out;
        for (int x = column; x < column + count; ++x) appendUtf8(out, cp737Glyph(ui.screen().at(x, row).ch));
        return out;
    }
    // The text of a row in snapshot n (UTF-8, the whole row).
    std::string snapshotRow(std::size_t n, int row) const {
        // at() throws for a snapshot that was not taken, so a script with too few "<Snap>" keys
        // fails the test here.
        const std::string& snap = terminal.snapshots().at(n);
        std::size_t start = 0;
        // Rows count from 1 as on the screen: row 1 keeps start at 0, and row 3 skips two line
        // ends. The row asked for must exist in the snapshot.
        for (int r = 1; r < row; ++r) start = snap.find('\n', start) + 1;
        // On a last row without a line end, find gives npos and substr stops at the end of the
        // text.
        return snap.substr(start, snap.find('\n', start) - start);
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RunDialogs, StatementDestinationCyclesBetweenPrinterAndFileOnly) {
    DialogSession d;
    d.session.outputDestination = Destination::Screen;  // the screen is never offered for statements
    // Each pass returns the highlight to the last line, hence a "<Home>" before each toggle. The
    // snapshots see printer, file, printer, file: the first is already the printer because the
    // dialog replaces the screen before it draws.
    d.keys("<Snap><Home><Enter><Snap><Home><Enter><Snap><Home><Enter><Snap><Enter>");
    statementOptions(d.session);
    const char* expected[] = {"Εκτυπωτής", "Αρχείο", "Εκτυπωτής", "Αρχείο"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(contains(d.snapshotRow(i, 9), std::string(" Εξοδος            : ") + expected[i]))
            << d.snapshotRow(i, 9);
    }
    EXPECT_EQ(d.session.outputDestination, Destination::File);
    EXPECT_FALSE(d.ui.escapePressed);
}

TEST(RunDialogs, EnterAloneEndsEveryDialogWithoutChanges) {
    DialogSession d;
    d.session.outputDestination = Destination::Printer;
    // This is a copy, so it keeps the starting values while the dialogs work on the session's own
    // options.
    RunOptions before = d.session.options;
    // One Enter for each of the six dialogs below. A dialog that did not start on its last line
    // would take more keys and leave the later ones without any.
    d.keys("<Enter><Enter><Enter><Enter><Enter><Enter>");
    statementOptions(d.session);
    // The destination matters here: on the screen this dialog would force the scope to selected,
    // and the scope check below would depend on that.
    analysisOptions(d.session);  // printer stays printer
    monthYearDialog(d.session);
    yearDialog(d.session);
    overtimeDialog(d.session);
    d.session.options.verticalBars = true;
    registryPrintoutOptions(d.session);
    const RunOptions& after = d.session.options;
    EXPECT_EQ(after.recordInRegistry, before.recordInRegistry);
    EXPECT_EQ(after.statementScope, before.statementScope);
    EXPECT_EQ(after.wholePeriod, before.wholePeriod);
    EXPECT_EQ(after.payrollMonth, 5);
    EXPECT_EQ(after.payrollYear, 2024);
    EXPECT_EQ(after.overtimeTitle, before.overtimeTitle);
    EXPECT_TRUE(after.verticalBars);
    // The month dialog had set 5 before; the overtime dialog runs later and overwrites it.
    EXPECT_EQ(after.periodIndex, 19);  // the overtime dialog sets its period on leaving
    EXPECT_EQ(d.session.outputDestination, Destination::Printer);
    // Nothing left over shows that the dialogs used up the whole script.
    EXPECT_EQ(d.terminal.stepsLeft(), 0u);
}

TEST(RunDialogs, RegistryMenuPutsBackTheReprintOptions) {
    DialogSession d(false);
    d.session.outputDestination = Destination::Printer;
    // Registry writing on, strikes on, whole period off: each choice takes them back.
    d.keys("<Home><Down><Enter><Snap><Home><Down><Down><Down><Enter><Snap><Up><Up><Enter><Snap><Enter>");
    statementOptions(d.session);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(contains(d.snapshotRow(i, 10), " Καταχ. σε Μητρώο  : οχι")) << d.snapshotRow(i, 10);
        EXPECT_TRUE(contains(d.snapshotRow(i, 12), " Ολο το διαστημα   : ναι")) << d.snapshotRow(i, 12);
        EXPECT_TRUE(contains(d.snapshotRow(i, 14), " Εγιναν Απεργίες   : οχι")) << d.snapshotRow(i, 14);
    }
    EXPECT_FALSE(d.session.options.recordInRegistry);
    EXPECT_TRUE(d.session.options.wholePeriod);

    d.keys("<Home><Down><Down><Enter><Enter>");
    analysisOptions(d.session);
    EXPECT_TRUE(d.session.options.wholePeriod);
}

TEST(RunDialogs, AnalysesOnTheScreenTakeSelectedEmployees) {
    DialogSession d;
    d.session.outputDestination = Destination::File;  // no print file for analyses: the screen
    d.session.options.statementScope = StatementScope::all;
    d.keys("<Snap><Home><Down><Enter><Snap><Home><Enter><Home><Down><Enter><Snap><Enter>");
    analysisOptions(d.session);
    EXPECT_TRUE(contains(d.snapshotRow(0, 9), " Εξοδος            :Οθόνη"));
    EXPECT_TRUE(contains(d.snapshotRow(0, 10), " Κατάσταση         :Ορισμένων"));
    // Toggling the scope on the screen changes nothing.
    EXPECT_TRUE(contains(d.snapshotRow(1, 10), " Κατάσταση         :Ορισμένων"));
    // On the printer the scope can be all employees.
    EXPECT_TRUE(contains(d.snapshotRow(2, 9), " Εξοδος            :Εκτυπωτής"));
    EXPECT_TRUE(contains(d.snapshotRow(2, 10), " Κατάσταση         :Ολων"));
    EXPECT_EQ(d.session.options.statementScope, StatementScope::all);
    EXPECT_EQ(d.session.outputDestination, Destination::Printer);
}

// The two option dialogs row by row, frame included: each row's label, the
// text between label and value (a blank in the statement options, none in
// the analysis options) and its value, before and after Enter on every row.
TEST(RunDialogs, BothOptionDialogsShowEveryRowAndEnterChangesItsOwnValue) {
    // Builds the expected top border and text rows, without the bottom border. The border is
    // joined in a loop because "─" is several bytes in UTF-8 and the string's repeat constructor
    // takes a single char. Rows must be padded to 31 cells, blanks included, for the right edge to
    // match.
    auto framed = [](int indent, const std::vector<std::string>& rows) {
        std::vector<std::string> lines{std::string(std::size_t(indent), ' ') + "┌" + [] {
            std::string line;
            for (int i = 0; i < 31; ++i) line += "─";
            return line;
        }() + "┐"};
        for (const std::string& row : rows) lines.push_back(std::string(std::size_t(indent), ' ') + "│" + row + "│");
        return lines;
    };
    // Starts at row 8, the border above a dialog whose first line is row 9. Only as many bytes as
    // the expected line has are compared, so whatever stands right of the frame is ignored.
    auto expectWindow = [](const DialogSession& d, std::size_t snapshot, const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string row = d.snapshotRow(snapshot, 8 + int(i));
            EXPECT_EQ(row.substr(0, lines[i].size()), lines[i]) << "snapshot " << snapshot << " row " << 8 + i;
        }
    };
    // Enter on row k: the highlight starts on " Συνέχεια..", Home takes it to row 1.
    auto enterOnRows = [](std::initializer_list<int> rows) {
        // For example {3} gives "<Home><Down><Down><Enter>". Starting from Home makes the rows
        // independent of one another.
        std::string keys;
        for (int row : rows) {
            keys += "<Home>";
            for (int i = 1; i < row; ++i) keys += "<Down>";
            keys += "<Enter>";
        }
        return keys;
    };

    DialogSession statements;
    statements.session.outputDestination = Destination::Printer;
    statements.session.options.strikesHappened = true;
    statements.keys("<Snap>" + enterOnRows({1, 2, 3, 4, 5, 6, 7}) + "<Snap><Enter>");
    statementOptions(statements.session);
    // The indent of 9 follows from the dialog's x of 11: text starts in column 11, the frame in
    // column 10, with nine blanks before it. Analyses open at x 14, which gives 12.
    expectWindow(statements, 0, framed(9, {
        " Εξοδος            : Εκτυπωτής ", " Καταχ. σε Μητρώο  : οχι       ", " Κατάσταση         : Ολων      ",
        " Ολο το διαστημα   : ναι       ", " Επιδόματα         : Μέρος     ", " Εγιναν Απεργίες   : ναι       ",
        " Τρίμηνες Αποδοχές : οχι       ", " Συνέχεια..                    "}));
    expectWindow(statements, 1, framed(9, {
        " Εξοδος            : Αρχείο    ", " Καταχ. σε Μητρώο  : ναι       ", " Κατάσταση         : Ορισμένων ",
        " Ολο το διαστημα   : οχι       ", " Επιδόματα         : Ολόκληρα  ", " Εγιναν Απεργίες   : οχι       ",
        " Τρίμηνες Αποδοχές : ναι       ", " Συνέχεια..                    "}));
    EXPECT_EQ(statements.session.outputDestination, Destination::File);
    EXPECT_EQ(statements.terminal.stepsLeft(), 0u);

    DialogSession analyses;
    analyses.session.outputDestination = Destination::Printer;
    analyses.session.options.strikesHappened = true;
    analyses.keys("<Snap>" + enterOnRows({2, 3, 4, 5, 6, 1}) + "<Snap><Enter>");
    analysisOptions(analyses.session);
    expectWindow(analyses, 0, framed(12, {
        " Εξοδος            :Εκτυπωτής  ", " Κατάσταση         :Ολων       ", " Ολο το διαστημα   :ναι        ",
        " Επιδόματα         :Μέρος      ", " Εγιναν Απεργίες   :ναι        ", " Τρίμηνες Αποδοχές :οχι        ",
        " Συνέχεια..                    "}));
    expectWindow(analyses, 1, framed(12, {
        " Εξοδος            :Οθόνη      ", " Κατάσταση         :Ορισμένων  ", " Ολο το διαστημα   :οχι        ",
        " Επιδόματα         :Ολόκληρα   ", " Εγιναν Απεργίες   :οχι        ", " Τρίμηνες Αποδοχές :ναι        ",
        " Συνέχεια..                    "}));
    EXPECT_EQ(analyses.session.outputDestination, Destination::Screen);
    EXPECT_EQ(analyses.terminal.stepsLeft(), 0u);
}

TEST(RunDialogs, TypedYearsAreCompleted) {
    struct Case {
        const char* typed;
        int year;
    };
    // The cases sit on the edges of the completion: 60 is the last to get 2000 added, 61 the first
    // and 100 the last to get 1900, and 2031 stays as typed.
    for (const Case& c : {Case{"24", 2024}, Case{"99", 1999}, Case{"100", 2000}, Case{"60", 2060},
                          Case{"61", 1961}, Case{"2031", 2031}}) {
        DialogSession d;
        d.keys(std::string("<Up><Enter>") + c.typed + "<Enter><Enter>");
        monthYearDialog(d.session);
        EXPECT_EQ(d.session.options.payrollYear, c.year) << c.typed;
        EXPECT_EQ(d.session.options.payrollYearText, std::to_string(c.year));
    }
    DialogSession bonusYear;
    bonusYear.keys("<Home><Enter>99<Enter><Snap><Enter>");
    yearDialog(bonusYear.session);
    EXPECT_EQ(bonusYear.session.options.payrollYear, 1999);
    EXPECT_TRUE(contains(bonusYear.snapshotRow(0, 7), " Ετος  : 1999"));
}

TEST(RunDialogs, MonthIsTypedAfterItsRangeAndSetsThePeriod) {
    DialogSession d;
    // The first snapshot is taken while the field is still open, so it shows the range hint that
    // replaced the month name from column 9 on. The second comes after the redraw.
    d.keys("<Home><Enter><Snap>7<Enter><Snap><Enter>");
    monthYearDialog(d.session);
    EXPECT_TRUE(contains(d.snapshotRow(0, 7), " Μήνας : (1-12) ")) << d.snapshotRow(0, 7);
    EXPECT_TRUE(contains(d.snapshotRow(1, 7), " Μήνας : ΙΟΥΛΙΟΣ        "));
    EXPECT_EQ(d.session.options.payrollMonth, 7);
    EXPECT_EQ(d.session.options.periodIndex, 7);

    // An empty entry keeps the month; 13 shows as month 1.
    DialogSession empty;
    // The first entry is empty and leaves month 5. The second stores 13, which the next pass
    // replaces with 1 before drawing, as this dialog accepts 1 to 12 only.
    empty.keys("<Home><Enter><Enter><Home><Enter>13<Enter><Snap><Enter>");
    monthYearDialog(empty.session);
    EXPECT_TRUE(contains(empty.snapshotRow(0, 7), " Μήνας : ΙΑΝΟΥΑΡΙΟΣ"));
    EXPECT_EQ(empty.session.options.payrollMonth, 1);
}

TEST(RunDialogs, BonusDialogDefaultsToChristmasAndKeepsTheHighlightOnEsc) {
    DialogSession d;
    d.session.options.bonusKind = 0;
    d.keys("<Enter>");
    bonusDialog(d.session);
    EXPECT_EQ(d.session.options.bonusKind, 2);
    // The period is the kind plus 12: kind 2 gives 14.
    EXPECT_EQ(d.session.options.periodIndex, 14);

    DialogSession esc;
    esc.session.options.bonusKind = 2;
    // The highlight moves bonusKind itself, so Down has already made it 3 when Esc arrives, and
    // the period follows as 15.
    esc.keys("<Down><Esc>");
    bonusDialog(esc.session);
    EXPECT_EQ(esc.session.options.bonusKind, 3);
    EXPECT_EQ(esc.session.options.periodIndex, 15);
}

TEST(RunDialogs, StatementsModeOpensTheOptionsOfTheItemChosen) {
    DialogSession d;
    d.session.outputDestination = Destination::Screen;
    // Down picks item 2, the first Enter opens the statement options and the second leaves them.
    // The destination turning from screen to printer shows that it was the statement dialog that
    // ran.
    d.keys("<Down><Enter><Enter>");
    chooseStatementsMode(d.session);
    EXPECT_EQ(d.session.options.statementsMode, StatementsMode::statements);
    EXPECT_EQ(d.session.outputDestination, Destination::Printer);
    EXPECT_FALSE(d.ui.escapePressed);

    // Esc on the pull-down goes back: no options dialog opens.
    DialogSession back;
    back.session.outputDestination = Destination::Screen;
    back.keys("<Down><Esc>");
    chooseStatementsMode(back.session);
    EXPECT_TRUE(back.ui.escapePressed);
    EXPECT_EQ(back.session.outputDestination, Destination::Screen);
    EXPECT_FALSE(contains(back.text(1, 10, 80), "Εξοδος")) << back.text(1, 10, 80);

    DialogSession esc;
    // The mode is stored before the options open, so it stays at analyses even though Esc ends
    // them.
    esc.keys("<Enter><Esc>");  // Esc in the options: the caller abandons the run
    chooseStatementsMode(esc.session);
    EXPECT_EQ(esc.session.options.statementsMode, StatementsMode::analyses);
    EXPECT_TRUE(esc.ui.escapePressed);
}

TEST(RunDialogs, OvertimeTitleAndPeriod) {
    DialogSession d;
    d.keys("<Home><Enter>ΣΧΟΛΙΚΕΣ ΕΚΔΗΛΩΣΕΙΣ<Enter><Home><Down><Enter>1/3/24<Enter>"
           "<Up><Enter>31/3/24<Enter><Snap><Enter>");
    overtimeDialog(d.session);
    EXPECT_EQ(cp737ToUtf8(d.session.options.overtimeTitle), "ΣΧΟΛΙΚΕΣ ΕΚΔΗΛΩΣΕΙΣ");
    EXPECT_EQ(d.session.options.overtimeStart, (Date{1, 3, 2024}));
    // A real date: the period ends on the 31st, as the submission names it.
    EXPECT_EQ(d.session.options.overtimeEnd, (Date{31, 3, 2024}));
    EXPECT_TRUE(contains(d.snapshotRow(0, 13), " Ημ. Αρχής  : 01/03/24"));
    EXPECT_EQ(d.session.options.periodIndex, 19);
}

// The title takes digits and the whole length the run keeps; a date typed
// dd/mm/yyyy is taken whole, and a day the month does not have is refused,
// named, while the date shown stays; the message goes at the next key.
TEST(RunDialogs, OvertimeTitleWithDigitsAndCalendarDates) {
    DialogSession d;
    // At 46 characters the title is longer than the 31 cells the dialog shows, so the stored text
    // is compared whole and the drawn row only up to its cut.
    const std::string title = "Υπερωρίες Απριλίου 2024 - εκδρομή στη Ναύπακτο";
    d.keys("<Home><Enter>" + title + "<Enter><Snap>"
           "<Home><Down><Enter>01/06/2024<Enter>"
           "<Up><Enter>31/02/2025<Enter><Snap><Up><Enter>28/02/2025<Enter><Snap><Enter>");
    overtimeDialog(d.session);
    EXPECT_EQ(cp737ToUtf8(d.session.options.overtimeTitle), title);
    EXPECT_TRUE(contains(d.snapshotRow(0, 12), " Τίτλος     : Υπερωρίες Απριλίου 2024 - εκδρο"));
    EXPECT_EQ(d.session.options.overtimeStart, (Date{1, 6, 2024}));
    EXPECT_EQ(d.session.options.overtimeEnd, (Date{28, 2, 2025}));
    EXPECT_TRUE(contains(d.snapshotRow(1, 24), "Δεν υπάρχει η ημερομηνία 31/02/2025"));
    EXPECT_TRUE(contains(d.snapshotRow(1, 13), " Ημ. Αρχής  : 01/06/24"));
    // No end date had been entered before, so the refusal leaves the empty date, drawn as zeros.
    EXPECT_TRUE(contains(d.snapshotRow(1, 14), " Ημ. Τέλους : 00/00/00"));
    EXPECT_FALSE(contains(d.snapshotRow(2, 24), "Δεν υπάρχει"));
    EXPECT_TRUE(contains(d.snapshotRow(2, 14), " Ημ. Τέλους : 28/02/25"));
    EXPECT_EQ(d.terminal.beepCount(), 1);
}

TEST(RunDialogs, ListOptionsCycleTheGrouping) {
    DialogSession d;
    d.session.outputDestination = Destination::Printer;
    d.session.options.listIncludeDeleted = true;
    d.session.menus.listOptionsSelection = 5;
    d.keys("<Snap><Up><Up><Enter><Snap><Enter><Snap><Enter><Down><Down><Enter>");
    listOptions(d.session);
    // On opening: the screen, no deleted cards, grouping 3.
    EXPECT_TRUE(contains(d.snapshotRow(0, 11), " Eξoδοs      : Οθόνη"));
    EXPECT_TRUE(contains(d.snapshotRow(0, 13), " Ελεγχος     : Ολα    "));
    EXPECT_TRUE(contains(d.snapshotRow(0, 14), " Διαγραμμένοι: οχι"));
    EXPECT_TRUE(contains(d.snapshotRow(1, 13), " Ελεγχος     : Ανα ΔΟΥ"));
    EXPECT_TRUE(contains(d.snapshotRow(2, 13), " Ελεγχος     : Ανα υπηρεσία "));
    EXPECT_EQ(d.session.options.listGrouping, 3);
    EXPECT_EQ(d.session.menus.listOptionsSelection, 5);
}

TEST(RunDialogs, RegistryPrintoutOptions) {
    DialogSession d;
    d.session.outputDestination = Destination::Screen;
    d.keys("<Snap><Home><Enter><Home><Enter><Up><Enter><Up><Up><Enter><Snap><Esc>");
    registryPrintoutOptions(d.session);
    EXPECT_TRUE(contains(d.snapshotRow(0, 9), " Εξοδος           : Εκτυπωτής"));
    EXPECT_TRUE(contains(d.snapshotRow(1, 9), " Εξοδος           : Εκτυπωτής"));
    EXPECT_TRUE(contains(d.snapshotRow(1, 11), " Κατακόρ.γραμμές  : ναι"));
    EXPECT_EQ(d.session.options.statementScope, StatementScope::selected);
    EXPECT_TRUE(d.session.options.verticalBars);
    // Esc leaves the dialog but undoes nothing: the values checked above were changed before it
    // and remain.
    EXPECT_TRUE(d.ui.escapePressed);
}

}  // namespace
}  // namespace misthos
