// The parameters dialog: staff category (and its data directory), the data
// directory itself, the paper width and the printer model, changed while the
// program runs. Opens at start when the data directory or the service table
// is missing, and on Esc on a main bar.
#pragma once

namespace misthos {

struct Session;

// parametersDialog: runs until Esc, then loads the service table of the
// current data directory (a missing "sxoleia.dat" ends the run with error
// 2) and restores the screen under the window.
void parametersDialog(Session& session);

}  // namespace misthos
