// The payroll submission to the payment authority ("psp" XML documents).
// Version 2.3 (unprefixed elements) is written by the regular, bonus,
// leave-compensation and differences runs; version 2.2 (every element in the
// "ns" prefix, with an "orders" section) by the overtime run.
//
// The writers append exact bytes to a ByteSink (the open XML file, the
// differences run's work file, or a StringSink). Lines end with CR LF. Every
// text taken from a record, a setting or the fixed texts (names, identifiers,
// the service code, budget codes) loses its control characters, is converted
// from CP737 to UTF-8 (bytes that are not Greek letters dropped), and has the
// characters XML reserves (& < > and, inside attributes, ") escaped, so that
// the document stays well-formed whatever a record holds. Nothing else is
// changed.
//
// Who calls what. `xml` is the run's XML output: the file opened by DOS name
// xmlSubmissionName(..) + ".xml" in "Καταστάσεις" mode, "nul" in
// "Αναλύσεις" mode (nothing reaches the disk); `ctx` = xmlContext(..) once
// per run. Nothing is written when the file is opened, so a run that prints
// no employee leaves it empty.
//   printTitle, first page (serialNumber 0), "Καταστάσεις", not differencesMode:
//       writeHeader23(xml, ctx)
//   printEmployee, after addToTotals, not differencesMode:
//       writeEmployee23(xml, ctx, card)
//       writeIncome23(xml, ctx, incomeTypeText(runKind, quarterlyEarnings), items)
//       writeNet23(xml, items)
//   addToTotals: shares += employerShares23(items)            (S1, S2, S3)
//   finishStatement, at its very end, after printCashBook:
//       writeTotals23(xml, ctx, xmlTotalsFromColumns(columnTotals),
//                     totalsAfterCashBook, shares)
//     where totalsAfterCashBook are the column totals with item 20 increased
//     by items 21 and 23 (what the cash-book summary copies into PayItems).
//   differences run, per accepted employee (into its work file, appended to
//   the XML file on acceptance; the header once before the first one):
//       writeEmployee23(work, ctx, card)
//       per month piece: writeIncome23(work, ctx,
//           differencesIncomeTypeText(pieceStart, pieceEnd), pieceItems)
//       writeTaxIncome23(work, ctx, text of the last piece, accumulatedItems)
//       writeNet23(work, accumulatedItems)
//   overtime title, first page, "Καταστάσεις":
//       writeHeader22(xml, ctx, overtimeTitle, overtimeStart, overtimeEnd)
//   overtime printEmployee, after the deposit-list line:
//       writeEmployee22(xml, card)
//       writeIncome22(xml, ctx, overtimeTitle, overtimeStart, overtimeEnd, items,
//                     EmployerShares{r.employerFundPensionPart,
//                                    r.employerFundSupplementaryPart,
//                                    r.employerFundHealthPart})   (r: the PayResult)
//       writeNet22(xml, items)
//   overtime end of statement, after the deposit-list totals:
//       writeTotals22(xml, xmlTotalsFromColumns(columnTotals))
// The writers never change the caller's amounts: the employer-share
// adjustments of items 20, 24 and 25 are made on a copy.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/config.h"
#include "platform/devices.h"
#include "store/employee_record.h"
#include "store/run_kind.h"
#include "store/staff_category.h"
#include "store/service_record.h"
#include "util/dates.h"
#include "util/long_name_file.h"

