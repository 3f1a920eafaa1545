#include <cstdio>

#include "cli/commands.h"

namespace misthos {

int runRunCommand(int, char**) {
    std::fprintf(stderr, "misthos run: not available yet\n");
    return 2;
}

}  // namespace misthos
