// The printouts menu's lists by criterion, fund lists and association
// receipts. They only read the cards; the current service is given back as
// it was when they return.
#include <optional>
#include <vector>

#include "session/main_bar.h"
#include "session/menu_actions.h"
#include "session/session.h"
#include "platform/cp737.h"
#include "platform/keys.h"
#include "print/output.h"
#include "print/printer.h"
#include "records/line_list.h"
#include "records/service_choice.h"
#include "screen/written_files.h"
#include "statements/employee_lists.h"
#include "statements/run_dialogs.h"
#include "statements/statement_layout.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// Rows 2..25 cleared on the way back to the menus, so that nothing of a list
// stays under the pull-down.
void clearBelowTitle(Ui& ui) {
    ui.lowerWindow();
    ui.clearWindow();
    ui.workWindow();
}

// The lists may choose other services; the current one is put back on return.
class CurrentServiceKept {
public:
    explicit CurrentServiceKept(Session& session) : session_(session), saved_(session.serviceChoice) {}
    ~CurrentServiceKept() { session_.serviceChoice = saved_; }
    CurrentServiceKept(const CurrentServiceKept&) = delete;
    CurrentServiceKept& operator=(const CurrentServiceKept&) = delete;

private:
    Session& session_;
    ServiceSelection saved_;
};

constexpr int kScreenPageLines = 20;
constexpr int kPrinterPageLines = 55;
constexpr int kFundPageLines = 40;

// Writes the lines of one list with its page headers: on the screen (a key
// after every 20 lines, Esc ends the list), on the printer, or as a fund list.
class ListWriter {
public:
    enum class Kind { Screen, Printer, Fund };

    ListWriter(Session& session, Kind kind, int criterionNumber, TextOutput* out)
        : session_(session), kind_(kind), criterion_(criterionNumber), out_(out) {}

    // Writes one line (the page header first when a page begins); false once
    // the list has been ended with Esc.
    bool write(const ListEntry& entry) {
        if (ended_) return false;
        if (count_ % pageLength() == 0 && !pageHeader()) return false;
        ++count_;
        const ServiceRecord& service = session_.serviceTable.service(entry.serviceNumber);
        switch (kind_) {
            case Kind::Screen: session_.ui.writeLine(screenListLine(count_, entry.card, service, entry.value)); break;
            case Kind::Printer: out_->writeLine(printedListLine(count_, entry.card, service, entry.value)); break;
            case Kind::Fund: out_->writeLine(fundListLine(count_, entry.card, entry.value)); break;
        }
        return true;
    }
    int count() const { return count_; }
    bool ended() const { return ended_; }

private:
    int pageLength() const {
        return kind_ == Kind::Screen ? kScreenPageLines : kind_ == Kind::Printer ? kPrinterPageLines : kFundPageLines;
    }

    bool pageHeader() {
        if (kind_ == Kind::Screen) return screenHeader();
        if (count_ > 0) endPage(*out_);
        if (kind_ == Kind::Fund) statementPageHeader();
        out_->write("\n\n");
        out_->writeLine(printedListTitle());
        out_->writeLine(align(criterionTitle(criterion_), 80, 'C'));
        out_->writeLine();
        out_->writeLine(printedListColumns(criterionHeading(criterion_), kind_ == Kind::Fund));
        out_->writeLine(std::string(80, '-'));
        return true;
    }

    bool screenHeader() {
        Ui& ui = session_.ui;
        if (count_ > 0) {
            ui.pressAnyKey();
            if (ui.escapePressed) {
                ended_ = true;
                return false;
            }
        }
        ui.workWindow();
        ui.clearWindow();
        const auto heading = screenListHeading(criterionHeading(criterion_));
        ui.write(heading[0]);
        ui.writeLine();
        // The rule fills row 2 to the edge; the lines follow from row 3, so
        // that twenty of them fit without scrolling the heading away.
        ui.writeAtCurrent(1, 2, heading[1]);
        ui.gotoXY(1, 3);
        return true;
    }

    // The page header of a regular statement, numbered by the list's pages.
    void statementPageHeader() {
        const RunOptions& o = session_.options;
        const ServiceRecord& service = session_.serviceTable.service(session_.currentService());
        if (o.blankLineBeforeHeader) out_->writeLine();
        layout::PageHeader header;
        header.wide = o.paperWidth == PaperWidth::wide;
        header.administrative = o.staffCategory == StaffCategory::administrative;
        header.code690 = o.headerCode690;
        header.yearText = o.payrollYearText;
        header.pageNumber = count_ / kFundPageLines + 1;
        header.serviceTitle = service.title;
        header.liquidatorName = service.liquidatorName;
        header.eapCode = service.eapCode;
        for (const auto& text : layout::pageHeaderLines(header)) out_->writeLine(text);
    }