namespace misthos {

// The writers' output over an OutputStream of the platform (a file opened by
// DOS name, or the "nul" sink of the pay-analyses mode).
class XmlStreamSink final : public ByteSink {
public:
    explicit XmlStreamSink(OutputStream& stream) : stream_(stream) {}
    void write(std::string_view bytes) override { stream_.write(bytes); }

private:
    OutputStream& stream_;
};

// The 39 pay-item amounts (PayItems, or the column totals) of an employee.
using XmlItems = std::span<const double, 39>;
// The run's working budget-code table (39 codes of at most 5 characters;
// a shorter table leaves the missing codes empty).
using XmlBudgetCodes = std::span<const std::string>;

// What stays fixed for one run.
struct XmlContext {
    std::uint16_t payrollMonth = 1;
    std::uint16_t payrollYear = 2000;
    int periodIndex = 1;             // 1..12 months, 13 Easter, 14 Christmas, 15 leave allowance, ...
    bool advancePayMode = false;     // period type 1 instead of 11
    StaffCategory staffCategory = StaffCategory::teachers;
    RunKind runKind = RunKind::regular;  // also the differences runs
    const ServiceRecord* service = nullptr;
    XmlBudgetCodes budgetCodes;      // the run's working budget codes (after the staff adaptations)
    // The installation settings ([xml] of misthos.toml: namespace URIs,
    // editor telephone and e-mail, commitment numbers); null: config().
    const Config* settings = nullptr;
};

// The three employer shares of the engineers' fund: 4033500 (pension,
// item 20 x 2/3), 4033800 (supplementary, item 25 / 2), 4034000 (health,
// item 24 x 2/3), each rounded to cents.
struct EmployerShares {
    double pension = 0;        // E1 / S1
    double supplementary = 0;  // E2 / S2
    double health = 0;         // E3 / S3
    EmployerShares& operator+=(const EmployerShares& other);
};
// The shares of one employee as the 2.3 income block writes them;
// addToTotals sums them for writeTotals23.
EmployerShares employerShares23(XmlItems items);

// The five totals of the document, from the statement's column totals T:
// gross = T15 - T14 - T33, deduction = T31 - T14 + T34, employerTax =
// T14 + T33, netAmount1 = T37, netAmount2 = T38.
struct XmlTotals {
    double gross = 0, deduction = 0, employerTax = 0, netAmount1 = 0, netAmount2 = 0;
};
XmlTotals xmlTotalsFromColumns(XmlItems columnTotals);

// ---- Texts ------------------------------------------------------------------

// The income type text written after `<income type=`, quotes included:
// "00" regular and bonus, "04" leave compensation, "02" for a
// quarterly-earnings statement.
std::string incomeTypeText(RunKind runKind, bool quarterlyEarnings);
// The text of one month piece of the differences run:
// "01" startDate= "2024-01-01" endDate= "2024-01-30" month= "1" year= "2024"
std::string differencesIncomeTypeText(Date pieceStart, Date pieceEnd);

// The "rank" element: 548 for grade ΣΤ, otherwise B - grade byte with B by
// scaleStep 0..8 = 681 686 691 696 701 706 710 713 715; 0 for other steps.
int xmlRankCode(const EmployeeRecord& card);

// Income codes ("code" attribute) of the version 2.3 writers: the defaults,
// "166" for the earnings 0..12 of teachers, "149" for item 0 in a bonus run.
std::string xmlIncomeCode23(int item, StaffCategory staffCategory, RunKind runKind);
// The default income codes (version 2.2 uses them unchanged).
std::string xmlDefaultIncomeCode(int item);
// Budget codes of the version 2.3 writers: the run's table, with "0344" for
// items 0..12 and "0354" for 13..14 of teachers.
std::string xmlBudgetCode23(const XmlContext& ctx, int item);

// A text from a record, a setting or a fixed Greek text (CP737) as it
// enters the document: control characters (below 0x20) left out, converted
// to UTF-8, XML's reserved characters escaped (the double quote too when
// `attribute`).
std::string xmlText(std::string_view cp737, bool attribute = false);
// The same appended to `out`, the writers' element being formed.
void appendXmlText(std::string& out, std::string_view cp737, bool attribute = false);
// The escaping step alone, on a text that is already UTF-8.
std::string xmlEscaped(std::string_view text, bool attribute = false);

// The DOS name of the submission file, without ".xml" (openXmlOutput appends
// it): "..\xml\" + trimmed file base + " " + the period part. For overtime
// the period part is "Υπερωρίες " + ddmmyyyy of `today` + " ΙΚΑ";
// otherwise the period name of periodIndex + " " + year + " ΙΚΑ", then
// "  Διοικ" for administrative staff and "  Τρίμ Αποδ" for quarterly
// earnings. CP737.
std::string xmlSubmissionName(std::string_view fileBase, RunKind runKind, int periodIndex,
                              std::uint16_t payrollYear, Date today, StaffCategory staffCategory,
                              bool quarterlyEarnings);
// The differences run's name: "..\xml\" + trimmed file base + " Διαφορές " +
// ddmmyyyy of `today` (a "/" cannot stand in a file name), then "  Διοικ" /
// "  Τρίμ Αποδ" as above. A base with a path separator or ".." ends the run.
std::string xmlDifferencesSubmissionName(std::string_view fileBase, Date today,
                                         StaffCategory staffCategory, bool quarterlyEarnings);

// ---- Version 2.3 --------------------------------------------------------------

// The XML declaration, the header with period and period type, and the
// opening of the organization (the service's eapCode) and its employees.
void writeHeader23(ByteSink& out, const XmlContext& ctx);
// An empty line, then the employee's identification and the payment opening.
void writeEmployee23(ByteSink& out, const XmlContext& ctx, const EmployeeRecord& card);
// One income block: earnings (gr), employer contributions (et, with the
// employer shares E1..E3), deductions (de). `incomeType` is the text of
// incomeTypeText or differencesIncomeTypeText.
void writeIncome23(ByteSink& out, const XmlContext& ctx, std::string_view incomeType, XmlItems items);
// The income block that carries the income tax (item 16) of a differences
// employee, with the type text of the employee's last piece.
void writeTaxIncome23(ByteSink& out, const XmlContext& ctx, std::string_view incomeType, XmlItems items);
// The two half-month payments and the end of the employee.
void writeNet23(ByteSink& out, XmlItems items);
// The end of the document: the totals and the totals per budget code.
// `columnTotals` are the totals as PayItems holds them after the cash-book
// summary (item 20 already increased by items 21 and 23); `shares` the run's
// accumulated employer shares S1..S3.
void writeTotals23(ByteSink& out, const XmlContext& ctx, const XmlTotals& totals,
                   XmlItems columnTotals, const EmployerShares& shares);

// ---- Version 2.2 (overtime) ------------------------------------------------------

// Header with the orders section: the service, the overtime period
// (start, end), the editor settings, the fixed declaration texts.
// `statementTitle` is the overtime title (CP737).
void writeHeader22(ByteSink& out, const XmlContext& ctx, std::string_view statementTitle,
                   Date start, Date end);
// The employee's identification and the payment opening (two lines).
void writeEmployee22(ByteSink& out, const EmployeeRecord& card);
// The overtime income block: hours (item 0), hourly rate (item 1), amount
// (item 11); `shares` are the employer shares the overtime computation
// produced for this employee (not recomputed). Ends without a line end.
void writeIncome22(ByteSink& out, const XmlContext& ctx, std::string_view statementTitle,
                   Date start, Date end, XmlItems items, const EmployerShares& shares);
// The half-month payments and the end of the employee.
void writeNet22(ByteSink& out, XmlItems items);
// The end of the document with the totals.
void writeTotals22(ByteSink& out, const XmlTotals& totals);

}  // namespace misthos
