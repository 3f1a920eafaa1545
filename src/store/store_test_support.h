// Test helpers of the store: a fresh start directory with the data
// directories, and the settings reset around each test.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/dos_path.h"

namespace misthos::testing {

class StoreDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("misthos-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "anapl" / "MHTR");
        std::filesystem::create_directories(root / "anapl" / "PRINTS");
        std::filesystem::create_directories(root / "danapl" / "MHTR");
        setConfig(Config::defaults());
        setStartDirectory(root);
        ASSERT_TRUE(changeDirectory("anapl"));
    }
    void TearDown() override {
        returnToStartDirectory();
        setConfig(Config::defaults());
        std::filesystem::remove_all(root);
    }
    std::filesystem::path data() const { return root / "anapl"; }
    static void writeBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static void touch(const std::filesystem::path& p) { std::ofstream(p, std::ios::binary); }

    std::filesystem::path root;
};

// Deterministic junk bytes.
inline std::vector<std::uint8_t> junk(std::size_t size, unsigned salt) {
    std::mt19937 gen(salt);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(gen());
    return bytes;
}

}  // namespace misthos::testing
