// Command-line arguments of the batch commands: "--name value" options,
// "--flag" switches and the remaining words (the start-up keywords).
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/staff_category.h"

namespace misthos {

struct BatchArgs {
    std::map<std::string, std::string> options;  // "--service" -> "2"
    std::set<std::string> flags;                  // "--admin"
    std::vector<std::string> words;               // keywords, as typed (UTF-8)

    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::optional<std::string> value(const std::string& name) const;
    // The option as an integer; a missing option gives the fallback, a value
    // that is not a number ends with a usage message (exit 2).
    long integer(const std::string& name, long fallback) const;
    long requiredInteger(const std::string& name) const;
    std::string required(const std::string& name) const;
    // --admin: the administrative staff (the data directory "danapl").
    StaffCategory staffCategory() const {
        return has("--admin") ? StaffCategory::administrative : StaffCategory::teachers;
    }
};

// Parses argv[first..]: names in valueOptions take the next argument, names in
// flagOptions stand alone, any other "--" name is a usage error.
BatchArgs parseBatchArgs(int argc, char** argv, int first, const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flagOptions);

// Thrown for a malformed command line; the command prints it and exits with 2.
struct UsageError {
    std::string message;
};

// --year Y of a reading command: a year kept for the service (base, in the
// current data directory); nullopt without the option. A year that is not
// kept is a usage error naming the kept ones.
std::optional<int> keptYearOption(const BatchArgs& args, const std::string& base);

}  // namespace misthos
