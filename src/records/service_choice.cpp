#include "records/service_choice.h"

#include <algorithm>

#include "session/session.h"
#include "platform/cp737.h"
#include "records/card_screens.h"
#include "screen/field_values.h"
#include "records/line_list.h"
#include "records/selection.h"
#include "screen/ui.h"
#include "store/data_files.h"
#include "store/file_names.h"
#include "store/service_table.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The service list in its box; true when a line was chosen (currentService
// then holds it), false after Esc (currentService holds the line under the bar).
bool chooseFromServiceList(Session& session) {
    Ui& ui = session.ui;
    ServiceSelection& choice = session.serviceChoice;
    const ServiceTable& table = session.serviceTable;
    const int count = table.serviceCount();
    LineList list(session);
    for (int n = 1; n <= count; ++n) {
        const ServiceRecord& s = table.service(n);
        list.addLine(longText(n, 3) + " " + align(s.title, 30, 'L') + align(s.liquidatorName, 25, 'L'));
    }
    // An empty table still opens a box of one row.
    ui.openMessageBox(10, 6, 70, std::max(1, std::min(17, count)) + 5, 1);
    list.setCurrentLine(choice.currentService >= 1 && choice.currentService <= count ? choice.currentService : 1);
    int line = list.chooseLine("\r"
                               "Τ"_cp + "T");
    const bool escaped = ui.escapePressed;
    if (!escaped && list.lastKey() != '\r') {
        list.printAll();  // "Τ": the list on the printer, then the line under the bar
        ui.escapePressed = false;
    }
    choice.currentService = line;
    ui.workWindow();
    return !escaped;
}

void promptOnStatusLine(Ui& ui, int column, const std::string& prompt) {
    ui.statusLineWindow(column);
    ui.write(prompt);
}

std::string missingFileQuestion(const std::string& base, const std::string& tail) {
    return "Το αρχείο "_cp + base + tail;
}

}  // namespace

std::string noServiceMessage() {
    return "Δεν υπάρχει ακόμη υπηρεσία. Προσθήκη: Βοηθητικά προγράμματα / Αρχείο υπηρεσιών"_cp;
}

bool chooseService(Session& session) {
    Ui& ui = session.ui;
    ServiceSelection& choice = session.serviceChoice;
    const int count = session.serviceTable.serviceCount();
    if (count == 0) {
        // No number could be given: say so instead of asking for one.
        ui.refuse(noServiceMessage());
        ui.escapePressed = true;
        return false;
    }
    do {
        ui.escapePressed = false;
        ui.helpChooseService(count);
        promptOnStatusLine(ui, 2, "Δώσε τον α/α της υπηρεσίας "_cp);
        int value = 0;
        char command = ui.inputBoundedNumber(3, value, 1, count);
        ui.workWindow();
        if (ui.escapePressed) return false;
        if (command == '+') {
            if (choice.currentService < count) ++choice.currentService;
        } else if (command == '-') {
            if (choice.currentService > 0) --choice.currentService;
        } else if (command == ' ' && !ui.lastEntryWasEmpty()) {
            choice.currentService = value;
        } else if (command == ' ') {
            if (!chooseFromServiceList(session)) return false;
        }
    } while (choice.currentService < 1 || choice.currentService > count);
    choice.currentFileBase = serviceFileBase(session.serviceTable, choice.currentService);
    return true;
}

void openServiceForCards(Session& session) {
    Ui& ui = session.ui;
    const bool chosen = chooseService(session);
    ui.statusLineClear();
    ui.messageLineClear();
    ui.workWindow();
    if (!chosen) {
        ui.escapePressed = true;
        return;
    }
    serviceFilesReady(session);
    session.serviceChoice.mustChooseService = false;
}

bool serviceFilesReady(Session& session) {
    Ui& ui = session.ui;
    const std::string& base = session.serviceChoice.currentFileBase;
    if (fileExists(payrollFileName(base))) return true;
    const bool create = askOnStatusLine(ui, 12, missingFileQuestion(base, " ΔΕΝ ΥΠΑΡΧΕΙ. Να ανοίξει; (N/O) "_cp));
    if (create) createServiceFiles(base);
    ui.statusLineClear();
    ui.workWindow();
    return create;
}