    Session& session_;
    Kind kind_;
    int criterion_;
    TextOutput* out_;
    int count_ = 0;
    bool ended_ = false;
};

// Scans the cards of one service: the matching ones are added to the total
// and either kept for the alphabetical order or written at once. False when
// the list was ended with Esc.
bool scanService(Session& session, int serviceNumber, const PayrollFile& payroll, int criterionNumber,
                 const CriterionValue& value, bool alphabetical, double& total, std::vector<ListEntry>& kept,
                 ListWriter& writer) {
    const bool includeDeleted = session.options.listIncludeDeleted;
    for (const EmployeeRecord& card : payroll.readAllCards()) {
        if (card.isDeleted() && !includeDeleted) continue;
        if (!cardMatches(criterionNumber, value, card)) continue;
        total += criterionAmount(criterionNumber, card);
        ListEntry entry{serviceNumber, card, criterionValueText(criterionNumber, card)};
        if (alphabetical) kept.push_back(std::move(entry));
        else if (!writer.write(entry)) return false;
    }
    return true;
}

void writeKept(std::vector<ListEntry>& kept, ListWriter& writer) {
    sortAlphabetically(kept);
    for (const ListEntry& entry : kept)
        if (!writer.write(entry)) break;
    kept.clear();
}

// ---- Lists by criterion ------------------------------------------------------------------

// Reads the value of criteria 0..3 in a small box beside the chosen line.
// False when the text was empty or the entry cancelled (the criteria list
// is shown again).
bool readCriterionValue(Session& session, int criterionNumber, int screenRow, CriterionValue& value) {
    Ui& ui = session.ui;
    static constexpr int kBoxRight[4] = {50, 31, 31, 26};
    ui.openMessageBox(24, screenRow, kBoxRight[criterionNumber], screenRow, 0);
    switch (criterionNumber) {
        case criterion::kName: value.text = upperText(ui.inputGreekText(20)); break;
        case criterion::kBranch:
        case criterion::kGradeStep: value.text = upperText(ui.inputText(6)); break;
        default: value.digit = ui.inputWord(1); break;
    }
    if (ui.escapePressed) {
        ui.escapePressed = false;
        return false;
    }
    return criterionNumber == criterion::kDeductionCategory || !value.text.empty();
}

// The criteria list and the value; false after Esc.
bool chooseCriterion(Session& session, int& criterionNumber, CriterionValue& value) {
    Ui& ui = session.ui;
    int current = 1;
    for (;;) {
        ui.openMessageBox(2, 7, 22, 23, 1);
        LineList list(session);
        for (int c = 0; c < kCriterionCount; ++c) list.addLine(criterionListText(c));
        list.setCurrentLine(current);
        current = list.chooseLine("\r");
        ui.messageLineClear();
        if (ui.escapePressed) return false;
        criterionNumber = current - 1;
        value = {};
        if (criterionNumber > criterion::kDeductionCategory) return true;
        if (readCriterionValue(session, criterionNumber, 7 + current - 1, value)) return true;
    }
}

// Grouping 1: the treasury office typed on the status line.
std::string askTreasuryOffice(Session& session) {
    Ui& ui = session.ui;
    const std::string prompt = "Δημόσιο Ταμείο  "_cp;
    ui.statusLineWindow(5);
    ui.write(prompt);
    std::string typed = upperText(ui.inputText(10));
    ui.statusLineWindow(5);
    ui.write(prompt + typed);
    ui.workWindow();
    return typed;
}

void writeListTotal(TextOutput& out, double total) {
    out.writeLine(blanks(72) + "--------");
    out.write(listTotalLine(total));
}

// Groupings 1 and 3: every service (of the treasury office) whose payroll
// file exists. False when the list was ended with Esc.
bool scanServices(Session& session, const std::string& treasuryOffice, int criterionNumber,
                  const CriterionValue& value, double& total, std::vector<ListEntry>& kept, ListWriter& writer) {
    const RunOptions& o = session.options;
    const ServiceTable& table = session.serviceTable;
    for (int n = 1; n <= table.serviceCount(); ++n) {
        const ServiceRecord& service = table.service(n);
        if (o.listGrouping == 1 && service.treasuryOffice.compare(0, treasuryOffice.size(), treasuryOffice) != 0)
            continue;
        const std::string base = serviceFileBase(table, n);
        if (!fileExists(payrollFileName(base))) continue;  // a service without files is skipped
        if (o.listAlphabetical) session.ui.showMessage("Εξετάζω το ... "_cp + service.title);
        if (!scanService(session, n, PayrollFile::openForReading(base), criterionNumber, value, o.listAlphabetical,
                         total, kept, writer))
            return false;
    }
    return true;
}

