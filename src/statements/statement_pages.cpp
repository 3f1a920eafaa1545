// The page mechanics of a statement: the page size, the header and title of
// each page, an employee's lines, the carried-forward and totals blocks, the
// receipts and the certification that close the statement.
#include "statements/statement.h"

#include <cmath>

#include "platform/cp737.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

// ---- Page mechanics ----------------------------------------------------------------

int pageSizeForAll(int employeeCount, int employeesPerPage) {
    // A size of 0 would skip the loop below and be returned as it is; onPage_, at least 1 after an
    // employee, would then never equal it and no page would end.
    if (employeesPerPage < 1) employeesPerPage = 14;
    if (employeeCount <= 1) return employeesPerPage;
    // The largest size that leaves 1 to 11 employees on the last page wins. For 26 employees and
    // 14 per page, 14 leaves 12 and 13 leaves 0, both refused; 12 leaves 2 and is returned. A
    // remainder of 0 means a full last page.
    for (int n = employeesPerPage; n >= 1; --n) {
        int last = employeeCount % n;
        if (last >= 1 && last <= 11) return n;
    }
    // Only possible with fewer than 12 per page: keep the configured size.
    return employeesPerPage;
}

// A run over picked employees has a fixed 11 per page.
void Statement::choosePageSize() {
    perPage_ = allEmployees() ? pageSizeForAll(employeeCount_, setup_.employeesPerPage) : 11;
}

// onPage_ at 0 means that a page must be opened. The previous page is closed only here, once a
// further employee exists, so the last page gets the final totals and not a carried-forward block.
// serialNumber_ must rise after printTitle, which takes 0 as the sign of the first page.
void Statement::printEmployeeOnPage() {
    if (onPage_ == 0) {
        if (serialNumber_ > 0) carryForward();
        ++pageNumber_;
        printTitle();
    }
    ++onPage_;
    ++serialNumber_;
    printEmployeeLines();
}

void Statement::endEmployeeOnPage() {
    if (onPage_ == perPage_) onPage_ = 0;
}

// The order matters: opening a page may print the carried-forward block, which must not yet
// include this employee, and the first title writes the deposit list header that has to precede
// the deposit line.
void Statement::printEmployee() {
    printEmployeeOnPage();
    if (statementsMode()) writeDepositLine(pay_.items[item::kFirstHalf], pay_.items[item::kInsuranceTotal]);
    addToTotals();
    if (writesEmployeeXml()) {
        const PrecomputedEmployees::FormedEmployee* formed = formedCurrent();
        if (formed) xml().write(formed->xml); else formEmployeeXml(xml(), *card_, pay_.items);
    }
    endEmployeeOnPage();
}

// Takes the employee and the sink as arguments and changes no member, so the text does not depend
// on which employee is current.
void Statement::formEmployeeXml(ByteSink& out, const EmployeeRecord& card, const PayItems& items) const {
    XmlContext ctx = xmlContext();
    writeEmployee23(out, ctx, card);
    writeIncome23(out, ctx, incomeTypeText(runKind(), options().quarterlyEarnings), items);
    writeNet23(out, items);
}

void Statement::addToTotals() {
    stopOnNegativeAmount();
    for (int k = 0; k < kPayItemCount; ++k) columnTotals_[k] += pay_.items[k];
    employerShares_ += employerShares23(pay_.items);
}

// The amounts are running sums since the first employee, not those of the page alone. Narrow paper
// leaves the condensed pitch here, so the next page header prints in normal pitch.
void Statement::carryForward() {
    printTotalsBlock("ΣΕ  ΜΕΤΑΦΟΡΑ"_cp);
    if (!wide()) control(PrinterSlot::normalPitch);
    formFeed();
}

void Statement::formFeed() { endPage(out_); }

void Statement::printPageHeader() {
    if (options().blankLineBeforeHeader) line();
    layout::PageHeader header;
    header.wide = wide();
    header.administrative = options().staffCategory == StaffCategory::administrative;
    header.code690 = options().headerCode690;
    header.yearText = options().payrollYearText;
    header.pageNumber = pageNumber_;
    header.serviceTitle = service().title;
    header.liquidatorName = service().liquidatorName;
    header.eapCode = service().eapCode;
    for (const auto& text : layout::pageHeaderLines(header)) line(text);
}

