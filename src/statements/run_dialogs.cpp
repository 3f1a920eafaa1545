#include "statements/run_dialogs.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "util/amounts.h"
#include "session/session.h"
#include "platform/cp737.h"
#include "print/output.h"
#include "screen/ui.h"
#include "statements/run_menu_texts.h"
#include "util/dates.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The _cp literals become CP737, where one character is one byte, so string lengths and screen
// columns agree in all the lines built here.
std::string scopeText(StatementScope scope) { return scope == StatementScope::selected ? "Ορισμένων"_cp : "Ολων"_cp; }
StatementScope otherScope(StatementScope scope) {
    return scope == StatementScope::selected ? StatementScope::all : StatementScope::selected;
}
std::string allowancesText(bool whole) { return whole ? "Ολόκληρα"_cp : "Μέρος"_cp; }
std::string yesNo(bool flag) { return Ui::yesNoText(flag); }

// Clears the dialog's window and writes its lines from its first row.
void writeLines(Ui& ui, const std::vector<std::string>& lines) {
    // Clearing comes first because a new value can be shorter than the old one: "Αρχείο" written
    // over "Εκτυπωτής" would leave "τής" behind.
    ui.clearWindow();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ui.writeAt(1, static_cast<int>(i) + 1, lines[i], ui.colours().normal);
    }
}

// The CP737 lines of a pull-down's item texts.
template <std::size_t N>
std::vector<std::string> itemLines(const char* const (&items)[N]) {
    std::vector<std::string> lines;
    for (const char* item : items) lines.push_back(utf8ToCp737(item));
    return lines;
}

// One choice with the highlight put on the last line first, so that Enter
// alone ends the dialog. Returns the line chosen; escapePressed after Esc.
int chooseWithReset(Ui& ui, int highlightWidth, int lineCount) {
    // The variable is both the starting highlight and the result. After Esc it still holds the
    // line where the highlight stood, so callers have to test escapePressed before they act on the
    // number.
    int selection = lineCount;
    ui.choosePullDown(highlightWidth, selection);
    return selection;
}

// Prepares the typing of a value: the line is cleared from `column` on and
// the cursor put there.
void startField(Ui& ui, int column, int line) {
    // The cursor has to move first, since the clearing starts from where it stands.
    ui.gotoXY(column, line);
    ui.clearToEndOfLine();
}

// A number typed into a dialog field: nullopt when the entry was empty or
// cancelled, which keeps the value shown.
std::optional<int> typedWord(Ui& ui, int maxLength) {
    int value = ui.inputWord(maxLength);
    // Esc here cancels only the field. If the flag stayed set, the dialog loop could take it for
    // Esc on the lines and end.
    if (ui.escapePressed) {
        ui.escapePressed = false;
        return std::nullopt;
    }
    // A typed 0 is not an empty entry and is returned as a value; for a month the dialog loop then
    // turns it into 1.
    if (ui.lastEntryWasEmpty()) return std::nullopt;
    return value;
}

// The year is held twice, as a number and as four digits of text. Changing both here keeps the
// line on the screen, which is built from the text, in step with the number.
void setPayrollYear(RunOptions& options, int year) {
    options.payrollYear = static_cast<std::uint16_t>(year);
    options.payrollYearText = fixedDigits(static_cast<std::uint32_t>(year), 4);
}

// The year line of the month and year dialogs: typed at column 10 and
// completed.
void typeYear(Session& session, int line) {
    // The label " Ετος  : " fills columns 1 to 9, so clearing from column 10 removes the old year
    // only.
    startField(session.ui, 10, line);
    if (auto year = typedWord(session.ui, 4)) setPayrollYear(session.options, completeTypedYear(*year));
}

// Stores the typed month without checking its range, because the limit depends on the caller:
// monthYearDialog accepts up to 12, monthDialog up to 15. Both correct the value at the top of
// their next pass, before it is drawn or used.
void typeMonth(Session& session, int line) {
    Ui& ui = session.ui;
    startField(ui, 9, line);
    // The hint brings its own leading blank, which is why the field starts at column 9, right
    // after the colon. The digits are then typed behind the hint.
    ui.write(" (1-12) ");
    if (auto month = typedWord(ui, 2)) session.options.payrollMonth = static_cast<std::uint16_t>(*month);
}

