// Output byte streams: print files, the printer ports lpt1..lpt4 (a device or
// file path, or "| command" from the settings) and the "nul" sink. Bytes go
// out as given (CP737, CR LF written by the caller). Every failure ends the
// run with its DOS error number; closing is harmless when already closed.
// A file is written whole: close() puts it in place (with the transaction's
// commit when one is open), and a stream destroyed unclosed leaves the
// earlier file as it was.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_commit.h"

namespace misthos {

class OutputStream {
public:
    enum class Kind { Closed, File, Append, Pipe, Null };

    OutputStream() = default;
    ~OutputStream();
    OutputStream(OutputStream&& other) noexcept;
    OutputStream& operator=(OutputStream&& other) noexcept;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // A new host file written whole; append = true writes at the end of the
    // existing file instead (a printer port that is a plain file).
    static OutputStream openFile(const std::filesystem::path& path, bool append = false);
    // The printer port 1..4 as the settings give it.
    static OutputStream openPrinterPort(int port);
    // Everything written is discarded.
    static OutputStream openNull();
    // A DOS name through the resolver: a file (created), "lptN" or "nul".
    static OutputStream openDosName(std::string_view dosName);

    void write(std::string_view bytes);
    void flush();
    // Ends the output: a file is synced and put in place, a printer command
    // must end with status 0; every failure ends the run.
    void close();
    // Drops the output: a file not yet in place is removed.
    void discard();
    bool isOpen() const { return kind_ != Kind::Closed; }
    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }

private:
    Kind kind_ = Kind::Closed;
    std::FILE* file_ = nullptr;  // Append and Pipe
    pid_t pid_ = -1;             // Pipe: the printer command
    int said_ = -1;              // Pipe: what the command wrote (unnamed temporary file)
    PendingFile pending_;        // File
    std::string buffer_;         // File: bytes not yet written
    std::string name_;           // for messages, UTF-8
};

// The configured target of printer port 1..4 (empty when not configured).
std::string printerPortTarget(int port);
// True when the port can take output now: a pipe command always, a path when
// it can be opened for writing without waiting. A configured port that
// cannot be opened is not ready.
bool printerPortReady(int port);

}  // namespace misthos
