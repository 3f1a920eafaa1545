#include "records/registry_overviews.h"

#include <array>
#include <functional>
#include <vector>

#include "session/menu_actions.h"
#include "session/session.h"
#include "pay/pay_items.h"
#include "platform/cp737.h"
#include "print/output.h"
#include "print/printer.h"
#include "records/service_choice.h"
#include "screen/written_files.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

std::string generalCheckHeading1() {
    return "Τίτλος Σχολείου                Μήνες           Δώρα  Υπερ.   Διαφορές"_cp;
}
std::string generalCheckHeading2() {
    return "                      ┌─────────────────────┐ ┌───┐ ┌─────┐ ┌─────────┐"_cp;
}
std::string serviceCheckHeading1() {
    return "α/α   Ονοματεπώνυμο                  Μήνες           Δώρα  Υπερ.   Διαφορές"_cp;
}
std::string serviceCheckHeading2() {
    return "                            ┌─────────────────────┐ ┌───┐ ┌─────┐ ┌─────────┐"_cp;
}
std::string strikeOverviewHeading() {
    return "α/α   Ονοματεπώνυμο         ΙΑΝ ΦΕΒ ΜΑΡ ΑΠΡ ΜΑΙ ΙΟΥΝΙΟΥΛ ΑΥΓ ΣΕΠ ΟΚΤ ΝΟΕ ΔΕΚ"_cp;
}

namespace {

// The letter of a written month or bonus slot: the month's initial for
// 1..12, "Π", "Χ" and "Α" for the Easter, Christmas and leave bonuses.
std::string slotLetterCell(int slot) {
    if (slot <= 12) return " " + periodName(slot).substr(0, 1);
    static const std::array<std::string, 3> bonus = {" Π"_cp, " Χ"_cp, " Α"_cp};
    return bonus[static_cast<std::size_t>(slot - 13)];
}

std::string rightAlignedNumber(long n, int width) { return longText(static_cast<std::int32_t>(n), width); }

}  // namespace

std::string generalCheckCell(int slot, int recordsInUse) {
    if (recordsInUse == 0) return " -";
    if (slot <= 15) return slotLetterCell(slot);
    return recordsInUse >= 100 ? " $" : rightAlignedNumber(recordsInUse, 2);
}

std::string serviceCheckCell(const RegistryRecord& record, int slot) {
    if (!record.isSlotInUse(slot)) return " _";
    for (double amount : record.slot(slot).amounts)
        if (amount < 0) return " ?";
    if (slot <= 15) return slotLetterCell(slot);
    return rightAlignedNumber(record.slot(slot).quantity, 2);
}

bool strikeDays(const RegistrySlot& slot, double& days) {
    const auto& a = slot.amounts;
    const double deduction = a[item::kStrike];
    if (deduction == 0) return false;
    double earnings = a[item::kIncentive] + a[item::kEmployerFunds] - a[item::kInsuranceEmployee];
    for (int k = item::kBasicSalary; k <= item::kTeachersAllowance; ++k) earnings += a[k];
    double funds = 0;
    for (int k = item::kShareFund; k <= item::kFundHealth; ++k) funds += a[k];
    // A month whose earnings equal its fund deductions has no day rate: it
    // shows as a month without a strike deduction.
    if (earnings - funds == 0) return false;
    days = deduction * 25 / (earnings - funds);
    return true;
}

std::string strikeCell(const RegistryRecord& record, int month) {
    if (!record.isSlotInUse(month)) return "  - ";
    double days = 0;
    if (!strikeDays(record.slot(month), days)) return "  . ";
    return amountText(days, 4, 1);
}

std::string overviewLineStart(int sequenceNumber, const EmployeeRecord* card) {
    std::string name = card ? employeeFullName(card->surname, card->firstName) : std::string();
    return rightAlignedNumber(sequenceNumber, 3) + "  " + align(name, 20, 'L') + "  ";
}

namespace {

constexpr std::uint8_t kIntensityBit = 0x08;

// The screen pages of an overview: the heading on the top rows, the lines
// below it, a key when the list area is full (Esc ends the overview).
class OverviewScreen {
public:
    OverviewScreen(Ui& ui, std::vector<std::string> headingRows, int firstListRow)
        : ui_(ui), headingRows_(std::move(headingRows)), firstListRow_(firstListRow) {}

