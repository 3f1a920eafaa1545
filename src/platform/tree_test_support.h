// What a folder holds, file by file: the tests of a stopped operation compare
// it before and after the stop.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/file_commit.h"

namespace misthos::testing {

// Every regular file under `root` (relative path -> bytes), hidden ones
// (journals, temporary files) included.
inline std::map<std::string, std::string> treeContents(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

}  // namespace misthos::testing
