#include "store/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

constexpr int kPathNotFound = 3;
constexpr int kReadBeyondEnd = 100;

[[noreturn]] void stopOpening(const fs::path& path, const std::string& name) {
    int err = errno;
    std::error_code ec;
    if (err == ENOENT && !fs::is_directory(path.parent_path(), ec)) stopWithIoError(kPathNotFound, name);
    stopWithIoError(dosErrorFromErrno(err), name);
}

void readFully(int fd, std::uint8_t* out, std::size_t size, off_t offset, const std::string& name) {
    while (size > 0) {
        ssize_t n = ::pread(fd, out, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            stopWithErrno(name);
        }
        if (n == 0) stopWithIoError(kReadBeyondEnd, name);
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
}

void writeFully(int fd, const std::uint8_t* in, std::size_t size, off_t offset, const std::string& name) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, in, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            stopWithErrno(name);
        }
        in += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
}

}  // namespace

RecordFile::~RecordFile() { close(); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), recordSize_(other.recordSize_), count_(other.count_), name_(std::move(other.name_)),
      path_(std::move(other.path_)) {
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        recordSize_ = other.recordSize_;
        count_ = other.count_;
        name_ = std::move(other.name_);
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

RecordFile RecordFile::openWith(const std::string& dosName, std::size_t recordSize, int flags) {
    RecordFile file;
    file.name_ = cp737ToUtf8(dosName);
    file.path_ = resolveDosPath(dosName);
    file.recordSize_ = recordSize;
    file.fd_ = ::open(file.path_.c_str(), flags | O_CLOEXEC, 0644);
    if (file.fd_ < 0) stopOpening(file.path_, file.name_);
    struct stat info {};
    if (::fstat(file.fd_, &info) != 0) stopWithErrno(file.name_);
    if (!S_ISREG(info.st_mode)) stopWithIoError(5, file.name_);
    auto size = static_cast<std::size_t>(info.st_size);
    if (size % recordSize != 0) {
        throw ProgramStop(kReadBeyondEnd, true,
                          "damaged file " + file.name_ + ": its size (" + std::to_string(size) +
                              " bytes) is not a whole number of " + std::to_string(recordSize) +
                              "-byte records; nothing was written");
    }
    file.count_ = size / recordSize;
    return file;
}

RecordFile RecordFile::open(const std::string& dosName, std::size_t recordSize) {
    return openWith(dosName, recordSize, O_RDWR);
}

RecordFile RecordFile::openForReading(const std::string& dosName, std::size_t recordSize) {
    return openWith(dosName, recordSize, O_RDONLY);
}

RecordFile RecordFile::create(const std::string& dosName, std::size_t recordSize) {
    return openWith(dosName, recordSize, O_RDWR | O_CREAT | O_TRUNC);
}

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void RecordFile::read(std::size_t position, std::uint8_t* out) const {
    if (fd_ < 0) stopWithIoError(103, name_);
    if (position >= count_) stopWithIoError(kReadBeyondEnd, name_);
    readFully(fd_, out, recordSize_, static_cast<off_t>(position * recordSize_), name_);
}

void RecordFile::write(std::size_t position, const std::uint8_t* in) {
    if (fd_ < 0) stopWithIoError(103, name_);
    if (position > count_) stopWithIoError(kReadBeyondEnd, name_);
    writeFully(fd_, in, recordSize_, static_cast<off_t>(position * recordSize_), name_);
    if (position == count_) ++count_;
}

void RecordFile::readPart(std::size_t position, std::size_t offset, std::size_t size, std::uint8_t* out) const {
    if (fd_ < 0) stopWithIoError(103, name_);
    if (position >= count_ || offset + size > recordSize_) stopWithIoError(kReadBeyondEnd, name_);
    readFully(fd_, out, size, static_cast<off_t>(position * recordSize_ + offset), name_);
}

void RecordFile::writePart(std::size_t position, std::size_t offset, std::size_t size, const std::uint8_t* in) {
    if (fd_ < 0) stopWithIoError(103, name_);
    if (position >= count_ || offset + size > recordSize_) stopWithIoError(kReadBeyondEnd, name_);
    writeFully(fd_, in, size, static_cast<off_t>(position * recordSize_ + offset), name_);
}

std::size_t RecordFile::append(const std::uint8_t* in) {
    std::size_t position = count_;
    write(position, in);
    return position;
}

std::vector<std::uint8_t> RecordFile::readAll() const {
    if (fd_ < 0) stopWithIoError(103, name_);
    std::vector<std::uint8_t> bytes(count_ * recordSize_);
    if (!bytes.empty()) readFully(fd_, bytes.data(), bytes.size(), 0, name_);
    return bytes;
}

void RecordFile::sync() {
    if (fd_ >= 0 && ::fsync(fd_) != 0) stopWithErrno(name_);
}

void replaceFileContents(const std::string& dosName, const std::vector<std::uint8_t>& bytes) {
    std::string name = cp737ToUtf8(dosName);
    fs::path target = resolveDosPath(dosName);
    fs::path temporary = target;
    temporary += ".new~";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) stopOpening(temporary, name);
    try {
        writeFully(fd, bytes.data(), bytes.size(), 0, name);
        if (::fsync(fd) != 0) stopWithErrno(name);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        stopWithIoError(dosErrorFromErrno(err), name);
    }
}

}  // namespace misthos