    void start() {
        ui_.fullScreenWindow();
        ui_.useNormalColour();
        ui_.clearWindow();
        for (std::size_t r = 0; r < headingRows_.size(); ++r)
            ui_.writeAtCurrent(1, static_cast<int>(r) + 1, headingRows_[r]);
        ui_.gotoXY(1, firstListRow_);
    }
    // Before each line; false when the operator ended the overview.
    bool beforeLine() {
        if (ui_.whereY() < kLastListRow) return true;
        const std::uint8_t attr = ui_.currentAttr();
        ui_.pressAnyKey();
        if (ui_.escapePressed) return false;
        start();
        ui_.setCurrentAttr(attr);
        return true;
    }
    // Cells side by side, odd ones with the intensity bit cleared and even
    // ones with it set, so that neighbouring columns can be told apart.
    void writeCells(const std::vector<std::string>& cells) {
        const std::uint8_t base = ui_.currentAttr();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const bool odd = i % 2 == 0;
            ui_.setCurrentAttr(odd ? base & ~kIntensityBit : base | kIntensityBit);
            ui_.write(cells[i]);
        }
        ui_.setCurrentAttr(base);
    }

private:
    static constexpr int kLastListRow = 24;
    Ui& ui_;
    std::vector<std::string> headingRows_;
    int firstListRow_;
};

// The files of a service chosen for an overview; a missing one is reported
// and the next service asked for.
bool overviewFilesExist(Session& session, const std::string& base) {
    for (const std::string& name : {payrollFileName(base), registryFileName(base)}) {
        if (fileExists(name)) continue;
        Ui& ui = session.ui;
        ui.statusLineWindow(2);
        ui.write("Το αρχείο "_cp + name + " ΔΕΝ ΥΠΑΡΧΕΙ"_cp);
        ui.pressAnyKey();
        ui.statusLineClear();
        ui.escapePressed = false;
        return false;
    }
    return true;
}

struct ServiceFiles {
    std::vector<EmployeeRecord> cards;
    std::vector<RegistryRecord> records;
    const EmployeeRecord* card(std::size_t position) const {
        return position < cards.size() ? &cards[position] : nullptr;
    }
};

ServiceFiles readServiceFiles(const std::string& base) {
    ServiceFiles files;
    files.records = RegistryFile::openForReading(base).readAll();
    files.cards = PayrollFile::openForReading(base).readAllCards();
    return files;
}

std::vector<std::string> serviceCheckCells(const RegistryRecord& record) {
    std::vector<std::string> cells;
    for (int k = 1; k <= RegistryRecord::kSlotCount; ++k) cells.push_back(serviceCheckCell(record, k));
    return cells;
}

std::vector<std::string> strikeCells(const RegistryRecord& record) {
    std::vector<std::string> cells;
    for (int m = 1; m <= 12; ++m) cells.push_back(strikeCell(record, m));
    return cells;
}

// Asks for services until Esc and shows each with `showService`.
void forEachChosenService(Session& session, const std::function<void(const std::string&)>& showService) {
    Ui& ui = session.ui;
    for (;;) {
        ui.escapePressed = false;
        const bool chosen = chooseService(session);
        ui.statusLineClear();
        ui.messageLineClear();
        if (!chosen) return;
        const std::string base = session.currentFileBase();
        if (!overviewFilesExist(session, base)) continue;
        showService(base);
        ui.fullScreenWindow();
        ui.useNormalColour();
    }
}

// The strike overview's own options: the destination, screen or printer.
void strikeOptions(Session& session) {
    Ui& ui = session.ui;
    // " Eξόδοs": a Latin E and s around the Greek letters, as it has always been shown.
    const std::string label = "E" + "ξόδο"_cp + "s   : ";
    ui.openPullDown(51, 11, 22, 2, FrameStyle::Single);
    // Only the screen and the printer are offered: a print file chosen for
    // an earlier printout shows (and goes) as the printer.
    if (session.outputDestination != Destination::Screen) session.outputDestination = Destination::Printer;
    for (;;) {
        ui.clearWindow();
        ui.writeAtCurrent(1, 1, " " + label + destinationName(session.outputDestination));
        ui.writeAtCurrent(1, 2, " Συνέχεια.. "_cp);
        int selection = 2;
        ui.escapePressed = false;
        ui.choosePullDown(11, selection);
        if (ui.escapePressed || selection == 2) break;
        session.outputDestination =
            toggledDestination(session.outputDestination, Destination::Printer, Destination::Screen);
    }
    ui.escapePressed = false;
    ui.workWindow();
}

