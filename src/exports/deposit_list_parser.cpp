/*
 * Turns the text of a deposit list into lines, finds the data block between two rules, and cuts
 * fields out of single data lines. readTextLines loads a file and hands its bytes to
 * splitTextLines; parseDepositList then works on those lines, and the field functions take one
 * data line at a time. Fields are found by byte position, which works because CP737 stores each
 * character in one byte, so lines must not be converted to UTF-8 before they are cut.
 */
#include "exports/deposit_list_parser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/failure.h"
#include "util/greek_text.h"

namespace misthos {

std::vector<std::string> splitTextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // A line end closes a line and does not open another: "a\r\n\r\nb\r\n" gives "a", "" and "b",
    // with no empty fourth line. Empty input gives no lines.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        pos = end + 1;
    }
    return lines;
}

std::vector<std::string> readTextLines(std::string_view dosName) {
    std::FILE* file = openRegularFileForReading(resolveDosPath(dosName), cp737ToUtf8(dosName));
    std::string bytes;
    char buffer[8192];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may overwrite errno.
    int err = errno;
    std::fclose(file);
    if (failed) {
        errno = err;
        stopWithErrno(cp737ToUtf8(dosName));
    }
    return splitTextLines(bytes);
}

bool isListRule(std::string_view line) { return line.find("----") != std::string_view::npos; }

DepositList parseDepositList(const std::vector<std::string>& lines) {
    DepositList list;
    if (!lines.empty()) list.firstLine = lines.front();
    std::size_t i = 0;
    while (i < lines.size() && !isListRule(lines[i])) ++i;
    list.firstDataLineNumber = static_cast<int>(i) + 2;
    // The first ++i skips the opening rule. If no closing rule follows, the rest of the lines
    // count as data.
    for (++i; i < lines.size() && !isListRule(lines[i]); ++i) list.dataLines.push_back(lines[i]);
    return list;
}

namespace {

// first counts from 1 and must not be 0, since first - 1 would wrap around. The result has exactly
// count characters: for a line of 45, field(line, 42, 10) gives 4 characters and 6 blanks.
std::string field(std::string_view line, std::size_t first, std::size_t count) {
    std::string out(line.size() > first - 1 ? line.substr(first - 1, count) : std::string_view());
    out.resize(count, ' ');
    return out;
}

}  // namespace

double depositLineAmount(std::string_view line) {
    std::string digits;
    for (char c : field(line, 42, 10))
        if (c != ' ') digits += c;
    if (digits.empty()) return 0;
    char* end = nullptr;
    double value = std::strtod(digits.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12.5x" would pass as 12.5 without
    // this test.
    if (end != digits.c_str() + digits.size()) return 0;
    return value;
}

std::optional<double> payableLineAmount(std::string_view line) {
    std::string digits;
    for (char c : field(line, 42, 10))
        if (c != ' ') digits += c;
    auto digitOrPoint = [](char c) { return c == '.' || (c >= '0' && c <= '9'); };
    const std::size_t points = std::count(digits.begin(), digits.end(), '.');
    // Checked before strtod, which would also take signs, exponents and "inf". "12." and ".5"
    // pass; "1.234.56" has two points and does not.
    const bool number = !digits.empty() && digits != "." && points <= 1 &&
                        std::all_of(digits.begin(), digits.end(), digitOrPoint);
    if (!number) return std::nullopt;
    return std::strtod(digits.c_str(), nullptr);
}

std::string depositLineAccount(std::string_view line) { return field(line, 25, 15); }

DepositLineName depositLineName(std::string_view line) {
    std::string part(line.substr(0, std::min<std::size_t>(line.size(), 39)));
    std::size_t blank = part.find(' ');
    if (blank == std::string::npos) return {part, {}};
    // Just one blank is dropped, so a second one stays at the start of rest, and a part that
    // begins with a blank has an empty surname.
    return {part.substr(0, blank), part.substr(blank + 1)};
}

std::string depositListTitle(const DepositList& list) {
    std::string_view first = list.firstLine;
    return trimLeft(first.size() > 39 ? first.substr(39, 40) : std::string_view());
}

}  // namespace misthos
