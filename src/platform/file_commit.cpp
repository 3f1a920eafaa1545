#include "platform/file_commit.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_layer_internal.h"

namespace misthos {

using namespace file_layer;

namespace file_layer {

// ---- Temporary files and signals ---------------------------------------------

namespace {

constexpr const char* kTemporaryPrefix = ".~misthos.";
constexpr const char* kTemporarySuffix = ".tmp";

constexpr int kSignalSlots = 256;
char* volatile gTemporarySlots[kSignalSlots];
volatile sig_atomic_t gCommitting = 0;
volatile sig_atomic_t gPendingSignal = 0;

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

}  // namespace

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

CommitSection::CommitSection() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
    gCommitting = 1;
}

CommitSection::~CommitSection() {
    gCommitting = 0;
    ::sigprocmask(SIG_SETMASK, &old_, nullptr);
    if (gPendingSignal) removeTemporariesAndExit(gPendingSignal);
}

fs::path newTemporaryPath(const fs::path& target, const fs::path& owner) {
    static unsigned counter = 0;
    std::string leaf = std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "." + std::to_string(++counter) +
                       "." + owner.filename().string() + kTemporarySuffix;
    return target.parent_path() / leaf;
}

bool isTemporaryName(const std::string& leaf, std::string* owner) {
    const std::string prefix = kTemporaryPrefix, suffix = kTemporarySuffix;
    if (leaf.size() <= prefix.size() + suffix.size() || leaf.compare(0, prefix.size(), prefix) != 0) return false;
    if (leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    if (owner) {
        // ".~misthos." PID "." N "." owner ".tmp"
        std::string middle = leaf.substr(prefix.size(), leaf.size() - prefix.size() - suffix.size());
        std::size_t first = middle.find('.');
        std::size_t second = first == std::string::npos ? first : middle.find('.', first + 1);
        *owner = second == std::string::npos ? std::string() : middle.substr(second + 1);
    }
    return true;
}

// ---- Applying changes ----------------------------------------------------------

namespace {

// The folders of the renamed files, each once.
std::vector<fs::path> renamedFolders(const Changes& changes) {
    std::vector<fs::path> folders;
    for (const auto& [from, to] : changes.renames) {
        if (std::find(folders.begin(), folders.end(), to.parent_path()) == folders.end())
            folders.push_back(to.parent_path());
    }
    return folders;
}

// Hands a record file's written ranges to the disk from a thread of its
// own while the rest is still being written (a run's 10,000 registry periods
// lie all over the file), so that its sync has little left to wait for.
class WritebackStarter {
public:
    explicit WritebackStarter(int fd) : fd_(fd) {}
    ~WritebackStarter() {
        post();
        {
            std::lock_guard<std::mutex> hold(mutex_);
            ending_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void written(std::uint64_t offset, std::size_t size) {
        if (size == 0) return;
        if (end_ == 0) start_ = offset;
        start_ = std::min(start_, offset);
        end_ = std::max(end_, offset + size);
        if (++runs_ >= kRunsPerStep) post();
    }

private:
    static constexpr int kRunsPerStep = 256;
    void post() {
        if (end_ == 0) return;
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        {
            std::lock_guard<std::mutex> hold(mutex_);
            ranges_.emplace_back(start_, end_ - start_);
        }
        wake_.notify_one();
        start_ = end_ = 0;
        runs_ = 0;
    }
    void work() {
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            wake_.wait(hold, [&] { return ending_ || !ranges_.empty(); });
            if (ranges_.empty()) return;
            auto [offset, size] = ranges_.front();
            ranges_.erase(ranges_.begin());
            hold.unlock();
            // Errors show at the sync.
            ::sync_file_range(fd_, static_cast<off64_t>(offset), static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE);
            hold.lock();
        }
    }
    int fd_;
    std::uint64_t start_ = 0, end_ = 0;
    int runs_ = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::thread thread_;
};

struct OpenRecordFile {
    int fd;
    std::string name;
};

}  // namespace

void applyChanges(const Changes& changes) {
    // Every file written first, then all synced together.
    std::vector<OpenRecordFile> written;
    try {
        for (const auto& [path, writes] : changes.files) {
            const std::string name = path.string();
            int fd = openRegularFile(path, O_WRONLY, name);
            written.push_back({fd, name});
            WritebackStarter writeback(fd);
            writes->forEachRun([&](std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
                writeAllBytes(fd, bytes, size, static_cast<long long>(offset), name);
                writeback.written(offset, size);
            });
        }
    } catch (...) {
        for (const auto& file : written) fileCalls().close(file.fd);
        throw;
    }
    SyncGroup synced;
    for (const auto& file : written) synced.addFile(file.fd, file.name);
    synced.finish();
    if (!changes.files.empty()) killPoint("records");
    for (const auto& [from, to] : changes.renames) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;  // renamed before the stop
        if (fileCalls().rename(from.c_str(), to.c_str()) != 0) stopWithErrno(to.string());
        forgetTemporary(from);
        killPoint("rename");
    }
    SyncGroup folders;
    for (const auto& folder : renamedFolders(changes)) folders.addFolder(folder);
    folders.finish();
}

fs::path journalPath(const fs::path& folder) { return folder / kJournalFileName; }
fs::path oldAppliedJournalPath(const fs::path& folder) { return folder / ".misthos-journal-applied"; }

bool holdsJournal(const fs::path& folder) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(journalPath(folder), ec)) ||
           fs::exists(fs::symlink_status(oldAppliedJournalPath(folder), ec));
}

}  // namespace file_layer