void Statement::printTitle() {
    // The texts every page repeats.
    static const std::string upperTitle = upperText("Μισθοδοτική Κατάσταση"_cp);
    static const std::string boxTop = layout::boxLine("┌"_cp, "┬"_cp, "┐"_cp);
    static const std::string boxBelowHeadings = layout::boxLine("├"_cp, "┼"_cp, "┤"_cp);
    std::string title = upperTitle;
    // The column where the large title ends; the blanks before it are w less its length.
    const int w = wide() ? 68 : 40;
    const int w2 = wide() ? 101 : 42;
    if (wide()) title = letterSpaced(title);
    printPageHeader();
    if (serialNumber_ == 0 && statementsMode()) {
        writeDepositListHeader();
        if (!differencesMode_) writeHeader23(xml(), xmlContext());
    }
    // The indent is written before the large type is switched on, so its blanks keep their normal
    // width.
    out_.write(blanks(w - static_cast<int>(title.size())));
    control(PrinterSlot::largeOn);
    out_.write(title);
    control(PrinterSlot::largeOff);
    line();
    if (options().quarterlyEarnings) {
        // 33 is the length of the spaced text below: 7 blanks on narrow paper, 35 on wide.
        out_.write(blanks(w - 33));
        control(PrinterSlot::largeOn);
        out_.write("Τ Ρ Ι Μ Η Ν Ω Ν   Α Π Ο Δ Ο Χ Ω Ν"_cp);
        control(PrinterSlot::largeOff);
        line();
    }
    out_.write(align(statementTitle_, w2, 'R'));
    if (!wide()) control(PrinterSlot::condensedPitch);
    line();
    line(boxTop);
    for (int r = 0; r < 3; ++r) line(layout::headingLine(r, headings_));
    line(boxBelowHeadings);
}

void Statement::printEmployeeLines() {
    const PrecomputedEmployees::FormedEmployee* formed = formedCurrent();
    if (!formed) formEmployeeLines(employeeLines_, *card_, pay_, serialNumber_);
    const std::array<std::string, 3>& lines = formed ? formed->lines : employeeLines_;
    line(lines[0]);
    line(lines[1]);
    control(PrinterSlot::underlineOn);
    out_.write(lines[2]);
    control(PrinterSlot::underlineOff);
    line();
}

void Statement::formEmployeeLines(std::array<std::string, 3>& lines, const EmployeeRecord& card, const PayResult& pay,
                                  int serialNumber) const {
    auto values = layout::employeeValues(card, serialNumber, pay.daysWorked, pay.insuranceDays, pay.strikeDays);
    // The append calls add to what is there, and employeeLines_ still holds the previous employee.
    for (auto& text : lines) text.clear();
    layout::appendEmployeeLine1(lines[0], values, pay.items);
    layout::appendEmployeeLine2(lines[1], values, pay.items);
    layout::appendEmployeeLine3(lines[2], values, pay.items);
}

void Statement::printTotalsBlock(const std::string& text) {
    for (const auto& l : layout::totalsBlockLines(text, columnTotals_)) line(l);
}

// With no paid employee nothing is written, not even empty totals.
void Statement::finishStatement() {
    if (!anyEmployeePaid_) return;
    printTotalsBlock("Σ Υ Ν Ο Λ Α"_cp);
    if (!wide()) control(PrinterSlot::normalPitch);
    if (statementsMode()) writeDepositListTotals();
    XmlTotals totals = xmlTotalsFromColumns(columnTotals_);
    printFortnightPayments();
    printCertification();
    formFeed();
    printCashBook();
    // The totals end the document in every kind of this box, the differences
    // too (they skip only the header and the employee elements).
    if (statementsMode()) writeTotals23(xml(), xmlContext(), totals, totalsWithFundsMerged(columnTotals_), employerShares_);
}

void Statement::printFortnightPayments() {
    const PayItems& t = columnTotals_;
    double first = roundCents(t[item::kFirstHalf] + t[item::kInsuranceTotal] + t[item::kEmploymentFund]);
    // With advance pay and a second half above one cent, the first receipt covers the first half
    // alone, without insurance and employment fund.
    if (options().advancePayMode && t[item::kSecondHalf] > 0.01) first = t[item::kFirstHalf];
    for (const auto& text : layout::fortnightReceiptLines(statementTitle_, wide(), first, t[item::kSecondHalf])) {
        line(text);
    }
}

void Statement::printCertification() {
    // Half a cent is the threshold because a sum of doubles may miss zero by a tiny residue.
    bool strikes = std::fabs(columnTotals_[item::kStrike]) >= 0.005;
    for (const auto& text : layout::certificationLines(strikes, service().liquidatorName)) line(text);
}

}  // namespace misthos
