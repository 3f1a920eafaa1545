#include <cstdio>

#include "cli/commands.h"

namespace misthos {

int runComputeCommand(int, char**) {
    std::fprintf(stderr, "misthos compute: not available yet\n");
    return 2;
}

}  // namespace misthos
