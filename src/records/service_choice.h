// Choosing the current service and keeping the service table: the prompt with
// "+", "-" and the list, the checks that its payroll file exists, and the
// maintenance of the table (new, show, correct, delete: the four items of
// the service cards sub-menu, declared in frame/menu_actions.h with
// openServiceForCards and changeService).
#pragma once
#include <optional>
#include <string>

#include "session/menu_actions.h"
#include "store/payroll_file.h"

namespace misthos {

struct Session;

// chooseService: sets currentService and currentFileBase; false after Esc
// (ui.escapePressed set, currentFileBase unchanged). With an empty service
// table it says so on the status line (noServiceMessage) and returns as
// after Esc.
bool chooseService(Session& session);
// "Δεν υπάρχει ακόμη υπηρεσία. Προσθήκη: Βοηθητικά προγράμματα / Αρχείο
// υπηρεσιών" (CP737).
std::string noServiceMessage();

// openServiceForCards (frame/menu_actions.h): chooseService, then when the
// payroll file is missing asks whether to create it and its registry file.
// Esc in the choice leaves ui.escapePressed set; otherwise mustChooseService
// is cleared.

// The current service's payroll file, or the question whether to create it
// with its registry file: false when it is missing and the user said no (the
// operation that needs the files then ends instead of the program).
bool serviceFilesReady(Session& session);

// chooseExistingService: chooseService once; while the payroll file is
// missing asks to look again. Returns the payroll file, open, or nullopt
// after Esc or "no" (ui.escapePressed tells them apart).
std::optional<PayrollFile> chooseExistingService(Session& session);

// requestServiceChoice: the next card or registry operation asks for a
// service first (mustChooseService, currentService := 1).
void requestServiceChoice(Session& session);

// After the service table maintenance (each item calls it; the maintenance
// menu should call it too when it is left, since it moves currentService to
// 1 on entry): currentService names the service whose files are current again
// (the first with currentFileBase, else 1), and mustChooseService is set.
void afterServiceMaintenance(Session& session);

// The service table maintenance items leave mustChooseService set, because
// they move currentService without currentFileBase: the next card or
// registry operation asks for the service again and never writes the files
// of another one. Esc inside an item leaves ui.escapePressed set, which ends
// the whole maintenance.

}  // namespace misthos
