#include "platform/devices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

constexpr int kPathNotFound = 3;
constexpr int kDeviceWriteFault = 160;

// The errno of a failed open as a DOS number: a missing directory is "path
// not found", a missing file "file not found".
[[noreturn]] void stopOpening(const fs::path& path, const std::string& name) {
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

fs::path portPath(const std::string& target) {
    fs::path p(target);
    return p.is_relative() ? startDirectory() / p : p;
}

}  // namespace

OutputStream::~OutputStream() { close(); }

OutputStream::OutputStream(OutputStream&& other) noexcept
    : kind_(other.kind_), file_(other.file_), name_(std::move(other.name_)) {
    other.kind_ = Kind::Closed;
    other.file_ = nullptr;
}

OutputStream& OutputStream::operator=(OutputStream&& other) noexcept {
    if (this != &other) {
        close();
        kind_ = other.kind_;
        file_ = other.file_;
        name_ = std::move(other.name_);
        other.kind_ = Kind::Closed;
        other.file_ = nullptr;
    }
    return *this;
}

OutputStream OutputStream::openFile(const fs::path& path, bool append) {
    OutputStream out;
    out.name_ = path.string();
    out.file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!out.file_) stopOpening(path, out.name_);
    out.kind_ = Kind::File;
    return out;
}

OutputStream OutputStream::openPrinterPort(int port) {
    std::string target = printerPortTarget(port);
    std::string portName = "lpt" + std::to_string(port);
    if (trimmed(target).empty()) stopWithIoError(kDeviceWriteFault, portName);
    if (target[0] == '|') {
        OutputStream out;
        out.name_ = portName;
        out.file_ = popen(trimmed(target.substr(1)).c_str(), "w");
        if (!out.file_) stopWithIoError(kDeviceWriteFault, portName);
        out.kind_ = Kind::Pipe;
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
            OutputStream out = openFile(r.path);
            out.name_ = cp737ToUtf8(dosName);
            return out;
        }
    }
    return openNull();
}

void OutputStream::write(std::string_view bytes) {
    if (kind_ == Kind::Null || bytes.empty()) return;
    if (kind_ == Kind::Closed) stopWithIoError(103, name_);  // file not open
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        if (kind_ == Kind::Pipe) stopWithIoError(kDeviceWriteFault, name_);
        stopWithErrno(name_);
    }
}

void OutputStream::flush() {
    if (file_ && std::fflush(file_) != 0) stopWithErrno(name_);
}

void OutputStream::close() {
    if (file_) {
        if (kind_ == Kind::Pipe)
            pclose(file_);
        else
            std::fclose(file_);
    }
    file_ = nullptr;
    kind_ = Kind::Closed;
}

std::string printerPortTarget(int port) {
    if (port < 1 || port > 4) return {};
    return config().printerPorts[static_cast<std::size_t>(port - 1)];
}

bool printerPortReady(int port) {
    std::string target = trimmed(printerPortTarget(port));
    if (target.empty()) return false;
    if (target[0] == '|') return true;
    fs::path path = portPath(target);
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY;
    // A plain file may be created; a device path never is.
    if (path.parent_path() != "/dev") flags |= O_CREAT;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace misthos
