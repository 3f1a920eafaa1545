// The payroll printouts item " Αρχείο Καταστάσεων": the print-file browser
// (registry/print_browser.h) with the month check of the statements. It
// sits here because the registry folder links before the statements folder.
#include "session/menu_actions.h"
#include "session/session.h"
#include "registry/print_browser.h"
#include "statements/month_check.h"

namespace misthos {

void browsePrintFiles(Session& session) { browsePrintFilesWith(session, {showMonthCheck}); }

}  // namespace misthos
