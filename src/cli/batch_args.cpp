/*
 * Sorts command-line words into options, flags and plain keywords, then hands out typed values on
 * request. parseBatchArgs fills a BatchArgs; the typed readers build on value(), where a missing
 * option is nullopt rather than an error. Malformed input is thrown as UsageError, for the command
 * to catch and print.
 */
#include "cli/batch_args.h"

#include <cstdlib>

#include "store/kept_years.h"

namespace misthos {

std::optional<std::string> BatchArgs::value(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

long BatchArgs::integer(const std::string& name, long fallback) const {
    auto text = value(name);
    if (!text) return fallback;
    char* end = nullptr;
    long n = std::strtol(text->c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end at 'x' and is
    // refused. An empty value leaves end on the terminator, hence the separate test.
    if (text->empty() || *end != '\0') throw UsageError{name + " takes a whole number, not '" + *text + "'"};
    return n;
}

long BatchArgs::requiredInteger(const std::string& name) const {
    if (!value(name)) throw UsageError{name + " is required"};
    return integer(name, 0);
}

std::string BatchArgs::required(const std::string& name) const {
    auto text = value(name);
    if (!text) throw UsageError{name + " is required"};
    return *text;
}

BatchArgs parseBatchArgs(int argc, char** argv, int first, const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flagOptions) {
    BatchArgs args;
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) != 0) {
            args.words.push_back(word);
        } else if (valueOptions.count(word)) {
            if (i + 1 >= argc) throw UsageError{word + " needs a value"};
            // The next argument is taken whatever it looks like: "--service --admin" stores
            // "--admin" as the value. A repeated option keeps its last value.
            args.options[word] = argv[++i];
        } else if (flagOptions.count(word)) {
            args.flags.insert(word);
        } else {
            throw UsageError{"unknown option " + word};
        }
    }
    return args;
}

std::optional<int> keptYearOption(const BatchArgs& args, const std::string& base) {
    if (!args.value("--year")) return std::nullopt;
    const int year = static_cast<int>(args.integer("--year", 0));
    try {
        requireKeptYear(base, year);
    } catch (const YearNotKept& notKept) {
        throw UsageError{"--year " + std::to_string(year) + ": " + notKept.message};
    }
    return year;
}

}  // namespace misthos
