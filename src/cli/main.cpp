// misthos: the interactive payroll program and its batch commands.
#include "cli/commands.h"

int main(int argc, char** argv) { return misthos::runCommandLine(argc, argv); }
