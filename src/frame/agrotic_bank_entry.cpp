// The registry printouts item " Αγροτική Τράπεζα      ": the Αγροτική bank
// file from the registry (registry/print_browser.h) with the run option
// dialogs of the statements. It sits here because the registry folder links
// before the statements folder.
#include "session/menu_actions.h"
#include "session/session.h"
#include "registry/print_browser.h"
#include "statements/run_dialogs.h"

namespace misthos {

void writeAgroticBankFile(Session& session) {
    writeAgroticBankFileWith(session, {[](Session& s) { registryPrintoutOptions(s); },
                                       [](Session& s) { monthDialog(s); }});
}

}  // namespace misthos
