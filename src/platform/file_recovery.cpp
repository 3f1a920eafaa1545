// What the next program does with what a stopped one left in a data folder:
// its journal completed (or thrown away when not whole), or read through in
// memory by a reader that may not write there; its temporary files removed.
// All of it only under the folder's exclusive lock, and never outside the
// folder: the journal's names are relative, and a name that leaves the
// folder (through "..", or a symbolic link) is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstring>
#include <system_error>

#include "platform/dos_path.h"
#include "platform/file_layer_internal.h"

namespace misthos {

using namespace file_layer;

namespace {

constexpr const char* kSubmissionsFolder = "xml";

[[noreturn]] void refuseJournal(const fs::path& folder, const std::string& why) {
    throw ProgramStop(kJournalOutsideFolder, true,
                      (folder / kJournalFileName).string() + " " + why +
                          "; it is kept and nothing was changed: see to it by hand");
}

// The journal's bytes; nullopt when there is none. One that exists and
// cannot be read ends the run, the journal kept.
std::optional<std::string> readJournalFile(const fs::path& folder) {
    const fs::path path = journalPath(folder);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    auto unreadable = [&](int err) -> std::optional<std::string> {
        throw ProgramStop(kJournalUnreadable, true,
                          path.string() + " cannot be read (" + std::strerror(err) +
                              "); it is kept and nothing was changed: a stopped operation waits in it");
    };
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return unreadable(errno);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return unreadable(err);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool isInside(const fs::path& path, const fs::path& root) {
    auto rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// The host path of a journal name, checked to stay inside its root once
// symbolic links are followed; `leafMayLink`: a rename's target (the link
// itself is replaced, not followed).
fs::path hostPath(const JournalName& name, const fs::path& dataFolder, bool leafMayLink) {
    const fs::path root = rootFolder(name.root, dataFolder);
    const fs::path path = root / name.relative;
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    const fs::path realFolder = fs::weakly_canonical(path.parent_path(), ec);
    if (ec || (realFolder != realRoot && !isInside(realFolder, realRoot)))
        refuseJournal(dataFolder, "names " + path.string() + ", which leads outside its folder");
    if (!leafMayLink && fs::is_symlink(fs::symlink_status(path, ec)))
        refuseJournal(dataFolder, "names " + path.string() + ", a symbolic link");
    return path;
}

// The journal's changes by host path; names outside refused.
Changes changesOf(const Journal& journal, const fs::path& dataFolder) {
    Changes changes;
    for (const auto& [name, writes] : journal.files)
        changes.files.emplace_back(hostPath(name, dataFolder, false), &writes);
    for (const auto& [from, to] : journal.renames)
        changes.renames.emplace_back(hostPath(from, dataFolder, false), hostPath(to, dataFolder, true));
    return changes;
}

// The journal of `folder`, read and decoded; nullopt when there is none or
// it is not whole. One naming a file outside ends the run.
std::optional<Journal> readJournal(const fs::path& folder, bool& notWhole) {
    notWhole = false;
    std::optional<std::string> bytes = readJournalFile(folder);
    if (!bytes) return std::nullopt;
    Journal journal;
    switch (decodeJournal(*bytes, journal)) {
        case JournalReading::Whole: return journal;
        case JournalReading::NotWhole: notWhole = true; return std::nullopt;
        case JournalReading::NamesOutside: refuseJournal(folder, "names a file outside its folder");
    }
    return std::nullopt;
}

// The temporary files a recovery of `dataFolder` may remove: every one in
// the folder and its sub-folders (only its own writers make them there), and
// those tagged with its name in the folders data folders share.
template <typename Visit>
void forEachLeftTemporary(const fs::path& dataFolder, Visit&& visit) {
    std::error_code ec;
    auto scan = [&](const fs::path& folder, bool ownedOnly) {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string owner;
            if (!isTemporaryName(it->path().filename().string(), &owner)) continue;
            if (!ownedOnly || owner == dataFolder.filename().string()) visit(it->path());
        }
        ec.clear();
    };
    scan(dataFolder, false);
    // Its folders (MHTR, PRINTS) and theirs (the kept years in MHTR).
    auto subFolders = [](const fs::path& folder) {
        std::vector<fs::path> found;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind) && !it->is_symlink(kind)) found.push_back(it->path());
        }
        return found;
    };
    for (const fs::path& sub : subFolders(dataFolder)) {
        scan(sub, false);
        for (const fs::path& inner : subFolders(sub)) scan(inner, false);
    }
    for (const fs::path& shared : {rootFolder(JournalRoot::Submissions, dataFolder), driveDirectory('c') / "euro",
                                   driveDirectory('a')}) {
        if (!shared.empty() && shared != dataFolder && fs::is_directory(shared, ec)) scan(shared, true);
    }
}

