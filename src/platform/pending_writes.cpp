/*
 * Keeps written bytes as runs sorted by offset that never overlap. keep merges a write with the
 * runs it overlaps into new room taken from large blocks, and overlay copies the kept bytes over
 * data read from elsewhere. Blocks are not moved or freed singly, so a run's pointer holds while
 * the FileWrites lives.
 */
#include "platform/pending_writes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace misthos {

std::uint8_t* FileWrites::room(std::size_t size) {
    constexpr std::size_t kBlockSize = 1 << 20;
    if (size > blockLeft_) {
        // A larger request gets a block of its own size; what was left of the previous block stays
        // unused.
        const std::size_t block = std::max(size, kBlockSize);
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(block));
        next_ = blocks_.back().get();
        blockLeft_ = block;
    }
    std::uint8_t* at = next_;
    next_ += size;
    blockLeft_ -= size;
    stored_ += size;
    return at;
}

void FileWrites::keep(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    const std::uint64_t end = offset + size;
    auto first = runs_.upper_bound(offset);
    if (first != runs_.begin()) {
        auto before = std::prev(first);
        // Strictly greater: a run that ends just at offset stays separate.
        if (before->first + before->second.size > offset) first = before;
    }
    auto last = first;
    std::uint64_t start = offset, stop = end;
    while (last != runs_.end() && last->first < end) {
        start = std::min(start, last->first);
        stop = std::max<std::uint64_t>(stop, last->first + last->second.size);
        ++last;
    }
    // The merged run takes new room; the bytes of the runs it replaces stay
    // where they are, unused.
    std::uint8_t* merged = room(stop - start);
    for (auto it = first; it != last; ++it) {
        std::memcpy(merged + (it->first - start), it->second.bytes, it->second.size);
    }
    // Copied last so that the new bytes win: "XY" at 12 over "abcd" at 10 gives "abXY" at 10.
    std::memcpy(merged + (offset - start), data, size);
    runs_.erase(first, last);
    runs_.emplace(start, Run{merged, stop - start});
    end_ = std::max(end_, end);
}

void FileWrites::overlay(std::uint64_t offset, std::uint8_t* out, std::size_t size) const {
    const std::uint64_t end = offset + size;
    auto it = runs_.upper_bound(offset);
    // The run before may reach into the range; if it ends earlier, from < to below skips it.
    if (it != runs_.begin()) --it;
    for (; it != runs_.end() && it->first < end; ++it) {
        std::uint64_t runEnd = it->first + it->second.size;
        std::uint64_t from = std::max(offset, it->first), to = std::min(end, runEnd);
        if (from < to) std::memcpy(out + (from - offset), it->second.bytes + (from - it->first), to - from);
    }
}

}  // namespace misthos
