/*
 * Reads and writes records at byte offsets of one open file, after checking the position against
 * the record count. The record calls end in readRange and writeRange: while a transaction is open,
 * writes go to pending_records, and reads lay those bytes over what the disk holds. Two sizes are
 * therefore kept apart: count_ includes records still pending, diskSize_ only bytes really in the
 * file. A part read ahead by preloadPart holds disk bytes alone and is dropped at a direct write.
 */
#include "store/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <system_error>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "util/slices.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

// pread may return fewer bytes than asked, so the loop goes on from where it stopped. The offset
// travels with each call and the descriptor's own position is never used, so several threads can
// read through one descriptor.
void readFully(int fd, std::uint8_t* out, std::size_t size, off_t offset, const std::string& name) {
    while (size > 0) {
        ssize_t n = ::pread(fd, out, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            stopWithErrno(name);
        }
        // The file ended before the range was filled, for example because it was shortened after
        // its size was taken.
        if (n == 0) stopWithIoError(kReadBeyondEnd, name);
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
}

void writeFully(int fd, const std::uint8_t* in, std::size_t size, off_t offset, const std::string& name) {
    writeAllBytes(fd, in, size, offset, name);
}

}  // namespace

RecordFile::~RecordFile() { close(); }

// The source gives up its descriptor, so its destructor does not close the file now owned here.
// Its preloaded size becomes 0 as well, because its buffer has been moved away and readPart must
// not look into it.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), preloaded_(std::move(other.preloaded_)), preloadedOffset_(other.preloadedOffset_),
      preloadedSize_(std::exchange(other.preloadedSize_, 0)), preloadedCount_(other.preloadedCount_),
      recordSize_(other.recordSize_), count_(other.count_), diskSize_(other.diskSize_),
      writable_(other.writable_), name_(std::move(other.name_)),
      path_(std::move(other.path_)) {
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, or its descriptor would leak; the self check keeps
        // an object from closing the very file it is to keep.
        close();
        fd_ = other.fd_;
        preloaded_ = std::move(other.preloaded_);
        preloadedOffset_ = other.preloadedOffset_;
        preloadedSize_ = std::exchange(other.preloadedSize_, 0);
        preloadedCount_ = other.preloadedCount_;
        recordSize_ = other.recordSize_;
        count_ = other.count_;
        diskSize_ = other.diskSize_;
        writable_ = other.writable_;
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
    prepareToRead(file.path_);
    file.fd_ = openRegularFile(file.path_, flags, file.name_);
    struct stat info {};
    if (::fstat(file.fd_, &info) != 0) stopWithErrno(file.name_);
    auto size = static_cast<std::size_t>(info.st_size);
    file.diskSize_ = size;
    // Checked on the disk size alone, before pending records are added: with 100-byte records a
    // file of 250 bytes is refused. The descriptor already belongs to `file`, so the throw closes
    // it.
    if (size % recordSize != 0) {
        throw ProgramStop(kReadBeyondEnd, true,
                          "damaged file " + file.name_ + ": its size (" + std::to_string(size) +
                              " bytes) is not a whole number of " + std::to_string(recordSize) +
                              "-byte records; nothing was written");
    }
    // Inside a transaction the records it appended count already.
    if (pending_records::active()) size = static_cast<std::size_t>(pending_records::size(file.path_, size));
    file.count_ = size / recordSize;
    return file;
}

RecordFile RecordFile::open(const std::string& dosName, std::size_t recordSize) {
    // Read-only until written outside a transaction (a transaction's writes
    // are applied at its commit): showing a card, choosing a service or a
    // run that only reads works on a folder this user may not write.
    return openWith(dosName, recordSize, O_RDONLY);
}

RecordFile RecordFile::openForReading(const std::string& dosName, std::size_t recordSize) {
    return openWith(dosName, recordSize, O_RDONLY);
}

RecordFile RecordFile::create(const std::string& dosName, std::size_t recordSize) {
    RecordFile file = openWith(dosName, recordSize, O_RDWR | O_CREAT | O_TRUNC);
    // The descriptor was opened for writing, so writeRange need not reopen the file.
    file.writable_ = true;
    return file;
}

void RecordFile::close() {
    dropPreloaded();
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close harmless and lets later reads and writes stop with kFileNotOpen.
    fd_ = -1;
}

void RecordFile::read(std::size_t position, std::uint8_t* out) const {
    if (fd_ < 0) stopWithIoError(kFileNotOpen, name_);
    if (position >= count_) stopWithIoError(kReadBeyondEnd, name_);
    readRange(position * recordSize_, recordSize_, out);
}

void RecordFile::write(std::size_t position, const std::uint8_t* in) {
    if (fd_ < 0) stopWithIoError(kFileNotOpen, name_);
    // A position equal to the count is allowed and appends; a larger one would leave a gap of
    // undefined records.
    if (position > count_) stopWithIoError(kReadBeyondEnd, name_);
    writeRange(position * recordSize_, recordSize_, in);
    // Raised only once the write has succeeded, so a failed append leaves the count as it was.
    if (position == count_) ++count_;
}

