/*
 * Builds the fixed-width tax file in memory: three header records, then one record per employee.
 * Fields have no separators and are found by position, so each helper returns exactly the width
 * asked for and the pieces of a record must add up to kTaxRecordLength before the line end.
 * taxFile gets the totals from yearTotalsOf before it forms any text.
 */
#include "exports/tax_file.h"

#include "util/amounts.h"
#include "util/greek_text.h"
#include "platform/windows1253.h"

namespace misthos {

namespace {

constexpr const char* kLineEnd = "\r\n";

// A negative count gives an empty string; cast directly to size_t it would ask for a huge one.
std::string zeros(int n) { return std::string(std::size_t(n > 0 ? n : 0), '0'); }

// A text of the file: Windows-1253, padded or cut to its field.
std::string textField(std::string_view cp737, int width, char mode) {
    // Converted first and aligned afterwards, so that the width is counted in the bytes that are
    // written.
    return align(toWindows1253(cp737), width, mode);
}

// An amount in n digits of cents; the field keeps its width (its last n
// digits), as every number field of the record does.
std::string amountField(double x, int width) {
    std::string digits = amountDigits(x, width, 2);
    // The leading digits go: 12345678.90 is 1234567890 in cents, and a field of 9 keeps 234567890.
    if (int(digits.size()) > width) digits.erase(0, digits.size() - std::size_t(width));
    return digits;
}

std::string yearDigits(int year) { return fixedDigits(std::uint32_t(year), 4); }

}  // namespace

std::string taxFileName(std::string_view name) { return "c:\\" + trimRight(name) + ".fmy"; }

std::string taxFileHeader(Date today, std::string_view serviceTitle, std::optional<int> keptYear) {
    // Without a kept year, a file made on 15/2/2024 names 2023.
    const int taxYear = keptYear.value_or(int(today.year) - 1);
    std::string out;
    out += "0JL10    " + yearDigits(today.year) + fixedDigits(today.month, 2) + fixedDigits(today.day, 2) +
           yearDigits(taxYear) + blanks(149) + kLineEnd;
    // 1 + 4 + 30 + 10 + 16 + 31 + 5 + 73 = 170; a change to one width needs an equal change in a
    // filler.
    out += "1" + yearDigits(taxYear) + textField(serviceTitle, 30, 'L') + zeros(10) + blanks(16) + blanks(31) +
           zeros(5) + blanks(73) + kLineEnd;
    out += "2" + zeros(124) + blanks(45) + kLineEnd;
    return out;
}

std::string taxFileEmployeeRecord(const EmployeeRecord& card, const YearTotals& t) {
    std::string r = "3";
    r += textField(card.taxNumber, 9, 'R') + ' ';
    r += textField(card.surname, 18, 'L') + textField(card.firstName, 9, 'L') + textField(card.fatherName, 3, 'L');
    // The record has 41 characters up to here, and 79 after this line.
    r += blanks(36) + "10";
    r += amountField(t.gross(), 10) + zeros(15);
    r += amountField(t.contributions, 9) + amountField(t.taxable, 10) + amountField(t.tax(), 9) +
         amountField(t.taxBeforeReduction, 9);
    r += blanks(6) + fixedDigits(std::uint32_t(t.serviceDays), 3) + zeros(16) + blanks(4);
    return r + kLineEnd;
}

std::string taxFile(const std::vector<ExportEmployee>& employees, Date today, int payrollYear,
                    std::string_view serviceTitle, const NegativeAmountNotice& onNegative, std::optional<int> keptYear) {
    // payrollYear goes to the totals unchanged, while the header takes its year from keptYear or
    // today. The caller has to make them agree, as 15/2/2024 with payrollYear 2023 does.
    const std::vector<YearTotals> totals = yearTotalsOf(employees, payrollYear, onNegative);
    std::string out = taxFileHeader(today, serviceTitle, keptYear);
    for (std::size_t i = 0; i < employees.size(); ++i) out += taxFileEmployeeRecord(employees[i].card, totals[i]);
    return out;
}

}  // namespace misthos
