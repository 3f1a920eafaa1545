// The bank command of the print-file browser (the bank menu, each bank's
// dialog, the file and its summary) and the Αγροτική file written straight
// from the registry (registry printouts " Αγροτική Τράπεζα      ").
#include <functional>
#include <optional>
#include <vector>

#include "exports/bank_files.h"
#include "exports/deposit_list_parser.h"
#include "session/main_bar.h"
#include "session/menu_actions.h"
#include "session/session.h"
#include "statements/run_dialogs.h"
#include "util/clock.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "outputs/print_browser.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "screen/written_files.h"
#include "store/data_files.h"
#include "store/registry_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// ---- The numbered-line dialogs ---------------------------------------------------

// One line of a dialog: its label, the value's text and how it is edited at
// the cursor (an empty entry or Esc keeps the value).
struct DialogField {
    std::string label;
    std::function<std::string()> show;
    std::function<void(Ui&)> edit;
};

std::string debitDateText(Date d) { return formatDate(d) + " (" + trimLeft(trimRight(weekdayName(weekday(d)))) + ")"; }

DialogField dateField(Date& date) {
    return {" Ημερομηνία Χρέωσης  :  "_cp, [&date] { return debitDateText(date); },
            [&date](Ui& ui) { ui.inputCalendarDate(date); }};
}
// A number of up to `digits` digits (the payroll number's five go past a
// 16-bit word); an empty entry keeps the value.
DialogField numberField(std::string label, int& value, int digits) {
    return {std::move(label), [&value] { return std::to_string(value); },
            [&value, digits](Ui& ui) {
                int highest = 1;
                for (int i = 0; i < digits; ++i) highest *= 10;
                int typed = value;
                if (ui.inputBoundedNumber(digits, typed, 0, highest - 1) == ' ' && !ui.escapePressed &&
                    !ui.lastEntryWasEmpty())
                    value = typed;
            }};
}
DialogField textField(std::string label, std::string& value, int length, bool path = false) {
    return {std::move(label), [&value] { return value; },
            [&value, length, path](Ui& ui) {
                std::string typed = path ? ui.inputPath(length) : ui.inputText(length);
                if (!ui.escapePressed && !ui.lastEntryWasEmpty()) value = typed;
            }};
}
DialogField chargeField(double& value) {
    return {" Ποσό κράτησης       :  "_cp, [&value] { return amountText(value, 0, 2); },
            [&value](Ui& ui) {
                double typed = ui.inputRealOrDefault(6, value);
                if (!ui.escapePressed) value = typed;
            }};
}

// Shows the fields on numbered lines and " Συνέχεια.." last; Enter on a
// line (or its number) edits it, the last line accepts. False after Esc.
// `refusal` may refuse the values: it gives the reason, which is shown with
// the bell while the dialog goes on (an empty text accepts).
bool runDialog(Ui& ui, const std::vector<DialogField>& fields, const std::function<std::string()>& refusal = {}) {
    const int count = static_cast<int>(fields.size()) + 1;
    ui.messageLineClear();
    ui.workWindow();
    SavedWindow window = ui.openSavedWindow(8, 9, 64, count, FrameStyle::Double, {});
    int selection = count;
    std::string keys = "\r\x1b";
    for (int i = 1; i <= count; ++i) keys += static_cast<char>('0' + i);
    bool accepted = false;
    for (;;) {
        ui.useNormalColour();
        ui.clearWindow();
        for (int i = 0; i < count - 1; ++i)
            ui.writeAtCurrent(1, i + 1, std::to_string(i + 1) + "." + fields[i].label + fields[i].show());
        ui.writeAtCurrent(1, count, std::to_string(count) + "." + " Συνέχεια.."_cp);
        ChoiceLayout layout;
        layout.originColumn = window.x1 + 1;
        layout.originRow = window.y1 + 1;
        layout.barWidth = 26;
        layout.itemCount = count;
        layout.endKeys = keys;
        int key = ui.choose(layout, selection);
        if (key == key::Esc) break;
        if (key != '\r') selection = key - '0';
        if (selection == count) {
            const std::string reason = refusal ? refusal() : std::string();
            if (reason.empty()) {
                accepted = true;
                break;
            }
            ui.refuse(reason);
            continue;
        }
        const DialogField& f = fields[static_cast<std::size_t>(selection - 1)];
        int column = 3 + static_cast<int>(f.label.size());
        ui.gotoXY(column, selection);
        ui.clearToEndOfLine();
        f.edit(ui);
        ui.escapePressed = false;
    }
    ui.closeSavedWindow(window);
    ui.escapePressed = !accepted;
    return accepted;
}

