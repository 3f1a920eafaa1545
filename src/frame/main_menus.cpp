#include "frame/main_menus.h"

#include <utility>

#include "session/main_bar.h"
#include "session/menu_actions.h"
#include "frame/parameters_dialog.h"
#include "platform/file_commit.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "records/service_choice.h"
#include "statements/run_menu_texts.h"

namespace misthos {

namespace {

// ---- The tables ------------------------------------------------------------------

// Items whose target is the menu itself (the frame acts on them) have no action.
constexpr MenuItem kPayrollRecords[] = {
    {" Νέα εγγραφή", newCard},
    {" Κάρτα εκπαιδευτικού", showCard},
    {" Διόρθωση στοιχείων", correctCard},
    {" Μετάθεση εκπαιδευτικού", transferCard},
    {" Επαναφορά", restoreCard},
    {" Σειρά κατάστασης", changeStatementOrder},
    {" Αλλαγή υπηρεσίας", changeService},
};
// The runs flow draws these two itself; the texts are shared with it.
constexpr MenuItem kRunKinds[] = {
    {run_menu_texts::kRunKinds[0], nullptr}, {run_menu_texts::kRunKinds[1], nullptr},
    {run_menu_texts::kRunKinds[2], nullptr}, {run_menu_texts::kRunKinds[3], nullptr},
    {run_menu_texts::kRunKinds[4], nullptr}, {run_menu_texts::kRunKinds[5], nullptr},
    {run_menu_texts::kRunKinds[6], nullptr},
};
constexpr MenuItem kStatementsMode[] = {{run_menu_texts::kStatementsModes[0], nullptr},
                                        {run_menu_texts::kStatementsModes[1], nullptr}};
constexpr MenuItem kPayrollPrintouts[] = {
    {" Καταστάσεις", printListsByCriterion},
    {" Εκτύπωση δανείων", printFundLists},
    {" Αποδείξεις", printReceipts},
    {" Αρχείο Καταστάσεων", browsePrintFiles},
};
constexpr MenuItem kPayrollUtilities[] = {
    {" Αρχείο υπηρεσιών", nullptr},  // the service cards sub-menu
    {" Ελεγχος αρχείων", checkFiles},
};
constexpr MenuItem kServiceCards[] = {
    {" Νέα εγγραφή", newServiceCard},
    {" Κάρτα υπηρεσίας", showServiceCard},
    {" Διόρθωση κάρτας", correctServiceCard},
    {" Διαγραφή κάρτας", deleteServiceCard},
};
constexpr MenuItem kPayrollEnd[] = {{" Μητρώο", nullptr}, {" Τέλος ", nullptr}};
constexpr MenuItem kRegistryRecords[] = {
    {" Εμφάνιση εγγραφής", showRegistrySlot},
    {" Διόρθωση εγγραφής", correctRegistrySlot},
    {" Αθροιση σε εγγραφή", sumIntoRegistrySlot},
    {" Διαγραφή εγγραφής", deleteRegistrySlot},
    {" Αλλαγή υπηρεσίας", changeService},
};
constexpr MenuItem kRegistryPrintouts[] = {
    {" Μισθοδοτ. Καταστάσεις ", enterRunsMenu},
    {" Εκτύπωση Μητρώου      ", printRegistry},
    {" Βεβαιώσεις Αποδ. Ετους", printYearCertificates},
    {" Βεβαιώσεις Αποδ. Μήνα ", printMonthCertificates},
    {" Αγροτική Τράπεζα      ", writeAgroticBankFile},
    {" Στατιστικά            ", printStatistics},
};
constexpr MenuItem kRegistryUtilities[] = {
    {" Γενικός έλεγχος", overviewAllServices},
    {" Ελεγχος υπηρεσίας", overviewOneService},
    {" Σύγκριση αρχείων", checkFiles},
    {" Εξαγωγή Αρχείων", exportFiles},
    {" Απεργίες", strikeOverview},
};
constexpr MenuItem kRegistryEnd[] = {{" Μισθοδοσία", nullptr}, {" Τέλος", nullptr}};

// The width of payroll entry 1 is the length of " εκπαιδευτικού" plus 10.
constexpr PullDownMenu kPayrollRecordsMenu{2, 6, 24, 7, FrameStyle::Double, 24, kPayrollRecords};
constexpr PullDownMenu kRunKindsMenu{20, 6, 21, 7, FrameStyle::Double, 22, kRunKinds};
constexpr PullDownMenu kStatementsModeMenu{20, 6, 12, 2, FrameStyle::Double, 13, kStatementsMode};
constexpr PullDownMenu kPayrollPrintoutsMenu{38, 6, 19, 4, FrameStyle::Double, 20, kPayrollPrintouts};
constexpr PullDownMenu kPayrollUtilitiesMenu{51, 6, 17, 2, FrameStyle::Double, 18, kPayrollUtilities};
constexpr PullDownMenu kServiceCardsMenu{61, 9, 16, 4, FrameStyle::Single, 16, kServiceCards};
constexpr PullDownMenu kPayrollEndMenu{68, 6, 10, 2, FrameStyle::Double, 11, kPayrollEnd};
constexpr PullDownMenu kRegistryRecordsMenu{2, 6, 19, 5, FrameStyle::Double, 20, kRegistryRecords};
constexpr PullDownMenu kRegistryPrintoutsMenu{15, 6, 23, 6, FrameStyle::Double, 23, kRegistryPrintouts};
constexpr PullDownMenu kRegistryUtilitiesMenu{51, 6, 18, 5, FrameStyle::Double, 19, kRegistryUtilities};
constexpr PullDownMenu kRegistryEndMenu{66, 6, 12, 2, FrameStyle::Double, 13, kRegistryEnd};

constexpr int kBarEntryWidth = 15;
constexpr int kBarEntries = 5;

// The payroll-menu and registry-menu defaults on entry.
void setMenuDefaults(Session& s, bool payroll) {
    s.inPayrollMenu = payroll;
    s.menus.mainSelection = payroll ? 2 : 1;
    s.menus.recordsSelection = payroll ? 2 : 1;
    s.menus.utilitiesSelection = 1;
    s.options.listAlphabetical = false;
    s.outputDestination = Destination::Screen;
    s.options.listGrouping = 3;
}

// A selection that lies outside the menu starts on item 1.
int clampSelection(int selection, const PullDownMenu& menu) {
    int count = static_cast<int>(menu.items.size());
    return selection >= 1 && selection <= count ? selection : 1;
}

void runItem(Session& s, const PullDownMenu& menu, int item) {
    MenuAction action = menu.items[static_cast<std::size_t>(item - 1)].action;
    if (action) action(s);
}

// ---- The pull-downs of the bars ------------------------------------------------

// Entries 1: the record-management loops of the cards and of the registry.
void recordsEntry(Session& s, const PullDownMenu& menu) {
    Ui& ui = s.ui;
    for (;;) {
        while (s.serviceChoice.mustChooseService) {
            ui.escapePressed = false;
            openServiceForCards(s);
            // With no service to choose there is no card or registry to
            // manage: the status line has said so, back to the bar.
            if (s.serviceTable.serviceCount() == 0) {
                ui.escapePressed = false;
                return;
            }
        }
        drawMainBar(s);
        s.menus.recordsSelection = clampSelection(s.menus.recordsSelection, menu);
        choosePullDownMenu(s, menu, s.menus.recordsSelection);
        if (ui.escapePressed) break;
        runItem(s, menu, s.menus.recordsSelection);
        ui.statusLineClear();
        ui.messageLineClear();
    }
    ui.escapePressed = false;
}

// Payroll entry 3: the printouts, from item 1 at each pass.
void payrollPrintoutsEntry(Session& s) {
    Ui& ui = s.ui;
    const PullDownMenu& menu = payrollPrintoutsMenu();
    for (;;) {
        s.menus.printoutsSelection = 1;
        drawMainBar(s);
        choosePullDownMenu(s, menu, s.menus.printoutsSelection);
        if (ui.escapePressed) return;  // the cycle clears it
        int item = s.menus.printoutsSelection;
        if (item <= 3) {
            s.redrawMenus = [&s, &menu, item] {
                drawMainBar(s);
                showPullDownOnItem(s, menu, item);
            };
            s.redrawMenus();
        }
        runItem(s, menu, item);
        s.redrawMenus = nullptr;
        ui.escapePressed = false;
    }
}

// The service cards sub-menu: from the item chosen last, until Esc (also
// Esc inside an item ends the whole maintenance).
void serviceCardsEntry(Session& s) {
    Ui& ui = s.ui;
    const PullDownMenu& menu = serviceCardsMenu();
    s.serviceChoice.currentService = 1;
    int& selection = s.menus.serviceCardsSelection;
    if (selection < 1 || selection > 4) selection = 2;
    for (;;) {
        ui.escapePressed = false;
        drawMainBar(s);
        // The utilities pull-down stays under the sub-menu with its item shown.
        showPullDownOnItem(s, payrollUtilitiesMenu(), 1);
        choosePullDownMenu(s, menu, selection);
        if (ui.escapePressed) break;
        runItem(s, menu, selection);
        if (ui.escapePressed) break;
    }
    // The sub-menu moves currentService over the table: point it back at the
    // service whose files are open, and have the next operation ask again.
    afterServiceMaintenance(s);
}

// Payroll entry 4: the utilities, on the item chosen last, until Esc.
void payrollUtilitiesEntry(Session& s) {
    Ui& ui = s.ui;
    const PullDownMenu& menu = payrollUtilitiesMenu();
    do {
        ui.escapePressed = false;
        s.outputDestination = Destination::Screen;
        drawMainBar(s);
        s.menus.utilitiesSelection = clampSelection(s.menus.utilitiesSelection, menu);
        choosePullDownMenu(s, menu, s.menus.utilitiesSelection);
        if (ui.escapePressed) break;
        if (s.menus.utilitiesSelection == 1)
            serviceCardsEntry(s);
        else
            runItem(s, menu, s.menus.utilitiesSelection);
    } while (!ui.escapePressed);
    ui.escapePressed = false;
    ui.workWindow();
}

// Registry entry 2: the registry printouts, from item 1 at each visit.
void registryPrintoutsEntry(Session& s) {
    Ui& ui = s.ui;
    const PullDownMenu& menu = registryPrintoutsMenu();
    s.menus.registryPrintoutsSelection = 1;
    for (;;) {
        drawMainBar(s);
        choosePullDownMenu(s, menu, s.menus.registryPrintoutsSelection);
        if (ui.escapePressed) return;
        runItem(s, menu, s.menus.registryPrintoutsSelection);
        ui.escapePressed = false;
    }
}

// Registry entry 4: the registry utilities, rows 2 to 25 cleared after each.
void registryUtilitiesEntry(Session& s) {
    Ui& ui = s.ui;
    const PullDownMenu& menu = registryUtilitiesMenu();
    for (;;) {
        drawMainBar(s);
        s.menus.utilitiesSelection = clampSelection(s.menus.utilitiesSelection, menu);
        choosePullDownMenu(s, menu, s.menus.utilitiesSelection);
        if (ui.escapePressed) return;
        runItem(s, menu, s.menus.utilitiesSelection);
        ui.escapePressed = false;
        ui.lowerWindow();
        ui.clearWindow();
    }
}

// Entries 5: item 1 passes to the other main menu, item 2 ends the program.
void endOfWorkEntry(Session& s, const PullDownMenu& menu) {
    int selection = 1;
    choosePullDownMenu(s, menu, selection);
    if (s.ui.escapePressed) return;
    if (selection == 1)
        s.leaveMainMenu = true;
    else
        stopProgram(kExitNormal);
}

void runPayrollEntry(Session& s, int entry) {
    switch (entry) {
        case 1: recordsEntry(s, payrollRecordsMenu()); break;
        case 2: enterRunsMenu(s); break;
        case 3: payrollPrintoutsEntry(s); break;
        case 4: payrollUtilitiesEntry(s); break;
        case 5: endOfWorkEntry(s, payrollEndMenu()); break;
        default: break;
    }
}

void runRegistryEntry(Session& s, int entry) {
    switch (entry) {
        case 1: recordsEntry(s, registryRecordsMenu()); break;
        case 2: registryPrintoutsEntry(s); break;
        case 3: closeYear(s); break;
        case 4: registryUtilitiesEntry(s); break;
        case 5: endOfWorkEntry(s, registryEndMenu()); break;
        default: break;
    }
}

// Another misthos holds the data folder: the operation changed nothing, the
// operator is told and the bar comes back.
void announceFolderBusy(Ui& ui) { ui.refuse("Ένα άλλο misthos δουλεύει σε αυτά τα αρχεία· δοκιμάστε αργότερα"_cp); }

// A reader met an operation another program left unfinished and may not
// finish it here: what it showed was the operation as completed, and the
// operator is told once the entry returns (not on stderr, under the screen).
bool gFolderWaits = false;
void noteFolderWaits(const std::string&) { gFolderWaits = true; }

void tellIfFolderWaits(Ui& ui) {
    if (std::exchange(gFolderWaits, false))
        ui.refuse("Η τελευταία εργασία έμεινε μισή· θα την τελειώσει ένα misthos που γράφει εδώ"_cp);
}

void runEntry(Session& s, bool payroll) {
    try {
        if (payroll)
            runPayrollEntry(s, s.menus.mainSelection);
        else
            runRegistryEntry(s, s.menus.mainSelection);
    } catch (const FolderBusy&) {
        announceFolderBusy(s.ui);
    }
    tellIfFolderWaits(s.ui);
}

// The main menu cycle, the same for both menus.
void mainMenuCycle(Session& s, bool payroll) {
    Ui& ui = s.ui;
    setMenuDefaults(s, payroll);
    do {
        s.leaveMainMenu = false;
        if (!ui.escapePressed) {
            drawStartBox(s);
            refreshPayItemCatalogue(s);
            ui.escapePressed = false;
        }
        tellIfFolderWaits(ui);
        chooseMainEntry(s);
        if (ui.escapePressed) {
            parametersDialog(s);
        } else {
            runEntry(s, payroll);
            ui.escapePressed = false;
        }
    } while (!s.leaveMainMenu);
}

}  // namespace

const PullDownMenu& payrollRecordsMenu() { return kPayrollRecordsMenu; }
const PullDownMenu& runKindsMenu() { return kRunKindsMenu; }
const PullDownMenu& statementsModeMenu() { return kStatementsModeMenu; }
const PullDownMenu& payrollPrintoutsMenu() { return kPayrollPrintoutsMenu; }
const PullDownMenu& payrollUtilitiesMenu() { return kPayrollUtilitiesMenu; }
const PullDownMenu& serviceCardsMenu() { return kServiceCardsMenu; }
const PullDownMenu& payrollEndMenu() { return kPayrollEndMenu; }
const PullDownMenu& registryRecordsMenu() { return kRegistryRecordsMenu; }
const PullDownMenu& registryPrintoutsMenu() { return kRegistryPrintoutsMenu; }
const PullDownMenu& registryUtilitiesMenu() { return kRegistryUtilitiesMenu; }
const PullDownMenu& registryEndMenu() { return kRegistryEndMenu; }

namespace {

void openAndWriteItems(Ui& ui, const PullDownMenu& menu) {
    ui.openPullDown(menu.x, menu.y, menu.w, menu.h, menu.style);
    int row = 1;
    for (const auto& item : menu.items) ui.writeAtCurrent(1, row++, utf8ToCp737(item.label));
}

}  // namespace

int choosePullDownMenu(Session& session, const PullDownMenu& menu, int& selection) {
    Ui& ui = session.ui;
    openAndWriteItems(ui, menu);
    return ui.choosePullDown(menu.highlightWidth, selection);
}

void showPullDownOnItem(Session& session, const PullDownMenu& menu, int item) {
    Ui& ui = session.ui;
    openAndWriteItems(ui, menu);
    int displayOnly = -item;
    ui.choosePullDown(menu.highlightWidth, displayOnly);
}

void chooseMainEntry(Session& session) {
    Ui& ui = session.ui;
    drawMainBar(session);
    ui.useNormalColour();
    ui.chooseOnBar(kBarEntryWidth, kBarEntries, session.menus.mainSelection);
}

void refreshPayItemCatalogue(Session& session) {
    session.payItemTables = loadPayItemCatalogue(session.options);
}

void payrollMainMenu(Session& session) { mainMenuCycle(session, true); }
void registryMainMenu(Session& session) { mainMenuCycle(session, false); }

void runMainLoop(Session& session) {
    for (;;) {
        payrollMainMenu(session);
        registryMainMenu(session);
    }
}

void watchForUnfinishedFolders() { setFolderNotice(noteFolderWaits); }

}  // namespace misthos
