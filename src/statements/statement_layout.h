// The fixed layouts of the boxed payroll statement: the 16-column box, the
// page header, the three employee lines, the totals block, the bank deposit
// list lines, the receipts, the certification and the cash-book lines. Each
// function returns CP737 text without its line end; the statement adds the
// line ends and the printer's control strings.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace misthos {

struct EmployeeRecord;
struct ServiceRecord;

namespace layout {

constexpr int kColumnCount = 16;
constexpr int kItemCount = 39;
using Amounts = std::array<double, kItemCount>;

// Widths of the 16 columns without their bars; index 1..16 (0 unused).
constexpr std::array<int, kColumnCount + 1> kColumnWidths = {0, 3, 20, 5, 7, 6, 6, 7, 6, 7, 6, 6, 6, 6, 7, 6, 7};

// The column (4..16) of pay item k: three items share a column, one per line.
constexpr int itemColumn(int item) { return item / 3 + 4; }

// left, then each column's width in "─" separated by mid, then right.
std::string boxLine(std::string_view left, std::string_view mid, std::string_view right);

// The 48 heading cells of the box: the 9 of the identity columns 1..3, then
// the 39 pay-item headings; line r of column c is cell (c - 1) * 3 + r, so
// in columns 4..16 the heading of pay item (c - 4) * 3 + r.
constexpr int kHeadingCount = 48;
// Heading line 0..2 of the box, each cell padded to its column's width.
std::string headingLine(int line, const std::array<std::string, kHeadingCount>& headings);

// ---- Page header ---------------------------------------------------------

struct PageHeader {
    bool wide = false;            // PaperWidth::wide
    bool administrative = false;  // staffCategory 1
    bool code690 = false;         // headerCode690
    std::string yearText;         // payrollYearText
    int pageNumber = 0;
    std::string serviceTitle;
    std::string liquidatorName;
    std::string eapCode;
};
// The four lines of the page header (the optional empty line before them is
// the caller's). `withCode690` false gives the overtime header's code.
std::array<std::string, 4> pageHeaderLines(const PageHeader& header);

// ---- Employee lines --------------------------------------------------------

struct EmployeeValues {
    int serialNumber = 0;
    std::string displayName;  // employeeFullName
    std::string amtNumberText;  // amtNumber in 3
    std::string branch;
    int oldScaleStep = 0;
    std::string registryNumber;
    std::string bankAccount;
    double daysWorked = 0;
    double insuranceDays = 0;
    double strikeDays = 0;
};
// The values printed beside the amounts, from the card.
EmployeeValues employeeValues(const EmployeeRecord& card, int serialNumber, double daysWorked,
                              double insuranceDays, double strikeDays);
// The part of the branch before its first "/", at most 4 characters.
std::string branchPrefix(std::string_view branch);
// The amount cell of item k: blanks of the column width for zero or less.
std::string itemCell(const Amounts& items, int item);
// Line 1..3 of an employee (line 3 without its underline switches).
std::string employeeLine1(const EmployeeValues& v, const Amounts& items);
std::string employeeLine2(const EmployeeValues& v, const Amounts& items);
std::string employeeLine3(const EmployeeValues& v, const Amounts& items);
// The same lines appended to `line`: the statement builds each of them in
// one buffer that keeps its room from employee to employee.
void appendEmployeeLine1(std::string& line, const EmployeeValues& v, const Amounts& items);
void appendEmployeeLine2(std::string& line, const EmployeeValues& v, const Amounts& items);
void appendEmployeeLine3(std::string& line, const EmployeeValues& v, const Amounts& items);

// ---- Totals block ------------------------------------------------------------

// The eight lines of the carried-forward or final totals block (the first is
// the ├┴┤ box line).
std::array<std::string, 8> totalsBlockLines(std::string_view text, const Amounts& totals);

// ---- Bank deposit list ---------------------------------------------------------

// The charge of one deposit: 0.30, or the whole amount when it is smaller.
double depositCharge(double amount);
std::array<std::string, 4> depositListHeader(std::string_view serviceTitle, std::string_view statementTitle);
std::string depositListLine(std::string_view displayName, std::string_view bankAccount, double amount,
                            double insurance, double charge);
void appendDepositListLine(std::string& line, std::string_view displayName, std::string_view bankAccount,
                           double amount, double insurance, double charge);
std::array<std::string, 2> depositListTotals(double totalAmount, double secondTotal);

// ---- Closing pages -------------------------------------------------------------

// The fortnight receipts: A the first receipt's amount, second the total of
// item 38; the lines include the two empty lines after them.
std::vector<std::string> fortnightReceiptLines(std::string_view statementTitle, bool wide, double firstAmount,
                                               double secondTotal);
// The certification and signature lines; strikeLine when the strike total is
// not zero.
std::vector<std::string> certificationLines(bool strikeLine, std::string_view liquidatorName);
// The place of the cash-book dateline from the treasury office: its first word
// without its last character, the then last character made "Α"; a text
// without a blank is printed whole.
std::string treasuryPlace(std::string_view treasuryOffice);
// "ΑΡΙΘ.ΚΩΔ.ΕΞΟΔΟΥ     " + code + "    ΕΥΡΩ   " + amount.
std::string cashBookCodeLine(std::string_view budgetCode, double amount);
// A deduction line: name in 20, code in 6, "    ΕΥΡΩ   ", amount in 12.
std::string cashBookNamedLine(std::string_view name, std::string_view budgetCode, double amount);
// A summary line: the label in 30, "ΕΥΡΩ   ", the amount in 12.
std::string cashBookLabelLine(std::string_view label, double amount);

// ---- Pay analyses ------------------------------------------------------------

// The lines of one printed pay analysis; the underline switches wrap the two
// headings, given by the caller.
std::vector<std::string> payAnalysisLines(std::string_view serviceTitle, std::string_view statementTitle,
                                          const EmployeeRecord& card, const Amounts& items,
                                          const std::array<std::string, kItemCount>& itemNames,
                                          std::string_view underlineOn, std::string_view underlineOff);

}  // namespace layout
}  // namespace misthos
