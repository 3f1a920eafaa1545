#include "cli/commands.h"

#include <cstring>

#include "platform/file_commit.h"

namespace misthos {

int runCommandLine(int argc, char** argv) {
    struct Command {
        const char* name;
        int (*run)(int, char**);
    };
    static const Command kCommands[] = {
        {"demo", runDemoCommand},
        {"dump", runDumpCommand},
        {"compute", runComputeCommand},
        {"run", runRunCommand},
    };
    // A printer command that fails shows as a failed write, not a silent death.
    ignoreBrokenPipes();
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
