// What `misthos --help`, `misthos COMMAND --help` and `misthos --version`
// print, and the usage a batch command shows under a malformed command line.
// The texts are UTF-8, as the batch commands write.
#pragma once
#include <string>
#include <string_view>

namespace misthos {

// Whether a word asks for help: "--help" or "-h".
bool isHelpWord(std::string_view word);

// Whether the name is that of a batch command with a usage text.
bool isDocumentedCommand(std::string_view command);

// "usage: misthos run --root DIR ...", the synopsis lines of one command, as
// shown after a usage error. Empty for a name that is no command.
std::string commandUsage(std::string_view command);

// The synopsis, then what the command does and its options: `misthos
// COMMAND --help`. Empty for a name that is no command.
std::string commandHelp(std::string_view command);

// The program's usage, the start-up keywords and every batch command.
std::string programHelp();

// "misthos 1.0.0": the version of the build.
std::string versionText();

}  // namespace misthos
