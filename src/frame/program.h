// The interactive program on a given terminal (the curses one, or the
// headless one of tests and scripted runs).
#pragma once
#include <string>

#include "frame/startup.h"
#include "platform/terminal.h"

namespace misthos {

// How the run ended.
struct ProgramEnding {
    int code = 0;         // the exit code of the process
    bool ioError = false; // code is a run-time or I/O error number
    std::string detail;   // what failed, UTF-8 (for stderr)
};

// Starts the program on the terminal, runs the main menus until the program
// stops and shows the ending through the exit handler. Leaves the terminal
// to the caller (who ends it).
ProgramEnding runProgramOn(Terminal& terminal, const InteractiveArgs& args);

// The interactive program: `misthos [--root DIR] [--keys FILE --screen-out
// FILE] [KEYWORD ...]`. Returns the process exit code.
int runInteractive(int argc, char** argv);

}  // namespace misthos