std::string monthLine(const RunOptions& options) {
    return " Μήνας : "_cp + align(periodName(options.payrollMonth), 15, 'L');
}

std::string yearLine(const RunOptions& options) { return " Ετος  : "_cp + options.payrollYearText; }

// Converted once, on the first call, and shared by the dialogs that build their lines by hand. The
// option tables carry their own wider version of this line.
const std::string& continueText() {
    static const std::string text = " Συνέχεια.."_cp;
    return text;
}

// ---- The statement and analysis options: one row table, one loop ------------

// One option line: its label up to the colon, the value shown after it and
// what Enter on the line changes.
struct OptionRow {
    const char* label;  // UTF-8
    // Plain function pointers are enough because the lambdas capture nothing, and they let the
    // rows be constexpr. Whatever a row reads or changes has to come through the Session argument.
    std::string (*shown)(const Session&);
    void (*enter)(Session&);
};

std::string shownDestination(const Session& s) { return destinationName(s.outputDestination); }

constexpr OptionRow kPrinterOrFile{" Εξοδος            :", shownDestination, [](Session& s) {
    s.outputDestination = toggledDestination(s.outputDestination, Destination::Printer, Destination::File);
}};
constexpr OptionRow kScreenOrPrinter{" Εξοδος            :", shownDestination, [](Session& s) {
    s.outputDestination = toggledDestination(s.outputDestination, Destination::Screen, Destination::Printer);
}};
// In the registry main menu a change made by this row does not last: the dialog's reprinting rule
// sets the value back to false in the same pass.
constexpr OptionRow kRecordInRegistry{
    " Καταχ. σε Μητρώο  :", [](const Session& s) { return yesNo(s.options.recordInRegistry); },
    [](Session& s) { s.options.recordInRegistry = !s.options.recordInRegistry; }};
constexpr OptionRow kScope{
    " Κατάσταση         :", [](const Session& s) { return scopeText(s.options.statementScope); },
    [](Session& s) { s.options.statementScope = otherScope(s.options.statementScope); }};
constexpr OptionRow kWholePeriod{
    " Ολο το διαστημα   :", [](const Session& s) { return yesNo(s.options.wholePeriod); },
    [](Session& s) { s.options.wholePeriod = !s.options.wholePeriod; }};
constexpr OptionRow kAllowances{
    " Επιδόματα         :", [](const Session& s) { return allowancesText(s.options.allowancesWhole); },
    [](Session& s) { s.options.allowancesWhole = !s.options.allowancesWhole; }};
constexpr OptionRow kStrikes{
    " Εγιναν Απεργίες   :", [](const Session& s) { return yesNo(s.options.strikesHappened); },
    [](Session& s) { s.options.strikesHappened = !s.options.strikesHappened; }};
constexpr OptionRow kQuarterly{
    " Τρίμηνες Αποδοχές :", [](const Session& s) { return yesNo(s.options.quarterlyEarnings); },
    [](Session& s) { s.options.quarterlyEarnings = !s.options.quarterlyEarnings; }};

// A dialog of option rows, " Συνέχεια.." under them: its place (30 wide,
// highlight 19), the text between a label and its value, and its rules.
struct OptionDialog {
    // The first text cell, not the frame corner: with 11, 9 the corner is drawn at column 10, row
    // 8.
    int x, y;
    const char* separator;     // after each label's colon
    const char* continueLine;  // UTF-8, blanks kept
    // A view only; the arrays it points to are namespace constants and outlive every dialog.
    std::span<const OptionRow> rows;
    // What the destination allows, applied before every pass and on leaving.
    void (*allowed)(Session&);
    // In the registry main menu (reprinting stored periods), after every choice.
    void (*reprinting)(Session&);
};

// The position in the array is both the screen line and the choice number. A new row needs no
// other change in the loop, which derives the number of the last line from the size of the array.
constexpr OptionRow kStatementRows[] = {kPrinterOrFile, kRecordInRegistry, kScope,    kWholePeriod,
                                        kAllowances,    kStrikes,          kQuarterly};
constexpr OptionRow kAnalysisRows[] = {kScreenOrPrinter, kScope, kWholePeriod, kAllowances, kStrikes, kQuarterly};

