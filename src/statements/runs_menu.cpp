// The payroll runs menu (payroll entry 2, and " Μισθοδοτ. Καταστάσεις " of the
// registry printouts): analyses or statements with their options, the kind
// of run and its dialog, the service, then the run.
#include <optional>

#include "session/main_bar.h"
#include "session/menu_actions.h"
#include "session/session.h"
#include "pay/run_kinds.h"
#include "util/clock.h"
#include "platform/cp737.h"
#include "records/card_screens.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "records/slot_operations.h"
#include "screen/written_files.h"
#include "screen/ui.h"
#include "statements/differences_run.h"
#include "statements/run_dialogs.h"
#include "statements/screen_questions.h"
#include "statements/statement.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The interactive side of a statement run.
class ScreenStatementHost : public StatementHost {
public:
    explicit ScreenStatementHost(Session& session) : session_(session), question_(session) {}

    std::optional<int> pickEmployee(const PayrollFile& payroll) override {
        std::optional<int> chosen = chooseCard(session_, payroll);
        session_.ui.escapePressed = false;
        return chosen;
    }

    OverwriteQuestion& overwriteQuestion() override { return question_; }

    TextOutput openPrinter(const PrinterControl& control, bool& escapePressed) override {
        escapePressed = false;
        TextOutput out = session_.openPrinterOutput(control, escapePressed);
        session_.ui.escapePressed = false;
        return out;
    }

    void showOnScreen(const EmployeeRecord& card, const PayResult& pay, const std::string& statementTitle,
                      RunKind runKind) override {
        PayItemTables tables = loadPayItemCatalogue(session_.options);
        if (runKind == RunKind::overtime) renameForOvertime(tables);
        PayAmounts items = pay.items;
        PayItemsForm form(session_, items, tables.names);
        form.setRunKind(runKind);
        form.setHeading(employeeFullName(card.surname, card.firstName), statementTitle);
        form.draw();
    }

    void announceStoppingEmployee(const EmployeeRecord& card, int cardNumber, int code) override {
        misthos::announceStoppingEmployee(session_.ui, card, cardNumber, code);
    }

    void showProgress(const std::string& statementTitle, bool writesRegistry) override {
        session_.ui.showRunProgress(statementTitle, writesRegistry,
                                    trimRight(session_.serviceTable.service(session_.currentService()).title));
    }

private:
    Session& session_;
    ScreenOverwriteQuestion question_;
};

// The interactive side of a differences run: the differences screen, the
// continuation question and the analysis on the screen.
class ScreenDifferencesHost : public DifferencesHost {
public:
    ScreenDifferencesHost(Session& session, ScreenStatementHost& statementHost)
        : session_(session), statementHost_(statementHost) {}

    StatementHost& statementHost() override { return statementHost_; }

    bool editDifferences(int sequenceNumber, const EmployeeRecord& card, Date& periodStart, Date& periodEnd,
                         EmployeeRecord& entitled, EmployeeRecord& received, bool repeatPass) override {
        PayItemTables tables = loadPayItemCatalogue(session_.options);
        DifferencesForm form(session_, periodStart, periodEnd, entitled, received, tables.names);
        form.setCard(sequenceNumber, card);
        form.setRepeatPass(repeatPass);
        bool done = form.run();
        session_.ui.escapePressed = false;
        return done;
    }

    Continuation askToContinue() override {
        Ui& ui = session_.ui;
        ui.statusLineWindow(2);
        ui.write(" Θα συνεχίσεις με τον ίδιο; (Ν/Ο)     Esc δεν υπολογίζεται"_cp);
        for (;;) {
            int key = ui.readKey();
            std::string typed = key > 0 && key < 256 ? std::string(1, static_cast<char>(key)) : std::string();
            if (key == 27) {
                ui.statusLineClear();
                return Continuation::discard;
            }
            if (typed == "Ν"_cp || typed == "N" || typed == "ν"_cp || typed == "n") {
                ui.statusLineClear();
                return Continuation::sameAgain;
            }
            if (typed == "Ο"_cp || typed == "O" || typed == "ο"_cp || typed == "o") {
                ui.statusLineClear();
                return Continuation::accept;
            }
        }
    }