void removeLeftTemporaries(const fs::path& dataFolder) {
    std::vector<fs::path> found;
    forEachLeftTemporary(dataFolder, [&](const fs::path& path) { found.push_back(path); });
    std::vector<fs::path> folders;
    for (const fs::path& path : found) {
        // A folder this program may not write keeps them.
        if (fileCalls().unlink(path.c_str()) == 0 &&
            std::find(folders.begin(), folders.end(), path.parent_path()) == folders.end())
            folders.push_back(path.parent_path());
    }
    for (const fs::path& folder : folders) syncFolder(folder);
}

bool hasLeftTemporaries(const fs::path& dataFolder) {
    bool any = false;
    forEachLeftTemporary(dataFolder, [&](const fs::path&) { any = true; });
    return any;
}

bool mayWrite(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT; }

}  // namespace

namespace file_layer {

fs::path rootFolder(JournalRoot root, const fs::path& dataFolder) {
    if (root == JournalRoot::DataFolder) return dataFolder;
    // The submissions folder is named in any case, as DOS names are.
    const fs::path parent = dataFolder.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsIgnoringCase(it->path().filename().string(), kSubmissionsFolder)) return it->path();
    }
    return parent / kSubmissionsFolder;
}

JournalName journalNameOf(const fs::path& path, const fs::path& dataFolder) {
    const fs::path normal = path.lexically_normal();
    const fs::path inFolder = normal.lexically_relative(dataFolder);
    if (isJournalRelativeName(inFolder.generic_string())) return {JournalRoot::DataFolder, inFolder.generic_string()};
    const fs::path beside = normal.lexically_relative(dataFolder.parent_path());
    if (!beside.empty() && equalsIgnoringCase(beside.begin()->string(), kSubmissionsFolder)) {
        const fs::path inSubmissions = normal.lexically_relative(dataFolder.parent_path() / *beside.begin());
        if (isJournalRelativeName(inSubmissions.generic_string()))
            return {JournalRoot::Submissions, inSubmissions.generic_string()};
    }
    throw ProgramStop(kJournalOutsideFolder, true,
                      path.string() + " lies outside the data folder " + dataFolder.string() + "; nothing was changed");
}

void completeJournal(const fs::path& folder) {
    bool notWhole = false;
    if (std::optional<Journal> journal = readJournal(folder, notWhole)) {
        const Changes changes = changesOf(*journal, folder);
        CommitSection section;
        applyChanges(changes);
    }
    if (fileCalls().unlink(journalPath(folder).c_str()) != 0 && errno != ENOENT) stopWithErrno("journal");
    // An earlier misthos's applied journal: its changes are in the files,
    // to be made durable.
    const fs::path old = oldAppliedJournalPath(folder);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(old, ec))) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
        if (fileCalls().unlink(old.c_str()) != 0 && errno != ENOENT) stopWithErrno("journal");
    }
    syncFolder(folder);
    dropReadThrough(folder);
    removeLeftTemporaries(folder);
}

