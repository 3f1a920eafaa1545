// The small option dialogs that come before a payroll run, a list or a
// registry printout: each option line shows a label and its value, choosing
// a line toggles, cycles or types the value, and " Συνέχεια.." or Esc ends
// the dialog. The option values live in session.options and
// session.outputDestination. After Esc a dialog returns with
// session.ui.escapePressed set and the caller abandons what it was starting
// (except after bonusDialog, whose highlighted item counts as chosen).
#pragma once

namespace misthos {

struct Session;

// Year completion of the year fields: 61..100 get 1900 added, up to 60 get
// 2000 added, larger years stay.
int completeTypedYear(int typedYear);

// " Αναλύσεις" / " Καταστάσεις", starting on item 1: pay analyses then
// analysisOptions, or statements then statementOptions. Esc on the pull-down
// returns at once with escapePressed set, back to the bar; otherwise it
// returns after the options dialog (escapePressed tells whether it ended
// with Esc).
void chooseStatementsMode(Session& session);

// The kinds of run on runKindSelection (1..7). False after Esc.
bool chooseRunKind(Session& session);

// Statement options: destination (printer / file, the screen is never
// offered), registry writing, scope, whole period, allowances, strikes,
// quarterly earnings. In the registry main menu every choice puts back
// "no registry writing", "whole period" and "no strikes".
void statementOptions(Session& session);

// Pay-analysis options: destination (screen / printer, no print file);
// with the screen the scope is always "Ορισμένων".
void analysisOptions(Session& session);

// Month and year of the regular run; periodIndex := payrollMonth on leaving.
void monthYearDialog(Session& session);

// Month of the monthly certificates (1..15); periodIndex := payrollMonth.
void monthDialog(Session& session);

// The bonus kind (Easter, Christmas, leave allowance); a bonusKind outside
// 1..3 becomes 2 first; periodIndex := bonusKind + 12 on leaving, Esc too.
void bonusDialog(Session& session);

// The year of the bonus and leave-compensation runs and the yearly exports.
void yearDialog(Session& session);

// Title and period of the overtime run; periodIndex := 19 on leaving.
void overtimeDialog(Session& session);

// Options of the employee lists on session.menus.listOptionsSelection (the
// caller sets it to 5 when the lists start): destination (screen / printer),
// alphabetical order, grouping, deleted cards.
void listOptions(Session& session);

// Options of the registry printouts: destination (printer / file), scope and
// the vertical bars between the printed columns (options.verticalBars).
void registryPrintoutOptions(Session& session);

}  // namespace misthos