std::optional<PayrollFile> chooseExistingService(Session& session) {
    Ui& ui = session.ui;
    if (!chooseService(session)) return std::nullopt;
    const std::string base = session.serviceChoice.currentFileBase;
    while (!fileExists(payrollFileName(base))) {
        const bool retry =
            askOnStatusLine(ui, 12, missingFileQuestion(base, " ΔΕΝ ΥΠΑΡΧΕΙ. Να ξαναπροσπαθήσω;(Ν/Ο) "_cp));
        ui.statusLineClear();
        ui.workWindow();
        if (!retry) return std::nullopt;
        session.serviceChoice.mustChooseService = false;
    }
    session.serviceChoice.mustChooseService = false;
    return PayrollFile::open(base);
}

void requestServiceChoice(Session& session) {
    session.serviceChoice.mustChooseService = true;
    session.serviceChoice.currentService = 1;
}

void changeService(Session& session) { openServiceForCards(session); }

// ---- The service table maintenance ------------------------------------------------------

// The maintenance moves currentService without currentFileBase. Afterwards
// currentService names again the service whose files are current (the first
// with that base), so headings and runs show the right title, or 1 as at
// start when no service has them; the card and registry menus still ask for
// the service before they open any file.
void afterServiceMaintenance(Session& session) {
    ServiceSelection& choice = session.serviceChoice;
    const ServiceTable& table = session.serviceTable;
    int matching = 0;
    for (int n = 1; n <= table.serviceCount() && matching == 0; ++n)
        if (serviceFileBase(table, n) == choice.currentFileBase) matching = n;
    requestServiceChoice(session);
    if (matching != 0) choice.currentService = matching;
}

namespace {

// The chosen service copied to the card buffer and shown; false after Esc.
bool chooseAndShowService(Session& session, ServiceCardForm& form) {
    if (!chooseService(session)) return false;
    session.service = session.serviceTable.service(session.currentService());
    form.setServiceNumber(session.currentService());
    session.ui.fullScreenWindow();
    form.draw();
    session.ui.workWindow();
    return true;
}

}  // namespace

void newServiceCard(Session& session) {
    Ui& ui = session.ui;
    session.serviceTable = serviceFileExists() ? loadServiceTable() : ServiceTable{};
    session.service = ServiceRecord{};
    session.serviceChoice.currentService = session.serviceTable.serviceCount() + 1;
    ServiceCardForm form(session, session.service);
    form.setCreating(true);
    form.setServiceNumber(session.currentService());
    bool accepted = form.run();
    // A service must name its files: the card stays open until the file
    // name is a plain name of the data directory (or Esc).
    while (accepted && !ui.escapePressed && !isSafeFileBase(session.service.fileName)) {
        ui.refuse("Δώσε το όνομα αρχείου της υπηρεσίας"_cp);
        accepted = form.run();
    }
    afterServiceMaintenance(session);
    if (!accepted || ui.escapePressed) {
        ui.escapePressed = true;
        return;
    }
    appendService(session.serviceTable, session.service);
}

void showServiceCard(Session& session) {
    Ui& ui = session.ui;
    ServiceCardForm form(session, session.service);
    bool shown = chooseAndShowService(session, form);
    afterServiceMaintenance(session);
    if (!shown) return;
    ui.pressAnyKey();
}

void correctServiceCard(Session& session) {
    Ui& ui = session.ui;
    ServiceCardForm form(session, session.service);
    if (!chooseService(session)) {
        afterServiceMaintenance(session);
        return;
    }
    const int number = session.currentService();
    session.service = session.serviceTable.service(number);
    form.setServiceNumber(number);
    bool accepted = form.run();
    afterServiceMaintenance(session);
    if (!accepted || ui.escapePressed) {
        ui.escapePressed = true;
        return;
    }
    // The file name stays as it was: the service's files on disk keep matching it.
    session.service.fileName = session.serviceTable.service(number).fileName;
    writeService(session.serviceTable, number, session.service);
}

void deleteServiceCard(Session& session) {
    Ui& ui = session.ui;
    ServiceCardForm form(session, session.service);
    bool shown = chooseAndShowService(session, form);
    afterServiceMaintenance(session);
    if (!shown) return;
    ui.showMessage("Θα διαγράψεις ΑΥΤΗ την εγγραφή (N/O) ;"_cp);
    ui.setWindow(1, 25, 80, 25, ui.colours().normal);
    bool yes = ui.askYesNo();
    ui.workWindow();
    if (yes) deleteService(session.serviceTable, session.currentService());
}

}  // namespace misthos
