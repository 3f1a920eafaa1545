// The year-end closing: behind its access code, the payroll file of each
// chosen service is rewritten with its live cards in statement order
// (deleted cards dropped), the old file kept as base + ".BAK", and the
// registry file emptied: one all-zero record per remaining card, its year's
// history kept as "MHTR\" + base + ".BAK".
#pragma once
#include <string>
#include <string_view>

#include "session/menu_actions.h"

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

// "MHTR\" + base + ".BAK": the registry file as it was before the closing.
std::string registryBackupFileName(std::string_view base);

// The closing of one service's files (base: the service's file base, in the
// data directory), as one transaction: the old payroll file becomes base +
// ".BAK" and the old registry registryBackupFileName (a matching pair,
// replacing the previous one), the payroll file holds the live cards in
// statement order (equal orders keep their file order) and the registry one
// empty record per card. A stop at any moment leaves the year open or closed,
// never between. File errors end the run.
YearEndCounts closeServiceYear(const std::string& base);

// The report lines after a service is closed (CP737, without line ends).
std::string yearEndReport(std::string_view serviceTitle, std::string_view base, const YearEndCounts& counts);

// closeYear (frame/menu_actions.h): the access code, then service by service
// until Esc.

}  // namespace misthos