constexpr OptionDialog kStatementOptions{
    11, 9, " ", " Συνέχεια..     ", kStatementRows,
    // The screen is not offered for statements.
    [](Session& s) {
        if (s.outputDestination == Destination::Screen) s.outputDestination = Destination::Printer;
    },
    // Nothing is written back and the stored days are taken as they are.
    [](Session& s) {
        s.options.recordInRegistry = false;
        s.options.wholePeriod = true;
        s.options.strikesHappened = false;
    }};

constexpr OptionDialog kAnalysisOptions{
    14, 9, "", " Συνέχεια..        ", kAnalysisRows,
    // No print file for analyses; on the screen the employees are picked one by one.
    [](Session& s) {
        // The order of these two lines matters. Destination::File first becomes Screen, and the
        // next line then sees Screen and forces the scope, so one call settles both values.
        if (s.outputDestination == Destination::File) s.outputDestination = Destination::Screen;
        if (s.outputDestination == Destination::Screen) s.options.statementScope = StatementScope::selected;
    },
    [](Session& s) { s.options.wholePeriod = true; }};

std::vector<std::string> optionLines(const Session& session, const OptionDialog& dialog) {
    std::vector<std::string> lines;
    for (const OptionRow& row : dialog.rows)
        lines.push_back(utf8ToCp737(row.label) + dialog.separator + row.shown(session));
    lines.push_back(utf8ToCp737(dialog.continueLine));
    return lines;
}

// Rewrites the lines, chooses with the highlight on " Συνέχεια..", acts on
// the line chosen, until " Συνέχεια.." or Esc.
void runOptionDialog(Session& session, const OptionDialog& dialog) {
    Ui& ui = session.ui;
    // One more than the rows: 8 for the seven statement rows, 7 for the six analysis rows. It
    // serves as window height, starting highlight and end mark.
    const int continueLine = static_cast<int>(dialog.rows.size()) + 1;
    ui.openPullDown(dialog.x, dialog.y, 30, continueLine, FrameStyle::Single);
    for (;;) {
        // Applied before drawing, so a value the destination rules out is never shown, even if it
        // was set before the dialog opened or by the row just entered.
        dialog.allowed(session);
        writeLines(ui, optionLines(session, dialog));
        const int line = chooseWithReset(ui, 19, continueLine);
        if (!ui.escapePressed && line < continueLine) dialog.rows[std::size_t(line - 1)].enter(session);
        // Has to follow enter, whose toggle it may take back. It also runs when the choice was the
        // last line or Esc, so leaving at once still forces the reprint values.
        if (!session.inPayrollMenu) dialog.reprinting(session);
        if (ui.escapePressed || line == continueLine) break;
    }
    // reprinting may have changed options since the check at the top of the pass, so the
    // destination rule is applied once more to what the caller will read.
    dialog.allowed(session);
}

}  // namespace

// The bounds meet without a gap: 60 gives 2060, 61 gives 1961, 99 gives 1999 and 100 gives 2000.
// From 101 on the number is taken as a full year, so 2031 stays 2031.
int completeTypedYear(int typedYear) {
    if (typedYear >= 61 && typedYear <= 100) return typedYear + 1900;
    if (typedYear <= 60) return typedYear + 2000;
    return typedYear;
}

void chooseStatementsMode(Session& session) {
    Ui& ui = session.ui;
    ui.escapePressed = false;
    ui.openPullDown(20, 6, 12, 2, FrameStyle::Double);
    writeLines(ui, itemLines(run_menu_texts::kStatementsModes));
    int selection = 1;
    ui.choosePullDown(13, selection);
    if (ui.escapePressed) return;  // back to the bar, as Esc everywhere
    if (selection == 1) {
        session.options.statementsMode = StatementsMode::analyses;
        analysisOptions(session);
    } else {
        session.options.statementsMode = StatementsMode::statements;
        statementOptions(session);
    }
}

bool chooseRunKind(Session& session) {
    Ui& ui = session.ui;
    ui.openPullDown(20, 6, 21, 7, FrameStyle::Double);
    writeLines(ui, itemLines(run_menu_texts::kRunKinds));
    // A reference into the options, so the highlight is remembered for the next call, including
    // where it stood when Esc was pressed.
    int& selection = session.options.runKindSelection;
    if (selection < 1 || selection > 7) selection = 1;
    ui.choosePullDown(22, selection);
    return !ui.escapePressed;
}

