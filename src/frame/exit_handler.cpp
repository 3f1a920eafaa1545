/*
 * Leaves the screen in its closing state and hands the code back unchanged; ending the process is
 * left to the caller.
 */
#include "frame/exit_handler.h"

#include "frame/exit_messages.h"
#include "session/main_bar.h"
#include "session/session.h"
#include "platform/dos_path.h"

namespace misthos {

int runExitHandler(Session& s, int code, bool ioError) {
    Ui& ui = s.ui;
    returnToStartDirectory();
    ui.lowerWindow();
    ui.setCurrentAttr(ui.colours().atStart);
    ui.clearWindow();
    const std::string text = " " + exitMessage(code, ioError);
    drawStartBox(s);
    // The inside runs from column (80 - L) div 2 for L + 1 cells on row 20.
    const int length = static_cast<int>(text.size());
    // The text is CP737, one byte per cell: " Λάθος" has 6, so the box runs from column 37 to 43.
    const int left = (CellScreen::kColumns - length) / 2;
    ui.openMessageBox(left, 20, left + length, 20, 3);
    if (endingRingsBell(code, ioError)) ui.bell();
    ui.writeAtCurrent(1, 1, text);
    ui.fullScreenWindow();
    ui.gotoXY(1, 24);
    ui.normalCursor();
    ui.refresh();
    return code;
}

}  // namespace misthos
