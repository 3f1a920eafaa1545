// The program has one way out: every consistency check that fails and every
// failed file or device operation throws ProgramStop, which only main catches
// to run the exit handler (message box, bell, exit code).
#pragma once
#include <stdexcept>
#include <string>

#include "platform/exit_codes.h"

namespace misthos {

struct ProgramStop : std::runtime_error {
    int code;       // the exit code of the process
    bool ioError;   // true when code is a DOS error number (second message table)
    std::string detail;  // for batch commands: what failed (a file name), UTF-8
    ProgramStop(int exitCode, bool isIoError, std::string what = {})
        : std::runtime_error("program stop " + std::to_string(exitCode)),
          code(exitCode), ioError(isIoError), detail(std::move(what)) {}
};

// Ends the run with one of the program's own exit codes (kExitTotalsDisagree, ...).
[[noreturn]] void stopProgram(int code);

// Ends the run with a DOS error number (kFileNotFound, kPathNotFound, ...).
[[noreturn]] void stopWithIoError(int dosError, std::string detail = {});

// Ends the run with the DOS error number of the current errno.
[[noreturn]] void stopWithErrno(std::string detail = {});

// errno -> DOS error number of the exit handler's table.
int dosErrorFromErrno(int err);

}  // namespace misthos
