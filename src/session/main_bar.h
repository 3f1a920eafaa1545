// The top of the screen every interactive operation returns to: the title
// line (row 1), the main bar of the current main menu (rows 2 to 5) with the
// current service's name in its top border, and the start box below it.
// Header only, so that the card screens and the runs, which redraw the bar
// when they return to it, can call it from their own folders.
#pragma once
#include <string>

#include "session/session.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "util/greek_text.h"

namespace misthos {

namespace main_bar_detail {

struct BarLabels {
    const char* title;
    int row1Column;
    const char* row1;
    int row2Column;
    const char* row2;
};

inline const BarLabels& payrollBar() {
    static const BarLabels labels{
        " ΜΙΣΘΟΔΟΣΙΑ ", 5, "Αρχείο          Μισθοδοτικές      Αλλες       Βοηθητικά     Τέλος", 4,
        "καταστάσεις     Εκτυπώσεις    προγράμματα   εργασιών"};
    return labels;
}

inline const BarLabels& registryBar() {
    static const BarLabels labels{
        " ΜΗΤΡΩΟ ", 3, "   Διαχείριση     Εκτυπώσεις       Τέλος        Βοηθητικά        Τέλος ", 3,
        "   μητρώου                         έτους        προγράμματα      Εργασιών"};
    return labels;
}

}  // namespace main_bar_detail

// drawTitleLine: the installation's title text on row 1 in the header
// colour (80 columns), the administrative rules at its right end when they
// are in force, then rows 2 to 24 become the window.
// The administrative staff's rules, when they are in force, as the right end
// of the title line says them: the category, the month-ahead pay of
// SAMONIMOI (EIDIKA), and a data folder that is the teachers' own. Empty
// for the teachers' rules.
inline std::string rulesInForceText(const Session& session) {
    const RunOptions& o = session.options;
    if (o.staffCategory != StaffCategory::administrative && !o.advancePayMode) return {};
    std::string text = "Διοικητικοί"_cp;
    if (o.advancePayMode) text += " (SAMONIMOI)";
    std::filesystem::path folder = currentDirectory();
    if (equalsIgnoringCase(folder.filename().string(), "prints")) folder = folder.parent_path();
    if (equalsIgnoringCase(folder.filename().string(), "anapl")) text += " σε anapl!"_cp;
    return text;
}

inline void drawTitleLine(Session& session) {
    Ui& ui = session.ui;
    ui.fullScreenWindow();
    ui.fillAt(1, 1, CellScreen::kColumns, ' ', ui.colours().header);
    ui.writeAt(1, 1, session.settings.titleLine, ui.colours().header);
    const std::string rules = rulesInForceText(session);
    if (!rules.empty())
        ui.writeAt(CellScreen::kColumns - 1 - static_cast<int>(rules.size()), 1, " " + rules + " ", ui.colours().header);
    ui.workWindow();
}

// The title of the current service, trailing blanks removed (empty when no
// service is current).
inline std::string currentServiceTitle(const Session& session) {
    int n = session.serviceChoice.currentService;
    if (n < 1 || n > session.serviceTable.serviceCount()) return {};
    return trimRight(session.serviceTable.service(n).title);
}

// drawMainBar: the title line, the double frame of rows 2 to 5 with the
// menu's title letter-spaced and centred, the two label rows of the bar of
// the current main menu (session.inPayrollMenu), then the window of rows 2
// to 24 and the service's title at row 2, column 2, in the emphasis colour.
inline void drawMainBar(Session& session) {
    using namespace main_bar_detail;
    Ui& ui = session.ui;
    const BarLabels& bar = session.inPayrollMenu ? payrollBar() : registryBar();
    drawTitleLine(session);
    ui.setWindow(1, 2, CellScreen::kColumns, 5, ui.colours().normal);
    ui.drawFrame(letterSpaced(utf8ToCp737(bar.title)), FrameStyle::Double, ui.colours().emphasis,
                 ui.colours().normal);
    ui.clearWindow();
    // The window is now columns 2..79 of rows 3..4: absolute column c is c - 1.
    std::string row2 = utf8ToCp737(bar.row2);
    if (session.inPayrollMenu) row2 = align(" εκπαιδευτικών"_cp, 17, 'L') + row2;
    ui.writeAtCurrent(bar.row1Column - 1, 1, utf8ToCp737(bar.row1));
    ui.writeAtCurrent(bar.row2Column - 1, 2, row2);
    ui.workWindow();
    ui.writeAt(2, 1, currentServiceTitle(session), ui.colours().emphasis);
}

// The start box: rows 6 to 25 cleared in the normal colour, five nested
// double frames around the centre, the installation's identification lines
// and the version stamp. Also the background of the closing message.
inline void drawStartBox(Session& session) {
    Ui& ui = session.ui;
    ui.setWindow(1, 6, CellScreen::kColumns, CellScreen::kRows, ui.colours().normal);
    ui.clearWindow();
    for (int k = 1; k <= 5; ++k) ui.drawBox(30 - 2 * k, 12 - k, 49 + 2 * k, 15 + k, FrameStyle::Double);
    const auto& lines = session.settings.startBoxLines;
    // Window rows count from row 6: absolute row r is r - 5.
    ui.writeAtCurrent(30, 12 - 5, lines[0]);
    ui.writeAtCurrent(30, 13 - 5, align(lines[1], 20, 'C'));
    std::string rule;
    for (int i = 0; i < 20; ++i) rule += "═"_cp;
    ui.writeAtCurrent(30, 14 - 5, rule);
    ui.writeAtCurrent(30, 15 - 5, align(session.versionStamp, 20, 'C'));
    ui.writeAtCurrent(27, 18 - 5, lines[2]);
}

}  // namespace misthos