void statementOptions(Session& session) { runOptionDialog(session, kStatementOptions); }

void analysisOptions(Session& session) { runOptionDialog(session, kAnalysisOptions); }

void monthYearDialog(Session& session) {
    Ui& ui = session.ui;
    RunOptions& o = session.options;
    ui.openPullDown(41, 7, 24, 3, FrameStyle::Single);
    for (;;) {
        // payrollMonth is shared with monthDialog, which allows 13 to 15. A 14 left there becomes
        // 1 here, as does a typed 13 or 0.
        if (o.payrollMonth == 0 || o.payrollMonth > 12) o.payrollMonth = 1;
        writeLines(ui, {monthLine(o), yearLine(o), continueText()});
        int line = chooseWithReset(ui, 22, 3);
        if (ui.escapePressed || line == 3) break;
        if (line == 1) typeMonth(session, 1);
        if (line == 2) typeYear(session, 2);
    }
    if (o.payrollMonth == 0 || o.payrollMonth > 12) o.payrollMonth = 1;
    // Runs after Esc too, so a month typed before the Esc is still carried into the period.
    o.periodIndex = o.payrollMonth;
}

void monthDialog(Session& session) {
    Ui& ui = session.ui;
    RunOptions& o = session.options;
    ui.openPullDown(41, 7, 24, 2, FrameStyle::Single);
    for (;;) {
        // Numbers 13 to 15 are kept here; they are the same period numbers that bonusDialog
        // produces.
        if (o.payrollMonth == 0 || o.payrollMonth > 15) o.payrollMonth = 1;
        writeLines(ui, {monthLine(o), continueText()});
        int line = chooseWithReset(ui, 22, 2);
        if (ui.escapePressed || line == 2) break;
        typeMonth(session, 1);
    }
    if (o.payrollMonth == 0 || o.payrollMonth > 15) o.payrollMonth = 1;
    o.periodIndex = o.payrollMonth;
}

void bonusDialog(Session& session) {
    Ui& ui = session.ui;
    RunOptions& o = session.options;
    ui.openPullDown(35, 7, 21, 3, FrameStyle::Single);
    writeLines(ui, {"Δώρο Πάσχα"_cp, "Δώρο Χριστουγέννων"_cp, "Επίδομα Αδειας"_cp});
    // Needed before the call because bonusKind itself is the highlight. An unset 0 starts on the
    // second line.
    if (o.bonusKind < 1 || o.bonusKind > 3) o.bonusKind = 2;
    ui.choosePullDown(22, o.bonusKind);
    // The three bonuses follow the twelve months: kind 1 gives period 13, kind 2 gives 14 and kind
    // 3 gives 15.
    o.periodIndex = o.bonusKind + 12;
}

// Changes only the year and leaves periodIndex as it was, unlike the month, bonus and overtime
// dialogs.
void yearDialog(Session& session) {
    Ui& ui = session.ui;
    ui.openPullDown(41, 7, 21, 2, FrameStyle::Single);
    for (;;) {
        writeLines(ui, {yearLine(session.options), continueText()});
        int line = chooseWithReset(ui, 22, 2);
        if (ui.escapePressed || line == 2) return;
        typeYear(session, 1);
    }
}

namespace {

// The overtime title: the whole title the run keeps (digits too: "Υπερωρίες
// Απριλίου 2024"), typed on a line that scrolls inside the dialog.
constexpr int kOvertimeTitleLength = 80;
constexpr int kOvertimeTitleCells = 31;

void typeOvertimeTitle(Ui& ui, std::string& title) {
    FieldEditor editor;
    editor.maxLength = kOvertimeTitleLength;
    editor.allowedChars = textChars();
    ui.editScrollingLine(editor, kOvertimeTitleCells);
    if (!ui.escapePressed && !editor.wasEmpty) title = editor.text;
}

}  // namespace

