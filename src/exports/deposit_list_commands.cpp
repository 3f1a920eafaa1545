/*
 * Derives two texts from deposit lists: a copy with a deduction taken from each line, and a
 * summary that merges several lists by person. deductionList works on the raw lines in one pass
 * and asks its callback for each deduction. For the summary, the lists are first added to a
 * SummaryTable, in an order that can affect the charges, and summaryText then formats the result.
 * A person's final charge is settled only at that point, since a later list may still raise the
 * amount.
 */
#include "exports/deposit_list_commands.h"

#include "exports/deposit_list_parser.h"
#include "platform/cp737.h"
#include "store/data_files.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

const char* kLineEnd = "\r\n";
std::string money(double x, int width) { return amountText(x, width, 2); }
std::string padded(std::string_view text, int width) { return align(text, width, 'L'); }

}  // namespace

std::string deductionRefusal(double deduction, double amount) {
    if (deduction < 0) return "Η κράτηση δεν μπορεί να είναι αρνητική"_cp;
    // Both sides are rounded to cents so that tiny floating-point differences cannot refuse a
    // deduction equal to the amount: 10.00 on 10.00 passes, 10.01 does not.
    if (roundCents(deduction) > roundCents(amount))
        return "Η κράτηση ξεπερνά το ποσό της γραμμής ("_cp + amountText(amount, 0, 2) + ")";
    return {};
}

std::string deductionList(const std::vector<std::string>& lines, const DeductionQuestion& askDeduction) {
    std::string out;
    std::size_t i = 0;
    // The first line is copied without being tested as a rule. With no lines at all, the closing
    // rule and zero totals are still written.
    if (i < lines.size()) out += lines[i++] + kLineEnd;
    // The heading, up to and including the first rule.
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        out += line + kLineEnd;
        // If no rule turns up, the whole list is copied as heading and no question is asked.
        if (isListRule(line)) break;
    }
    double totalAmount = 0, totalDeduction = 0;
    std::string closingRule(74, '-');
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (isListRule(line)) {
            // Reading stops here, so the old totals below the rule are dropped and replaced by new
            // ones.
            closingRule = line;
            break;
        }
        double amount = depositLineAmount(line);
        double deduction = askDeduction(padded(line, 24), amount);
        // The net amount fills characters 42 to 51, where firstUnpayableLine looks for an amount,
        // so the new list can itself be paid from. For 100.00 less 10.00 it holds 90.00.
        out += padded(line, 41) + money(amount - deduction, 10) + money(deduction, 10) + kLineEnd;
        totalAmount += amount;
        totalDeduction += deduction;
    }
    out += closingRule + kLineEnd;
    out += padded(" Σ Υ Ν Ο Λ Α "_cp, 41) + money(totalAmount - totalDeduction, 10) + money(totalDeduction, 10) +
           kLineEnd;
    return out;
}

void SummaryTable::addList(const std::vector<std::string>& dataLines, int mark, double summaryCharge) {
    for (const std::string& line : dataLines) {
        std::string key = padded(line, 39);
        double amount = depositLineAmount(line);
        auto [it, added] = people_.try_emplace(key);
        SummaryPerson& person = it->second;
        if (added) {
            person.amount = amount;
            // Only a person's first line is tested against the charge, and an equal amount is
            // charged, unlike in lineCharge.
            person.charge = (mark == 2 && amount >= summaryCharge) ? summaryCharge : 0.0;
        } else {
            person.amount += amount;
            // Added without a test: 0.30 and then 0.01, both marked 2 at 0.30, give an amount of
            // 0.31 and a charge of 0.60, which summaryPersonCharge later turns into 0.
            if (mark == 2) person.charge += summaryCharge;
        }
    }
}

std::vector<std::string> summaryHeader(std::string_view serviceTitle, std::string_view statementTitle) {
    return {padded(serviceTitle, 29) + align(statementTitle, 40, 'R'), "",
            "       ΟΝΟΜΑΤΕΠΩΝΥΜΟ       ΑΡ.ΛΟΓΑΡΙΑΣΜΟΥ     ΠΟΣΟ    ΚΡΑΤΗΣΗ  ΚΑΤΑΘΕΣΗ     "_cp,
            std::string(77, '-')};
}

double summaryPersonCharge(const SummaryPerson& person) {
    return person.amount < person.charge ? 0.0 : person.charge;
}

std::string summaryPersonLine(int n, const std::string& key, const SummaryPerson& person, bool toFile) {
    double charge = summaryPersonCharge(person);
    double deposit = person.amount - charge;
    if (toFile) return key + money(person.amount, 12) + money(charge, 10) + money(deposit, 13);
    return longText(n, 3) + " " + key + money(person.amount, 10) + money(charge, 10) + money(deposit, 10);
}

std::vector<std::string> summaryFooter(const SummaryTotals& totals, bool toFile) {
    // The label widths keep the totals under the person columns: the amount ends at character 51
    // in the file form (39 + 12) and at 53 on screen (3 + 1 + 39 + 10).
    std::string label = toFile ? "    Σ ύ ν ο λ α "_cp : "      Σ ύ ν ο λ α "_cp;
    return {std::string(77, '-'), label + blanks(25) + money(totals.amount, 10) + money(totals.charge, 10) +
                                      money(totals.deposit, toFile ? 13 : 10)};
}

std::string writeDeductionListFile(std::string_view fileBase, std::string_view text) {
    const std::string kra = std::string(fileBase) + ".kra";
    OutputStream file = openTextFileForWriting(kra);
    file.write(text);
    file.close();
    return kra;
}

void SummaryTable::addListFile(std::string_view dosName, int mark, double summaryCharge) {
    addList(parseDepositList(readTextLines(dosName)).dataLines, mark, summaryCharge);
}

SummaryText summaryText(const SummaryTable& table, std::string_view serviceTitle, std::string_view statementTitle,
                        bool toFile) {
    SummaryText text;
    text.header = summaryHeader(serviceTitle, statementTitle);
    SummaryTotals totals;
    int n = 0;
    for (const auto& [key, person] : table.people()) {
        text.people.push_back(summaryPersonLine(++n, key, person, toFile));
        // Uses the same rule as the printed line, so the totals equal the sums of the columns.
        double charge = summaryPersonCharge(person);
        totals.amount += person.amount;
        totals.charge += charge;
        totals.deposit += person.amount - charge;
    }
    text.footer = summaryFooter(totals, toFile);
    return text;
}

}  // namespace misthos
