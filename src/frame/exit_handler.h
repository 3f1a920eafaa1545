// The one way out of the interactive program: back to the start directory,
// the start box, the closing message in a warning box on row 20, the bell
// for every ending but the normal one, the cursor on row 24.
#pragma once

namespace misthos {

struct Session;

// Draws the ending on the screen and shows it; returns the exit code.
int runExitHandler(Session& session, int code, bool ioError);

}  // namespace misthos