bool mayCompleteJournal(const fs::path& folder) {
    if (!mayWrite(folder)) return false;
    bool notWhole = false;
    std::optional<Journal> journal = readJournal(folder, notWhole);
    if (!journal) return true;  // thrown away: the folder may be written
    const Changes changes = changesOf(*journal, folder);
    for (const auto& [path, writes] : changes.files)
        if (!mayWrite(path)) return false;
    for (const auto& [from, to] : changes.renames)
        if (!mayWrite(to.parent_path())) return false;
    return true;
}

namespace {

struct CachedReadThrough {
    std::string folder;  // its lock key
    struct stat journal;  // the journal it was read from
    std::shared_ptr<const ReadThrough> through;  // nullptr: not whole
};

std::vector<CachedReadThrough>& cachedReadThroughs() {
    static std::vector<CachedReadThrough> cached;
    return cached;
}

std::vector<std::shared_ptr<const ReadThrough>>& activeList() {
    static std::vector<std::shared_ptr<const ReadThrough>> active;
    return active;
}

void listActive() {
    auto& active = activeList();
    active.clear();
    for (const auto& entry : cachedReadThroughs())
        if (entry.through) active.push_back(entry.through);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::shared_ptr<const ReadThrough> readThroughJournal(const fs::path& folder) {
    bool notWhole = false;
    std::optional<Journal> journal = readJournal(folder, notWhole);
    if (!journal) return nullptr;
    auto through = std::make_shared<ReadThrough>();
    through->journal = std::move(*journal);
    const Changes changes = changesOf(through->journal, folder);
    for (const auto& [path, writes] : changes.files) through->files.emplace(path.native(), writes);
    for (const auto& [from, to] : changes.renames) through->renamed.emplace(to.native(), from);
    return through;
}

}  // namespace

void refreshReadThrough(const fs::path& folder) {
    const std::string key = lockKey(folder);
    auto& cached = cachedReadThroughs();
    auto entry = std::find_if(cached.begin(), cached.end(), [&](const auto& e) { return e.folder == key; });
    struct stat journal {};
    if (::lstat(journalPath(folder).c_str(), &journal) != 0) {
        if (entry != cached.end()) {
            cached.erase(entry);
            listActive();
        }
        return;
    }
    if (entry != cached.end() && sameFile(entry->journal, journal)) return;
    std::shared_ptr<const ReadThrough> through = readThroughJournal(folder);
    if (entry != cached.end()) cached.erase(entry);
    cached.push_back({key, journal, through});
    listActive();
    if (through) sayReadThrough(folder);
}

void dropReadThrough(const fs::path& folder) {
    const std::string key = lockKey(folder);
    auto& cached = cachedReadThroughs();
    const auto size = cached.size();
    cached.erase(std::remove_if(cached.begin(), cached.end(), [&](const auto& e) { return e.folder == key; }),
                 cached.end());
    if (cached.size() != size) listActive();
}

const std::vector<std::shared_ptr<const ReadThrough>>& activeReadThroughs() { return activeList(); }

fs::path pathToRead(const fs::path& path) {
    for (const auto& through : activeReadThroughs()) {
        auto found = through->renamed.find(path.native());
        std::error_code ec;
        if (found != through->renamed.end() && fs::exists(found->second, ec)) return found->second;
    }
    return path;
}

}  // namespace file_layer

void prepareToRead(const fs::path& file) {
    const fs::path folder = dataFolderOf(file.parent_path());
    if (!holdsLock(folder)) refreshReadThrough(folder);
}

void recoverDataFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path f = fs::absolute(folder, ec).lexically_normal();
    if (ec || !fs::is_directory(f, ec) || holdsLock(f)) return;
    if (!holdsJournal(f) && !hasLeftTemporaries(f)) return;
    // Under the exclusive lock only: a folder another program holds keeps
    // its leftovers, and a reader's own lock reads a journal through.
    int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    bool locked = false;
    while (!(locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EINTR) {
    }
    try {
        if (locked && (!holdsJournal(f) || mayCompleteJournal(f))) completeJournal(f);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

}  // namespace misthos
