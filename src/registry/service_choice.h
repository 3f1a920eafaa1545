// Choosing the current service and keeping the service table: the prompt with
// "+", "-" and the list, the checks that its payroll file exists, and the
// maintenance of the table (new, show, correct, delete).
#pragma once
#include <optional>

#include "store/payroll_file.h"

namespace misthos {

struct Session;

// chooseService: sets currentService and currentFileBase; false after Esc
// (currentFileBase then unchanged).
bool chooseService(Session& session);

// openServiceForCards: chooseService, then when the payroll file is missing
// asks whether to create it (and its registry file). False after Esc in the
// choice; otherwise mustChooseService is cleared.
bool openServiceForCards(Session& session);

// chooseExistingService: chooseService once; while the payroll file is
// missing asks to look again. Returns the payroll file, open, or nullopt
// after Esc or "no".
std::optional<PayrollFile> chooseExistingService(Session& session);

// requestServiceChoice: the next card or registry operation asks for a
// service first (mustChooseService, currentService := 1).
void requestServiceChoice(Session& session);

// The service table maintenance of the payroll utilities. It ends by asking
// for the service again, so no card operation works on the wrong files.
void maintainServiceTable(Session& session);

}  // namespace misthos
