// The program-wide run options: set from the system date and the command-line
// keywords at start, changed by the parameters and run option dialogs, never
// saved. Header only, so that every subsystem can take it as a parameter.
#pragma once
#include <cstdint>
#include <string>

#include "store/staff_category.h"
#include "util/dates.h"

namespace misthos {

struct RunOptions {
    std::uint16_t payrollMonth = 1;
    std::uint16_t payrollYear = 2000;
    std::string payrollYearText = "2000";  // kept equal to payrollYear, four digits
    std::uint16_t todayDay = 1;
    StaffCategory staffCategory = StaffCategory::teachers;
    std::uint8_t paperWidth = 1;     // 0 wide, 1 narrow
    std::uint8_t printerModel = 4;   // 0..5, 4 "Epson Mode"
    bool lpt2 = false, lpt3 = false, lpt4 = false;
    bool blankLineBeforeHeader = false;   // KENHGRAM
    bool halfOvertimeRate = false;        // MISH
    bool fixedOvertimeRate = false;       // FRONT
    bool tripleSpecialFee = false;        // 3
    bool keepDifferencesPeriod = false;   // NOALLINCYEAR
    bool skipDifferencesAnalysis = false; // XA
    bool advancePayMode = false;          // SAMONIMOI, EIDIKA
    bool altContributionRules = false;    // TSAY
    bool teadyContribution = false;       // TEADY
    bool altExpenditureCodes = false;     // EPOXI
    bool headerCode690 = false;           // OLYMPIA
    bool wholePeriod = true;
    std::string overtimeTitle = "     ";  // CP737, at most 80 characters

    // ---- Options of the run dialogs (set before a run, a list or a printout) ----
    int runKindSelection = 1;        // 1..7, the run chosen in the kinds pull-down
    int statementsMode = 1;          // 0 pay analyses, 1 statements
    bool recordInRegistry = false;   // write the computed items into the month's registry slot
    int statementScope = 1;          // 0 selected employees, 1 all
    bool allowancesWhole = false;    // 0 "Μέρος", 1 "Ολόκληρα"
    bool strikesHappened = false;
    bool quarterlyEarnings = false;
    int periodIndex = 1;             // 1..12 months, 13 Easter, 14 Christmas, 15 leave allowance,
                                     // 16 leave compensation, 19 overtime
    int bonusKind = 2;               // 1 Easter, 2 Christmas, 3 leave allowance
    Date overtimeStart;
    Date overtimeEnd;
    bool listAlphabetical = false;
    int listGrouping = 3;            // 1 by tax office, 2 by service, 3 all
    bool listIncludeDeleted = false;
    bool verticalBars = false;       // registry printouts: columns separated by "│"
};

}  // namespace misthos
