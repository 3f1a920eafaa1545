/*
 * Builds the CP737 texts that tell the operator where an output went, and puts them on the status
 * line through Ui::showStatus. The message builders only return text; the two report functions
 * choose one and show it.
 */
#include "screen/written_files.h"

#include "platform/cp737.h"
#include "screen/ui.h"

namespace misthos {

std::string writtenFilesMessage(const std::vector<std::string>& dosNames) {
    std::string names;
    for (const std::string& name : dosNames) {
        if (name.empty()) continue;
        // Testing names rather than the position keeps a skipped empty name from leaving a stray
        // separator.
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names.empty() ? std::string() : "Γράφτηκαν: "_cp + names;
}

std::string printerOutputMessage(int printerPort) {
    return "Στάλθηκε στον εκτυπωτή LPT"_cp + std::to_string(printerPort);
}

std::string printerGivenUpMessage(int printerPort) {
    return "Η εκτύπωση ακυρώθηκε στο LPT"_cp + std::to_string(printerPort) + ", δεν γράφτηκε τίποτα"_cp;
}

void reportWrittenFiles(Ui& ui, const std::vector<std::string>& dosNames) {
    std::string message = writtenFilesMessage(dosNames);
    if (!message.empty()) ui.showStatus(message);
}

void reportPrintout(Ui& ui, Destination outputDestination, int printerPort, std::string_view printFileDosName) {
    // A destination other than printer or file shows nothing, and any earlier status stays.
    if (outputDestination == Destination::Printer) ui.showStatus(printerOutputMessage(printerPort));
    if (outputDestination == Destination::File) reportWrittenFiles(ui, {std::string(printFileDosName)});
}

}  // namespace misthos
