// Choosing the current service and keeping the service table: the prompt with
// "+", "-" and the list, the checks that its payroll file exists, and the
// maintenance of the table (new, show, correct, delete: the four items of
// the service cards sub-menu, declared in frame/menu_actions.h with
// openServiceForCards and changeService).
#pragma once
#include <optional>

#include "frame/menu_actions.h"
#include "store/payroll_file.h"

namespace misthos {

struct Session;

// chooseService: sets currentService and currentFileBase; false after Esc
// (ui.escapePressed set, currentFileBase unchanged).
bool chooseService(Session& session);

// openServiceForCards (frame/menu_actions.h): chooseService, then when the
// payroll file is missing asks whether to create it and its registry file.
// Esc in the choice leaves ui.escapePressed set; otherwise mustChooseService
// is cleared.

// chooseExistingService: chooseService once; while the payroll file is
// missing asks to look again. Returns the payroll file, open, or nullopt
// after Esc or "no" (ui.escapePressed tells them apart).
std::optional<PayrollFile> chooseExistingService(Session& session);

// requestServiceChoice: the next card or registry operation asks for a
// service first (mustChooseService, currentService := 1).
void requestServiceChoice(Session& session);

// The service table maintenance items leave mustChooseService set, because
// they move currentService without currentFileBase: the next card or
// registry operation asks for the service again and never writes the files
// of another one. Esc inside an item leaves ui.escapePressed set, which ends
// the whole maintenance.

}  // namespace misthos
