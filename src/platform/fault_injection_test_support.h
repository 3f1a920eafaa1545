// A test double of the file layer's system calls, after the fault-injection
// environments of the storage engines: every open, write, sync, rename and
// unlink goes through to the disk and is recorded, and a model of the disk
// replays the record to say what a power cut after any call would leave:
// the writes not yet synced dropped (or kept), names not yet synced in
// their folder lost (or kept), the last write torn.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/file_primitives.h"

namespace misthos::testing {

struct FileCall {
    enum class Kind { Open, Write, Sync, Rename, Unlink, Close } kind;
    int fd = -1;
    std::string path;  // relative to the recorded root ("" outside it)
    std::string to;    // Rename
    bool create = false, truncate = false, directory = false;  // Open
    std::uint64_t offset = 0;
    std::string bytes;  // Write
};

class RecordingFileCalls : public FileCalls {
public:
    explicit RecordingFileCalls(std::filesystem::path root) : root_(std::move(root)) { setFileCalls(this); }
    ~RecordingFileCalls() override { setFileCalls(nullptr); }
    RecordingFileCalls(const RecordingFileCalls&) = delete;
    RecordingFileCalls& operator=(const RecordingFileCalls&) = delete;

    const std::vector<FileCall>& calls() const { return calls_; }
    // A layer that forgot to sync these files: their syncs are made but not
    // recorded, so the model never counts them as on the disk.
    void forgetSyncsOf(std::function<bool(const std::string& path)> forgotten) { forgotten_ = std::move(forgotten); }

    int open(const char* path, int flags, mode_t mode) override {
        int fd = FileCalls::open(path, flags, mode);
        if (fd >= 0) {
            const std::string name = relative(path);
            {
                std::lock_guard<std::mutex> hold(mutex_);
                paths_[fd] = name;
            }
            FileCall call{FileCall::Kind::Open, fd, name};
            call.create = (flags & O_CREAT) != 0;
            call.truncate = (flags & O_TRUNC) != 0;
            call.directory = (flags & O_DIRECTORY) != 0;
            record(call);
        }
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        off_t at = ::lseek(fd, 0, SEEK_CUR);
        ssize_t n = FileCalls::write(fd, data, size);
        if (n > 0) recordWrite(fd, static_cast<std::uint64_t>(at), data, static_cast<std::size_t>(n));
        return n;
    }
    ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override {
        ssize_t n = FileCalls::pwrite(fd, data, size, offset);
        if (n > 0) recordWrite(fd, static_cast<std::uint64_t>(offset), data, static_cast<std::size_t>(n));
        return n;
    }
    // Syncs come from several threads at once (the files of a commit are
    // synced together).
    int fsync(int fd) override {
        int result = FileCalls::fsync(fd);
        std::lock_guard<std::mutex> hold(mutex_);
        const std::string path = paths_.count(fd) ? paths_.at(fd) : std::string();
        if (result == 0 && !(forgotten_ && forgotten_(path))) calls_.push_back({FileCall::Kind::Sync, fd, path});
        return result;
    }
    int close(int fd) override {
        std::string path;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            path = paths_.count(fd) ? paths_.at(fd) : std::string();
            paths_.erase(fd);
        }
        record({FileCall::Kind::Close, fd, path});
        return FileCalls::close(fd);
    }
    int rename(const char* from, const char* to) override {
        int result = FileCalls::rename(from, to);
        if (result == 0) {
            FileCall call{FileCall::Kind::Rename, -1, relative(from)};
            call.to = relative(to);
            record(call);
        }
        return result;
    }
    int unlink(const char* path) override {
        int result = FileCalls::unlink(path);
        if (result == 0) record({FileCall::Kind::Unlink, -1, relative(path)});
        return result;
    }

private:
    std::string relative(const char* path) const {
        auto rel = std::filesystem::path(path).lexically_normal().lexically_relative(root_);
        return rel.empty() || *rel.begin() == ".." ? std::string() : rel.generic_string();
    }
    void recordWrite(int fd, std::uint64_t offset, const void* data, std::size_t size) {
        std::string path;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            path = paths_.count(fd) ? paths_.at(fd) : std::string();
        }
        FileCall call{FileCall::Kind::Write, fd, path};
        call.offset = offset;
        call.bytes.assign(static_cast<const char*>(data), size);
        record(call);
    }
    void record(const FileCall& call) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!call.path.empty()) calls_.push_back(call);
    }
    std::filesystem::path root_;
    std::map<int, std::string> paths_;
    std::vector<FileCall> calls_;
    std::function<bool(const std::string&)> forgotten_;
    std::mutex mutex_;
};