void runListByCriterion(Session& session, int criterionNumber, const CriterionValue& value) {
    Ui& ui = session.ui;
    const RunOptions& o = session.options;
    std::string treasuryOffice;
    if (o.listGrouping == 1) treasuryOffice = askTreasuryOffice(session);
    const bool onPrinter = session.outputDestination == Destination::Printer;
    TextOutput out;
    if (onPrinter) {
        out = session.openPrinterOutput();
        if (ui.escapePressed) return;
    }
    ListWriter writer(session, onPrinter ? ListWriter::Kind::Printer : ListWriter::Kind::Screen, criterionNumber,
                      &out);
    double total = 0;
    std::vector<ListEntry> kept;
    bool going = true;
    if (o.listGrouping == 2) {
        std::optional<PayrollFile> payroll = chooseExistingService(session);
        ui.statusLineClear();
        if (!payroll) return;
        going = scanService(session, session.currentService(), *payroll, criterionNumber, value,
                            o.listAlphabetical, total, kept, writer);
    } else {
        going = scanServices(session, treasuryOffice, criterionNumber, value, total, kept, writer);
    }
    if (going && o.listAlphabetical) writeKept(kept, writer);
    if (onPrinter && writer.count() > 0) {
        if (criterionHeading(criterionNumber) == "ΕΥΡΩ"_cp) writeListTotal(out, total);
        endPage(out);
    }
    out.close();
    if (onPrinter && writer.count() > 0) reportPrintout(ui, Destination::Printer, printerPort(session.options), {});
    ui.escapePressed = false;
    if (!writer.ended()) ui.pressAnyKey();  // Esc at a page wait has ended the list already
    ui.escapePressed = false;
}

// ---- Receipts ------------------------------------------------------------------------------

// The seven texts, each a plain line of up to 255 characters that scrolls
// within the rest of its row; false after Esc.
bool readReceiptTexts(Ui& ui, ReceiptTexts& texts) {
    ui.fullScreenWindow();
    ui.clearWindow();
    std::string* fields[7] = {&texts.title1, &texts.title2, &texts.amount,   &texts.reason,
                              &texts.city,   &texts.date,   &texts.treasurer};
    const auto prompts = receiptPrompts();
    for (int i = 0; i < 7; ++i) {
        ui.gotoXY(2, 3 + i);
        ui.write(prompts[i]);
        FieldEditor editor;
        editor.maxLength = 255;
        editor.allowedChars = charRange(32, 254);
        ui.editScrollingLine(editor, CellScreen::kColumns - ui.whereX() + 1);
        if (ui.escapePressed) return false;
        *fields[i] = editor.text;
    }
    return true;
}

void writeReceipt(TextOutput& out, const ReceiptTexts& t, const EmployeeRecord& card) {
    out.writeLine();
    out.writeLine(blanks(7) + t.title1);
    out.writeLine(blanks(7) + t.title2);
    out.writeLine();
    out.write(blanks(36));
    out.control(PrinterSlot::largeOn);
    out.write("ΑΠΟΔΕΙΞΗ"_cp);
    out.control(PrinterSlot::largeOff);
    out.writeLine();
    out.writeLine();
    out.writeLine("        Ο υπογεγραμμένος "_cp + t.treasurer + " έλαβα απο τον/την "_cp);
    out.writeLine("        κ. "_cp + employeeFullName(card.surname, card.firstName) + " το ποσό των "_cp + t.amount +
                  " ΕΥΡΩ"_cp);
    out.writeLine("        για "_cp + t.reason);
    out.writeLine();
    out.writeLine(blanks(40) + t.city + "  " + t.date);
    out.writeLine(blanks(45) + "Ο Ταμίας"_cp);
    out.write("\n\n\n\n");
    out.writeLine(blanks(40) + t.treasurer);
    if (!out.isScreen()) endPage(out);  // the example on the screen has no page end
}

// N n Ν ν (true), O o Ο ο (false) or Esc (nullopt, escapePressed set).
std::optional<bool> askToContinue(Ui& ui) {
    ui.showMessage("Να συνεχίσω; (Ν/Ο)"_cp);
    const std::string yes = "Nn"_cp + "Νν"_cp, no = "Oo"_cp + "Οο"_cp;
    for (;;) {
        const int k = ui.readKey();
        if (k == key::Esc) {
            ui.escapePressed = true;
            return std::nullopt;
        }
        if (k > 0 && k < 256 && yes.find(static_cast<char>(k)) != std::string::npos) return true;
        if (k > 0 && k < 256 && no.find(static_cast<char>(k)) != std::string::npos) return false;
    }
}

