/*
 * Carries printed bytes to one of several sinks: a host file built aside, a file or device
 * appended to, a shell command fed through a pipe, or nothing. The open functions pick the sink,
 * and its kind then steers write, flush, close and discard. File output gathers in a memory buffer
 * and moves on to the pending file, while the append and pipe sinks go through a stdio handle.
 * Only close() completes an output and reports how it ended; destruction or being assigned over
 * drops it through discard(). The port functions at the end read the settings and can test a port
 * before it is opened.
 */
#include "platform/devices.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <utility>
#include <system_error>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

// The errno of a failed open as a DOS number: a missing directory is "path
// not found", a missing file "file not found".
[[noreturn]] void stopOpening(const fs::path& path, const std::string& name) {
    // Saved first, because the directory test below may change errno. ENOENT alone cannot tell a
    // missing directory from a missing file, so the parent is looked up.
    int err = errno;
    std::error_code ec;
    if (err == ENOENT && !fs::is_directory(path.parent_path(), ec)) stopWithIoError(kPathNotFound, name);
    stopWithIoError(dosErrorFromErrno(err), name);
}

std::string trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A relative port path counts from the start directory, not from the process's current directory.
fs::path portPath(const std::string& target) {
    fs::path p(target);
    return p.is_relative() ? startDirectory() / p : p;
}

