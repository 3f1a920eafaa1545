#include "frame/parameters_dialog.h"

#include <string>

#include "session/session.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "store/file_names.h"
#include "store/service_table.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The window: column 18, row 17, 43 wide, 4 high; the inside is columns 19
// to 61 of rows 18 to 21.
constexpr int kX = 18, kY = 17, kWidth = 43, kHeight = 4;
constexpr int kHighlightWidth = 10;
constexpr int kPathColumn = 14;
constexpr int kPathLength = 25;

std::string categoryName(StaffCategory category) {
    return category == StaffCategory::teachers ? capitalizeFirst("εκπαιδευτικοί"_cp) : "Διοικητικοί"_cp;
}

std::string paperName(PaperWidth paperWidth) { return paperWidth == PaperWidth::wide ? "Φαρδύ"_cp : "Στενό"_cp; }

void writeLines(Session& s, const std::string& path) {
    Ui& ui = s.ui;
    ui.clearWindow();
    ui.writeAtCurrent(1, 1, " Εξοδος    : "_cp + categoryName(s.options.staffCategory));
    ui.writeAtCurrent(1, 2, " Μονοπάτι  : "_cp + path);
    ui.writeAtCurrent(1, 3, " Χαρτί     : "_cp + paperName(s.options.paperWidth));
    ui.writeAtCurrent(1, 4, " Εκτυπωτής : "_cp + printerModelName(s.options.printerModel));
}

// After a new category or path: change to the target directory; the path
// shown follows only when the change worked and a service table is there.
// The service must be chosen again in every case.
void changeDataDirectory(Session& s, const std::string& target, std::string& shownPath) {
    if (changeDirectory(target) && fileExists(kServiceFileName)) shownPath = currentDosDirectory();
    s.serviceChoice.mustChooseService = true;
    s.serviceChoice.currentService = 1;
}

}  // namespace

void parametersDialog(Session& s) {
    Ui& ui = s.ui;
    std::string shownPath = currentDosDirectory();
    SavedWindow saved = ui.openSavedWindow(kX, kY, kWidth, kHeight, FrameStyle::Double, "Παράμετροι"_cp);
    int selection = 1;
    for (;;) {
        writeLines(s, shownPath);
        ui.choosePullDown(kHighlightWidth, selection);
        if (ui.escapePressed) break;
        if (selection == 1) {
            const bool teachers = s.options.staffCategory == StaffCategory::teachers;
            s.options.staffCategory = teachers ? StaffCategory::administrative : StaffCategory::teachers;
            changeDataDirectory(s, teachers ? kAdminDataDirectoryFromData : kTeachingDataDirectoryFromData, shownPath);
        } else if (selection == 2) {
            ui.gotoXY(kPathColumn, 2);
            ui.clearToEndOfLine();
            std::string typed = ui.inputPath(kPathLength);
            // An empty (or cancelled) entry stands for the current directory.
            changeDataDirectory(s, typed.empty() ? std::string(".") : typed, shownPath);
            if (ui.escapePressed) break;
        } else if (selection == 3) {
            s.options.paperWidth = s.options.paperWidth == PaperWidth::wide ? PaperWidth::narrow : PaperWidth::wide;
        } else if (selection == 4) {
            s.setPrinterModel(nextPrinterModel(s.options.printerModel));
        }
    }
    s.serviceTable = loadServiceTable();
    ui.closeSavedWindow(saved);
}

}  // namespace misthos
