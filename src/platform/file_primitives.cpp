/*
 * Passes file system calls through a replaceable FileCalls object and builds checked operations on
 * it that turn a failure into a stop carrying a DOS error number. A file is typically opened with
 * openRegularFile, filled by writeAllBytes, then made durable either by syncAndClose or by a
 * SyncGroup that runs the syncs in parallel. Renames and unlinks become durable only after a later
 * folder sync. Two environment variables reach into this path for tests, one limiting the bytes
 * written and the other ending the process at a named step.
 */
#include "platform/file_primitives.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/failure.h"
#include "platform/file_layer_internal.h"

namespace misthos {

namespace fs = std::filesystem;

// ---- The calls -------------------------------------------------------------------

int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
ssize_t FileCalls::pwrite(int fd, const void* data, std::size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
}
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

namespace {

FileCalls gRealCalls;
// Never null, but not owned: a double put here must outlive every call, including those made from
// SyncGroup threads.
FileCalls* gCalls = &gRealCalls;

[[noreturn]] void stopOpening(const fs::path& path, const std::string& name, int err) {
    std::error_code ec;
    // ENOENT covers both a missing file and a missing folder; looking at the parent tells them
    // apart, so a missing folder gets the path error.
    if (err == ENOENT && !fs::is_directory(path.parent_path(), ec)) stopWithIoError(kPathNotFound, name);
    stopWithIoError(dosErrorFromErrno(err), name);
}

// ---- The full-disk seam --------------------------------------------------------

long long& diskFullBudget() {
    // The environment is read once, at the first write; unset or empty gives -1, which means no
    // limit.
    static long long budget = [] {
        const char* text = std::getenv("MISTHOS_TEST_DISK_FULL_AFTER");
        return text && *text ? std::atoll(text) : -1LL;
    }();
    return budget;
}

// How many of `size` bytes the seam lets through before the disk is "full".
std::size_t bytesAllowed(std::size_t size) {
    long long& budget = diskFullBudget();
    if (budget < 0) return size;
    // With a budget of 10, a write of 8 passes whole and leaves 2; the next write of 8 gets 2, and
    // the one after gets 0.
    std::size_t allowed = static_cast<std::size_t>(std::min<long long>(budget, static_cast<long long>(size)));
    budget -= static_cast<long long>(allowed);
    return allowed;
}

}  // namespace

FileCalls& fileCalls() { return *gCalls; }
void setFileCalls(FileCalls* calls) { gCalls = calls ? calls : &gRealCalls; }

void killPoint(const char* step) {
    const char* wanted = std::getenv("MISTHOS_TEST_KILL_AT");
    // SIGKILL cannot be caught, so no destructor or handler runs and the disk stays as a sudden
    // stop leaves it.
    if (wanted && std::strcmp(wanted, step) == 0) ::kill(::getpid(), SIGKILL);
    const char* terminated = std::getenv("MISTHOS_TEST_TERM_AT");
    if (terminated && std::strcmp(terminated, step) == 0) ::kill(::getpid(), SIGTERM);
}

// ---- Checked primitives ------------------------------------------------------------

int openRegularFile(const fs::path& path, int flags, const std::string& name) {
    // O_RDONLY has no bit to test for, so an open counts as a read when none of these flags is
    // set.
    const bool changes = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    const int all = flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // A reader of a folder whose journal it reads through sees a renamed
    // file's new content in its temporary file.
    int fd = changes ? fileCalls().open(path.c_str(), all, 0644) : ::open(file_layer::pathToRead(path).c_str(), all);
    if (fd < 0) stopOpening(path, name, errno);
    struct stat info {};
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // will be used.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw ProgramStop(kAccessDenied, true, name + " is not a regular file");
    }
    int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFileForReading(const fs::path& path, const std::string& name) {
    int fd = openRegularFile(path, O_RDONLY, name);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        // Saved first, since close may overwrite errno. On success the stream owns the descriptor,
        // and fclose closes it.
        int err = errno;
        ::close(fd);
        stopWithIoError(dosErrorFromErrno(err), name);
    }
    return file;
}

void writeAllBytes(int fd, const void* data, std::size_t size, long long offset, const std::string& name) {
    auto in = static_cast<const std::uint8_t*>(data);
    // A write may take fewer bytes than asked, so the loop advances by what was taken; a size of 0
    // writes nothing.
    while (size > 0) {
        std::size_t allowed = bytesAllowed(size);
        if (allowed == 0) stopWithIoError(dosErrorFromErrno(ENOSPC), name);
        ssize_t n = offset >= 0 ? fileCalls().pwrite(fd, in, allowed, offset) : fileCalls().write(fd, in, allowed);
        if (n < 0) {
            if (errno == EINTR) continue;
            stopWithErrno(name);
        }
        in += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
}

void syncAndClose(int fd, const std::string& name) {
    int synced = fileCalls().fsync(fd);
    // Kept because a successful close may still change errno; if close fails too, its error is the
    // one reported.
    int err = errno;
    int closed = fileCalls().close(fd);
    if (closed != 0) err = errno;
    if (synced != 0 || closed != 0) stopWithIoError(dosErrorFromErrno(err), name);
}

void syncFolder(const fs::path& folder) {
    int fd = fileCalls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;  // a folder that cannot be opened cannot be synced either
    int synced = fileCalls().fsync(fd);
    int err = errno;
    fileCalls().close(fd);
    // Some file systems do not sync folders at all (EINVAL): nothing more
    // can be done there.
    if (synced != 0 && err != EINVAL && err != EROFS) stopWithIoError(dosErrorFromErrno(err), folder.string());
}

SyncGroup::~SyncGroup() { abandon(); }

void SyncGroup::add(int fd, std::string name, bool folder) {
    // Held by pointer, so the address given to the thread stays valid when the vector grows.
    auto entry = std::make_unique<Entry>();
    entry->fd = fd;
    entry->name = std::move(name);
    entry->folder = folder;
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    // Each thread writes only its own entry's error, which is read after the join. A double's
    // fsync can therefore run on several threads at once.
    e->thread = std::thread([e] {
        if (fileCalls().fsync(e->fd) != 0) {
            const int err = errno;
            // Some file systems do not sync folders at all (EINVAL).
            if (!(e->folder && (err == EINVAL || err == EROFS))) e->error = err;
        }
    });
}

void SyncGroup::addFile(int fd, std::string name) { add(fd, std::move(name), false); }

void SyncGroup::addFolder(const fs::path& folder) {
    int fd = fileCalls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) add(fd, folder.string(), true);
}

void SyncGroup::finish() {
    // Emptied before anything can stop the run, so the destructor does not join or close the same
    // entries again.
    std::vector<std::unique_ptr<Entry>> entries = std::move(entries_);
    entries_.clear();
    for (auto& entry : entries) entry->thread.join();
    for (auto& entry : entries) {
        // A sync error already recorded is kept over a later close error, and a folder's close
        // error is ignored.
        if (fileCalls().close(entry->fd) != 0 && entry->error == 0 && !entry->folder) entry->error = errno;
    }
    // When several failed, the one added first is reported.
    for (auto& entry : entries) {
        if (entry->error != 0) stopWithIoError(dosErrorFromErrno(entry->error), entry->name);
    }
}

void SyncGroup::abandon() {
    for (auto& entry : entries_) {
        // The join comes before the close, as the thread may still be using the descriptor.
        entry->thread.join();
        fileCalls().close(entry->fd);
    }
    entries_.clear();
}

}  // namespace misthos
