/*
 * Turns DOS names into host paths against one shared pair of directories, start and current, that
 * lives inside this unit. A name is first tested for a device, then given a base (host root, drive
 * root or current directory), and its remaining components are looked up one by one on the disk.
 * Directory changes go through the same resolver and then update the shared pair, so later
 * relative names follow them. setStartDirectory resets both directories, so it belongs before any
 * directory change.
 */
#include "platform/dos_path.h"

#include <system_error>
#include <vector>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "platform/file_commit.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

struct Directories {
    fs::path start;
    fs::path current;
};

// Built on first use, so it needs no initialisation order between units. When the working
// directory cannot be read, both paths start out empty.
Directories& directories() {
    static Directories dirs = [] {
        std::error_code ec;
        fs::path here = fs::current_path(ec);
        return Directories{here, here};
    }();
    return dirs;
}

// Only A to Z are folded, whatever the locale; bytes of Greek letters in CP737 or UTF-8 pass
// through unchanged.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The host path of a directory setting: relative paths are taken from the
// start directory.
fs::path hostDirectory(const std::string& setting) {
    fs::path p(setting);
    if (p.is_relative()) p = directories().start / p;
    return p.lexically_normal();
}

// One component of a DOS name: the existing entry of `directory` whose name
// equals it ignoring case, or the component itself when none does.
fs::path matchComponent(const fs::path& directory, const std::string& componentUtf8) {
    std::error_code ec;
    fs::path exact = directory / componentUtf8;
    // The exact spelling wins over a match in another case. symlink_status does not follow links,
    // so a dangling link counts as an existing entry.
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    // An unreadable or absent directory sets ec and ends the search without a throw; the exact
    // name is then returned, which also lets a caller name a file still to be created.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (equalsIgnoringCase(entry, componentUtf8)) return it->path();
    }
    return exact;
}

// Walks `rest` (separators already "/") from `base`, matching each component.
fs::path walk(fs::path base, std::string_view rest) {
    std::size_t pos = 0;
    // The bound is inclusive but the loop ends: the last part sets pos to size + 1. Empty parts
    // are skipped, so "a//b/" walks just a and b.
    while (pos <= rest.size()) {
        std::size_t next = rest.find('/', pos);
        if (next == std::string_view::npos) next = rest.size();
        std::string_view part = rest.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            base = base.parent_path();
            continue;
        }
        base = matchComponent(base, cp737ToUtf8(part));
    }
    return base.lexically_normal();
}

// The device a last component names: 0 none, 1..4 a printer port, -1 nul.
int deviceOf(std::string_view component) {
    // One trailing colon is dropped, so "LPT2:" gives 2. The whole component must match:
    // "lpt1.txt" is an ordinary file.
    if (!component.empty() && component.back() == ':') component.remove_suffix(1);
    if (equalsIgnoringCase(component, "nul")) return -1;
    if (equalsIgnoringCase(component, "prn")) return 1;
    if (component.size() == 4 && equalsIgnoringCase(component.substr(0, 3), "lpt") && component[3] >= '1' &&
        component[3] <= '4')
        return component[3] - '0';
    return 0;
}

