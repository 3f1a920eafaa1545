// The program-wide run options: set from the system date and the command-line
// keywords at start, changed by the parameters and run option dialogs, never
// saved. Header only, so that every subsystem can take it as a parameter.
#pragma once
#include <cstdint>
#include <string>

#include "print/printer.h"
#include "store/staff_category.h"
#include "util/dates.h"

namespace misthos {

// A payroll run prints pay analyses (three a page, on the screen or the
// printer) or the statements with their deposit list and submission.
enum class StatementsMode : std::uint8_t { analyses = 0, statements = 1 };
// Over the employees picked one by one ("Ορισμένων") or all ("Ολων").
enum class StatementScope : std::uint8_t { selected = 0, all = 1 };

struct RunOptions {
    std::uint16_t payrollMonth = 1;
    std::uint16_t payrollYear = 2000;
    std::string payrollYearText = "2000";  // kept equal to payrollYear, four digits
    std::uint16_t todayDay = 1;
    StaffCategory staffCategory = StaffCategory::teachers;
    PaperWidth paperWidth = PaperWidth::narrow;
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
    StatementsMode statementsMode = StatementsMode::statements;
    bool recordInRegistry = false;   // write the computed items into the month's registry slot
    StatementScope statementScope = StatementScope::all;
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
