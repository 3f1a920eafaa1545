#pragma once
#include <string_view>
#include <vector>

namespace misthos {

// Dispatches the command line: --help, --version, a batch command (demo,
// dump, compute, run; COMMAND --help) or the interactive program. Returns the
// process exit code.
int runCommandLine(int argc, char** argv);

// The names of the batch commands, in the order of the dispatch table.
std::vector<std::string_view> batchCommandNames();

// Each batch command takes argv from its own name on (argv[0] is the command).
int runDemoCommand(int argc, char** argv);
int runDumpCommand(int argc, char** argv);
int runComputeCommand(int argc, char** argv);
int runRunCommand(int argc, char** argv);
int runPdfCommand(int argc, char** argv);
int runCheckCommand(int argc, char** argv);
int runCloseYearCommand(int argc, char** argv);

}  // namespace misthos
