// A command line run through the shell as a user runs it, for the tests
// that drive the real program or a tool: its exit code and its stdout.
#pragma once
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace misthos::testing {

struct ShellResult {
    int exitCode = -1;  // -1 when it did not exit (a signal)
    std::string out;    // stdout
};

inline ShellResult runShell(const std::string& command) {
    ShellResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace misthos::testing
