/*
 * Turns argv into an InteractiveArgs and then brings the Session to its starting state. Parsing
 * touches no session: it hands back the arguments, or an error text and no value. The start
 * routine then lays down defaults, moves to the data directory, applies the keywords over those
 * defaults and fills the service table last.
 */
#include "frame/startup.h"

#include <cstring>

#include "frame/keywords.h"
#include "frame/main_menus.h"
#include "session/main_bar.h"
#include "frame/parameters_dialog.h"
#include "session/session.h"
#include "util/clock.h"
#include "platform/config.h"
#include "platform/dos_path.h"
#include "platform/version.h"
#include "store/file_names.h"
#include "store/service_table.h"
#include "util/dates.h"

namespace misthos {

std::optional<InteractiveArgs> parseInteractiveArgs(int argc, char** argv, std::string& error) {
    InteractiveArgs args;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // Captures i by reference, so taking a value also steps past it and the loop does not see
        // it again as a keyword. The value is not examined: "--root --keys" makes "--keys" the
        // root.
        auto takeValue = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (std::strcmp(word, "--root") == 0) {
            const char* v = takeValue("--root");
            if (!v) return std::nullopt;
            args.root = v;
        } else if (std::strcmp(word, "--keys") == 0) {
            const char* v = takeValue("--keys");
            if (!v) return std::nullopt;
            args.keysFile = v;
        } else if (std::strcmp(word, "--screen-out") == 0) {
            const char* v = takeValue("--screen-out");
            if (!v) return std::nullopt;
            args.screenOut = v;
        } else if (std::strncmp(word, "--", 2) == 0) {
            error = std::string("unknown option ") + word;
            return std::nullopt;
        } else {
            // Only a double dash marks an option, so "-x" is kept as a keyword. Keywords are not
            // checked here.
            args.keywords.emplace_back(word);
        }
    }
    if (args.keysFile.has_value() != args.screenOut.has_value()) {
        error = "--keys FILE and --screen-out FILE go together";
        return std::nullopt;
    }
    return args;
}

namespace {

// The modules' defaults, in their order.
void startOrder(Session& s, const InteractiveArgs& args) {
    s.options.wholePeriod = true;
    s.options.paperWidth = PaperWidth::narrow;
    s.setPrinterModel(4);
    // (The screen colours were chosen by the Ui for the terminal's video mode.)
    setStartDirectory(args.root);
    s.startDirectory = startDirectory();
    setConfig(loadConfig(s.startDirectory / kConfigFileName));
    // Keeps the last two digits, so 2024 gives 24.
    setCurrentYearTwoDigits(systemDate().year % 100);
    s.versionStamp = versionStampOfFile(runningProgramFile());
    s.serviceChoice.currentService = 1;
    s.serviceChoice.mustChooseService = true;
}

}  // namespace

void startProgram(Session& s, const InteractiveArgs& args) {
    watchForUnfinishedFolders();
    startOrder(s, args);
    Ui& ui = s.ui;
    s.options.staffCategory = StaffCategory::teachers;
    s.options.altContributionRules = false;
    if (!changeDirectory(kTeachingDataDirectory)) parametersDialog(s);
    s.serviceTable = ServiceTable{};
    drawTitleLine(s);
    // Runs after the defaults above, which would otherwise overwrite what a keyword had set.
    applyStartupKeywords(s.options, args.keywords, systemDate());
    // The keywords work on the options alone, so the model they leave there is passed through the
    // session's setter again.
    s.setPrinterModel(s.options.printerModel);
    ui.escapePressed = false;
    s.options.overtimeTitle = "     ";
    s.serviceTable = startServiceTable([&s] { parametersDialog(s); });
}

}  // namespace misthos
