/*
 * Works out which year a service's registry stands for. Evidence comes from the kept years, the
 * months with paid cards and the names of submission files; registryYearOf gathers it and
 * registryYear decides. Names are matched in code page 737, the encoding of the text they are
 * compared with.
 */
#include "store/registry_year.h"

#include <algorithm>
#include <filesystem>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "util/greek_text.h"

namespace misthos {

// With 2002 as the last kept year, runs in 2002 and 2004 give 2004; without a later run the answer
// is 2003. The fallback serves only when neither source yields a year.
int registryYear(const std::vector<int>& keptYears, const std::vector<RecordedRun>& recordedRuns, int fallbackYear) {
    const int lastKept = keptYears.empty() ? 0 : *std::max_element(keptYears.begin(), keptYears.end());
    int latestRun = 0;
    for (const RecordedRun& run : recordedRuns)
        if (run.year > lastKept) latestRun = std::max(latestRun, run.year);
    if (latestRun > 0) return latestRun;
    return lastKept > 0 ? lastKept + 1 : fallbackYear;
}

std::optional<RecordedRun> recordedRunOfName(std::string_view name, std::string_view fileBase,
                                             StaffCategory staffCategory) {
    // The added space ends the base, so "T1" does not match a name starting with "T10 ".
    const std::string base = trimRight(fileBase) + " ";
    if (name.size() <= base.size() || !equalsIgnoringCase(name.substr(0, base.size()), base)) return std::nullopt;
    name.remove_prefix(base.size());
    static const std::string kInsurer = " ΙΚΑ"_cp, kAdministrative = "Διοικ"_cp;
    constexpr int kLastPeriod = 16;  // the leave compensation
    for (int period = 1; period <= kLastPeriod; ++period) {
        const std::string periodText = periodName(period) + " ";
        if (name.substr(0, periodText.size()) != periodText) continue;
        std::string_view rest = name.substr(periodText.size());
        // The length is checked first because substr throws when its start lies past the end. The
        // year fills the first four characters, directly before the insurer's mark.
        if (rest.size() < 4 + kInsurer.size() || rest.substr(4, kInsurer.size()) != kInsurer) continue;
        const std::string_view year = rest.substr(0, 4);
        // Only digits may pass, otherwise stoi could throw on a stray file name.
        if (!std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        // The administrative staff's submissions carry their suffix; both
        // categories write into the one folder.
        const bool administrative = rest.find(kAdministrative) != std::string_view::npos;
        if (administrative != (staffCategory == StaffCategory::administrative)) return std::nullopt;
        return RecordedRun{period, std::stoi(std::string(year))};
    }
    return std::nullopt;
}

std::vector<RecordedRun> recordedRunsOf(std::string_view fileBase, StaffCategory staffCategory) {
    namespace fs = std::filesystem;
    std::vector<RecordedRun> runs;
    const std::string base = trimRight(fileBase);
    for (int year : yearFolders())
        for (int month : monthsWithPaidCards(base, year)) runs.push_back({month, year});
    std::string folder = kXmlDirectory;
    folder.pop_back();  // the folder itself, without its last "\"
    // With an error code, a missing folder simply ends the loop and the runs from paid cards
    // remain.
    std::error_code ec;
    const fs::path directory = resolveDosPath(folder);
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // A run found in both sources is listed twice; registryYear takes a maximum, so duplicates
        // do not matter.
        if (auto run = recordedRunOfName(utf8ToCp737(it->path().filename().string()), fileBase, staffCategory))
            runs.push_back(*run);
    }
    return runs;
}

int registryYearOf(std::string_view fileBase, StaffCategory staffCategory, int fallbackYear) {
    const std::string base = trimRight(fileBase);
    return registryYear(keptYears(base), recordedRunsOf(base, staffCategory), fallbackYear);
}

bool yearStillOpen(int year, Date today) { return year >= today.year; }

}  // namespace misthos
