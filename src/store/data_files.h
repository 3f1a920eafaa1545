// Creating the files of a service, the numbered deposit lists, text outputs,
// the diskette test and the "euro\" replacement directory.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices.h"

namespace misthos {

// createServiceFiles: base + ".eap" and "mhtr\" + base + ".mtr", both empty
// (truncating). A missing "MHTR" directory ends the run (3).
void createServiceFiles(const std::string& base);

// openTextFileForWriting: creates the named file (at most 80 characters), or
// opens the device it names ("nul", "lpt1".."lpt4").
OutputStream openTextFileForWriting(std::string_view dosName);

// The bank deposit list of a statement run.
struct NumberedListFile {
    OutputStream stream;
    std::string dosName;  // "PRINTS\" + base + ".el" + the character taken
};
// openNumberedListFile: "PRINTS\" + base + ".el" + the first of "1".."9" and
// then the following characters usable in a DOS name for which no file
// exists, created new. When every candidate is taken the run ends with a
// clear message (error 5) instead of overwriting a list.
NumberedListFile openNumberedListFile(const std::string& base);
// The name openNumberedListFile would take now; nullopt when every one is
// taken, so that a run can say so before it writes anything.
std::optional<std::string> freeNumberedListName(const std::string& base);

// diskettePresent: false only when drive a: is not ready (not configured, or
// its directory missing or unreadable).
bool diskettePresent();
// redirectToEuroDirectory: the name unchanged when a diskette is present,
// otherwise its first three characters ("a:\") replaced by the first three
// of the current directory ("C:\") followed by "euro\".
std::string redirectToEuroDirectory(std::string_view dosName);

}  // namespace misthos