// What the disk holds after the calls so far, and after a power cut.
class DiskModel {
public:
    // What survives a power cut: the synced state, or more of what was
    // issued (data written but not synced, names changed but not synced).
    struct Cut {
        bool keepUnsyncedData = false;
        bool keepUnsyncedNames = false;
        bool tearLastWrite = false;  // half of the last call, when a write, reaches the disk
    };

    // `files`: the tree before (relative path -> bytes).
    explicit DiskModel(const std::map<std::string, std::string>& files) {
        for (const auto& [name, bytes] : files) {
            names_[name] = durableNames_[name] = static_cast<int>(inodes_.size());
            inodes_.push_back({bytes, bytes});
        }
    }

    void apply(const FileCall& call) {
        last_ = call;
        switch (call.kind) {
            case FileCall::Kind::Open: {
                if (call.directory) return;
                auto found = names_.find(call.path);
                if (found == names_.end()) {
                    if (!call.create) return;
                    found = names_.emplace(call.path, static_cast<int>(inodes_.size())).first;
                    inodes_.push_back({});
                }
                open_[call.fd] = found->second;
                if (call.truncate) inodes_[static_cast<std::size_t>(found->second)].current.clear();
                return;
            }
            case FileCall::Kind::Write: {
                auto found = open_.find(call.fd);
                if (found != open_.end()) writeInto(inodes_[static_cast<std::size_t>(found->second)].current, call);
                return;
            }
            case FileCall::Kind::Sync: {
                if (!open_.count(call.fd)) {
                    syncFolder(call.path == "." ? std::string() : call.path);
                    return;
                }
                Inode& inode = inodes_[static_cast<std::size_t>(open_[call.fd])];
                inode.durable = inode.current;
                return;
            }
            case FileCall::Kind::Close: open_.erase(call.fd); return;
            case FileCall::Kind::Rename: {
                auto found = names_.find(call.path);
                if (found == names_.end()) return;
                int inode = found->second;
                names_.erase(found);
                names_[call.to] = inode;
                return;
            }
            case FileCall::Kind::Unlink: names_.erase(call.path); return;
        }
    }

    // The files a power cut now leaves.
    std::map<std::string, std::string> afterCut(const Cut& cut) const {
        std::map<std::string, std::string> files;
        for (const auto& [name, inode] : cut.keepUnsyncedNames ? names_ : durableNames_) {
            const Inode& i = inodes_[static_cast<std::size_t>(inode)];
            std::string bytes = cut.keepUnsyncedData ? i.current : i.durable;
            if (cut.tearLastWrite && last_.kind == FileCall::Kind::Write && open_.count(last_.fd) &&
                open_.at(last_.fd) == inode) {
                FileCall half = last_;
                half.bytes.resize(half.bytes.size() / 2);
                writeInto(bytes, half);
            }
            files[name] = std::move(bytes);
        }
        return files;
    }

private:
    struct Inode {
        std::string current, durable;
    };
    static void writeInto(std::string& content, const FileCall& call) {
        if (content.size() < call.offset + call.bytes.size()) content.resize(call.offset + call.bytes.size(), '\0');
        content.replace(call.offset, call.bytes.size(), call.bytes);
    }
    static std::string folderOf(const std::string& name) {
        std::size_t cut = name.rfind('/');
        return cut == std::string::npos ? std::string() : name.substr(0, cut);
    }
    // The folder's names as they are now become its names on the disk.
    void syncFolder(const std::string& folder) {
        for (auto it = durableNames_.begin(); it != durableNames_.end();) {
            it = folderOf(it->first) == folder && !names_.count(it->first) ? durableNames_.erase(it) : std::next(it);
        }
        for (const auto& [name, inode] : names_)
            if (folderOf(name) == folder) durableNames_[name] = inode;
    }
    std::vector<Inode> inodes_;
    std::map<std::string, int> names_, durableNames_;
    std::map<int, int> open_;
    FileCall last_{FileCall::Kind::Close};
};

// Writes `files` into `root` (emptied first), with the folders of `folders`.
inline void materialize(const std::filesystem::path& root, const std::set<std::string>& folders,
                        const std::map<std::string, std::string>& files) {
    std::filesystem::remove_all(root);
    for (const std::string& folder : folders) std::filesystem::create_directories(root / folder);
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
}

// Every folder under `root`, relative.
inline std::set<std::string> foldersOf(const std::filesystem::path& root) {
    std::set<std::string> folders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_directory()) folders.insert(std::filesystem::relative(entry.path(), root).string());
    return folders;
}

}  // namespace misthos::testing
