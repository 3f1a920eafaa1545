// Record writes kept by a transaction: reads see them laid over the file,
// overlapping writes merge, and the commit puts exactly those bytes on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_commit.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TransactionRecordWrites, ReadsAndTheCommitSeeEveryKeptWriteInOrder) {
    const fs::path folder = fs::temp_directory_path() / ("misthos_kept_writes_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "records.dat";
    std::vector<std::uint8_t> model(4000);
    for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<std::uint8_t>(i % 251);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(model.data()), model.size());

    struct Write {
        std::uint64_t offset;
        std::size_t size;
        std::uint8_t fill;
    };
    // Apart, touching, inside one, over several, over the end of the file,
    // and one larger than a block of the store.
    const Write writes[] = {{100, 10, 1},  {200, 10, 2},  {110, 90, 3},  {105, 10, 4},   {150, 100, 5},
                            {0, 3000, 6},  {2990, 20, 7}, {3990, 30, 8}, {5000, 1, 9},   {120, 5, 10},
                            {0, (1 << 20) + 7, 11},        {(1 << 20) + 3, 8, 12}};
    {
        WriteTransaction transaction(folder);
        for (const Write& w : writes) {
            std::vector<std::uint8_t> bytes(w.size, w.fill);
            pending_records::write(file, w.offset, bytes.data(), bytes.size());
            if (model.size() < w.offset + w.size) model.resize(w.offset + w.size, 0);
            std::fill_n(model.begin() + static_cast<std::ptrdiff_t>(w.offset), w.size, w.fill);

            // Every read sees the writes so far over what the disk holds.
            std::vector<std::uint8_t> seen = fileBytes(file);
            seen.resize(model.size(), 0);
            pending_records::overlay(file, 0, seen.data(), seen.size());
            ASSERT_EQ(seen, model) << "after the write at " << w.offset;
            EXPECT_EQ(pending_records::size(file, 4000), std::max<std::uint64_t>(4000, model.size()));
        }
        transaction.commit();
    }
    EXPECT_EQ(fileBytes(file), model);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace misthos
