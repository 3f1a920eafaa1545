// A typed file of fixed-size records, opened for reading and writing and
// closed by RAII. Every failed operation ends the run with its DOS error
// number; a file whose size is not a whole number of records is damaged and
// ends the operation (error 100) before anything is written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace misthos {

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens an existing file (DOS name) for reading and writing; it is opened
    // for writing only when first written outside a transaction. A missing
    // file ends the run with 2 (3 when its directory is missing); a damaged
    // size with 100.
    static RecordFile open(const std::string& dosName, std::size_t recordSize);
    // Opens an existing file for reading only (the dump commands).
    static RecordFile openForReading(const std::string& dosName, std::size_t recordSize);
    // Creates the file empty (truncating an existing one).
    static RecordFile create(const std::string& dosName, std::size_t recordSize);

    bool isOpen() const { return fd_ >= 0; }
    // Closing a closed file does nothing; pending errors are discarded.
    void close();

    std::size_t recordSize() const { return recordSize_; }
    std::size_t recordCount() const { return count_; }
    const std::string& name() const { return name_; }

    // Reads record `position` (from 0); beyond the end ends the run with 100.
    void read(std::size_t position, std::uint8_t* out) const;
    // Writes record `position` (from 0, at most recordCount()).
    void write(std::size_t position, const std::uint8_t* in);
    // Reads or rewrites `size` bytes at `offset` inside record `position`
    // (one period of a registry record, without the other 24).
    void readPart(std::size_t position, std::size_t offset, std::size_t size, std::uint8_t* out) const;
    // Reads that part of every record at once (on several processors): a
    // run over a whole service reads one period of each registry record in
    // turn, and its later readPart calls of that part are served from
    // memory. A write outside a transaction lets it go.
    void preloadPart(std::size_t offset, std::size_t size);
    void writePart(std::size_t position, std::size_t offset, std::size_t size, const std::uint8_t* in);
    // Writes a record after the last one; returns its position.
    std::size_t append(const std::uint8_t* in);
    // Every record of the file in one read.
    std::vector<std::uint8_t> readAll() const;

private:
    // The bytes at `offset`: from the disk, with a transaction's writes laid
    // over them; writes kept by the transaction while one is open.
    void readRange(std::size_t offset, std::size_t size, std::uint8_t* out) const;
    void writeRange(std::size_t offset, std::size_t size, const std::uint8_t* in);
    static RecordFile openWith(const std::string& dosName, std::size_t recordSize, int flags);
    void dropPreloaded();
    int fd_ = -1;
    std::vector<std::uint8_t> preloaded_;  // preloadPart's bytes, record after record
    std::size_t preloadedOffset_ = 0;
    std::size_t preloadedSize_ = 0;        // 0: nothing preloaded
    std::size_t preloadedCount_ = 0;       // the records on disk then
    std::size_t recordSize_ = 0;
    std::size_t count_ = 0;
    std::size_t diskSize_ = 0;  // bytes on disk (a transaction's appends lie beyond)
    bool writable_ = false;     // fd_ open for writing
    std::string name_;  // the DOS name, for messages
    std::filesystem::path path_;
};

// Writes a whole file under a temporary name beside it and renames it into
// place, so that a crash leaves the old or the new file, never half of one.
void replaceFileContents(const std::string& dosName, const std::vector<std::uint8_t>& bytes);

}  // namespace misthos