void printStrikeOverview(Session& session, const ServiceFiles& files) {
    TextOutput out = session.openPrinterOutput();
    if (session.ui.escapePressed) return;
    out.writeLine();
    out.writeLine(strikeOverviewHeading());
    out.writeLine(std::string(80, '-'));
    for (std::size_t p = 0; p < files.records.size(); ++p) {
        std::string line = overviewLineStart(static_cast<int>(p + 1), files.card(p));
        for (const std::string& cell : strikeCells(files.records[p])) line += cell;
        out.writeLine(line);
    }
    endPage(out);
    out.close();
    reportPrintout(session.ui, Destination::Printer, printerPort(session.options), {});
}

// One line per registry record of the service, in pages; the strike
// overview puts the colour in force when the program started back after
// each line.
void showEmployeeLines(Ui& ui, const ServiceFiles& files, OverviewScreen& screen,
                       std::vector<std::string> (*cellsOf)(const RegistryRecord&), bool startColourAfterLine) {
    screen.start();
    for (std::size_t p = 0; p < files.records.size(); ++p) {
        if (!screen.beforeLine()) return;
        ui.write(overviewLineStart(static_cast<int>(p + 1), files.card(p)));
        screen.writeCells(cellsOf(files.records[p]));
        ui.writeLine();
        if (startColourAfterLine) ui.setCurrentAttr(ui.colours().atStart);
    }
}

void showStrikeOverview(Session& session, const ServiceFiles& files) {
    OverviewScreen screen(session.ui, {strikeOverviewHeading()}, 3);
    showEmployeeLines(session.ui, files, screen, strikeCells, true);
}

// The slot map of one service: per slot, how many registry records use it.
std::vector<std::string> generalCheckCells(const std::string& base) {
    std::array<int, RegistryRecord::kSlotCount + 1> inUse{};
    for (const RegistryRecord& record : RegistryFile::openForReading(base).readAll())
        for (int k = 1; k <= RegistryRecord::kSlotCount; ++k)
            if (record.isSlotInUse(k)) ++inUse[static_cast<std::size_t>(k)];
    std::vector<std::string> cells;
    for (int k = 1; k <= RegistryRecord::kSlotCount; ++k)
        cells.push_back(generalCheckCell(k, inUse[static_cast<std::size_t>(k)]));
    return cells;
}

// currentFileBase is given back however the general check ends.
class FileBaseKept {
public:
    explicit FileBaseKept(Session& session) : session_(session), saved_(session.serviceChoice.currentFileBase) {}
    ~FileBaseKept() { session_.serviceChoice.currentFileBase = saved_; }
    FileBaseKept(const FileBaseKept&) = delete;
    FileBaseKept& operator=(const FileBaseKept&) = delete;

private:
    Session& session_;
    std::string saved_;
};

}  // namespace

void overviewAllServices(Session& session) {
    Ui& ui = session.ui;
    FileBaseKept kept(session);
    OverviewScreen screen(ui, {generalCheckHeading1(), generalCheckHeading2()}, 4);
    screen.start();
    const ServiceTable& table = session.serviceTable;
    for (int n = 1; n <= table.serviceCount(); ++n) {
        if (!screen.beforeLine()) return;
        const std::string base = serviceFileBase(table, n);
        session.serviceChoice.currentFileBase = base;
        const std::uint8_t normal = ui.currentAttr();
        ui.setCurrentAttr(normal | kIntensityBit);
        ui.write(align(table.service(n).title, 21, 'L'));
        ui.setCurrentAttr(normal);
        if (!fileExists(registryFileName(base))) {
            ui.writeLine("---");  // a service without files: nothing to count
            continue;
        }
        screen.writeCells(generalCheckCells(base));
        ui.writeLine();
    }
    ui.pressAnyKey();
}

void overviewOneService(Session& session) {
    Ui& ui = session.ui;
    forEachChosenService(session, [&](const std::string& base) {
        OverviewScreen screen(ui, {serviceCheckHeading1(), serviceCheckHeading2()}, 4);
        showEmployeeLines(ui, readServiceFiles(base), screen, serviceCheckCells, false);
    });
}

void strikeOverview(Session& session) {
    strikeOptions(session);
    forEachChosenService(session, [&](const std::string& base) {
        const ServiceFiles files = readServiceFiles(base);
        if (session.outputDestination != Destination::Screen) printStrikeOverview(session, files);
        else showStrikeOverview(session, files);
    });
}

}  // namespace misthos