// ---- Transactions ---------------------------------------------------------------------

namespace {

struct TransactionState {
    int depth = 0;
    fs::path folder;  // the data folder, as the program names it
    std::map<std::string, FileWrites, std::less<>> files;  // by host path
    std::vector<std::pair<fs::path, fs::path>> renames;    // temporary -> target
    std::vector<fs::path> madeFolders;                     // removed again on a roll-back, when empty
    SyncGroup unsynced;  // the temporary files, their syncs begun as they closed
    std::unique_ptr<FolderLock> lock;
};

TransactionState& transaction() {
    static TransactionState state;
    return state;
}

// The data folder, absolute, as the program names it (not resolving links:
// the record files' paths are named the same way).
fs::path spelledFolder(const fs::path& folder) {
    fs::path f = folder.empty() ? dataFolderOf(currentDirectory()) : folder;
    std::error_code ec;
    fs::path absolute = fs::absolute(f, ec);
    return (ec ? f : absolute).lexically_normal();
}

}  // namespace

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
    fs::path owner = transactionOpen() ? transaction().folder : spelledFolder({});
    // The lock is the data folder's for as long as the file is being
    // written; a command that entered none (misthos pdf) holds no folder.
    if (!transactionOpen() && currentDirectory() != startDirectory())
        file.lock_ = std::make_unique<FolderLock>(LockMode::Exclusive);
    file.temporary_ = newTemporaryPath(target, owner);
    rememberTemporary(file.temporary_);
    int fd = fileCalls().open(file.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        forgetTemporary(file.temporary_);
        file.temporary_.clear();
        std::error_code ignored;
        if (err == ENOENT && !fs::is_directory(target.parent_path(), ignored)) stopWithIoError(kPathNotFound, file.name_);
        stopWithIoError(dosErrorFromErrno(err), file.name_);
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
    if (transactionOpen()) {
        // Synced with the others and the journal before the commit point:
        // its sync begins now, while the operation goes on.
        transaction().unsynced.addFile(fd, name_);
        transaction().renames.emplace_back(temporary_, target_);
        temporary_.clear();
        return;
    }
    try {
        syncAndClose(fd, name_);
    } catch (...) {
        discard();
        throw;
    }
    {
        CommitSection section;
        if (fileCalls().rename(temporary_.c_str(), target_.c_str()) != 0) {
            int err = errno;
            fileCalls().unlink(temporary_.c_str());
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
    if (fd_ >= 0) fileCalls().close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
        fileCalls().unlink(temporary_.c_str());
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

// ---- Kept record writes --------------------------------------------------------------

bool transactionOpen() { return transaction().depth > 0; }

namespace pending_records {

bool active() { return transactionOpen() || !activeReadThroughs().empty(); }

void write(const fs::path& path, std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    auto& files = transaction().files;
    auto found = files.find(path.native());
    if (found == files.end()) found = files.emplace(path.native(), FileWrites{}).first;
    found->second.keep(offset, data, size);
}

void overlay(const fs::path& path, std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    for (const auto& through : activeReadThroughs()) {
        auto found = through->files.find(path.native());
        if (found != through->files.end()) found->second->overlay(offset, data, size);
    }
    if (!transactionOpen()) return;
    auto& files = transaction().files;
    auto found = files.find(path.native());
    if (found != files.end()) found->second.overlay(offset, data, size);
}

std::uint64_t size(const fs::path& path, std::uint64_t diskSize) {
    std::uint64_t result = diskSize;
    for (const auto& through : activeReadThroughs()) {
        auto found = through->files.find(path.native());
        if (found != through->files.end()) result = std::max(result, found->second->end());
    }
    if (!transactionOpen()) return result;
    auto& files = transaction().files;
    auto found = files.find(path.native());
    return found == files.end() ? result : std::max(result, found->second.end());
}

}  // namespace pending_records

// ---- The commit ------------------------------------------------------------------------

namespace {

void closeUnsynced(TransactionState& tx) {
    tx.unsynced.abandon();
}

void rollBack(TransactionState& tx) {
    closeUnsynced(tx);
    for (const auto& [from, to] : tx.renames) {
        fileCalls().unlink(from.c_str());
        forgetTemporary(from);
    }
    tx.renames.clear();
    tx.files.clear();
    // The newest first: a folder made inside another is emptied before it.
    for (auto folder = tx.madeFolders.rbegin(); folder != tx.madeFolders.rend(); ++folder) ::rmdir(folder->c_str());
    tx.madeFolders.clear();
}

}  // namespace

void removeFolderOnRollBack(const fs::path& folder) {
    if (!transactionOpen()) return;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);  // the roll-back may come from another directory
    transaction().madeFolders.push_back(ec ? folder : absolute);
}

namespace {

Changes changesOf(const TransactionState& tx) {
    Changes changes;
    for (const auto& [path, writes] : tx.files) changes.files.emplace_back(path, &writes);
    changes.renames = tx.renames;
    return changes;
}

// The journal of the transaction, every name relative to its folder; a
// file outside ends the operation here, before anything is written.
std::string encodeTransaction(const TransactionState& tx) {
    std::size_t size = 0;
    for (const auto& [path, writes] : tx.files) size += path.size() + 16 + writes.storedBytes() + 12 * writes.runCount();
    for (const auto& [from, to] : tx.renames) size += from.native().size() + to.native().size() + 16;
    JournalEncoder encoder(tx.files.size(), size);
    for (const auto& [path, writes] : tx.files) encoder.file(journalNameOf(path, tx.folder), writes);
    encoder.renames(tx.renames.size());
    for (const auto& [from, to] : tx.renames)
        encoder.rename(journalNameOf(from, tx.folder), journalNameOf(to, tx.folder));
    return encoder.finish();
}

// Every file the commit changes may be written: a journal that could not
// be completed would hold the folder until someone could.
void checkWritable(const TransactionState& tx) {
    for (const auto& [path, writes] : tx.files) {
        if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) stopWithErrno(path);
    }
}

// The temporary files' folders join the syncs before the commit point: a
// completion after a crash must find the files the journal names.
void addTemporaryFolders(TransactionState& tx) {
    std::vector<fs::path> folders;
    for (const auto& [from, to] : tx.renames) {
        if (std::find(folders.begin(), folders.end(), from.parent_path()) == folders.end())
            folders.push_back(from.parent_path());
    }
    for (const fs::path& folder : folders) tx.unsynced.addFolder(folder);
}

// The journal under a temporary name, synced together with the temporary
// files; the caller renames it into place (the commit point).
fs::path writeJournalBeside(TransactionState& tx, const std::string& bytes) {
    fs::path temporary = newTemporaryPath(journalPath(tx.folder), tx.folder);
    rememberTemporary(temporary);
    try {
        addTemporaryFolders(tx);
        int fd = openRegularFile(temporary, O_WRONLY | O_CREAT | O_EXCL, "journal");
        try {
            writeAllBytes(fd, bytes.data(), bytes.size(), 0, "journal");
        } catch (...) {
            fileCalls().close(fd);
            throw;
        }
        tx.unsynced.addFile(fd, "journal");
        tx.unsynced.finish();
    } catch (...) {
        closeUnsynced(tx);
        fileCalls().unlink(temporary.c_str());
        forgetTemporary(temporary);
        throw;
    }
    return temporary;
}

void removeJournal(const fs::path& folder) {
    if (fileCalls().unlink(journalPath(folder).c_str()) != 0 && errno != ENOENT) stopWithErrno("journal");
    syncFolder(folder);
}

}  // namespace

WriteTransaction::WriteTransaction(const fs::path& folder) {
    TransactionState& tx = transaction();
    if (tx.depth > 0) {
        ++tx.depth;
        return;
    }
    fs::path f = spelledFolder(folder);
    // Taking the lock completes a journal a stopped program left.
    tx.lock = std::make_unique<FolderLock>(LockMode::Exclusive, f);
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
    bool journalInPlace = false;
    try {
        if (tx.files.empty() && tx.renames.size() <= 1) {
            // One file renamed is whole by itself: no journal needed.
            tx.unsynced.finish();
            CommitSection section;
            applyChanges(changesOf(tx));
        } else {
            checkWritable(tx);
            const std::string journal = encodeTransaction(tx);
            killPoint("before-journal");
            const fs::path temporary = writeJournalBeside(tx, journal);
            killPoint("journal-synced");
            // From the journal's rename on, the operation is on the disk:
            // a signal waits for its end.
            CommitSection section;
            if (fileCalls().rename(temporary.c_str(), journalPath(tx.folder).c_str()) != 0) {
                int err = errno;
                fileCalls().unlink(temporary.c_str());
                forgetTemporary(temporary);
                stopWithIoError(dosErrorFromErrno(err), "journal");
            }
            journalInPlace = true;
            forgetTemporary(temporary);
            // The temporary files are the journal's now: a stop keeps them.
            for (const auto& [from, to] : tx.renames) forgetTemporary(from);
            syncFolder(tx.folder);
            killPoint("journal");
            applyChanges(changesOf(tx));
            removeJournal(tx.folder);
        }
    } catch (...) {
        // A failure before the journal was in place leaves everything as it
        // was; after it, the next program completes the journal.
        if (!journalInPlace) rollBack(tx);
        closeUnsynced(tx);
        tx.files.clear();
        tx.renames.clear();
        tx.madeFolders.clear();
        throw;
    }
    tx.files.clear();
    tx.renames.clear();
    tx.madeFolders.clear();
}

// ---- Signals -----------------------------------------------------------------------------

void installBatchSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onBatchStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
    ignoreBrokenPipes();
}

void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace misthos
