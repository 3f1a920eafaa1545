// The consistency check of every service's files: for each service the live
// and deleted cards of its payroll file, and a warning when its registry
// holds another number of records than the payroll file.
#include "session/menu_actions.h"
#include "session/session.h"
#include "platform/cp737.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

constexpr int kServicesPerColumn = 20;
constexpr int kColumnSpacing = 26;

int registryRecordCount(const std::string& base) {
    if (!fileExists(registryFileName(base))) return 0;  // no registry at all: reported as 0 records
    return RegistryFile::openForReading(base).recordCount();
}

void writeFileCheckHeading(Ui& ui) {
    ui.workWindow();
    ui.clearWindow();
    ui.write("    Ονομα"_cp + " υπηρεσίας"_cp + "      Δ      Ονομα"_cp + " υπηρεσίας"_cp + "     Δ    Ονομα"_cp +
             " υπηρεσίας"_cp);
    ui.writeLine();
    ui.fillAt(1, 2, 80, static_cast<char>(196), ui.currentAttr());
}

// One service at (x, y) of the work window; returns its live cards.
int checkService(Ui& ui, const ServiceRecord& service, const std::string& base, int x, int y) {
    const std::string title = align(service.title, 20, 'L');
    ui.writeAtCurrent(x, y, title);
    if (!fileExists(payrollFileName(base))) {
        ui.writeAtCurrent(x + 20, y, "---");
        return 0;
    }
    PayrollFile payroll = PayrollFile::openForReading(base);
    const int cards = payroll.cardCount();
    const int records = registryRecordCount(base);
    if (cards != records) {
        const auto saved = ui.saveWindowState();
        ui.statusLineWindow(2);
        ui.write(service.title + longText(cards, 0) + "-" + longText(records, 0));
        ui.pressAnyKey();
        ui.escapePressed = false;
        ui.statusLineClear();
        ui.restoreWindowState(saved);
    }
    int live = 0, deleted = 0;
    for (const EmployeeRecord& card : payroll.readAllCards()) {
        if (card.isDeleted()) ++deleted;
        else ++live;
        ui.writeAtCurrent(x + 20, y, longText(live, 3));
        if (deleted > 0) ui.writeAt(x + 23, y, longText(deleted, 2), ui.currentAttr() | kBlinkBit);
    }
    return live;
}

}  // namespace

void checkFiles(Session& session) {
    Ui& ui = session.ui;
    const ServiceSelection kept = session.serviceChoice;
    writeFileCheckHeading(ui);
    const ServiceTable& table = session.serviceTable;
    int liveTotal = 0;
    for (int i = 1; i <= table.serviceCount(); ++i) {
        const int x = kColumnSpacing * ((i - 1) / kServicesPerColumn) + 1;
        const int y = (i - 1) % kServicesPerColumn + 3;
        liveTotal += checkService(ui, table.service(i), serviceFileBase(table, i), x, y);
    }
    ui.statusLineWindow(9);
    ui.write("Το αρχείο "_cp + "των"_cp + " υπηρεσιών"_cp + " περιέχει "_cp + longText(table.serviceCount(), 0) +
             " υπηρεσίες"_cp + " με "_cp + longText(liveTotal, 4) + " εκπαιδευτικούς"_cp);
    ui.pressAnyKey();
    ui.lowerWindow();  // nothing of the check stays under the pull-down
    ui.clearWindow();
    ui.workWindow();
    session.serviceChoice = kept;
}

}  // namespace misthos
