#include "platform/file_commit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dos_path.h"

namespace misthos {

namespace fs = std::filesystem;

const char* const kJournalFileName = ".misthos-journal";
const char* const kAppliedJournalFileName = ".misthos-journal-applied";

namespace {

constexpr const char* kTemporaryPrefix = ".~misthos.";
constexpr const char* kTemporarySuffix = ".tmp";

[[noreturn]] void stopOpening(const fs::path& path, const std::string& name, int err) {
    std::error_code ec;
    if (err == ENOENT && !fs::is_directory(path.parent_path(), ec)) stopWithIoError(kPathNotFound, name);
    stopWithIoError(dosErrorFromErrno(err), name);
}

// ---- The full-disk seam --------------------------------------------------------

long long& diskFullBudget() {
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
    std::size_t allowed = static_cast<std::size_t>(std::min<long long>(budget, static_cast<long long>(size)));
    budget -= static_cast<long long>(allowed);
    return allowed;
}

// The test seam of a kill at a given step of a commit: the environment
// variable MISTHOS_TEST_KILL_AT names the step ("journal", "records",
// "rename"); the process kills itself there.
void killPoint(const char* step) {
    const char* wanted = std::getenv("MISTHOS_TEST_KILL_AT");
    if (wanted && std::strcmp(wanted, step) == 0) ::kill(::getpid(), SIGKILL);
}

// ---- Temporary files and signals ---------------------------------------------

constexpr int kSignalSlots = 256;
char* volatile gTemporarySlots[kSignalSlots];
volatile sig_atomic_t gCommitting = 0;
volatile sig_atomic_t gPendingSignal = 0;

void rememberTemporary(const fs::path& path) {
    for (auto& slot : gTemporarySlots) {
        if (slot == nullptr) {
            slot = ::strdup(path.c_str());
            return;
        }
    }
}

void forgetTemporary(const fs::path& path) {
    for (auto& slot : gTemporarySlots) {
        if (slot != nullptr && std::strcmp(slot, path.c_str()) == 0) {
            char* text = slot;
            slot = nullptr;
            std::free(text);
            return;
        }
    }
}

void removeTemporariesAndExit(int signal) {
    for (auto& slot : gTemporarySlots) {
        if (slot != nullptr) ::unlink(slot);
    }
    ::_exit(128 + signal);
}

extern "C" void onBatchStopSignal(int signal) {
    if (gCommitting) {
        gPendingSignal = signal;
        return;
    }
    removeTemporariesAndExit(signal);
}

// Blocks the stop signals while a commit is applied, so that it ends whole.
class CommitSection {
public:
    CommitSection() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
        gCommitting = 1;
    }
    ~CommitSection() {
        gCommitting = 0;
        ::sigprocmask(SIG_SETMASK, &old_, nullptr);
        if (gPendingSignal) removeTemporariesAndExit(gPendingSignal);
    }

private:
    sigset_t old_;
};

fs::path newTemporaryPath(const fs::path& target) {
    static unsigned counter = 0;
    std::string leaf = std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "." + std::to_string(++counter) +
                       kTemporarySuffix;
    return target.parent_path() / leaf;
}

// The process that made a temporary file, from its name (0 when not ours).
long temporaryOwner(const std::string& leaf) {
    const std::string prefix = kTemporaryPrefix, suffix = kTemporarySuffix;
    if (leaf.size() <= prefix.size() + suffix.size() || leaf.compare(0, prefix.size(), prefix) != 0) return 0;
    if (leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
    return std::atol(leaf.c_str() + prefix.size());
}

bool processAlive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

void removeDeadTemporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        long owner = temporaryOwner(it->path().filename().string());
        if (owner != 0 && !processAlive(owner)) fs::remove(it->path(), ec);
    }
}

// ---- Pending record writes -------------------------------------------------------

