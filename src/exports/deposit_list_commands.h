// The deduction list (".kra") and the summary of the marked lists (".sum")
// of the print-file browser: the texts, the merging and the ".kra" file,
// without the screen.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace misthos {

// ---- Deduction list --------------------------------------------------------------
// The deduction of one data line: given the line's first 24 characters and
// its amount, returns the deduction typed (0 for an empty entry).
using DeductionQuestion = std::function<double(const std::string& name24, double amount)>;
// Why a deduction typed for a line of `amount` is refused (CP737), or an
// empty text when the line can take it: a deduction is not negative and,
// compared in cents, not above the amount, so the net paid is never below 0.
std::string deductionRefusal(double deduction, double amount);
// The ".kra" list made from the lines of a list: heading copied up to the
// first rule, one line per data line (first 41 characters, net in 10,
// deduction in 10), the closing rule as read and the totals line. CR LF
// ends. The question is asked once per data line, in order, and gives a
// deduction the line can take (deductionRefusal empty).
std::string deductionList(const std::vector<std::string>& lines, const DeductionQuestion& askDeduction);
// Writes the list's text as fileBase + ".kra" in the current directory;
// returns that DOS name.
std::string writeDeductionListFile(std::string_view fileBase, std::string_view text);

// ---- Summary of the marked lists ------------------------------------------------
struct SummaryPerson {
    double amount = 0;
    double charge = 0;
};
// One node per person, keyed by the first 39 characters of the data line
// (name and account), in ascending byte order.
class SummaryTable {
public:
    // Adds the data lines of one list with its deduction mark (1 or 2).
    void addList(const std::vector<std::string>& dataLines, int mark, double summaryCharge);
    // The same for the deposit list of a file (a DOS name), read and parsed.
    void addListFile(std::string_view dosName, int mark, double summaryCharge);
    bool empty() const { return people_.empty(); }
    const std::map<std::string, SummaryPerson>& people() const { return people_; }

private:
    std::map<std::string, SummaryPerson> people_;
};

// The texts of the summary, without line ends. `toFile` chooses the file
// form of the person and footer lines.
std::vector<std::string> summaryHeader(std::string_view serviceTitle, std::string_view statementTitle);
// The person's charge: the node's charge, or 0 when the amount is below it.
double summaryPersonCharge(const SummaryPerson& person);
std::string summaryPersonLine(int n, const std::string& key, const SummaryPerson& person, bool toFile);
struct SummaryTotals {
    double amount = 0, charge = 0, deposit = 0;
};
std::vector<std::string> summaryFooter(const SummaryTotals& totals, bool toFile);
// The summary's lines in print order: the header, a line per person (in
// the table's order, numbered from 1), the footer with the totals.
struct SummaryText {
    std::vector<std::string> header, people, footer;
};
SummaryText summaryText(const SummaryTable& table, std::string_view serviceTitle, std::string_view statementTitle,
                        bool toFile);

}  // namespace misthos