// ---- Writing and the closing summary -----------------------------------------------

void writeBankFile(std::string_view dosName, const std::string& bytes) {
    OutputStream out = openTextFileForWriting(dosName);
    out.write(bytes);
    out.close();
}

// The name a bank file written from the print-file browser (whose current
// directory is "prints") has from the data folder: a name with its drive as
// it stands, another one inside "PRINTS\".
std::string nameFromDataFolder(const std::string& dosName) {
    const bool hasDrive = dosName.size() >= 2 && dosName[1] == ':';
    return hasDrive ? dosName : "PRINTS\\" + dosName;
}

// The summary of the file, then its name on the status line.
void finishBankFile(Ui& ui, const std::string& dosName, const BankTotals& totals, bool withCharges);

void showBankSummary(Ui& ui, const BankTotals& totals, bool withCharges) {
    SavedWindow window = ui.openSavedWindow(20, 10, 40, withCharges ? 3 : 2, FrameStyle::Double, {});
    ui.writeAtCurrent(1, 1, " Ατομα : "_cp + std::to_string(totals.count));
    ui.writeAtCurrent(1, 2, " Συνολικό Ποσό : "_cp + amountText(totals.deposits, 0, 2));
    if (withCharges) ui.writeAtCurrent(1, 3, " Κρατήσεις : "_cp + amountText(totals.charges, 0, 2));
    ui.pressAnyKey();
    ui.closeSavedWindow(window);
    ui.messageLineClear();
    ui.escapePressed = false;
}

void finishBankFile(Ui& ui, const std::string& dosName, const BankTotals& totals, bool withCharges) {
    showBankSummary(ui, totals, withCharges);
    reportWrittenFiles(ui, {nameFromDataFolder(dosName)});
}

// ---- The four banks ---------------------------------------------------------------

void eurobank(Session& session, BrowserSettings& settings, const DepositList& list) {
    EurobankOptions o;
    o.debitDate = settings.debitDate;
    o.description = depositListTitle(list).substr(0, 30);
    if (!runDialog(session.ui, {numberField(" Α/Α Μισθοδοσίας     :  "_cp, o.payrollNumber, 5), dateField(o.debitDate),
                                textField(" Αιτιολόγηση         :  "_cp, o.description, 30), chargeField(o.charge)}))
        return;
    settings.debitDate = o.debitDate;
    BankFile file = eurobankFile(list, currentServiceRecord(session), session.settings, o);
    const std::string name = redirectToEuroDirectory(eurobankFileName(o.payrollNumber));
    writeBankFile(name, file.bytes);
    finishBankFile(session.ui, name, file.totals, true);
}

void piraeus(Session& session, BrowserSettings& settings, const DepositList& list, std::string_view listDosName) {
    PiraeusOptions o;
    o.debitDate = settings.debitDate;
    o.description = upperText(depositListTitle(list)).substr(0, 16);
    o.fileName = std::string(listDosName.substr(0, std::min<std::size_t>(8, listDosName.size())));
    // A name that would leave the working directory is refused.
    auto plainName = [&o] { return isPlainBaseName(o.fileName) && o.fileName.find('.') == std::string::npos; };
    if (!plainName()) o.fileName = session.currentFileBase().substr(0, 8);
    if (!runDialog(session.ui,
                   {dateField(o.debitDate), textField(" Περιγραφή           :  "_cp, o.description, 16),
                    chargeField(o.charge), textField(" Ονομα Αρχείου       :  "_cp, o.fileName, 8, true),
                    numberField(" Α/Α Δισκέτας        :  "_cp, o.disketteNumber, 2)},
                   [&plainName] {
                       return plainName() ? std::string() : "Λάθος όνομα αρχείου (χωρίς \\ / : . ή ..)"_cp;
                   }))
        return;
    settings.debitDate = o.debitDate;
    BankFile file = piraeusFile(list, session.settings, o);
    writeBankFile(o.fileName + ".pir", file.bytes);
    finishBankFile(session.ui, o.fileName + ".pir", file.totals, true);
}

