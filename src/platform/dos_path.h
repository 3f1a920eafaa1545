// The one resolver of DOS names. Every file, directory and device name the
// program uses ("..\anapl", "MHTR\", "PRINTS\x.mis", "c:\", "a:\pay.dat",
// "lpt1", "nul") goes through here: backslashes are separators, each
// component is matched case-insensitively (ASCII letters) against the
// existing entries, the drives a: and c: and the devices lpt1..lpt4 and nul
// map as the settings say. Names are CP737 (as the program holds them); host
// paths are UTF-8.
//
// The program's current directory (the data directory) is kept here as a
// logical directory; the process never changes its own working directory, so
// the exit handler returns to the start directory by returnToStartDirectory().
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace misthos {

// What a DOS name stands for.
struct ResolvedName {
    enum class Kind { File, Printer, Null };
    Kind kind = Kind::File;
    std::filesystem::path path;  // Kind::File: the host path (existing entries in their own case)
    int printerPort = 0;         // Kind::Printer: 1..4
};

// ---- Start and current directory ---------------------------------------------

// The start directory (--root DIR, default the process's working directory);
// it also becomes the current directory. Made absolute.
void setStartDirectory(const std::filesystem::path& directory);
const std::filesystem::path& startDirectory();
// The current (data) directory, an absolute host path.
const std::filesystem::path& currentDirectory();
// Changes the current directory to the named directory (DOS name, relative to
// the current directory, or with a drive, or an absolute host path starting
// with "/"). Returns false, changing nothing, when it does not exist.
bool changeDirectory(std::string_view dosName);
// As changeDirectory, but a missing directory ends the run (error 3).
void changeDirectoryOrStop(std::string_view dosName);
// The exit handler's first step.
void returnToStartDirectory();

// ---- Resolving -------------------------------------------------------------

// Resolves a name. A drive a: that is not configured ends the run with
// "drive not ready" (152); another drive letter with "wrong drive" (15).
ResolvedName resolveDosName(std::string_view dosName);
// The host path of a file or directory name; a device name ends the run with
// error 5 (a device is not a file).
std::filesystem::path resolveDosPath(std::string_view dosName);

// True when the two names are equal with ASCII letters matched ignoring
// case, as DOS names are (other bytes, CP737 or UTF-8, must be the same).
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// True when `name` is a device name ("nul", "lpt1".."lpt4", with or without
// a ":", any case).
bool isDeviceName(std::string_view name);

// A base name that stays inside its directory: not empty, no "\", "/" or
// ":" and not "." or ".." (a base from a service record or typed by the
// operator never leaves the data directory).
bool isPlainBaseName(std::string_view name);

// The host directory of drive a: (empty when no diskette drive is configured)
// and drive c: (the start directory unless configured).
std::filesystem::path driveDirectory(char driveLetter);

// The DOS form of the current directory as the program shows it and as
// redirectToEuroDirectory takes its first three characters from: "C:\" and
// the path below the drive c: root ("C:\ANAPL"), or the host path when the
// current directory is outside drive c:.
std::string currentDosDirectory();

}  // namespace misthos