    // The screen variant of the analysis: the name, the period, the column
    // line, then the items in rows 5..23, with a key before item 17.
    void showAnalysis(const DifferencesAnalysis& a, const std::array<std::string, 39>& names,
                      const std::array<std::string, 39>& codes) override {
        Ui& ui = session_.ui;
        ui.fullScreenWindow();
        ui.clearWindow();
        ui.writeAtCurrent(1, 1, employeeFullName(a.card->surname, a.card->firstName));
        ui.writeAtCurrent(1, 2, "Από "_cp + formatDate(a.piece.start) + " μέχρι "_cp + formatDate(a.piece.end) +
                                    " μέρες "_cp + std::to_string(a.piece.days));
        ui.writeAtCurrent(1, 4, "ΑΠΟΛΑΒΕΣ            ΚΩΔΙΚΟΣ   ΔΙΚΑΙΟΥΤΑΙ    ΠΗΡΕ    ΔΙΑΦΟΡΑ     ΠΟΣΟ"_cp);
        ui.setWindow(1, 5, 80, 23, ui.currentAttr());
        for (int k = 0; k < kPayItemCount; ++k) {
            if (!analysisShowsItem(k)) continue;
            if (k == item::kShareFund) {
                ui.pressAnyKey();
                ui.escapePressed = false;
                ui.clearWindow();
            }
            const PieceDifferences& d = a.differences;
            ui.writeLine(align(names[k], 20, 'L') + align(codes[k], 7, 'R') + amountText(d.entitled[k], 11, 2) +
                         amountText(d.received[k], 10, 2) + amountText(d.monthly[k], 10, 2) +
                         amountText(d.piece[k], 10, 2));
        }
        ui.pressAnyKey();
        ui.escapePressed = false;
        ui.workWindow();
    }

    void reviewDifferences(const EmployeeRecord& card, const PayResult& pay, const std::string& title) override {
        statementHost_.showOnScreen(card, pay, title, RunKind::regular);
        session_.ui.pressAnyKey();
        session_.ui.escapePressed = false;
    }

private:
    Session& session_;
    ScreenStatementHost& statementHost_;
};

// The kinds of the runs pull-down, 1..7, as the computation knows them.
std::optional<RunKind> kindOfSelection(int selection) {
    switch (selection) {
        case 1: return RunKind::regular;
        case 2: return RunKind::bonus;
        case 3: return RunKind::leaveCompensation;
        case 4: return RunKind::overtime;
        case 5: return RunKind::specialFee;
        default: return std::nullopt;  // annual increase and differences have runs of their own
    }
}

// The dialog of the chosen kind; false when it ended with Esc.
bool fillKindDialog(Session& session, int selection) {
    Ui& ui = session.ui;
    switch (selection) {
        case 1: monthYearDialog(session); break;
        case 2:
            bonusDialog(session);
            ui.escapePressed = false;  // the highlighted bonus counts as chosen
            yearDialog(session);
            break;
        case 3:
            session.options.periodIndex = 16;
            yearDialog(session);
            break;
        case 4: overtimeDialog(session); break;
        default: break;
    }
    return !ui.escapePressed;
}

// After a run the picker's hints and the progress line go, and whatever the
// run left on the screen (the last pay-items screen, the differences screen,
// the run's option dialogs) gives way to the menu's background, so that the
// next run's dialogs open over a clean screen.
void clearAfterRun(Session& session) {
    Ui& ui = session.ui;
    drawMainBar(session);
    drawStartBox(session);
    ui.workWindow();
    ui.statusLineClear();
    ui.messageLineClear();
}

