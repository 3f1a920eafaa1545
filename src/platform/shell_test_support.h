// A command line run through the shell as a user runs it, for the tests
// that drive the real program or a tool: its exit code and its stdout; and
// the tools such a test needs.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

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

// A path as one word of a command line (the tests' paths hold no quote).
inline std::string quotedPath(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

inline bool haveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// CI (CI=true) has every tool scripts/setup installs.
inline bool onCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// xmllint --noout on a file: 0 when it is well formed (its complaints go to stderr).
inline int xmllint(const std::filesystem::path& file) {
    return std::system(("xmllint --noout " + quotedPath(file)).c_str());
}

}  // namespace misthos::testing

// A test that needs a tool the machine may lack skips without it, but fails on
// CI, where a lost tool would otherwise leave its checks out unseen.
#define MISTHOS_NEED_TOOL(tool)                                                       \
    do {                                                                              \
        if (!::misthos::testing::haveTool(tool)) {                                    \
            if (::misthos::testing::onCi())                                           \
                FAIL() << tool << " is missing on CI (scripts/setup installs it)";    \
            GTEST_SKIP() << tool << " is not installed";                              \
        }                                                                             \
    } while (false)
