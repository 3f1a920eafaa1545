#include "util/long_name_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kMaxNameLength = 255;

// The DOS error of a failed open: a missing file is 2, but a missing
// directory on the way to it is 3 ("Δε βρίσκω το μονοπάτι"), as is every
// failure to create a file for want of its directory.
int openError(int err, const std::filesystem::path& path, bool creating) {
    if (err == ENOENT || err == ENOTDIR) {
        std::error_code ec;
        if (creating || !std::filesystem::is_directory(path.parent_path(), ec)) return kPathNotFound;
    }
    return dosErrorFromErrno(err);
}

}  // namespace

LongNameTextFile::~LongNameTextFile() { discard(); }

void LongNameTextFile::assign(std::string_view dosName) {
    close();
    name_.assign(dosName.substr(0, kMaxNameLength));
}

int LongNameTextFile::open(int flags, bool writing, bool seekEnd) {
    close();
    ResolvedName resolved = resolveDosName(name_);
    std::filesystem::path path;
    if (resolved.kind == ResolvedName::Kind::Null) path = "/dev/null";
    else if (resolved.kind == ResolvedName::Kind::File) path = resolved.path;
    else return 5;  // a printer port is not a file
    if (writing && (flags & O_TRUNC) && resolved.kind == ResolvedName::Kind::File) {
        std::error_code ec;
        if (!std::filesystem::is_directory(path.parent_path(), ec)) return kPathNotFound;
        try {
            pending_ = PendingFile::create(path, cp737ToUtf8(name_));
        } catch (const ProgramStop& stop) {
            if (!stop.ioError) throw;
            return stop.code;
        }
        fd_ = pending_.fd();
        writing_ = true;
        buffer_.clear();
        readPos_ = 0;
        return 0;
    }
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return openError(errno, path, (flags & O_CREAT) != 0);
    // A FIFO or a device where a text file belongs is refused, never waited on.
    struct stat info {};
    if (resolved.kind == ResolvedName::Kind::File && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return 5;
    }
    if (int status = ::fcntl(fd, F_GETFL); status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    if (seekEnd && ::lseek(fd, 0, SEEK_END) < 0) {
        int err = errno;
        ::close(fd);
        return dosErrorFromErrno(err);
    }
    fd_ = fd;
    writing_ = writing;
    buffer_.clear();
    readPos_ = 0;
    return 0;
}

int LongNameTextFile::tryOpenRead() { return open(O_RDONLY, false, false); }
int LongNameTextFile::tryOpenWrite() { return open(O_WRONLY | O_CREAT | O_TRUNC, true, false); }
int LongNameTextFile::tryOpenAppend() { return open(O_WRONLY, true, true); }

namespace {
void stopOnError(int error, const std::string& name) {
    if (error != 0) stopWithIoError(error, cp737ToUtf8(name));
}
}  // namespace

void LongNameTextFile::openRead() { stopOnError(tryOpenRead(), name_); }
void LongNameTextFile::openWrite() { stopOnError(tryOpenWrite(), name_); }
void LongNameTextFile::openAppend() { stopOnError(tryOpenAppend(), name_); }

void LongNameTextFile::writeOut(const char* data, std::size_t size) {
    if (pending_.isOpen()) {
        pending_.write(std::string_view(data, size));  // named in its messages already
        return;
    }
    writeAllBytes(fd_, data, size, -1, cp737ToUtf8(name_));
}

void LongNameTextFile::write(std::string_view bytes) {
    if (!isWriting()) stopWithIoError(kFileNotOpenForOutput, cp737ToUtf8(name_));
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flush();
        if (bytes.size() >= kBufferSize) {
            writeOut(bytes.data(), bytes.size());
            return;
        }
    }
    buffer_.append(bytes);
}

void LongNameTextFile::writeLine(std::string_view text) {
    write(text);
    write("\r\n");
}

void LongNameTextFile::flush() {
    if (!isWriting() || buffer_.empty()) return;
    std::string pending;
    pending.swap(buffer_);
    writeOut(pending.data(), pending.size());
}

bool LongNameTextFile::fillBuffer() {
    if (!isOpen() || writing_) stopWithIoError(kFileNotOpenForInput, cp737ToUtf8(name_));
    buffer_.resize(kBufferSize);
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data(), kBufferSize);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) stopWithErrno(cp737ToUtf8(name_));
        buffer_.resize(std::size_t(n));
        readPos_ = 0;
        return n > 0;
    }
}

int LongNameTextFile::readByte() {
    if (readPos_ >= buffer_.size() && !fillBuffer()) return -1;
    return static_cast<unsigned char>(buffer_[readPos_++]);
}

bool LongNameTextFile::readLine(std::string& line) {
    line.clear();
    int c = readByte();
    if (c < 0) return false;
    while (c >= 0 && c != '\n') {
        line += char(c);
        c = readByte();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void LongNameTextFile::discard() {
    const bool whole = pending_.isOpen();
    pending_.discard();
    if (fd_ >= 0 && !whole) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    readPos_ = 0;
}

void LongNameTextFile::close() {
    if (!isOpen()) return;
    int fd = fd_;
    const bool whole = pending_.isOpen();
    try {
        flush();
    } catch (...) {
        if (whole) pending_.discard(); else ::close(fd);
        fd_ = -1;
        buffer_.clear();
        throw;
    }
    fd_ = -1;
    buffer_.clear();
    readPos_ = 0;
    if (whole) {
        pending_.commit();
        return;
    }
    if (::close(fd) != 0 && writing_) stopWithErrno(cp737ToUtf8(name_));
}

}  // namespace misthos