// The kept writes of one file: runs that do not overlap, by offset, their
// bytes in a store of large blocks (a run's writes, thousands of registry
// periods, cost no allocation each, and are never moved).
class FileWrites {
public:
    void keep(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    // Lays the kept bytes over `out`, which holds `size` bytes from `offset`.
    void overlay(std::uint64_t offset, std::uint8_t* out, std::size_t size) const;
    std::size_t runCount() const { return runs_.size(); }
    std::size_t storedBytes() const { return stored_; }  // at least the bytes of the runs
    std::uint64_t end() const { return end_; }
    template <typename Visit>  // visit(offset, bytes, size) in offset order
    void forEachRun(Visit&& visit) const {
        for (const auto& [offset, run] : runs_) visit(offset, run.bytes, run.size);
    }

private:
    struct Run {
        std::uint8_t* bytes;  // in a block of the store
        std::size_t size;
    };
    std::uint8_t* room(std::size_t size);
    std::map<std::uint64_t, Run> runs_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::uint8_t* next_ = nullptr;  // the free bytes at the end of the last block
    std::size_t blockLeft_ = 0;
    std::size_t stored_ = 0;
    std::uint64_t end_ = 0;
};

std::uint8_t* FileWrites::room(std::size_t size) {
    constexpr std::size_t kBlockSize = 1 << 20;
    if (size > blockLeft_) {
        const std::size_t block = std::max(size, kBlockSize);
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(block));
        next_ = blocks_.back().get();
        blockLeft_ = block;
    }
    std::uint8_t* at = next_;
    next_ += size;
    blockLeft_ -= size;
    stored_ += size;
    return at;
}

void FileWrites::keep(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    const std::uint64_t end = offset + size;
    auto first = runs_.upper_bound(offset);
    if (first != runs_.begin()) {
        auto before = std::prev(first);
        if (before->first + before->second.size > offset) first = before;
    }
    auto last = first;
    std::uint64_t start = offset, stop = end;
    while (last != runs_.end() && last->first < end) {
        start = std::min(start, last->first);
        stop = std::max<std::uint64_t>(stop, last->first + last->second.size);
        ++last;
    }
    // The merged run takes new room; the bytes of the runs it replaces stay
    // where they are, unused.
    std::uint8_t* merged = room(stop - start);
    for (auto it = first; it != last; ++it) {
        std::memcpy(merged + (it->first - start), it->second.bytes, it->second.size);
    }
    std::memcpy(merged + (offset - start), data, size);
    runs_.erase(first, last);
    runs_.emplace(start, Run{merged, stop - start});
    end_ = std::max(end_, end);
}

void FileWrites::overlay(std::uint64_t offset, std::uint8_t* out, std::size_t size) const {
    const std::uint64_t end = offset + size;
    auto it = runs_.upper_bound(offset);
    if (it != runs_.begin()) --it;
    for (; it != runs_.end() && it->first < end; ++it) {
        std::uint64_t runEnd = it->first + it->second.size;
        std::uint64_t from = std::max(offset, it->first), to = std::min(end, runEnd);
        if (from < to) std::memcpy(out + (from - offset), it->second.bytes + (from - it->first), to - from);
    }
}

struct TransactionState {
    int depth = 0;
    fs::path folder;
    std::map<std::string, FileWrites, std::less<>> files;  // by path
    std::vector<std::pair<fs::path, fs::path>> renames;  // temporary -> target
    std::unique_ptr<FolderLock> lock;
    std::string bootId;  // of a journal read back: the boot that wrote it
};

TransactionState& transaction() {
    static TransactionState state;
    return state;
}

// ---- The journal -----------------------------------------------------------------

// The checksum that closes a journal: FNV-1a, over 8-byte words in version
// 2 (one multiplication per word; a journal changed in one place always
// gives another sum), over bytes in version 1.
std::uint64_t journalChecksum(std::string_view bytes, bool overWords) {
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t h = 1469598103934665603ULL;
    std::size_t i = 0;
    if (overWords) {
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word = 0;
            for (int b = 7; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(bytes[i + b]);
            h ^= word;
            h *= kPrime;
        }
    }
    for (; i < bytes.size(); ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= kPrime;
    }
    return h;
}

