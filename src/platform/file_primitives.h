// The system calls through which the payroll's files change, each checked:
// a failure ends the run with its DOS error number. Every write, sync,
// rename and unlink of the file layer goes through FileCalls, so that a test
// double can record them and show what a power cut at any point would leave
// on the disk.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace misthos {

// The calls that change files. The real ones by default; a test puts a
// recording double in their place with setFileCalls.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
};

FileCalls& fileCalls();
// Puts `calls` in place (nullptr: the real calls again).
void setFileCalls(FileCalls* calls);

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
// fsync of a folder (after a rename or an unlink in it); a failure ends the
// run, as the rename or the removal it makes durable would be lost.
void syncFolder(const std::filesystem::path& folder);

// Files (and folders) synced together, as the last step before a commit
// point: each one's sync starts on a thread of its own as it is added, so
// that the disk takes them together while the program goes on.
class SyncGroup {
public:
    SyncGroup() = default;
    ~SyncGroup();  // waits for the syncs and closes, errors left unsaid
    SyncGroup(const SyncGroup&) = delete;
    SyncGroup& operator=(const SyncGroup&) = delete;

    void addFile(int fd, std::string name);
    // Opens the folder to sync it (one that cannot be opened is left out).
    void addFolder(const std::filesystem::path& folder);
    // Waits for every sync, then closes every file; a failure ends the run
    // once all are closed.
    void finish();
    // Waits and closes; for an operation given up.
    void abandon();

private:
    struct Entry {
        int fd;
        std::string name;
        bool folder;
        int error = 0;
        std::thread thread;
    };
    void add(int fd, std::string name, bool folder);
    std::vector<std::unique_ptr<Entry>> entries_;
};

// The test seam of a full disk: the environment variable
// MISTHOS_TEST_DISK_FULL_AFTER=N makes every write through writeAllBytes fail
// with ENOSPC once N bytes have been written.

// The test seam of a kill at a given step of a commit: the environment
// variable MISTHOS_TEST_KILL_AT names the step ("before-journal",
// "journal-synced", "journal", "records", "rename"); the process kills
// itself there. MISTHOS_TEST_TERM_AT sends it SIGTERM there instead.
void killPoint(const char* step);

}  // namespace misthos
