// The two runs that pay differences instead of a month: the retroactive
// differences (" Αναδρομικά ": the operator states, per employee, what the
// employee was entitled to and what was paid over a period) and the annual
// increase (" Αύξηση Έτους ": the pay under the rules of the month before the
// payroll month against the pay at the turn of the year). Each collects the
// employees' accumulated differences, prints an analysis per month piece,
// writes the employees' submission blocks, then prints the boxed statement
// from the collected list (print files "dia" and "die").
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "pay/differences.h"
#include "statements/statement.h"

namespace misthos {

enum class DifferencesKind { retroactive, increase };

// One month piece as the analysis shows it.
struct DifferencesAnalysis {
    const EmployeeRecord* card = nullptr;  // the card as read (old scale step, name)
    const EmployeeRecord* entitled = nullptr;
    const EmployeeRecord* received = nullptr;
    DifferencesPiece piece;
    PieceDifferences differences;
};

// The operator's side of a differences run.
class DifferencesHost {
public:
    virtual ~DifferencesHost() = default;
    // Picking employees, the printer wait, the review screen of the statement.
    virtual StatementHost& statementHost() = 0;
    // The differences screen on the period and the two images of the card
    // (sequence number); false when the operator leaves it with Esc.
    virtual bool editDifferences(int sequenceNumber, const EmployeeRecord& card, Date& periodStart, Date& periodEnd,
                                 EmployeeRecord& entitled, EmployeeRecord& received, bool repeatPass) = 0;
    // " Θα συνεχίσεις με τον ίδιο; (Ν/Ο)     Esc δεν υπολογίζεται".
    enum class Continuation { sameAgain, accept, discard };
    virtual Continuation askToContinue() = 0;
    // The analysis of one piece on the screen ("Αναλύσεις").
    virtual void showAnalysis(const DifferencesAnalysis& analysis, const std::array<std::string, 39>& names,
                              const std::array<std::string, 39>& codes) = 0;
    // The accepted employee's differences on the pay-items screen (screen destination).
    virtual void reviewDifferences(const EmployeeRecord& card, const PayResult& pay, const std::string& title) = 0;
};

// What the run leaves behind; the statement's part is empty when nothing
// was printed (screen destination).
struct DifferencesOutcome {
    StatementOutcome statement;
    std::string xmlFile;   // DOS name, empty in "Αναλύσεις"
    int accepted = 0;      // employees whose differences were accepted
};

// runDifferences: the whole run over the service of `setup` (its host is
// replaced by the differences host's statement host).
DifferencesOutcome runDifferences(DifferencesKind kind, StatementSetup setup, DifferencesHost& host);

// The printed analysis of one piece (lines without line ends; the enlarged
// title carries the printer's codes; the caller ends with a form feed).
std::vector<std::string> differencesAnalysisLines(const DifferencesAnalysis& analysis, const ServiceRecord& service,
                                                  bool administrative, bool blankLineFirst,
                                                  const PrinterControl& printer,
                                                  const std::array<std::string, 39>& names,
                                                  const std::array<std::string, 39>& codes);

// The items the analysis lists: 0..12 and 17..27.
bool analysisShowsItem(int item);

}  // namespace misthos
