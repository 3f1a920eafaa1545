// The record writes an operation keeps in memory until its commit, one
// FileWrites per file: runs of bytes that do not overlap, by offset. A run
// over a whole service keeps thousands of registry periods; they cost no
// allocation each and are never moved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace misthos {

class FileWrites {
public:
    // Keeps `size` bytes at `offset`, over what was kept there before.
    void keep(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    // Lays the kept bytes over `out`, which holds `size` bytes from `offset`.
    void overlay(std::uint64_t offset, std::uint8_t* out, std::size_t size) const;
    std::size_t runCount() const { return runs_.size(); }
    std::size_t storedBytes() const { return stored_; }  // at least the bytes of the runs
    std::uint64_t end() const { return end_; }
    bool empty() const { return runs_.empty(); }
    template <typename Visit>  // visit(offset, bytes, size) in offset order
    void forEachRun(Visit&& visit) const {
        for (const auto& [offset, run] : runs_) visit(offset, run.bytes, run.size);
    }

private:
    struct Run {
        std::uint8_t* bytes;  // in a block of the store
        std::size_t size;
    };
    std::uint8_t* room(std::size_t size);
    std::map<std::uint64_t, Run> runs_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::uint8_t* next_ = nullptr;  // the free bytes at the end of the last block
    std::size_t blockLeft_ = 0;
    std::size_t stored_ = 0;
    std::uint64_t end_ = 0;
};

}  // namespace misthos
