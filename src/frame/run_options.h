// The program-wide run options: set from the system date and the command-line
// keywords at start, changed by the parameters and run option dialogs, never
// saved. Header only, so that every subsystem can take it as a parameter.
#pragma once
#include <cstdint>
#include <string>

namespace misthos {

struct RunOptions {
    std::uint16_t payrollMonth = 1;
    std::uint16_t payrollYear = 2000;
    std::string payrollYearText = "2000";  // kept equal to payrollYear, four digits
    std::uint16_t todayDay = 1;
    std::uint8_t staffCategory = 0;  // 0 teachers, 1 administrative staff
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
};

}  // namespace misthos