void printAllReceipts(Session& session, const PayrollFile& payroll, const ReceiptTexts& texts) {
    Ui& ui = session.ui;
    TextOutput out = session.openPrinterOutput();
    setPageLength22(out);
    const ServiceRecord& service = session.serviceTable.service(session.currentService());
    ui.showRunProgress("Αποδείξεις"_cp, false, trimRight(service.title));
    for (const EmployeeRecord& card : payroll.readAllCards()) {
        if (ui.escapePressed) break;
        if (!card.isDeleted()) writeReceipt(out, texts, card);
    }
    setPageLength66(out);
    const bool printed = out.isOpen();  // closed when the printer wait was cancelled
    out.close();
    ui.messageLineClear();
    if (printed) reportPrintout(ui, Destination::Printer, printerPort(session.options), {});
}

// The total of a fund list and the paying officer's signature block.
void writeFundListEnd(TextOutput& out, const ServiceRecord& service, const std::string& yearText, double total) {
    out.write(blanks(73) + "------" + "\n\r");
    out.writeLine(listTotalLine(total));
    out.control(PrinterSlot::elitePitch);
    out.writeLine();
    out.writeLine();
    out.writeLine(blanks(50) + align(service.city + "        " + yearText, 28, 'k'));
    out.writeLine(blanks(50) + align("Ο Εκκαθαριστής"_cp, 28, 'C'));
    out.write("\n\n\n");
    out.write(blanks(50) + align(service.liquidatorName, 28, 'C'));
    out.control(PrinterSlot::picaPitch);
    out.writeLine();
    endPage(out);
}

}  // namespace

void printListsByCriterion(Session& session) {
    CurrentServiceKept kept(session);
    Ui& ui = session.ui;
    session.menus.listOptionsSelection = 5;
    for (;;) {
        ui.belowMenuWindow();
        ui.messageLineClear();
        // The bar and the printouts pull-down stay in view under the dialogs.
        if (session.redrawMenus) session.redrawMenus();
        else drawMainBar(session);
        listOptions(session);
        if (ui.escapePressed) {
            clearBelowTitle(ui);
            return;
        }
        int criterionNumber = 0;
        CriterionValue value;
        const bool chosen = chooseCriterion(session, criterionNumber, value);
        ui.workWindow();
        if (!chosen) {
            ui.escapePressed = false;
            continue;
        }
        runListByCriterion(session, criterionNumber, value);
    }
}

void printFundLists(Session& session) {
    CurrentServiceKept kept(session);
    Ui& ui = session.ui;
    TextOutput out = session.openPrinterOutput();
    if (ui.escapePressed) {
        clearBelowTitle(ui);
        return;
    }
    bool printedAny = false;
    for (;;) {
        std::optional<PayrollFile> payroll = chooseExistingService(session);
        ui.statusLineClear();
        ui.messageLineClear();
        if (!payroll) break;
        const int n = session.currentService();
        const ServiceRecord& service = session.serviceTable.service(n);
        for (int c : {criterion::kTeax, criterion::kTsmede, criterion::kUnpaidLeave}) {
            ListWriter writer(session, ListWriter::Kind::Fund, c, &out);
            double total = 0;
            std::vector<ListEntry> entries;
            scanService(session, n, *payroll, c, {}, true, total, entries, writer);
            writeKept(entries, writer);
            if (writer.count() > 0) writeFundListEnd(out, service, session.options.payrollYearText, total);
            printedAny = printedAny || writer.count() > 0;
        }
    }
    out.close();
    clearBelowTitle(ui);
    if (printedAny) reportPrintout(ui, Destination::Printer, printerPort(session.options), {});
}

void printReceipts(Session& session) {
    CurrentServiceKept kept(session);
    Ui& ui = session.ui;
    std::optional<PayrollFile> payroll = chooseExistingService(session);
    ui.statusLineClear();
    if (!payroll) return;
    // The example on the screen shows the first live card of the service.
    EmployeeRecord example = session.card;
    for (const EmployeeRecord& card : payroll->readAllCards())
        if (!card.isDeleted()) {
            example = card;
            break;
        }
    for (;;) {
        ReceiptTexts texts;
        if (!readReceiptTexts(ui, texts)) break;
        // The whole example must stay in view, the two titles first: below
        // the seven texts it would scroll them away.
        ui.setWindow(1, 1, CellScreen::kColumns, 24, ui.colours().normal);
        ui.clearWindow();
        TextOutput screen = openScreenOutput(session.screenSink, session.printer);
        writeReceipt(screen, texts, example);
        std::optional<bool> answer = askToContinue(ui);
        ui.messageLineClear();
        if (!answer) break;
        if (*answer) printAllReceipts(session, *payroll, texts);
        if (ui.escapePressed) break;
    }
    clearBelowTitle(ui);
}

}  // namespace misthos
