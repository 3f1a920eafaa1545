// Helpers of the print-file browser and bank-file tests: file bytes, the
// golden files of testdata/banks and the snapshots of a scripted session.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "records/records_test_support.h"

namespace misthos::testing {

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
inline std::filesystem::path bankGolden(const std::string& name) {
    return std::filesystem::path(MISTHOS_TESTDATA) / "banks" / name;
}
// Every snapshot taken so far, one after the other.
inline std::string snaps(const ScriptedSession& t) {
    std::string all;
    for (const std::string& shot : t.terminal.snapshots()) all += shot;
    return all;
}
// Row r (1-based) of a snapshot.
inline std::string lineOf(const std::string& shot, int r) {
    std::istringstream in(shot);
    std::string l;
    for (int i = 1; i <= r; ++i) std::getline(in, l);
    return l;
}

}  // namespace misthos::testing
