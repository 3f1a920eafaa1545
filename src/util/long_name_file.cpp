/*
 * Reads and writes text files under DOS names through one 64 KB buffer, which holds either
 * gathered output or the block last read, never both. A name is assigned first, then the file is
 * opened, used and closed. A file written whole goes to a pending file that takes its final place
 * in close(); appending and reading work directly on the file. The try forms return a DOS error
 * number, and the others end the run through stopWithIoError.
 */
#include "util/long_name_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kMaxNameLength = 255;

// Runs an open of the file layer, giving its DOS error number (2 file not
// found, 3 path not found, 5 not a regular file, ...) instead of ending the
// run; 0 when it opened.
template <class Open>
int errorOf(Open&& open) {
    try {
        open();
    } catch (const ProgramStop& stop) {
        // A stop for any other reason is not an answer to the open and must travel on.
        if (!stop.ioError) throw;
        return stop.code;
    }
    return 0;
}

}  // namespace

// Discards instead of closing: output still in the buffer is dropped, and a file written whole is
// not put in place unless close() was called.
LongNameTextFile::~LongNameTextFile() { discard(); }

void LongNameTextFile::assign(std::string_view dosName) {
    // Must come before the new name is stored, because finishing the old file can still report
    // errors under the old name.
    close();
    name_.assign(dosName.substr(0, kMaxNameLength));
}

// Returns 0 or a DOS error number. fd_ is set only after everything has succeeded, so a failed
// open leaves the object closed.
int LongNameTextFile::open(int flags, bool writing, bool seekEnd) {
    close();
    ResolvedName resolved = resolveDosName(name_);
    if (resolved.kind == ResolvedName::Kind::Printer) return 5;  // a printer port is not a file
    int fd = -1;
    int error = 0;
    // Tested before the writing branch, so output to the null device never creates a temporary
    // file.
    if (resolved.kind == ResolvedName::Kind::Null) {
        fd = ::open("/dev/null", flags | O_CLOEXEC);
        if (fd < 0) error = dosErrorFromErrno(errno);
    } else if (writing && !seekEnd) {
        // A file written whole: under a temporary name until close() puts it in place.
        error = errorOf([&] { pending_ = PendingFile::create(resolved.path, cp737ToUtf8(name_)); });
        // Only borrowed: the descriptor belongs to pending_, which is why close() and discard() do
        // not call ::close on it.
        fd = pending_.fd();
    } else {
        error = errorOf([&] { fd = openRegularFile(resolved.path, flags, cp737ToUtf8(name_)); });
    }
    if (error != 0) return error;
    if (seekEnd && ::lseek(fd, 0, SEEK_END) < 0) {
        // Saved first, since ::close may change errno.
        int err = errno;
        ::close(fd);
        return dosErrorFromErrno(err);
    }
    fd_ = fd;
    writing_ = writing;
    buffer_.clear();
    // Output gathers in one block of its full size, written out whole when full.
    if (writing) buffer_.reserve(kBufferSize);
    // With an empty buffer and position 0, the first readByte() has to fetch a block.
    readPos_ = 0;
    return 0;
}

int LongNameTextFile::tryOpenRead() { return open(O_RDONLY, false, false); }
// These flags matter only for the null device; a regular file is created by PendingFile.
int LongNameTextFile::tryOpenWrite() { return open(O_WRONLY, true, false); }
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
    // With 65000 bytes waiting, another 1000 would pass 65536, so the block goes out first and the
    // 1000 start the next one. A piece of a full block or more skips the buffer, but only after
    // the flush, which keeps the bytes in order.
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
    // The block is spent whether or not the write succeeds; its room stays for the next one.
    try {
        writeOut(buffer_.data(), buffer_.size());
    } catch (...) {
        // Cleared before passing the error on, so that a later close() does not write the same
        // bytes again.
        buffer_.clear();
        throw;
    }
    buffer_.clear();
}

bool LongNameTextFile::fillBuffer() {
    if (!isOpen() || writing_) stopWithIoError(kFileNotOpenForInput, cp737ToUtf8(name_));
    // Sized in full to give read() room, then cut to the bytes received. At the end of the file
    // that is 0, and the buffer stays empty.
    buffer_.resize(kBufferSize);
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data(), kBufferSize);
        // A signal interrupted the call before any data came, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) stopWithErrno(cp737ToUtf8(name_));
        buffer_.resize(std::size_t(n));
        readPos_ = 0;
        return n > 0;
    }
}

int LongNameTextFile::readByte() {
    if (readPos_ >= buffer_.size() && !fillBuffer()) return -1;
    // The unsigned cast keeps byte 255 apart from the -1 that means end of file.
    return static_cast<unsigned char>(buffer_[readPos_++]);
}

bool LongNameTextFile::readLine(std::string& line) {
    line.clear();
    int c = readByte();
    // False means that no byte was left. An empty line gives true, and so does a last line without
    // a newline.
    if (c < 0) return false;
    while (c >= 0 && c != '\n') {
        line += char(c);
        c = readByte();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void LongNameTextFile::discard() {
    // Asked before pending_ is discarded, because afterwards it can no longer tell who owned the
    // descriptor.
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
        // fd_ is still set here because flush() writes through it. If that fails, the file is
        // given up and the object is closed before the error goes on.
        flush();
    } catch (...) {
        if (whole) pending_.discard(); else ::close(fd);
        fd_ = -1;
        buffer_.clear();
        throw;
    }
    // Reset before the commit or the close below, so that an error thrown there leaves no
    // descriptor for the destructor to close again.
    fd_ = -1;
    buffer_.clear();
    readPos_ = 0;
    if (whole) {
        pending_.commit();
        return;
    }
    // A failing close matters only after writing, when it can mean lost data; after reading it is
    // ignored.
    if (::close(fd) != 0 && writing_) stopWithErrno(cp737ToUtf8(name_));
}

}  // namespace misthos
