// The two main menus that alternate for the whole run (payroll, registry),
// their pull-downs as data, and the main-menu cycle.
#pragma once
#include <span>

#include "session/session.h"
#include "screen/ui.h"

namespace misthos {

using MenuAction = void (*)(Session&);

struct MenuItem {
    const char* label;  // UTF-8 as shown, with its leading blank
    MenuAction action;
};

// A pull-down at (x, y) of w x h (frame one cell outside), its items one per
// row from column x, and its highlight width.
struct PullDownMenu {
    int x, y, w, h;
    FrameStyle style;
    int highlightWidth;
    std::span<const MenuItem> items;
};

// The pull-downs of the bars (the tables behind the menus).
const PullDownMenu& payrollRecordsMenu();     // payroll entry 1
const PullDownMenu& runKindsMenu();           // payroll entry 2, kinds of run
const PullDownMenu& statementsModeMenu();     // payroll entry 2, " Αναλύσεις"/" Καταστάσεις"
const PullDownMenu& payrollPrintoutsMenu();   // payroll entry 3
const PullDownMenu& payrollUtilitiesMenu();   // payroll entry 4
const PullDownMenu& serviceCardsMenu();       // service cards, from payroll entry 4
const PullDownMenu& payrollEndMenu();         // payroll entry 5
const PullDownMenu& registryRecordsMenu();    // registry entry 1
const PullDownMenu& registryPrintoutsMenu();  // registry entry 2
const PullDownMenu& registryUtilitiesMenu();  // registry entry 4
const PullDownMenu& registryEndMenu();        // registry entry 5

// Opens the pull-down, writes its items and runs the choice on `selection`
// (kept also on Esc, which sets ui.escapePressed). Returns the end key.
int choosePullDownMenu(Session& session, const PullDownMenu& menu, int& selection);
// The pull-down drawn with item k highlighted, without reading keys (while
// the item runs).
void showPullDownOnItem(Session& session, const PullDownMenu& menu, int item);

// chooseMainEntry: drawMainBar, the normal colour, the choice on the bar
// (five entries 15 columns wide) on menus.mainSelection.
void chooseMainEntry(Session& session);

// payrollMainMenu, registryMainMenu: one main menu until leaveMainMenu.
void payrollMainMenu(Session& session);
void registryMainMenu(Session& session);

// The main loop: the payroll menu, the registry menu, again, for ever (the
// program ends in the exit handler).
[[noreturn]] void runMainLoop(Session& session);

// From the start of the interactive program: a reader that meets an
// operation another program left unfinished, and may not finish it, tells
// the operator on the status line (not on stderr, under the screen).
void watchForUnfinishedFolders();

}  // namespace misthos
