// The start of the interactive program: the command line, the start order of
// the modules' defaults and the start-up routine.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace misthos {

struct Session;

// `misthos [--root DIR] [--keys FILE --screen-out FILE] [KEYWORD ...]`.
struct InteractiveArgs {
    std::filesystem::path root = ".";             // the start directory
    std::optional<std::filesystem::path> keysFile;   // the headless terminal's key script
    std::optional<std::filesystem::path> screenOut;  // and its snapshot file
    std::vector<std::string> keywords;            // UTF-8, as typed
};

// Parses argv[1..]; a malformed command line gives an error text (UTF-8).
std::optional<InteractiveArgs> parseInteractiveArgs(int argc, char** argv, std::string& error);

// The start order (defaults, start directory, settings, two-digit year,
// version stamp, current service) and the start-up routine (data directory
// "anapl", date, keywords, printer strings, service table; the parameters
// dialog when the data directory or "sxoleia.dat" is missing). Writes no
// file. Failures throw ProgramStop.
void startProgram(Session& session, const InteractiveArgs& args);

}  // namespace misthos
