// misthos: the interactive payroll program and its batch commands.
#include <malloc.h>

#include "cli/commands.h"

int main(int argc, char** argv) {
    // A run over a whole service allocates a few buffers of megabytes in
    // turn (the cards, their pay, the journal): taken from and given back to
    // the heap rather than the system, each reuses the pages of the one
    // before instead of having fresh ones zeroed for it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return misthos::runCommandLine(argc, argv);
}