// What a run wrote, on the status line; a statement run that paid nobody
// says that the period's earlier submission stays.
void reportRunFiles(Session& session, const StatementOutcome& outcome, const std::string& xmlFile, bool submits) {
    if (outcome.notMade != RunNotMade::no) {
        session.ui.refuse(runNotMadeMessage(outcome.notMade, session.options, session.currentFileBase()));
        return;
    }
    if (session.options.statementsMode != StatementsMode::statements) return;
    if (session.outputDestination == Destination::Screen) return;
    if (submits && outcome.employees == 0) {
        session.ui.showStatus("Κανείς δεν πληρώθηκε· η προηγούμενη υποβολή XML μένει όπως ήταν"_cp);
        return;
    }
    std::vector<std::string> names = {outcome.printFile, outcome.depositList, xmlFile, outcome.registryFile,
                                      outcome.paidCardsFile};
    if (session.outputDestination == Destination::Printer) {
        session.ui.showStatus(printerOutputMessage(printerPort(session.options)) + ", " + writtenFilesMessage(names));
        return;
    }
    reportWrittenFiles(session.ui, names);
}

StatementSetup statementSetup(Session& session, StatementHost& host, Questions& questions) {
    StatementSetup setup;
    setup.options = &session.options;
    setup.outputDestination = session.outputDestination;
    setup.inPayrollMenu = session.inPayrollMenu;
    setup.service = &session.serviceTable.service(session.currentService());
    setup.fileBase = session.currentFileBase();
    setup.printer = session.printer;
    setup.employeesPerPage = session.settings.employeesPerPage;
    setup.today = systemDate();
    setup.questions = &questions;
    setup.host = &host;
    return setup;
}

// The retroactive differences (selection 7) or the annual increase (6)
// over the current service.
void runDifferencesOfService(Session& session, int selection) {
    std::optional<PayrollFile> payroll = chooseExistingService(session);
    session.ui.escapePressed = false;
    session.ui.statusLineClear();
    if (!payroll) return;
    payroll->close();
    ScreenStatementHost host(session);
    ScreenDifferencesHost differencesHost(session, host);
    ScreenQuestions questions(session.ui);
    DifferencesOutcome outcome = runDifferences(selection == 6 ? DifferencesKind::increase : DifferencesKind::retroactive,
                                                statementSetup(session, host, questions), differencesHost);
    clearAfterRun(session);
    reportRunFiles(session, outcome.statement, outcome.xmlFile, true);
}

// Runs the chosen kind over the current service.
void runStatement(Session& session, RunKind kind) {
    std::optional<PayrollFile> payroll = chooseExistingService(session);
    session.ui.escapePressed = false;
    session.ui.statusLineClear();
    if (!payroll) return;
    payroll->close();  // the statement opens the file itself

    ScreenStatementHost host(session);
    ScreenQuestions questions(session.ui);
    std::unique_ptr<Statement> statement = makeStatement(kind, statementSetup(session, host, questions));
    if (!statement) return;
    StatementOutcome outcome = statement->run();
    clearAfterRun(session);
    reportRunFiles(session, outcome, outcome.xmlFile, kind != RunKind::specialFee);
}

}  // namespace

void enterRunsMenu(Session& session) {
    Ui& ui = session.ui;
    applyRunsMenuDefaults(session.options);
    for (;;) {
        if (session.inPayrollMenu) drawMainBar(session);
        chooseStatementsMode(session);
        if (ui.escapePressed || !chooseRunKind(session)) break;
        const int selection = session.options.runKindSelection;
        if (!fillKindDialog(session, selection)) break;
        std::optional<RunKind> kind = kindOfSelection(selection);
        if (kind) runStatement(session, *kind);
        else if (session.inPayrollMenu) runDifferencesOfService(session, selection);
    }
    ui.escapePressed = false;
    ui.statusLineClear();
    ui.messageLineClear();
}

}  // namespace misthos