void overtimeDialog(Session& session) {
    Ui& ui = session.ui;
    RunOptions& o = session.options;
    ui.openPullDown(30, 12, 46, 4, FrameStyle::Single);
    for (;;) {
        const int titleCells = std::max(25, std::min(kOvertimeTitleCells, static_cast<int>(o.overtimeTitle.size())));
        writeLines(ui, {
                           " Τίτλος     : "_cp + align(o.overtimeTitle, titleCells, 'L'),
                           " Ημ. Αρχής  : "_cp + align(formatDateShort(o.overtimeStart), 15, 'L'),
                           " Ημ. Τέλους : "_cp + align(formatDateShort(o.overtimeEnd), 15, 'L'),
                           continueText(),
                       });
        int line = chooseWithReset(ui, 10, 4);
        if (ui.escapePressed || line == 4) break;
        startField(ui, 15, line);
        if (line == 1) {
            typeOvertimeTitle(ui, o.overtimeTitle);
        } else {
            ui.inputCalendarDate(line == 2 ? o.overtimeStart : o.overtimeEnd);
        }
        ui.escapePressed = false;  // Esc in a field goes back to the lines
    }
    o.periodIndex = 19;
}

void listOptions(Session& session) {
    Ui& ui = session.ui;
    RunOptions& o = session.options;
    Destination& destination = session.outputDestination;
    // "Eξoδοs": the label as the lists have always shown it, Latin and Greek letters mixed.
    const std::string destinationLabel = " E" + "ξ"_cp + "o" + "δο"_cp + "s      : ";
    const std::string groupingTexts[3] = {"Ανα ΔΟΥ"_cp, "Ανα"_cp + align(" υπηρεσία"_cp, 10, 'L'), "Ολα    "_cp};
    // Destination and deleted cards start afresh each time the dialog opens, while alphabetical
    // order and grouping keep their last values.
    destination = Destination::Screen;
    o.listIncludeDeleted = false;
    ui.openPullDown(49, 11, 28, 5, FrameStyle::Single);
    // The highlight stays on the line just changed instead of jumping to the last one, so pressing
    // Enter again repeats the same change. It also survives between calls.
    int& selection = session.menus.listOptionsSelection;
    for (;;) {
        // Has to come before the lines are built, because listGrouping - 1 indexes the three
        // texts.
        if (o.listGrouping < 1 || o.listGrouping > 3) o.listGrouping = 3;
        writeLines(ui, {
                           destinationLabel + destinationName(destination),
                           " Αλφαβητικά  : "_cp + yesNo(o.listAlphabetical),
                           " Ελεγχος     : "_cp + groupingTexts[o.listGrouping - 1],
                           " Διαγραμμένοι: "_cp + yesNo(o.listIncludeDeleted),
                           continueText(),
                       });
        ui.escapePressed = false;
        if (selection < 1 || selection > 5) selection = 5;
        ui.choosePullDown(14, selection);
        if (ui.escapePressed || selection == 5) return;
        switch (selection) {
            case 1: destination = toggledDestination(destination, Destination::Printer, Destination::Screen); break;
            case 2: o.listAlphabetical = !o.listAlphabetical; break;
            // Steps 1 to 2, 2 to 3 and 3 back to 1, since 3 % 3 + 1 is 1.
            case 3: o.listGrouping = o.listGrouping % 3 + 1; break;
            case 4: o.listIncludeDeleted = !o.listIncludeDeleted; break;
            default: break;
        }
    }
}

void registryPrintoutOptions(Session& session) {
    Ui& ui = session.ui;
    RunOptions& o = session.options;
    Destination& destination = session.outputDestination;
    ui.openPullDown(11, 9, 29, 4, FrameStyle::Single);
    for (;;) {
        // Checked on each pass before drawing, so a Screen left over from another dialog is shown
        // and returned as the printer.
        if (destination == Destination::Screen) destination = Destination::Printer;
        writeLines(ui, {
                           " Εξοδος           : "_cp + destinationName(destination),
                           " Κατάσταση        : "_cp + scopeText(o.statementScope),
                           " Κατακόρ.γραμμές  : "_cp + yesNo(o.verticalBars),
                           continueText(),
                       });
        int line = chooseWithReset(ui, 18, 4);
        if (ui.escapePressed || line == 4) return;
        if (line == 1) destination = toggledDestination(destination, Destination::Printer, Destination::File);
        if (line == 2) o.statementScope = otherScope(o.statementScope);
        if (line == 3) o.verticalBars = !o.verticalBars;
    }
}

}  // namespace misthos
