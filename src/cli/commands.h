#pragma once

namespace misthos {

// Dispatches the command line: a batch command (demo, dump, compute, run) or
// the interactive program. Returns the process exit code.
int runCommandLine(int argc, char** argv);

// Each batch command takes argv from its own name on (argv[0] is the command).
int runDemoCommand(int argc, char** argv);
int runDumpCommand(int argc, char** argv);
int runComputeCommand(int argc, char** argv);
int runRunCommand(int argc, char** argv);
int runCheckCommand(int argc, char** argv);

// The interactive program (frame/): `misthos [--root DIR] [--keys FILE
// --screen-out FILE] [KEYWORD ...]`.
int runInteractive(int argc, char** argv);

}  // namespace misthos