// Version 2 names the boot that wrote it; version 1 journals (no boot) are
// still read, and always applied again.
constexpr std::string_view kJournalMagic = "MISTHOS-JOURNAL-2\n";
constexpr std::string_view kJournalMagicWithoutBoot = "MISTHOS-JOURNAL-1\n";

// The running system's boot: writes made since it are in the page cache at
// least, so a journal applied in the same boot needs only a sync. The
// MISTHOS_TEST_BOOT_ID variable stands for another boot in the tests.
std::string currentBootId() {
    if (const char* test = std::getenv("MISTHOS_TEST_BOOT_ID")) return test;
    std::string id;
    if (std::FILE* in = std::fopen("/proc/sys/kernel/random/boot_id", "re")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, in)) id = line;
        std::fclose(in);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

void putNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putText(std::string& out, const std::string& text) {
    putNumber(out, text.size(), 4);
    out += text;
}

std::string encodeJournal(const TransactionState& tx) {
    std::size_t size = 64;
    for (const auto& [path, writes] : tx.files) size += path.size() + 8 + writes.storedBytes() + 12 * writes.runCount();
    std::string out;
    out.reserve(size);
    out += kJournalMagic;
    putText(out, currentBootId());
    putNumber(out, tx.files.size(), 4);
    for (const auto& [path, writes] : tx.files) {
        putText(out, path);
        putNumber(out, writes.runCount(), 4);
        writes.forEachRun([&](std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
            putNumber(out, offset, 8);
            putNumber(out, size, 4);
            out.append(reinterpret_cast<const char*>(bytes), size);
        });
    }
    putNumber(out, tx.renames.size(), 4);
    for (const auto& [from, to] : tx.renames) {
        putText(out, from.string());
        putText(out, to.string());
    }
    putNumber(out, journalChecksum(out, true), 8);
    return out;
}

