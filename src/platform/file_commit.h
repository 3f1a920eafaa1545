// How the payroll's files change on disk, so that a stop at any moment (an
// ending, Ctrl+C, a signal, a full disk, a kill) leaves every file either as
// it was or as the operation meant it to be:
//
// - A file written whole (print files, deposit lists, XML, bank files,
//   exports, the service table, the year-end files) is a PendingFile: it is
//   written under a temporary name in its own folder and renamed over its
//   name only when complete (fsync of the file, then of the folder). A file
//   never committed is removed; one left by a kill is removed by the next
//   program that holds the folder alone.
// - Records changed in place (cards, registry periods) go through a
//   WriteTransaction: while one is open, every record write is kept in
//   memory (reads see it), and the whole files closed meanwhile wait for it.
//   Its commit writes a journal beside the data (synced, then renamed into
//   place: the commit point), applies the record writes (synced) and the
//   renames (their folders synced), and removes the journal. A command that
//   returned leaves nothing for the next program; a journal left by a kill
//   or a crash is completed by the next one under the exclusive lock (a
//   journal not whole is thrown away). The journal names files relative to
//   its folder, so a data folder may be copied, moved or backed up.
// - Writing operations hold an exclusive advisory lock on their data folder,
//   reading ones a shared lock; a second program meets FolderBusy. Readers
//   never write: one that finds a journal it may not complete reads the
//   files as the journal leaves them, in memory.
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
#include "platform/file_primitives.h"

namespace misthos {

// Another misthos works on the folder's files: the interactive program says
// so and returns to the menu, a batch command ends with kLockViolation.
struct FolderBusy : ProgramStop {
    explicit FolderBusy(std::string folder)
        : ProgramStop(kLockViolation, true, "another misthos is working on the files of " + folder) {}
};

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
    // the file takes the exclusive lock of the current data folder, when a
    // data folder was entered (misthos pdf enters none).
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

// The in-memory side of record files while a transaction is open, or while
// a journal is read through (used by the record files of store/): writes
// kept, reads completed from them.
namespace pending_records {
// True when reads must consult the kept writes.
bool active();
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

// A folder just made for the files of the open transaction (a kept year's):
// removed again, when it is still empty, if the transaction is rolled back,
// so that an operation given up leaves no folder it made and did not fill.
void removeFolderOnRollBack(const std::filesystem::path& folder);

// ---- Folder locks ------------------------------------------------------------

enum class LockMode { Shared, Exclusive };

// Holds the lock of a data folder (the current one when empty) for its
// lifetime; FolderBusy when another program holds it. Re-entrant within the
// process; a shared lock is never made exclusive in place (an operation that
// writes takes the exclusive lock before it reads), so asking for it while
// only the shared one is held ends with FolderBusy.
//
// Taking the lock first settles a journal a stopped program left: the
// exclusive lock completes it; a reader completes it under the exclusive
// lock where it may write, and otherwise reads the files as the journal
// leaves them, in memory, and says so (see setFolderNotice).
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

// On entering a data folder: completes a journal left there and removes the
// temporary files of stopped programs, under the exclusive lock, when it can
// be had; does nothing on a folder without leftovers, or one another program
// holds (the lock of the command settles the journal then).
void recoverDataFolder(const std::filesystem::path& folder);

// The data folder a folder belongs to: itself, or the data folder of its
// sub-folders "PRINTS" and "MHTR" and of the kept years in MHTR (the
// print-file browser works in PRINTS; what it writes there is the data
// folder's).
std::filesystem::path dataFolderOf(const std::filesystem::path& folder);

// Before a data file is read without its folder's lock (the card screens
// hold none while the operator looks): a journal a stopped program left
// there is read through, as under a shared lock.
void prepareToRead(const std::filesystem::path& file);

// The journal's file name in a data folder.
extern const char* const kJournalFileName;

// Where a reader says that a folder's last operation waits for a program that
// may write there (UTF-8, the folder named); by default on stderr.
void setFolderNotice(void (*notice)(const std::string& text));

// For batch commands: SIGINT, SIGTERM and SIGHUP remove the temporary files
// not yet committed and end the process (130, 143, 129); from before a
// journal's rename until its commit ends they wait for it. SIGPIPE is ignored (a printer command that
// fails shows as a failed write).
void installBatchSignalHandlers();
// SIGPIPE ignored, for every mode.
void ignoreBrokenPipes();

}  // namespace misthos