std::string_view lastComponent(std::string_view name) {
    std::size_t cut = name.find_last_of("\\/");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Compares whole components as text, without resolving links: /srv/c2 against /srv/c gives "../c2"
// and is not under it. A path equal to the root gives "." and does count as under.
bool isUnder(const fs::path& path, const fs::path& root) {
    auto rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

void setStartDirectory(const fs::path& directory) {
    std::error_code ec;
    fs::path absolute = fs::absolute(directory, ec).lexically_normal();
    if (ec) absolute = directory;
    // No trailing separator, so that parent_path() is the parent.
    if (absolute.has_relative_path() && absolute.filename().empty()) absolute = absolute.parent_path();
    directories() = Directories{absolute, absolute};
}

const fs::path& startDirectory() { return directories().start; }
const fs::path& currentDirectory() { return directories().current; }

bool changeDirectory(std::string_view dosName) {
    ResolvedName r;
    try {
        r = resolveDosName(dosName);
    } catch (const ProgramStop&) {
        return false;  // a drive that is not there or not ready
    }
    std::error_code ec;
    if (r.kind != ResolvedName::Kind::File || !fs::is_directory(r.path, ec)) return false;
    directories().current = r.path;
    // Entering a data folder completes what a stopped program left there.
    recoverDataFolder(dataFolderOf(r.path));
    return true;
}

void changeDirectoryOrStop(std::string_view dosName) {
    // A wrong or unready drive also ends here as path not found, because changeDirectory turns
    // those stops into false.
    if (!changeDirectory(dosName)) stopWithIoError(kPathNotFound, cp737ToUtf8(dosName));
}

void returnToStartDirectory() { directories().current = directories().start; }

fs::path driveDirectory(char driveLetter) {
    const Config& settings = config();
    switch (foldAscii(driveLetter)) {
        case 'a': return settings.driveA.empty() ? fs::path() : hostDirectory(settings.driveA);
        case 'c': return settings.driveC.empty() ? directories().start : hostDirectory(settings.driveC);
        default: return {};
    }
}

ResolvedName resolveDosName(std::string_view dosName) {
    ResolvedName result;
    // Devices are tested before the drive letter, so "x:\nul" is the null device and raises no
    // wrong-drive stop.
    if (int device = deviceOf(lastComponent(dosName)); device != 0) {
        result.kind = device < 0 ? ResolvedName::Kind::Null : ResolvedName::Kind::Printer;
        result.printerPort = device < 0 ? 0 : device;
        return result;
    }
    std::string name(dosName);
    fs::path base = directories().current;
    if (!name.empty() && name[0] == '/') {
        // A host path, as the operator may type one for a data directory.
        base = "/";
    } else if (name.size() >= 2 && name[1] == ':' &&
               ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
        char letter = foldAscii(name[0]);
        if (letter != 'a' && letter != 'c') stopWithIoError(kWrongDrive, cp737ToUtf8(dosName));
        fs::path root = driveDirectory(letter);
        if (root.empty()) stopWithIoError(kDriveNotReady, cp737ToUtf8(dosName));
        name.erase(0, 2);
        // "c:name" is relative to the drive's current directory: the current
        // directory when it lies on that drive, else the drive's root.
        bool rooted = !name.empty() && (name[0] == '\\' || name[0] == '/');
        // With root /srv/c and current directory /srv/c/anapl, "c:x.dat" gives /srv/c/anapl/x.dat
        // and "c:\x.dat" gives /srv/c/x.dat.
        base = (!rooted && (isUnder(directories().current, root) || directories().current == root))
                   ? directories().current
                   : root;
    } else if (!name.empty() && name[0] == '\\') {
        base = driveDirectory('c');  // the root of the current drive
    }
    for (char& c : name)
        if (c == '\\') c = '/';
    result.path = walk(base, name);
    return result;
}

fs::path resolveDosPath(std::string_view dosName) {
    ResolvedName r = resolveDosName(dosName);
    if (r.kind != ResolvedName::Kind::File) stopWithIoError(kAccessDenied, cp737ToUtf8(dosName));
    return r.path;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// Expects a bare component; with a directory in front, as in "prints\nul", the answer is false.
bool isDeviceName(std::string_view name) { return deviceOf(name) != 0; }

bool isPlainBaseName(std::string_view name) {
    if (name.empty() || name == ".") return false;
    // Two adjacent dots are refused anywhere, so "a..b" fails too.
    if (name.find("..") != std::string_view::npos) return false;
    // The explicit length 4 keeps the NUL byte in the set; a plain literal would end before it.
    return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

std::string currentDosDirectory() {
    const fs::path& current = directories().current;
    fs::path root = driveDirectory('c');
    // Tested before isUnder, which also accepts the root itself: the loop below would then add "."
    // and give "C:\." instead.
    if (current == root) return "C:\\";
    if (!isUnder(current, root)) return utf8ToCp737(current.string());
    std::string text = "C:";
    for (const auto& part : current.lexically_relative(root)) text += "\\" + utf8ToCp737(part.string());
    return text;
}

}  // namespace misthos