class JournalReader {
public:
    explicit JournalReader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    std::uint64_t number(int size) {
        if (pos_ + static_cast<std::size_t>(size) > bytes_.size()) return fail();
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= std::uint64_t(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        return value;
    }
    std::string_view bytes(std::uint64_t size) {
        if (!ok_ || size > bytes_.size() - pos_) return fail(), std::string_view();
        std::string_view value = bytes_.substr(pos_, size);
        pos_ += size;
        return value;
    }
    std::string text() { return std::string(bytes(number(4))); }
    std::size_t position() const { return pos_; }

private:
    std::uint64_t fail() {
        ok_ = false;
        pos_ = bytes_.size();
        return 0;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// A journal read back; false when it is not whole (the stop came before it
// was complete, so nothing of its operation reached the files).
bool decodeJournal(const std::string& bytes, TransactionState& tx) {
    static_assert(kJournalMagic.size() == kJournalMagicWithoutBoot.size());
    if (bytes.size() < kJournalMagic.size() + 8) return false;
    const bool namesBoot = bytes.compare(0, kJournalMagic.size(), kJournalMagic) == 0;
    if (!namesBoot && bytes.compare(0, kJournalMagic.size(), kJournalMagicWithoutBoot) != 0) return false;
    // The checksum of everything before it closes the journal.
    const std::string_view body = std::string_view(bytes).substr(0, bytes.size() - 8);
    JournalReader checksum(std::string_view(bytes).substr(bytes.size() - 8));
    if (checksum.number(8) != journalChecksum(body, namesBoot)) return false;
    JournalReader in(body);
    (void)in.bytes(kJournalMagic.size());
    if (namesBoot) tx.bootId = in.text();
    for (std::uint64_t n = in.number(4); in.ok() && n > 0; --n) {
        FileWrites& file = tx.files[in.text()];
        for (std::uint64_t r = in.number(4); in.ok() && r > 0; --r) {
            std::uint64_t offset = in.number(8);
            std::string_view data = in.bytes(in.number(4));
            file.keep(offset, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        }
    }
    for (std::uint64_t n = in.number(4); in.ok() && n > 0; --n) {
        fs::path from = in.text();
        fs::path to = in.text();
        tx.renames.emplace_back(from, to);
    }
    return in.ok() && in.position() == body.size();
}

std::string readWholeFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// Whether applying a journal waits for its changes to reach the disk. Behind
// a journal that is itself on the disk it need not: the journal holds every
// change, so the next program syncs the files (or, after a crash of the
// system, applies the journal again) before anything else changes them.
enum class Durability { Synced, Deferred };

// The folders of the renamed files, each once.
std::vector<fs::path> renamedFolders(const TransactionState& tx) {
    std::vector<fs::path> folders;
    for (const auto& [from, to] : tx.renames) {
        if (std::find(folders.begin(), folders.end(), to.parent_path()) == folders.end())
            folders.push_back(to.parent_path());
    }
    return folders;
}

// Applies a journal's writes and renames; each step may be repeated (the
// next program does it again after a kill in the middle).
void applyJournal(const TransactionState& tx, Durability durability = Durability::Synced) {
    for (const auto& file : tx.files) {
        const std::string& path = file.first;
        int fd = openRegularFile(path, O_WRONLY, path);
        file.second.forEachRun([&](std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
            writeAllBytes(fd, bytes, size, static_cast<long long>(offset), path);
        });
        if (durability == Durability::Synced) {
            syncAndClose(fd, path);
        } else if (::close(fd) != 0) {
            stopWithErrno(path);
        }
    }
    if (!tx.files.empty()) killPoint("records");
    for (const auto& [from, to] : tx.renames) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;  // renamed before the stop
        if (::rename(from.c_str(), to.c_str()) != 0) stopWithErrno(to.string());
        forgetTemporary(from);
        killPoint("rename");
    }
    if (durability == Durability::Synced) {
        for (const auto& folder : renamedFolders(tx)) syncFolder(folder);
    }
}

// What an applied journal's operation changed, made durable in the boot that
// applied it: the record files synced, the renames' folders synced.
void syncAppliedChanges(const TransactionState& tx) {
    for (const auto& [path, writes] : tx.files) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;  // gone since; nothing of it to keep
        syncAndClose(fd, path);
    }
    for (const auto& folder : renamedFolders(tx)) syncFolder(folder);
}

fs::path journalPath(const fs::path& folder) { return folder / kJournalFileName; }
fs::path appliedJournalPath(const fs::path& folder) { return folder / kAppliedJournalFileName; }

// A journal not yet completed, or one applied and not yet synced.
bool holdsJournal(const fs::path& folder) {
    std::error_code ec;
    return fs::exists(journalPath(folder), ec) || fs::exists(appliedJournalPath(folder), ec);
}

void writeJournal(const fs::path& folder, const std::string& bytes) {
    fs::path temporary = newTemporaryPath(journalPath(folder));
    rememberTemporary(temporary);
    int fd = openRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC, temporary.string());
    try {
        writeAllBytes(fd, bytes.data(), bytes.size(), 0, "journal");
        syncAndClose(fd, "journal");
    } catch (...) {
        ::unlink(temporary.c_str());
        forgetTemporary(temporary);
        throw;
    }
    if (::rename(temporary.c_str(), journalPath(folder).c_str()) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        forgetTemporary(temporary);
        stopWithIoError(dosErrorFromErrno(err), "journal");
    }
    forgetTemporary(temporary);
    syncFolder(folder);
}

void removeJournal(const fs::path& journal) {
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) stopWithErrno("journal");
    syncFolder(journal.parent_path());
}

// Completes one journal file, or throws it away when it is not whole. An
// applied one of this boot needs only its files synced (its changes are in
// the page cache at least); after a crash of the system, and for a journal
// not yet applied, its changes are applied (again).
void completeJournalFile(const fs::path& journal, bool applied) {
    std::error_code ec;
    if (!fs::exists(journal, ec)) return;
    TransactionState recorded;
    if (decodeJournal(readWholeFile(journal), recorded)) {
        CommitSection section;
        if (applied && !recorded.bootId.empty() && recorded.bootId == currentBootId()) {
            syncAppliedChanges(recorded);
        } else {
            applyJournal(recorded);
        }
    }
    removeJournal(journal);
}

