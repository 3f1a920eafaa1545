// The version stamp of the running build: the date and time the program file
// was last written, shown in the start box (" ver. 03.05.09:07"). No version
// number is kept in the code.
#pragma once
#include <filesystem>
#include <string>

namespace misthos {

// " ver. " + month "." day "." hour ":" minute, two digits each.
std::string versionStampFrom(int month, int day, int hour, int minute);
// The stamp of a file's modification time (local time). A file that cannot
// be read ends the run with its DOS error number.
std::string versionStampOfFile(const std::filesystem::path& file);
// The running program's file (/proc/self/exe).
std::filesystem::path runningProgramFile();

}  // namespace misthos
