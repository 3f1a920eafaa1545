// How the payroll's files change on disk, so that a stop at any moment (an
// ending, Ctrl+C, a signal, a full disk, a kill) leaves every file either as
// it was or as the operation meant it to be:
//
// - A file written whole (print files, deposit lists, XML, bank files,
//   exports, the service table, the year-end files) is a PendingFile: it is
//   written under a temporary name in its own folder and renamed over its
//   name only when complete (fsync of the file, then of the folder). A file
//   never committed is removed; one left by a kill is removed at the next
//   start.
// - Records changed in place (cards, registry periods) go through a
//   WriteTransaction: while one is open, every record write is kept in
//   memory (reads see it), and the whole files closed meanwhile wait for it.
//   Its commit writes a journal beside the data (synced), then applies the
//   record writes and the renames without waiting for the disk and marks the
//   journal applied. The next misthos that opens the folder, or the next
//   operation there, completes a journal left by a kill (a journal not yet
//   complete is thrown away) and syncs the changes of an applied one (applies
//   it again after a crash of the system) before it changes anything. An
//   operation is wholly in or wholly out, and on the disk once it returns.
// - Writing operations hold an exclusive advisory lock on their data folder,
//   reading ones a shared lock; a second program meets FolderBusy.
// - A data file that is not a regular file (FIFO, device, folder) is refused
//   before it is read.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace misthos {

// Another misthos works on the folder's files: the interactive program says
// so and returns to the menu, a batch command ends with kLockViolation.
struct FolderBusy : ProgramStop {
    explicit FolderBusy(std::string folder)
        : ProgramStop(kLockViolation, true, "another misthos is working on the files of " + folder) {}
};

// ---- Checked primitives ------------------------------------------------------

// Opens a file without blocking on a FIFO or a device and refuses anything
// that is not a regular file (error 5, the name in the message). `flags` as
// for open(2); O_CREAT may be given. Returns the descriptor, in blocking mode.
int openRegularFile(const std::filesystem::path& path, int flags, const std::string& name);
// The same for reading through stdio (text files: lists, print files).
std::FILE* openRegularFileForReading(const std::filesystem::path& path, const std::string& name);

// Writes all bytes at `offset` (or at the current position when offset < 0);
// a failure ends the run with its DOS error number (101 for a full disk).
void writeAllBytes(int fd, const void* data, std::size_t size, long long offset, const std::string& name);
// fsync, then close; either failing ends the run. The descriptor is closed
// in every case.
void syncAndClose(int fd, const std::string& name);
// fsync of a folder (after a rename or an unlink in it).
void syncFolder(const std::filesystem::path& folder);

// The test seam of a full disk: the environment variable
// MISTHOS_TEST_DISK_FULL_AFTER=N makes every write through writeAllBytes fail
// with ENOSPC once N bytes have been written.

// ---- Whole files -------------------------------------------------------------

class FolderLock;

class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();  // discards when not committed
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // A new temporary file beside `target`; `name` (UTF-8) names it in
    // messages. A missing folder ends the run with 3. Outside a transaction
    // the file takes the exclusive lock of the current data folder.
    static PendingFile create(const std::filesystem::path& target, std::string name);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::filesystem::path& target() const { return target_; }
    const std::string& name() const { return name_; }

    void write(std::string_view bytes);
    // Synced, closed and renamed into place: at once outside a transaction,
    // with the transaction's commit inside one.
    void commit();
    // Closed and removed; the earlier file stays.
    void discard();

private:
    int fd_ = -1;
    std::uint64_t written_ = 0;           // bytes written so far
    std::uint64_t writebackStarted_ = 0;  // bytes handed to the disk ahead of the sync
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::string name_;
    std::unique_ptr<FolderLock> lock_;  // outside a transaction: the folder's, while writing
};

// The whole new content of a file, written as a PendingFile and committed.
void replaceWholeFile(const std::filesystem::path& target, std::string_view bytes, const std::string& name);

// ---- Records changed in place ------------------------------------------------

// True while a WriteTransaction is open in this process.
bool transactionOpen();

// The in-memory side of record files while a transaction is open (used by
// the record files of store/): writes kept, reads completed from them.
namespace pending_records {
// Keeps `size` bytes for `path` at `offset`.
void write(const std::filesystem::path& path, std::uint64_t offset, const std::uint8_t* data, std::size_t size);
// Lays the kept bytes over a range just read from the disk.
void overlay(const std::filesystem::path& path, std::uint64_t offset, std::uint8_t* data, std::size_t size);
// The file's size with the kept writes (at least `diskSize`).
std::uint64_t size(const std::filesystem::path& path, std::uint64_t diskSize);
}  // namespace pending_records

class WriteTransaction {
public:
    // Takes the exclusive lock of `folder` (the current data folder when
    // empty), completing a journal left there first. Inside an open
    // transaction it joins that one.
    explicit WriteTransaction(const std::filesystem::path& folder = {});
    ~WriteTransaction();  // rolls back when not committed
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Journal, apply, clean up. Joined transactions commit with the outer one.
    void commit();

private:
    bool outer_ = false;
    bool done_ = false;
};

// ---- Folder locks ------------------------------------------------------------

enum class LockMode { Shared, Exclusive };

// Holds the lock of a data folder (the current one when empty) for its
// lifetime; FolderBusy when another program holds it. Re-entrant within the
// process: a shared lock becomes exclusive when asked, and stays so until the
// outermost holder lets go.
class FolderLock {
public:
    explicit FolderLock(LockMode mode, const std::filesystem::path& folder = {});
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::filesystem::path folder_;
    LockMode mode_;
};

// ---- Recovery ----------------------------------------------------------------

// Completes the journal of a stopped transaction in `folder` (or throws it
// away when it was not complete) and removes the temporary files of dead
// programs from the folder and the folders beside it. Takes the folder's
// lock for the time; does nothing on a folder without such leftovers.
void recoverDataFolder(const std::filesystem::path& folder);

// The journal's file name in a data folder, and its name once applied.
extern const char* const kJournalFileName;
extern const char* const kAppliedJournalFileName;

// For batch commands: SIGINT, SIGTERM and SIGHUP remove the temporary files
// not yet committed and end the process (130, 143, 129); while a commit is
// applied they wait for it to end. SIGPIPE is ignored (a printer command that
// fails shows as a failed write).
void installBatchSignalHandlers();
// SIGPIPE ignored, for every mode.
void ignoreBrokenPipes();

}  // namespace misthos
