#include <cstdio>

#include "cli/commands.h"

namespace misthos {

int runInteractive(int, char**) {
    std::fprintf(stderr, "misthos: the interactive program is not available yet\n");
    return 2;
}

}  // namespace misthos
