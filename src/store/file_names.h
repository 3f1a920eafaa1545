// Every file and directory name of the data directories, built from the
// service's base name, and the directory search that tells whether a file
// exists. All names are DOS names (CP737) for the resolver of platform/.
#pragma once
#include <string>
#include <string_view>

#include "store/staff_category.h"

namespace misthos {

// The data directories, relative to the data directory (and "anapl" relative
// to the start directory).
inline constexpr const char* kTeachingDataDirectory = "anapl";
inline constexpr const char* kTeachingDataDirectoryFromData = "..\\anapl";
inline constexpr const char* kAdminDataDirectoryFromData = "..\\danapl";
// enterTeachingDataDirectory: the current directory becomes "anapl" of the
// start directory. False (nothing changed) when it does not exist: the
// caller then opens the parameters dialog.
bool enterTeachingDataDirectory();
// "anapl" or "danapl" by staff category (0 teachers, 1 administrative staff).
std::string dataDirectoryName(StaffCategory staffCategory);

inline constexpr const char* kServiceFileName = "sxoleia.dat";
inline constexpr const char* kXmlDirectory = "..\\xml\\";
inline constexpr const char* kNulDevice = "nul";

// The base of a service's files: the first 8 characters of its fileName,
// trailing blanks removed (a DOS name never ends in blanks). A base with a
// path separator, a drive or ".." would leave the data directory: it ends the
// run with a clear message (error 3).
std::string fileBaseOf(std::string_view fileName);
void checkBaseName(std::string_view base);

std::string payrollFileName(std::string_view base);          // base + ".eap"
std::string registryFileName(std::string_view base);         // "MHTR\" + base + ".mtr"
std::string registryFileNameForCreate(std::string_view base);  // "mhtr\" + base + ".mtr"
std::string backupFileName(std::string_view base);           // base + ".BAK"
// "PRINTS\" + base + "." + extension ("mis", "dor", "mht", "kra", ...).
std::string printFileName(std::string_view base, std::string_view extension);

// True when a directory search for the name (its first 79 characters) finds a
// file (not a directory); case-insensitive as DOS names are.
bool fileExists(std::string_view dosName);
// True when the name is an existing directory.
bool directoryExists(std::string_view dosName);

}  // namespace misthos
