/*
 * Turns a service's name into the DOS names of its files and tells whether a name exists. A raw
 * name is cut to its base by fileBaseOf, checked by checkBaseName and then given its directory and
 * extension. The name builders check nothing themselves, so the check has to come before them.
 */
#include "store/file_names.h"

#include <system_error>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {

namespace {
constexpr std::size_t kSearchNameLength = 79;
}  // namespace

bool enterTeachingDataDirectory() {
    // The directory name is relative to the start directory, so the move there comes first; the
    // old directory is kept to return to when "anapl" is missing.
    std::filesystem::path before = currentDirectory();
    returnToStartDirectory();
    if (changeDirectory(kTeachingDataDirectory)) return true;
    changeDirectory(before.string());
    return false;
}

std::string dataDirectoryName(StaffCategory staffCategory) {
    return staffCategory == StaffCategory::administrative ? "danapl" : "anapl";
}

std::string fileBaseOf(std::string_view fileName) {
    // Cutting comes before trimming, so a blank left in eighth place goes too: "SXOLEIO 12" gives
    // "SXOLEIO".
    std::string base(fileName.substr(0, 8));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    return base;
}

void checkBaseName(std::string_view base) {
    if (!isPlainBaseName(base))
        throw ProgramStop(kAccessDenied, true,
                          "the service file name \"" + cp737ToUtf8(base) +
                              "\" is empty or leaves the data directory (\"\\\", \"/\", \":\" or \"..\"); "
                              "correct it in the service table");
}

std::string payrollFileName(std::string_view base) { return std::string(base) + ".eap"; }
std::string registryFileName(std::string_view base) { return "MHTR\\" + std::string(base) + ".mtr"; }
std::string registryFileNameForCreate(std::string_view base) { return "mhtr\\" + std::string(base) + ".mtr"; }
std::string backupFileName(std::string_view base) { return std::string(base) + ".BAK"; }
std::string printFileName(std::string_view base, std::string_view extension) {
    return "PRINTS\\" + std::string(base) + "." + std::string(extension);
}

bool fileExists(std::string_view dosName) {
    dosName = dosName.substr(0, std::min(dosName.size(), kSearchNameLength));
    if (dosName.empty() || isDeviceName(dosName)) return false;
    try {
        // With an error code passed in, a missing path gives false instead of a filesystem
        // exception.
        std::error_code ec;
        return std::filesystem::is_regular_file(resolveDosPath(dosName), ec);
    } catch (const ProgramStop&) {
        return false;  // a drive that is not ready: the search finds nothing
    }
}

bool directoryExists(std::string_view dosName) {
    try {
        std::error_code ec;
        return std::filesystem::is_directory(resolveDosPath(dosName), ec);
    } catch (const ProgramStop&) {
        return false;
    }
}

}  // namespace misthos