void alpha(Session& session, BrowserSettings& settings, const DepositList& list) {
    AlphaOptions o;
    o.debitDate = settings.debitDate;
    if (!runDialog(session.ui, {numberField(" Α/Α Δισκέτας        :  "_cp, o.disketteNumber, 3), dateField(o.debitDate),
                                textField(" Αιτιολόγηση         :  "_cp, o.description, 20), chargeField(o.charge)}))
        return;
    settings.debitDate = o.debitDate;
    BankFile file = alphaFile(list, session.settings, o);
    const std::string name = redirectToEuroDirectory(kAlphaFileName);
    writeBankFile(name, file.bytes);
    finishBankFile(session.ui, name, file.totals, true);
}

// The Αγροτική dialog: debit date and where the file goes.
bool agroticDialog(Session& session, Date& debitDate, std::string& path) {
    return runDialog(session.ui, {dateField(debitDate), textField(" Θέση Αρχείου        :  "_cp, path, 16, true)},
                     [&path] { return path.empty() ? "Δώσε τη θέση του αρχείου"_cp : std::string(); });
}

Date agroticDefaultDate(const Session& session) {
    return defaultAgroticDebitDate(systemDate().day, session.options.payrollMonth, session.options.payrollYear);
}

void agrotic(Session& session, const DepositList& list) {
    Date debitDate = agroticDefaultDate(session);
    std::string path = redirectToEuroDirectory(kAgroticFileName);
    if (!agroticDialog(session, debitDate, path)) return;
    BankFile file = agroticFile(list, currentServiceRecord(session), debitDate, systemDate());
    writeBankFile(path, file.bytes);
    finishBankFile(session.ui, path, file.totals, false);
}

}  // namespace

void bankPaymentFile(Session& session, BrowserSettings& settings, std::string_view listDosName) {
    Ui& ui = session.ui;
    DepositList list = parseDepositList(readTextLines(listDosName));
    // A hand-made list may hold what no bank record can carry: nothing is
    // written, and the line is named.
    if (std::optional<UnpayableLine> bad = firstUnpayableLine(list)) {
        ui.refuse(unpayableLineMessage(*bad));
        return;
    }
    ui.workWindow();
    SavedWindow menu = ui.openSavedWindow(34, 10, 12, 4, FrameStyle::Double, {});
    ui.writeAtCurrent(1, 1, " EuroBank  ");
    ui.writeAtCurrent(1, 2, " Πειραιώς "_cp);
    ui.writeAtCurrent(1, 3, " Alpha Bank");
    ui.writeAtCurrent(1, 4, " Αγροτική "_cp);
    int line = 1;
    int key = ui.choosePullDown(12, line);
    ui.closeSavedWindow(menu);
    if (key == key::Esc) return;
    switch (line) {
        case 1: eurobank(session, settings, list); break;
        case 2: piraeus(session, settings, list, listDosName); break;
        case 3: alpha(session, settings, list); break;
        default: agrotic(session, list); break;
    }
    ui.escapePressed = false;
}

// ---- The Αγροτική file from the registry ------------------------------------------------

namespace {

std::string negativePayableMessage(const EmployeeRecord& card) {
    return "Αρνητικό ποσό πληρωμής: "_cp + employeeFullName(card.surname, card.firstName);
}

// One paid employee: the detail record to the file's bytes and the line to
// the control listing. A negative amount payable (a slot corrected by hand)
// goes into no bank record: the employee is named instead.
struct AgroticFromRegistry {
    Session& session;
    AgroticCodes codes;
    Date debitDate;
    std::string& records;
    TextOutput& listing;
    int count = 0;
    double total = 0;
    std::string refusedName;  // the first employee whose amount was negative

