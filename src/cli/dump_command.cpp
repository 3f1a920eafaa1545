#include <cstdio>

#include "cli/commands.h"

namespace misthos {

int runDumpCommand(int, char**) {
    std::fprintf(stderr, "misthos dump: not available yet\n");
    return 2;
}

}  // namespace misthos
