// The year-end closing: behind its access code, the year of each chosen
// service is kept whole under "MHTR\" + year, its payroll file is rewritten
// with its live cards in statement order (deleted cards dropped), the old
// file kept as base + ".BAK", and the registry file emptied: one all-zero
// record per remaining card, its copy as "MHTR\" + base + ".BAK".
#pragma once
#include <string>
#include <string_view>

#include "session/menu_actions.h"
#include "util/dates.h"

namespace misthos {

struct Session;

// What the closing of one service reports.
struct YearEndCounts {
    int live = 0;          // cards kept
    int deleted = 0;       // cards dropped (statementOrder 0)
    int orderChanges = 0;  // left steps of the ordering tree's insertions
};

// True when the six typed characters equal one of the two access codes
// (exactly: letters and case as stored).
bool isYearEndAccessCode(std::string_view typed, std::string_view codeGreek, std::string_view codeLatin);

// The years a closing takes.
inline constexpr int kFirstClosingYear = 1990;
inline constexpr int kLastClosingYear = 2099;

// The year the closing proposes: the year before today's in January to
// March (the closing is made early in the new year), else today's.
int defaultClosingYear(Date today);

// "MHTR\" + base + ".BAK": the registry file as it was before the closing.
std::string registryBackupFileName(std::string_view base);

// The closing of one service's year (base: the service's file base, in the
// data directory), as one transaction: the year's registry and payroll file
// are kept whole under "MHTR\" + year (store/kept_years.h), the old payroll
// file becomes base +
// ".BAK" and the old registry registryBackupFileName (a matching pair,
// replacing the previous one), the payroll file holds the live cards in
// statement order (equal orders keep their file order) and the registry one
// empty record per card. A stop at any moment leaves the year open or closed,
// never between. A year already kept, or a registry without a paid period,
// is refused before anything is written (ClosingRefusal thrown; an unusable
// year folder throws KeptYearUnusable). File errors end the run.
YearEndCounts closeServiceYear(const std::string& base, int year);

// The report lines after a service is closed (CP737, without line ends).
std::string yearEndReport(std::string_view serviceTitle, std::string_view base, const YearEndCounts& counts);

// closeYear (frame/menu_actions.h): the access code (a mark per key, Enter
// ends it, Esc goes back), the year, then service by service until Esc, each
// closed only after its own question.

}  // namespace misthos