// Starts `command` under /bin/sh reading the returned pipe. Its stdout and
// stderr ("request id is ..." of lp, its errors) go to `said`, an unnamed
// temporary file, never to the program's terminal or its JSON. The pipe's
// end stays out of the child.
std::FILE* startPrinterCommand(const std::string& command, pid_t& pid, int& said) {
    int ends[2];
    // If the child inherited the write end, it would hold its own input open and never see end of
    // file. The copies made by dup2 below lose the close-on-exec mark, so they alone reach the
    // shell.
    if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    said = ::open(fs::temp_directory_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Where no unnamed file can be made, the command's words are dropped; lastLineSaid then finds
    // size 0 and returns an empty text.
    if (said < 0) said = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    if (said >= 0) {
        posix_spawn_file_actions_adddup2(&actions, said, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, said, STDERR_FILENO);
    }
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    // Success here means only that the shell started. A command it cannot find shows up later, as
    // exit status 127 in close().
    std::FILE* file = spawned == 0 ? ::fdopen(ends[1], "w") : nullptr;
    if (!file) ::close(ends[1]);
    return file;
}

// The last line a failed printer command wrote, for the message of its ending.
std::string lastLineSaid(int said) {
    constexpr off_t kTail = 240;
    const off_t size = ::lseek(said, 0, SEEK_END);
    if (size <= 0) return {};
    // Only the tail is read: with 1000 bytes written, reading starts at 760. A last line longer
    // than 240 bytes loses its beginning.
    const off_t from = size > kTail ? size - kTail : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t got = ::pread(said, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t lineStart = text.find_last_of('\n');
    return trimmed(lineStart == std::string::npos ? text : text.substr(lineStart + 1));
}

// Closes the pipe and waits for the command: its wait status, -1 when lost.
int endPrinterCommand(std::FILE* file, pid_t pid) {
    // Closing comes before waiting: the command sees the end of its input only then, and waiting
    // first could block for ever.
    if (file) std::fclose(file);
    if (pid < 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

}  // namespace

OutputStream::~OutputStream() { discard(); }

// The source is left Closed with no handle and no pid, so its destructor cannot close the file or
// wait for the command a second time.
OutputStream::OutputStream(OutputStream&& other) noexcept
    : kind_(std::exchange(other.kind_, Kind::Closed)), file_(std::exchange(other.file_, nullptr)),
      pid_(std::exchange(other.pid_, -1)), said_(std::exchange(other.said_, -1)),
      pending_(std::move(other.pending_)), buffer_(std::move(other.buffer_)), name_(std::move(other.name_)) {}

OutputStream& OutputStream::operator=(OutputStream&& other) noexcept {
    if (this != &other) {
        // The output held so far is dropped, not completed; call close() first to keep it.
        discard();
        kind_ = std::exchange(other.kind_, Kind::Closed);
        file_ = std::exchange(other.file_, nullptr);
        pid_ = std::exchange(other.pid_, -1);
        said_ = std::exchange(other.said_, -1);
        pending_ = std::move(other.pending_);
        buffer_ = std::move(other.buffer_);
        name_ = std::move(other.name_);
    }
    return *this;
}

OutputStream OutputStream::openFile(const fs::path& path, bool append) {
    OutputStream out;
    out.name_ = path.string();
    if (!append) {
        out.pending_ = PendingFile::create(path, out.name_);
        out.kind_ = Kind::File;
        return out;
    }
    out.file_ = std::fopen(path.c_str(), "ab");
    if (!out.file_) stopOpening(path, out.name_);
    out.kind_ = Kind::Append;
    return out;
}

OutputStream OutputStream::openPrinterPort(int port) {
    std::string target = printerPortTarget(port);
    std::string portName = "lpt" + std::to_string(port);
    if (trimmed(target).empty()) stopWithIoError(kDeviceWriteFault, portName);
    if (target[0] == '|') {
        OutputStream out;
        out.name_ = portName;
        out.file_ = startPrinterCommand(trimmed(target.substr(1)), out.pid_, out.said_);
        // Set before the check, so that discard() also waits for a shell that started although its
        // pipe could not be wrapped in a FILE.
        out.kind_ = Kind::Pipe;
        if (!out.file_) {
            out.discard();
            stopWithIoError(kDeviceWriteFault, portName);
        }
        return out;
    }
    OutputStream out = openFile(portPath(target), true);
    out.name_ = portName;
    return out;
}

OutputStream OutputStream::openNull() {
    OutputStream out;
    out.kind_ = Kind::Null;
    out.name_ = "nul";
    return out;
}

OutputStream OutputStream::openDosName(std::string_view dosName) {
    ResolvedName r = resolveDosName(dosName);
    switch (r.kind) {
        case ResolvedName::Kind::Null: return openNull();
        case ResolvedName::Kind::Printer: return openPrinterPort(r.printerPort);
        case ResolvedName::Kind::File: {
            OutputStream out;
            out.name_ = cp737ToUtf8(dosName);
            out.pending_ = PendingFile::create(r.path, out.name_);
            out.kind_ = Kind::File;
            return out;
        }
    }
    return openNull();
}

namespace {
constexpr std::size_t kFileBuffer = 1 << 16;
}  // namespace

// An empty write returns before the open check, so it does nothing even on a closed stream.
void OutputStream::write(std::string_view bytes) {
    if (kind_ == Kind::Null || bytes.empty()) return;
    if (kind_ == Kind::Closed) stopWithIoError(kFileNotOpen, name_);
    if (kind_ == Kind::File) {
        buffer_.append(bytes);
        // With 65,000 bytes held, 600 more make 65,600, which passes the 65,536 limit and sends
        // the whole buffer on.
        if (buffer_.size() >= kFileBuffer) flush();
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        if (kind_ == Kind::Pipe) stopWithIoError(kDeviceWriteFault, name_ + ": the printer command stopped reading");
        stopWithErrno(name_);
    }
}

void OutputStream::flush() {
    if (kind_ == Kind::File) {
        if (!buffer_.empty()) pending_.write(buffer_);
        buffer_.clear();
        return;
    }
    if (file_ && std::fflush(file_) != 0) {
        if (kind_ == Kind::Pipe) stopWithIoError(kDeviceWriteFault, name_ + ": the printer command stopped reading");
        stopWithErrno(name_);
    }
}

void OutputStream::close() {
    if (kind_ == Kind::Closed) return;
    try {
        // Flushing needs the kind and handle still in place. If it fails, the output is dropped
        // before the error travels on.
        flush();
    } catch (...) {
        discard();
        throw;
    }
    // Marked closed before the last steps, so a failure in them cannot make the destructor close
    // the handle again.
    Kind kind = std::exchange(kind_, Kind::Closed);
    std::FILE* file = std::exchange(file_, nullptr);
    switch (kind) {
        case Kind::File: pending_.commit(); break;
        case Kind::Append:
            if (std::fclose(file) != 0) stopWithErrno(name_);
            break;
        case Kind::Pipe: {
            const int status = endPrinterCommand(file, std::exchange(pid_, -1));
            const std::string said = said_ >= 0 ? lastLineSaid(said_) : std::string();
            if (said_ >= 0) ::close(std::exchange(said_, -1));
            // A command killed by a signal has no exit status and is reported as not ending
            // normally. An exit with 1 on port 2 gives "lpt2: the printer command ended with
            // status 1", then its last line if there was one.
            if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::string how = status != -1 && WIFEXITED(status)
                                      ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                      : "did not end normally";
                stopWithIoError(kDeviceWriteFault,
                                name_ + ": the printer command " + how + (said.empty() ? "" : ": " + said));
            }
            break;
        }
        default: break;
    }
}

// Safe to repeat, since the first call leaves nothing to release. Bytes already handed to an
// append file or a command are not taken back, and a command is still waited for, its status
// ignored.
void OutputStream::discard() {
    Kind kind = std::exchange(kind_, Kind::Closed);
    std::FILE* file = std::exchange(file_, nullptr);
    buffer_.clear();
    if (kind == Kind::File) pending_.discard();
    if (kind == Kind::Pipe) endPrinterCommand(file, std::exchange(pid_, -1));
    if (said_ >= 0) ::close(std::exchange(said_, -1));
    if (file && kind == Kind::Append) std::fclose(file);
}

std::string printerPortTarget(int port) {
    // Ports count from 1 and the array from 0: port 4 reads index 3, and port 5 gives an empty
    // target.
    if (port < 1 || port > 4) return {};
    return config().printerPorts[static_cast<std::size_t>(port - 1)];
}

bool printerPortReady(int port) {
    std::string target = trimmed(printerPortTarget(port));
    if (target.empty()) return false;
    // The command is not tried here; its failure appears only when the stream is used or closed.
    if (target[0] == '|') return true;
    fs::path path = portPath(target);
    // O_NONBLOCK keeps the open from waiting on a device, and O_NOCTTY keeps a terminal line from
    // becoming the controlling terminal. Nothing is truncated, so the test leaves existing
    // contents alone.
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY;
    // A plain file may be created; a device path never is.
    if (path.parent_path() != "/dev") flags |= O_CREAT;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace misthos
