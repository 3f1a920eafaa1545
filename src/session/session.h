// The run-wide state of the interactive program, owned by one session object
// that the frame creates at start and hands to every interactive operation
// (menus, dialogs, card screens, runs). Plain data: whoever is given the
// session reads and changes its fields directly.
//
// What lives where:
//   session.ui                 the screen toolkit (cell screen, terminal, keys,
//                              escapePressed)
//   session.options            RunOptions: keywords, payroll month, run dialogs
//   session.printer            the control strings of options.printerModel
//                              (rebuild with setPrinterModel)
//   session.serviceTable       every service of "sxoleia.dat"
//   session.serviceChoice      currentService, currentFileBase, mustChooseService
//   session.card / .service / .registry / .registrySlot
//                              the current record buffers
//   session.payItems / .payItemTables
//                              the current pay items and their catalogue
//   session.settings           misthos.toml (read once at start)
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "pay/pay_items.h"
#include "platform/config.h"
#include "print/output.h"
#include "print/printer.h"
#include "screen/ui.h"
#include "session/run_adapters.h"
#include "session/run_options.h"
#include "session/ui_adapters.h"
#include "store/employee_record.h"
#include "store/registry_record.h"
#include "store/service_record.h"
#include "store/service_table.h"

namespace misthos {

// The highlight memory of the menus: each menu reopens on the entry last
// chosen (kept for the whole run; some are reset on entry into a main menu).
struct MenuMemory {
    int mainSelection = 2;           // the highlighted entry of the current main bar (1..5)
    int recordsSelection = 2;        // the first pull-down of either main menu
    int utilitiesSelection = 1;      // the utilities pull-down of either main menu
    int printoutsSelection = 1;      // payroll entry 3; 1 each time it opens
    int serviceCardsSelection = 2;   // the service cards sub-menu of the utilities
    int registryPrintoutsSelection = 1;  // registry entry 2; 1 at each visit
    int parametersSelection = 1;     // the parameters dialog; 1 each time it opens
    int listOptionsSelection = 5;    // the list options dialog
};

struct Session {
    explicit Session(Ui& screen) : ui(screen), screenSink(screen), printerWait(screen) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Ui& ui;  // escapePressed lives here

    RunOptions options;
    PrinterControl printer = buildPrinterControl(4);

    // The main menus.
    bool leaveMainMenu = false;      // the current main menu ends, the other follows
    bool inPayrollMenu = true;       // false while the registry main menu runs
    MenuMemory menus;
    // Set by a menu around an item that keeps the bar and its pull-down in
    // view: draws them again (with the item shown) after the item has
    // cleared the screen under them; empty otherwise.
    std::function<void()> redrawMenus;

    // Where printouts go.
    Destination outputDestination = Destination::Screen;

    // The services and the current one.
    ServiceTable serviceTable;
    ServiceSelection serviceChoice;  // currentService (1 at start), currentFileBase, mustChooseService

    // The start directory (host path); the data directory is its "anapl".
    std::filesystem::path startDirectory;

    // The current record buffers: an operation reads a record into its
    // buffer, changes it and writes it back whole.
    EmployeeRecord card;
    ServiceRecord service;
    RegistryRecord registry;
    int registrySlot = 1;            // the current registry slot (1..25)
    int currentCardNumber = 1;       // the "α/α" chosen last ("+", "-", "." step from it)
    int slotListLine = 1;            // the line of the slot list chosen last

    // The 39 amounts of the current employee and period, and the names,
    // budget codes and headings of the items for the run options (filled
    // again each time a main menu draws its start box).
    PayItems payItems{};
    PayItemTables payItemTables;

    // The installation settings (misthos.toml), fixed for the run.
    const Config& settings = config();

    // " ver. MM.DD.HH:MM" of the program file, computed at start.
    std::string versionStamp;

    // The printing side of the screen (see openOutput).
    UiScreenSink screenSink;
    UiPrinterWait printerWait;

    // Opens the output of a printout by outputDestination: the screen
    // (current window, cursor output), the printer port of the keywords
    // (waitForPrinter first: check ui.escapePressed afterwards) or the print
    // file `printFileDosName` ("PRINTS\" + base + "." + extension).
    TextOutput openOutput(std::string_view printFileDosName) {
        switch (outputDestination) {
            case Destination::Printer: return openPrinterOutput();
            case Destination::File: return openPrintFile(printFileDosName, printer);
            default: return openScreenOutput(screenSink, printer);
        }
    }

    // The one way to the printer: the port of the keywords, once
    // waitForPrinter finds it ready; escapePressed tells afterwards whether
    // the operator gave up waiting (the output is then closed).
    TextOutput openPrinterOutput(const PrinterControl& control, bool& escapePressed) {
        return openPrinter(printerPort(options), control, printerWait, escapePressed);
    }
    // The same with the printer model of the options and ui.escapePressed.
    TextOutput openPrinterOutput() { return openPrinterOutput(printer, ui.escapePressed); }

    // Changes the printer model and rebuilds its control strings.
    void setPrinterModel(int model) {
        options.printerModel = static_cast<std::uint8_t>(model);
        printer = buildPrinterControl(model);
    }
    // currentService and friends, short forms.
    int currentService() const { return serviceChoice.currentService; }
    const std::string& currentFileBase() const { return serviceChoice.currentFileBase; }
};

}  // namespace misthos
