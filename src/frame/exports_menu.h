// The exports of the registry utilities (" Εξαγωγή Αρχείων"): the menu of the
// three exports, then for the one chosen the service, the export dialog, the
// employees (all, or picked one by one) and the file.
#pragma once
#include <string>

#include "session/menu_actions.h"

namespace misthos {

struct Session;

enum class ExportKind { Period = 1, Year = 2, TaxFile = 3 };

// The options of the export dialog.
struct ExportOptions {
    bool allEmployees = true;  // " Κατάσταση     : " "Ολων" (default) / "Ορισμένων"
    std::string fileName;      // " Ονομα αρχείου : " 25 characters, CP737
    bool headings = true;      // " Κεφαλίδες     : " (the period export only)
};

// The export dialog; false after Esc. " Συνέχεια.." with a name that is
// empty or would leave its directory sounds the bell and the dialog goes on.
bool exportDialog(Session& session, ExportKind kind, ExportOptions& options);

// One export, from the service choice to the written file. Esc anywhere
// before the file is written abandons it and writes nothing.
void runExport(Session& session, ExportKind kind);

// exportFiles (session/menu_actions.h): the three-line menu, one export.

}  // namespace misthos
