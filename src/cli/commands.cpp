#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/usage.h"
#include "frame/program.h"
#include "platform/failure.h"
#include "platform/file_commit.h"

namespace misthos {

namespace {

bool anyWord(int argc, char** argv, int first, bool (*matches)(std::string_view)) {
    for (int i = first; i < argc; ++i)
        if (matches(argv[i])) return true;
    return false;
}

bool isVersionWord(std::string_view word) { return word == "--version"; }

// A text that cannot be written (stdout full or closed) is an ending too.
int printOnStdout(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return kExitNormal;
    const int err = errno;
    std::fprintf(stderr, "misthos: standard output: %s\n", std::strerror(err));
    return dosErrorFromErrno(err);
}

struct Command {
    const char* name;
    int (*run)(int, char**);
};

// Every batch command; each has its usage text in cli/usage.cpp.
const Command kCommands[] = {
    {"demo", runDemoCommand},
    {"dump", runDumpCommand},
    {"compute", runComputeCommand},
    {"run", runRunCommand},
    {"pdf", runPdfCommand},
    {"check", runCheckCommand},
    {"close-year", runCloseYearCommand},
};

}  // namespace

std::vector<std::string_view> batchCommandNames() {
    std::vector<std::string_view> names;
    for (const auto& command : kCommands) names.emplace_back(command.name);
    return names;
}

int runCommandLine(int argc, char** argv) {
    // A printer command that fails shows as a failed write, not a silent death.
    ignoreBrokenPipes();
    // Help is answered before a command sees its arguments, so that
    // `misthos demo --help` never writes a demo into "--help".
    if (argc >= 2 && isDocumentedCommand(argv[1])) {
        if (anyWord(argc, argv, 2, isHelpWord)) return printOnStdout(commandHelp(argv[1]));
    } else {
        if (anyWord(argc, argv, 1, isHelpWord)) return printOnStdout(programHelp());
        if (anyWord(argc, argv, 1, isVersionWord)) return printOnStdout(versionText() + "\n");
    }
    if (argc >= 2) {
        for (const auto& command : kCommands) {
            if (std::strcmp(argv[1], command.name) == 0) {
                installBatchSignalHandlers();
                return command.run(argc - 1, argv + 1);
            }
        }
    }
    return runInteractive(argc, argv);
}

}  // namespace misthos
