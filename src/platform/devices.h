// Output byte streams: print files, the printer ports lpt1..lpt4 (a device or
// file path, or "| command" from the settings) and the "nul" sink. Bytes go
// out as given (CP737, CR LF written by the caller). Every failure ends the
// run with its DOS error number; closing is harmless when already closed.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace misthos {

class OutputStream {
public:
    enum class Kind { Closed, File, Pipe, Null };

    OutputStream() = default;
    ~OutputStream();
    OutputStream(OutputStream&& other) noexcept;
    OutputStream& operator=(OutputStream&& other) noexcept;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Creates (truncating) a host file; append = true keeps its content.
    static OutputStream openFile(const std::filesystem::path& path, bool append = false);
    // The printer port 1..4 as the settings give it.
    static OutputStream openPrinterPort(int port);
    // Everything written is discarded.
    static OutputStream openNull();
    // A DOS name through the resolver: a file (created), "lptN" or "nul".
    static OutputStream openDosName(std::string_view dosName);

    void write(std::string_view bytes);
    void flush();
    // Closes; a pending error is read and discarded.
    void close();
    bool isOpen() const { return kind_ != Kind::Closed; }
    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }

private:
    Kind kind_ = Kind::Closed;
    std::FILE* file_ = nullptr;
    std::string name_;  // for messages, UTF-8
};

// The configured target of printer port 1..4 (empty when not configured).
std::string printerPortTarget(int port);
// True when the port can take output now: a pipe command always, a path when
// it can be opened for writing without waiting. A configured port that
// cannot be opened is not ready.
bool printerPortReady(int port);

}  // namespace misthos
