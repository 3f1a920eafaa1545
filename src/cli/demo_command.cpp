#include <cstdio>

#include "cli/commands.h"

namespace misthos {

int runDemoCommand(int, char**) {
    std::fprintf(stderr, "misthos demo: not available yet\n");
    return 2;
}

}  // namespace misthos
