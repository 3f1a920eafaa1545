// The advisory lock of a data folder (flock on the folder itself: taking it
// writes nothing) and, with its first holder in the process, the settling of
// a journal a stopped program left there.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "platform/dos_path.h"
#include "platform/file_layer_internal.h"

namespace misthos {

using namespace file_layer;

namespace {

struct HeldLock {
    int fd = -1;
    int shared = 0;
    int exclusive = 0;
};

std::map<std::string, HeldLock>& heldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

bool tryLock(int fd, int operation) {
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// The shared lock, waited for a moment: another reader may be completing
// the journal under the exclusive one.
bool lockSharedSoon(int fd) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (tryLock(fd, LOCK_SH)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void printNotice(const std::string& text) { std::fprintf(stderr, "misthos: %s\n", text.c_str()); }
void (*gNotice)(const std::string&) = printNotice;

// The first lock of `folder` in this process, on the open folder `fd`:
// settles a journal found there (see FolderLock).
void lockAndSettle(int fd, LockMode mode, const fs::path& folder) {
    // A journal read through before, without a lock, is dropped when it is
    // gone: another program completed it, and may have changed more since.
    if (mode == LockMode::Exclusive) {
        if (!tryLock(fd, LOCK_EX)) throw FolderBusy(folder.string());
        if (holdsJournal(folder)) completeJournal(folder);
        refreshReadThrough(folder);
        return;
    }
    if (!tryLock(fd, LOCK_SH) && !(holdsJournal(folder) && lockSharedSoon(fd))) throw FolderBusy(folder.string());
    if (!holdsJournal(folder)) {
        refreshReadThrough(folder);
        return;
    }
    // Never made exclusive in place: let go, take the exclusive lock, and
    // share it once the journal is complete.
    ::flock(fd, LOCK_UN);
    if (tryLock(fd, LOCK_EX)) {
        if (mayCompleteJournal(folder)) completeJournal(folder);
        if (!tryLock(fd, LOCK_SH)) throw FolderBusy(folder.string());
    } else if (!lockSharedSoon(fd)) {
        throw FolderBusy(folder.string());
    }
    refreshReadThrough(folder);
}

}  // namespace

namespace file_layer {

std::string lockKey(const fs::path& folder) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(folder, ec);
    return (ec ? folder : canonical).string();
}

bool holdsLock(const fs::path& folder) { return heldLocks().count(lockKey(folder)) > 0; }

void sayReadThrough(const fs::path& folder) {
    static std::set<std::string> said;
    if (said.insert(folder.string()).second) {
        gNotice(folder.string() +
                ": the last operation there was stopped before it ended; its files are read as it leaves them, "
                "and one misthos that may write there must open the folder to finish it");
    }
}

}  // namespace file_layer

fs::path dataFolderOf(const fs::path& folder) {
    auto isDataSubFolder = [](const fs::path& f) {
        const std::string leaf = f.filename().string();
        return equalsIgnoringCase(leaf, "PRINTS") || equalsIgnoringCase(leaf, "MHTR");
    };
    const fs::path normal = folder.lexically_normal();
    if (isDataSubFolder(normal)) return normal.parent_path();
    // A kept year's folder in MHTR.
    if (isDataSubFolder(normal.parent_path())) return normal.parent_path().parent_path();
    return normal;
}

FolderLock::FolderLock(LockMode mode, const fs::path& folder) : mode_(mode) {
    fs::path named = folder.empty() ? dataFolderOf(currentDirectory()) : folder;
    std::error_code ec;
    fs::path absolute = fs::absolute(named, ec);
    named = (ec ? named : absolute).lexically_normal();
    folder_ = lockKey(named);
    auto& locks = heldLocks();
    auto it = locks.find(folder_.string());
    if (it != locks.end()) {
        HeldLock& held = it->second;
        if (mode == LockMode::Exclusive && held.exclusive == 0) {
            // Shared only: what was read may not be written over now.
            throw FolderBusy(named.string());
        }
        if (mode == LockMode::Exclusive) ++held.exclusive; else ++held.shared;
        return;
    }
    int fd = ::open(named.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        stopWithIoError(err == ENOENT ? kPathNotFound : dosErrorFromErrno(err), named.string());
    }
    try {
        lockAndSettle(fd, mode, named);
    } catch (...) {
        ::close(fd);
        throw;
    }
    HeldLock held{fd, 0, 0};
    if (mode == LockMode::Exclusive) held.exclusive = 1; else held.shared = 1;
    locks.emplace(folder_.string(), held);
}

FolderLock::~FolderLock() {
    auto& locks = heldLocks();
    auto it = locks.find(folder_.string());
    if (it == locks.end()) return;
    HeldLock& held = it->second;
    if (mode_ == LockMode::Shared) --held.shared; else --held.exclusive;
    if (held.shared == 0 && held.exclusive == 0) {
        ::close(held.fd);
        locks.erase(it);
    }
}

void setFolderNotice(void (*notice)(const std::string& text)) { gNotice = notice ? notice : printNotice; }

}  // namespace misthos