    void pay(const EmployeeRecord& card, const RegistryRecord& record, int period) {
        if (!record.isSlotInUse(period)) return;
        session.payItems = record.slot(period).amounts;
        double payable = session.payItems[item::kPayable];
        if (payable < 0) {
            if (refusedName.empty()) refusedName = employeeFullName(card.surname, card.firstName);
            session.ui.refuse(negativePayableMessage(card));
            return;
        }
        records += agroticDetail(codes, card.bankAccount, payable, card.surname, card.firstName, card.fatherName,
                                 debitDate);
        listing.writeLine(align(card.bankAccount, 13, 'L') + align(employeeFullName(card.surname, card.firstName), 30, 'L') +
                          amountText(payable, 11, 2));
        ++count;
        total += payable;
    }
};

// The period of "Ορισμένων": 1..25, or nullopt after Esc.
std::optional<int> askPeriod(Ui& ui) {
    for (;;) {
        int value = 0;
        char command = askSlotNumber(ui, value);
        if (ui.escapePressed) return std::nullopt;
        if (command == ' ' && !ui.lastEntryWasEmpty()) return value;
    }
}

}  // namespace

void writeAgroticBankFileWith(Session& session, const AgroticRegistryDialogs& dialogs) {
    Ui& ui = session.ui;
    session.outputDestination = Destination::File;
    session.options.statementScope = StatementScope::all;
    session.options.verticalBars = false;
    dialogs.printoutOptions(session);
    if (ui.escapePressed) return;
    drawMainBar(session);
    std::optional<PayrollFile> payroll = chooseExistingService(session);
    if (!payroll) return;
    Date debitDate = agroticDefaultDate(session);
    std::string path = redirectToEuroDirectory(kAgroticFileName);
    if (!agroticDialog(session, debitDate, path)) return;
    const bool allEmployees = session.options.statementScope == StatementScope::all;
    if (allEmployees) {
        dialogs.month(session);
        if (ui.escapePressed) return;
    }
    RegistryFile registry = RegistryFile::openFor(session.currentFileBase(), payroll->cardCount());
    ui.workWindow();
    ui.useNormalColour();
    ui.clearWindow();
    TextOutput listing = session.outputDestination == Destination::Printer
                             ? session.openPrinterOutput()
                             : openScreenOutput(session.screenSink, session.printer);
    if (ui.escapePressed) return;
    std::string bytes;
    AgroticFromRegistry writer{session, agroticCodes(currentServiceRecord(session)), debitDate, bytes, listing, 0, 0, {}};
    const Date today = systemDate();
    if (allEmployees) {
        const int period = session.options.payrollMonth;
        bytes += agroticHeader(writer.codes, today);
        std::vector<EmployeeRecord> cards = payroll->readAllCards();
        std::vector<RegistryRecord> records = registry.readAll();
        for (std::size_t i = 0; i < cards.size() && i < records.size(); ++i) writer.pay(cards[i], records[i], period);
        bytes += agroticTrailer(writer.codes, writer.count, writer.total);
        listing.writeLine(std::string(62, '-'));
        listing.writeLine("  Ατομα : "_cp + longText(writer.count, 6) + "    Ποσό : "_cp + amountText(writer.total, 13, 2) +
                          "        Ημ. Πληρωμής :"_cp + agroticDate(debitDate) + "  " + agroticDate(today));
        ui.pressAnyKey();
    } else if (std::optional<int> period = askPeriod(ui)) {
        while (std::optional<int> s = chooseCard(session, *payroll)) {
            writer.pay(payroll->readCard(*s), registry.read(*s - 1), *period);
        }
    }
    listing.close();
    registry.close();
    payroll->close();
    ui.escapePressed = false;
    // The file of every employee: one negative amount in "Ολων" and none is
    // written; picked employees are refused one by one.
    if (allEmployees && !writer.refusedName.empty()) {
        ui.showStatus("Δεν γράφτηκε αρχείο: αρνητικό ποσό πληρωμής ("_cp + writer.refusedName + ")");
        return;
    }
    writeBankFile(path, bytes);
    reportWrittenFiles(ui, {path});
}

// The registry printouts item " Αγροτική Τράπεζα      ": the Αγροτική bank
// file from the registry with the run option dialogs of the statements.
void writeAgroticBankFile(Session& session) {
    writeAgroticBankFileWith(session, {[](Session& s) { registryPrintoutOptions(s); },
                                       [](Session& s) { monthDialog(s); }});
}

}  // namespace misthos