void RecordFile::readPart(std::size_t position, std::size_t offset, std::size_t size, std::uint8_t* out) const {
    if (fd_ < 0) stopWithIoError(kFileNotOpen, name_);
    if (position >= count_ || offset + size > recordSize_) stopWithIoError(kReadBeyondEnd, name_);
    // Only exactly the preloaded part is served from memory; another offset or size goes to
    // readRange. Records appended in a transaction lie past preloadedCount_ and go there too.
    if (size == preloadedSize_ && offset == preloadedOffset_ && position < preloadedCount_) {
        std::memcpy(out, preloaded_.data() + position * size, size);
        // The preloaded bytes came from the disk, so the transaction's own writes must still be
        // laid over them. With 100-byte records, offset 20 of record 3 is looked up at byte 320.
        if (pending_records::active()) pending_records::overlay(path_, position * recordSize_ + offset, out, size);
        return;
    }
    readRange(position * recordSize_ + offset, size, out);
}

void RecordFile::preloadPart(std::size_t offset, std::size_t size) {
    if (fd_ < 0) stopWithIoError(kFileNotOpen, name_);
    if (offset + size > recordSize_) stopWithIoError(kReadBeyondEnd, name_);
    dropPreloaded();
    // Taken from the disk size, not count_: a pending record has no bytes in the file, and
    // readFully would stop at its end.
    const std::size_t count = diskSize_ / recordSize_;
    std::vector<std::uint8_t> part(count * size);
    constexpr std::size_t kRecordsPerSlice = 1024;
    // Each slice reads through an open file of its own (the same file, even
    // one read through a journal): the processors do not share one.
    forEachSlice(count, kRecordsPerSlice, [&](std::size_t begin, std::size_t end) {
        struct OwnFile {
            int fd;
            ~OwnFile() {
                if (fd >= 0) ::close(fd);
            }
        } own{::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC)};
        // When the second open fails, the shared descriptor serves as well, only without the
        // separation.
        const int fd = own.fd >= 0 ? own.fd : fd_;
        for (std::size_t p = begin; p < end; ++p) {
            readFully(fd, part.data() + p * size, size, static_cast<off_t>(p * recordSize_ + offset), name_);
        }
    });
    // Stored only after every slice has been read; if a read stops the run, the object is left
    // with nothing preloaded.
    preloaded_ = std::move(part);
    preloadedOffset_ = offset;
    preloadedSize_ = size;
    preloadedCount_ = count;
}

void RecordFile::dropPreloaded() {
    preloaded_ = {};
    preloadedSize_ = 0;
    preloadedCount_ = 0;
}

void RecordFile::writePart(std::size_t position, std::size_t offset, std::size_t size, const std::uint8_t* in) {
    if (fd_ < 0) stopWithIoError(kFileNotOpen, name_);
    // Unlike write, the position must be that of an existing record, so a part can never lengthen
    // the file.
    if (position >= count_ || offset + size > recordSize_) stopWithIoError(kReadBeyondEnd, name_);
    writeRange(position * recordSize_ + offset, size, in);
}

std::size_t RecordFile::append(const std::uint8_t* in) {
    // Remembered first, because write raises count_.
    std::size_t position = count_;
    write(position, in);
    return position;
}

std::vector<std::uint8_t> RecordFile::readAll() const {
    if (fd_ < 0) stopWithIoError(kFileNotOpen, name_);
    std::vector<std::uint8_t> bytes(count_ * recordSize_);
    if (!bytes.empty()) readRange(0, bytes.size(), bytes.data());
    return bytes;
}

void RecordFile::readRange(std::size_t offset, std::size_t size, std::uint8_t* out) const {
    if (!pending_records::active()) {
        readFully(fd_, out, size, static_cast<off_t>(offset), name_);
        return;
    }
    // Records appended in the transaction (or the journal read through) lie
    // beyond the file on disk.
    const std::size_t onDisk = diskSize_;
    // With 200 bytes on disk, a read of 200 from offset 100 takes 100 from the file; the rest is
    // zeroed and then filled by the overlay. An offset at or past the end gives 0, which avoids an
    // unsigned wrap in the subtraction.
    std::size_t readable = offset >= onDisk ? 0 : std::min(size, onDisk - offset);
    if (readable > 0) readFully(fd_, out, readable, static_cast<off_t>(offset), name_);
    std::fill(out + readable, out + size, std::uint8_t{0});
    pending_records::overlay(path_, offset, out, size);
}

void RecordFile::writeRange(std::size_t offset, std::size_t size, const std::uint8_t* in) {
    // The file, diskSize_ and any preloaded part stay untouched here; reads see these bytes
    // through the overlay.
    if (transactionOpen()) {
        pending_records::write(path_, offset, in, size);
        return;
    }
    dropPreloaded();  // the part read ahead may be the one written
    if (!writable_) {
        // The writable descriptor is opened before the old one is closed, so a refused open leaves
        // the object still readable.
        int fd = openRegularFile(path_, O_RDWR, name_);
        ::close(fd_);
        fd_ = fd;
        writable_ = true;
    }
    writeFully(fd_, in, size, static_cast<off_t>(offset), name_);
    // Rewriting an existing record leaves the size alone; an append moves it on, so later reads
    // inside a transaction fetch the new record from disk.
    diskSize_ = std::max(diskSize_, offset + size);
}

// The view only borrows the bytes and carries their length, so zero bytes inside the contents do
// not cut them short.
void replaceFileContents(const std::string& dosName, const std::vector<std::uint8_t>& bytes) {
    replaceWholeFile(resolveDosPath(dosName),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), cp737ToUtf8(dosName));
}

}  // namespace misthos