// Completes or throws away the journals of `folder`; the caller holds its
// exclusive lock.
void completeJournal(const fs::path& folder) {
    completeJournalFile(appliedJournalPath(folder), true);
    completeJournalFile(journalPath(folder), false);
}

fs::path lockFolder(const fs::path& folder) {
    fs::path f = folder.empty() ? currentDirectory() : folder;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(f, ec);
    return ec ? f : canonical;
}

// ---- Locks -------------------------------------------------------------------------

struct HeldLock {
    int fd = -1;
    int shared = 0;
    int exclusive = 0;
};

std::map<std::string, HeldLock>& heldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

bool tryLock(int fd, LockMode mode) {
    int op = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (::flock(fd, op) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

// ---- Checked primitives ------------------------------------------------------------

int openRegularFile(const fs::path& path, int flags, const std::string& name) {
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) stopOpening(path, name, errno);
    struct stat info {};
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
        int err = errno;
        ::close(fd);
        stopWithIoError(dosErrorFromErrno(err), name);
    }
    return file;
}

void writeAllBytes(int fd, const void* data, std::size_t size, long long offset, const std::string& name) {
    auto in = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        std::size_t allowed = bytesAllowed(size);
        if (allowed == 0) stopWithIoError(dosErrorFromErrno(ENOSPC), name);
        ssize_t n = offset >= 0 ? ::pwrite(fd, in, allowed, offset) : ::write(fd, in, allowed);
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
    int synced = ::fsync(fd);
    int err = errno;
    int closed = ::close(fd);
    if (closed != 0) err = errno;
    if (synced != 0 || closed != 0) stopWithIoError(dosErrorFromErrno(err), name);
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder that cannot be opened cannot be synced either
    ::fsync(fd);
    ::close(fd);
}

// ---- Whole files -------------------------------------------------------------------

PendingFile::~PendingFile() { discard(); }

PendingFile::PendingFile(PendingFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), written_(std::exchange(other.written_, 0)),
      writebackStarted_(std::exchange(other.writebackStarted_, 0)), target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)), name_(std::move(other.name_)), lock_(std::move(other.lock_)) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        written_ = std::exchange(other.written_, 0);
        writebackStarted_ = std::exchange(other.writebackStarted_, 0);
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        name_ = std::move(other.name_);
        lock_ = std::move(other.lock_);
    }
    return *this;
}

PendingFile PendingFile::create(const fs::path& target, std::string name) {
    PendingFile file;
    file.name_ = std::move(name);
    file.target_ = target;
    std::error_code ec;
    if (!fs::is_directory(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec))
        stopWithIoError(kPathNotFound, file.name_);
    if (fs::is_directory(target, ec)) throw ProgramStop(kAccessDenied, true, file.name_ + " is a folder");
    if (!transactionOpen()) {
        // The lock is the folder's for as long as the file is being written.
        file.lock_ = std::make_unique<FolderLock>(LockMode::Exclusive);
    }
    file.temporary_ = newTemporaryPath(target);
    rememberTemporary(file.temporary_);
    int fd = ::open(file.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        forgetTemporary(file.temporary_);
        file.temporary_.clear();
        stopOpening(target, file.name_, err);
    }
    file.fd_ = fd;
    return file;
}

void PendingFile::write(std::string_view bytes) {
    if (fd_ < 0) stopWithIoError(kFileNotOpen, name_);
    writeAllBytes(fd_, bytes.data(), bytes.size(), -1, name_);
    written_ += bytes.size();
    // A long file (a whole service's statement, its submission) goes to the
    // disk while the rest is still being formed, so that the sync at its
    // commit has little left to wait for. Errors show at that sync.
    constexpr std::uint64_t kWritebackStep = 1 << 20;
    if (written_ - writebackStarted_ >= kWritebackStep) {
        ::sync_file_range(fd_, static_cast<off64_t>(writebackStarted_),
                          static_cast<off64_t>(written_ - writebackStarted_), SYNC_FILE_RANGE_WRITE);
        writebackStarted_ = written_;
    }
}

