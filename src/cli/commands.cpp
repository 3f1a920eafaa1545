#include "cli/commands.h"

#include <cstring>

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
        {"check", runCheckCommand},
    };
    if (argc >= 2) {
        for (const auto& command : kCommands) {
            if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
        }
    }
    return runInteractive(argc, argv);
}

}  // namespace misthos
