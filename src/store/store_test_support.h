// Test helpers of the store: a fresh start directory with the data
// directories, the settings reset around each test, junk images and other
// values for the fields of a record table.
#pragma once
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/dos_path.h"
#include "store/record_table.h"
#include "util/dates.h"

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

// A value other than `v` that the field can hold: what a test changes one
// member to, through its table entry (`otherValue(field.codec, record.*field.member)`).
inline std::string otherValue(record_table::Text, const std::string& v) { return v == "AB" ? "CD" : "AB"; }
inline std::uint16_t otherValue(record_table::Word, std::uint16_t v) { return static_cast<std::uint16_t>(v + 1); }
template <class T>  // byte, shortint and letter
T otherValue(record_table::Byte, T v) { return static_cast<T>(v + 1); }
inline bool otherValue(record_table::Flag, bool v) { return !v; }
inline Date otherValue(record_table::DateWords, Date v) {
    ++v.day;
    return v;
}
inline double otherValue(record_table::Amount, double v) { return v == 12.5 ? 7.25 : 12.5; }
// Every element changed, each to its own value.
template <std::size_t N>
std::array<double, N> otherValue(record_table::Amount, std::array<double, N> v) {
    for (std::size_t k = 0; k < N; ++k) v[k] = otherValue(record_table::Amount{}, v[k] - static_cast<double>(k)) + k;
    return v;
}

}  // namespace misthos::testing