void PendingFile::commit() {
    if (fd_ < 0) return;
    int fd = std::exchange(fd_, -1);
    try {
        syncAndClose(fd, name_);
    } catch (...) {
        discard();
        throw;
    }
    if (transactionOpen()) {
        transaction().renames.emplace_back(temporary_, target_);
        temporary_.clear();
        return;
    }
    {
        CommitSection section;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            int err = errno;
            ::unlink(temporary_.c_str());
            forgetTemporary(temporary_);
            temporary_.clear();
            lock_.reset();
            stopWithIoError(dosErrorFromErrno(err), name_);
        }
        forgetTemporary(temporary_);
        temporary_.clear();
        syncFolder(target_.parent_path());
    }
    lock_.reset();
}

void PendingFile::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        forgetTemporary(temporary_);
        temporary_.clear();
    }
    lock_.reset();
}

void replaceWholeFile(const fs::path& target, std::string_view bytes, const std::string& name) {
    PendingFile file = PendingFile::create(target, name);
    file.write(bytes);
    file.commit();
}

// ---- Transactions -------------------------------------------------------------------

bool transactionOpen() { return transaction().depth > 0; }

namespace pending_records {

void write(const fs::path& path, std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    auto& files = transaction().files;
    auto found = files.find(path.native());
    if (found == files.end()) found = files.emplace(path.native(), FileWrites{}).first;
    found->second.keep(offset, data, size);
}

void overlay(const fs::path& path, std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    auto& files = transaction().files;
    auto found = files.find(path.native());
    if (found != files.end()) found->second.overlay(offset, data, size);
}

std::uint64_t size(const fs::path& path, std::uint64_t diskSize) {
    auto& files = transaction().files;
    auto found = files.find(path.native());
    return found == files.end() ? diskSize : std::max(diskSize, found->second.end());
}

}  // namespace pending_records

namespace {

void rollBack(TransactionState& tx) {
    for (const auto& [from, to] : tx.renames) {
        ::unlink(from.c_str());
        forgetTemporary(from);
    }
    tx.renames.clear();
    tx.files.clear();
}

}  // namespace

WriteTransaction::WriteTransaction(const fs::path& folder) {
    TransactionState& tx = transaction();
    if (tx.depth > 0) {
        ++tx.depth;
        return;
    }
    fs::path f = lockFolder(folder);
    tx.lock = std::make_unique<FolderLock>(LockMode::Exclusive, f);
    // This program's previous operation here, applied without waiting for
    // the disk, is made durable before this one changes anything.
    if (holdsJournal(f)) completeJournal(f);
    tx.folder = f;
    tx.depth = 1;
    outer_ = true;
}

WriteTransaction::~WriteTransaction() {
    TransactionState& tx = transaction();
    if (!outer_) {
        --tx.depth;
        return;
    }
    if (!done_) rollBack(tx);
    tx.depth = 0;
    tx.lock.reset();
}

void WriteTransaction::commit() {
    if (!outer_ || done_) return;
    TransactionState& tx = transaction();
    done_ = true;
    try {
        if (tx.files.empty() && tx.renames.size() <= 1) {
            // One file renamed is whole by itself: no journal needed.
            CommitSection section;
            applyJournal(tx);
        } else {
            std::string journal = encodeJournal(tx);
            killPoint("before-journal");
            writeJournal(tx.folder, journal);
            killPoint("journal");
            CommitSection section;
            // The journal on the disk keeps the operation: its changes need
            // not wait for the disk here (see completeJournal).
            applyJournal(tx, Durability::Deferred);
            if (::rename(journalPath(tx.folder).c_str(), appliedJournalPath(tx.folder).c_str()) != 0)
                stopWithErrno("journal");
        }
    } catch (...) {
        // A failure before the journal was whole leaves everything as it
        // was; after it, the next program completes the journal.
        std::error_code ec;
        if (!fs::exists(journalPath(tx.folder), ec)) rollBack(tx);
        tx.files.clear();
        tx.renames.clear();
        throw;
    }
    tx.files.clear();
    tx.renames.clear();
}

