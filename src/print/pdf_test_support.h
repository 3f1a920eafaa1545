// Helpers of the PDF tests: poppler's tools run on a written PDF (text with
// its layout, page count and size, the fonts and whether they are embedded).
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/shell_test_support.h"

namespace misthos::testing {

inline std::string commandOutput(const std::string& command) { return runShell(command).out; }

// pdftotext -layout: the text of every page, pages ended by a form feed.
inline std::string pdfLayoutText(const std::filesystem::path& pdf) {
    return commandOutput("pdftotext -layout " + quotedPath(pdf) + " - 2>/dev/null");
}

// The value of a pdfinfo field ("Pages", "Page size"), trimmed.
inline std::string pdfInfo(const std::filesystem::path& pdf, const std::string& field) {
    std::istringstream in(commandOutput("pdfinfo " + quotedPath(pdf) + " 2>/dev/null"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::string value = line.substr(field.size() + 1);
        return value.substr(value.find_first_not_of(' '));
    }
    return {};
}

// The font lines of pdffonts (below its two heading lines).
inline std::string pdfFonts(const std::filesystem::path& pdf) {
    std::string all = commandOutput("pdffonts " + quotedPath(pdf) + " 2>/dev/null");
    std::size_t rule = all.find("\n---");
    if (rule == std::string::npos) return {};
    std::size_t start = all.find('\n', rule + 1);
    return start == std::string::npos ? std::string() : all.substr(start + 1);
}

inline std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace misthos::testing
