#include "store/data_files.h"

#include <cerrno>
#include <system_error>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "store/employee_record.h"
#include "store/file_names.h"
#include "store/record_file.h"
#include "store/registry_record.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

// The last characters of the numbered list names: "1".."9", then the
// following characters of the code page that a DOS name may hold (capitals
// only: a small letter names the same file).
std::string listNumberCharacters() {
    std::string chars = "123456789";
    const std::string_view forbidden = "\"*+,./:;<=>?[\\]|";
    for (int c = ':'; c <= '~'; ++c) {
        if (forbidden.find(static_cast<char>(c)) != std::string_view::npos) continue;
        if (c >= 'a' && c <= 'z') continue;
        chars += static_cast<char>(c);
    }
    return chars;
}

}  // namespace

void createServiceFiles(const std::string& base) {
    checkBaseName(base);
    RecordFile::create(payrollFileName(base), EmployeeRecord::kSize);
    RecordFile::create(registryFileNameForCreate(base), RegistryRecord::kSize);
}

OutputStream openTextFileForWriting(std::string_view dosName) {
    return OutputStream::openDosName(dosName.substr(0, std::min<std::size_t>(dosName.size(), 80)));
}

std::optional<std::string> freeNumberedListName(const std::string& base) {
    checkBaseName(base);
    const std::string stem = printFileName(base, "el");
    for (char c : listNumberCharacters())
        if (!fileExists(stem + c)) return stem + c;
    return std::nullopt;
}

NumberedListFile openNumberedListFile(const std::string& base) {
    // The folder's lock keeps another program from taking the same number
    // before this list is put in place.
    const std::optional<std::string> name = freeNumberedListName(base);
    if (!name)
        throw ProgramStop(kAccessDenied, true,
                          "every bank deposit list name " + cp737ToUtf8(printFileName(base, "el")) +
                              "1.. is taken; remove old lists from PRINTS");
    fs::path path = resolveDosPath(*name);
    std::error_code ec;
    if (!fs::is_directory(path.parent_path(), ec)) stopWithIoError(kPathNotFound, cp737ToUtf8(*name));
    return NumberedListFile{OutputStream::openFile(path), *name};
}

bool diskettePresent() {
    fs::path drive = driveDirectory('a');
    if (drive.empty()) return false;
    std::error_code ec;
    fs::directory_iterator it(drive, ec);
    return !ec;
}

std::string redirectToEuroDirectory(std::string_view dosName) {
    if (diskettePresent()) return std::string(dosName);
    std::string current = currentDosDirectory();
    std::string root = (current.size() >= 3 && current[1] == ':') ? current.substr(0, 3) : "C:\\";
    std::string rest(dosName.size() > 3 ? dosName.substr(3) : std::string_view());
    return root + "euro\\" + rest;
}

}  // namespace misthos