// ---- Locks ------------------------------------------------------------------------

FolderLock::FolderLock(LockMode mode, const fs::path& folder) : folder_(lockFolder(folder)), mode_(mode) {
    auto& locks = heldLocks();
    const std::string key = folder_.string();
    auto it = locks.find(key);
    if (it == locks.end()) {
        int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) stopOpening(folder_ / "x", folder_.string(), errno);
        if (!tryLock(fd, mode)) {
            ::close(fd);
            throw FolderBusy(folder_.string());
        }
        it = locks.emplace(key, HeldLock{fd, 0, 0}).first;
        if (mode == LockMode::Exclusive) ++it->second.exclusive; else ++it->second.shared;
        if (holdsJournal(folder_)) {
            // A stopped program's journal: completed before anything reads.
            if (mode == LockMode::Shared && !tryLock(fd, LockMode::Exclusive)) return;
            try {
                completeJournal(folder_);
            } catch (...) {
                ::close(fd);
                locks.erase(key);
                throw;
            }
            if (mode == LockMode::Shared) tryLock(fd, LockMode::Shared);
        }
        return;
    }
    HeldLock& held = it->second;
    if (mode == LockMode::Exclusive && held.exclusive == 0) {
        if (!tryLock(held.fd, LockMode::Exclusive)) {
            tryLock(held.fd, LockMode::Shared);
            throw FolderBusy(folder_.string());
        }
    }
    if (mode == LockMode::Exclusive) ++held.exclusive; else ++held.shared;
}

FolderLock::~FolderLock() {
    auto& locks = heldLocks();
    auto it = locks.find(folder_.string());
    if (it == locks.end()) return;
    HeldLock& held = it->second;
    if (mode_ == LockMode::Shared) {
        --held.shared;
    } else if (--held.exclusive == 0 && held.shared > 0) {
        tryLock(held.fd, LockMode::Shared);  // back to the shared lock still held
    }
    if (held.shared == 0 && held.exclusive == 0) {
        ::close(held.fd);
        locks.erase(it);
    }
}

// ---- Recovery --------------------------------------------------------------------

void recoverDataFolder(const fs::path& folder) {
    fs::path f = lockFolder(folder);
    std::error_code ec;
    if (!fs::is_directory(f, ec)) return;
    try {
        // Taking the lock completes a journal left there.
        FolderLock lock(LockMode::Shared, f);
    } catch (const FolderBusy&) {
        return;  // another program works there now; it or the next one will
    } catch (const ProgramStop&) {
        return;  // a folder that cannot be locked now: the operation that writes there says why
    }
    removeDeadTemporaries(f);
    // The folders in it (MHTR, PRINTS) and theirs (the kept years in MHTR).
    for (fs::directory_iterator it(f, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        removeDeadTemporaries(it->path());
        std::error_code inner;
        for (fs::directory_iterator sub(it->path(), inner), subEnd; !inner && sub != subEnd; sub.increment(inner))
            if (sub->is_directory(inner)) removeDeadTemporaries(sub->path());
    }
    // The folders the data folders share (the XML submissions, the bank
    // files): only when no data folder beside holds a journal that may still
    // name a temporary file there. Such journals are completed first when
    // their folders are free.
    fs::path parent = f.parent_path();
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec) || !holdsJournal(it->path())) continue;
        try {
            FolderLock settle(LockMode::Exclusive, it->path());  // completes it
        } catch (const ProgramStop&) {
        }
        if (holdsJournal(it->path())) return;
    }
    for (const fs::path& shared : {parent / "xml", driveDirectory('c') / "euro", driveDirectory('a')}) {
        if (!shared.empty() && fs::is_directory(shared, ec)) removeDeadTemporaries(shared);
    }
}

void installBatchSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onBatchStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
    ignoreBrokenPipes();
}

void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace misthos
