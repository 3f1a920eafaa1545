// Text files whose names are longer than 8.3 and hold blanks and Greek
// letters: the XML submission files ("..\xml\" + base + " ΙΑΝΟΥΑΡΙΟΣ 2024
// ΙΚΑ.xml"). The name is a DOS name in CP737; it goes through the DOS path
// resolver like every other name (Greek letters become UTF-8 on the disk).
// The bytes written are not altered: no conversion, no line-end handling
// beyond what the caller writes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_commit.h"

namespace misthos {

// Anything the XML writers append bytes to: a long-name file, the
// differences run's work file, or a string (tests, per-employee blocks).
class ByteSink {
public:
    virtual void write(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

// Collects the bytes in memory.
class StringSink final : public ByteSink {
public:
    std::string text;
    void write(std::string_view bytes) override { text.append(bytes); }
};

// A text file opened by a long name. A file opened for writing is written
// whole: close() puts it in place, and one destroyed unclosed (a run that
// stopped) is dropped, so the earlier file stays.
class LongNameTextFile final : public ByteSink {
public:
    LongNameTextFile() = default;
    ~LongNameTextFile();
    LongNameTextFile(const LongNameTextFile&) = delete;
    LongNameTextFile& operator=(const LongNameTextFile&) = delete;

    // Prepares the closed file with its DOS name (CP737, at most 255
    // characters; a longer name is cut). Closes the file first when open.
    void assign(std::string_view dosName);
    const std::string& name() const { return name_; }

    // The opens. Each ends the run with the DOS error number of the failure
    // (2 file not found, 3 path not found: "Δε βρίσκω το μονοπάτι" when the
    // directory is missing, 5 access denied, 101 disk full, ...).
    void openRead();    // an existing file, read-only
    void openWrite();   // create or truncate, write-only
    void openAppend();  // an existing file, write-only, positioned at its end

    // The same opens returning 0 or the DOS error number instead of ending
    // the run (for callers that try another name).
    int tryOpenRead();
    int tryOpenWrite();
    int tryOpenAppend();

    bool isOpen() const { return fd_ >= 0; }
    bool isWriting() const { return fd_ >= 0 && writing_; }

    // Appends bytes (buffered). A failed write ends the run with its error.
    void write(std::string_view bytes) override;
    // The text and CR LF.
    void writeLine(std::string_view text = {});

    // Reading: the next byte, or -1 at the end of the file.
    int readByte();
    // The next line without its CR LF (a lone LF also ends a line); false at
    // the end of the file.
    bool readLine(std::string& line);

    // Writes out the buffered bytes.
    void flush();
    // Flushes and closes; closing a closed file does nothing.
    void close();
    // Closes without putting a file opened for writing in place: the earlier
    // file of that name stays.
    void discard();

private:
    int open(int flags, bool writing, bool seekEnd);
    void writeOut(const char* data, std::size_t size);
    bool fillBuffer();

    std::string name_;
    int fd_ = -1;
    bool writing_ = false;
    PendingFile pending_;         // openWrite: the new file under its temporary name
    std::string buffer_;          // pending output, or the block being read
    std::size_t readPos_ = 0;
};

// The long-name file variable in the closed state with its name (the
// program's own name for LongNameTextFile::assign).
inline void assignLongName(LongNameTextFile& file, std::string_view dosName) { file.assign(dosName); }

}  // namespace misthos
