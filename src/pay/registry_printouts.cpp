/*
 * Turns one employee's registry record, or the amounts of one slot, into printer text: a registry
 * table, a yearly or a period certificate, or a statistics list with sums over employees. The page
 * functions send text, line ends, pitch codes and form feeds to the caller's PrintoutWriter in
 * print order, so moving a call moves something on the paper. Yearly amounts go through
 * addSlotToYearTotals, which refuses negative items before it adds; pure functions then reduce the
 * 39 totals to table cells, whose order must match the width and heading arrays.
 * StatisticsPrintout alone carries sums from one employee to the next.
 */
#include "pay/registry_printouts.h"

#include <string>

#include "platform/cp737.h"
#include "platform/failure.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The signature block stands at the right of the page.
constexpr int kSignatureIndent = 45;
// With the indent this makes 45 + 35 = 80 columns, the width the period certificate also centres
// its period line in.
constexpr int kSignatureWidth = 35;

void stopOnNegativeItems(const PayItems& items) {
    for (double x : items)
        if (isNegativeAmount(x)) stopProgram(kExitNegativeAmount);
}

// Adds items that need not be neighbours, which the range of sumOfItems cannot express, and rounds
// once at the end.
double sumOf(const PayItems& items, std::initializer_list<int> numbers) {
    double sum = 0;
    for (int k : numbers) sum += items[std::size_t(k)];
    return roundCents(sum);
}

// One column wide in both cases, so the table columns stay in place whether or not the bars are
// printed.
std::string separatorOf(const PrintoutOptions& options) { return options.verticalBars ? "│"_cp : " "; }

std::string dashes(int n) { return std::string(std::size_t(n), static_cast<char>(196)); }  // "─"

void lineEnds(PrintoutWriter& out, int count) {
    for (int i = 0; i < count; ++i) out.lineEnd();
}

// 45 blanks and the text centred in 35 columns (the signature block).
std::string signatureLine(std::string_view text) {
    return blanks(kSignatureIndent) + align(text, kSignatureWidth, 'C');
}

// A certificate's signature block under its place and date: the
// liquidator's title, room to sign, the liquidator's name; the page ends.
void writeCertificateSignature(PrintoutWriter& out, const ServiceRecord& service, const std::string& dateline) {
    out.line(signatureLine(dateline));
    out.text(signatureLine("Ο Εκκαθαριστής"_cp));
    // The first line end closes the title line above, so four blank lines remain for the
    // signature.
    lineEnds(out, 5);
    out.line(signatureLine(service.liquidatorName));
    out.formFeed();
}

// 22 blanks and the certificate's title in large print, then the line end.
void writeCertificateTitle(PrintoutWriter& out) {
    out.text(blanks(22));
    out.code(PrintoutCode::largeOn);
    out.text("ΒΕΒΑΙΩΣΗ ΑΠΟΔΟΧΩΝ"_cp);
    out.code(PrintoutCode::largeOff);
    out.lineEnd();
}

// ---- Registry page -----------------------------------------------------------------

// A box edge of the registry table, or an empty line without the bars.
std::string registryEdge(const PrintoutOptions& options, std::string_view left, std::string_view mid,
                         std::string_view right) {
    // The caller still ends the line, so a page without bars keeps the same number of lines. With
    // bars an edge has 1 + 14 + 12 + 77 + 1 = 105 columns, which registryRow matches as long as
    // each cell fills its width.
    if (!options.verticalBars) return {};
    std::string edge = std::string(left) + dashes(kRegistryPeriodWidth);
    for (int width : kRegistryColumnWidths) edge += std::string(mid) + dashes(width);
    return edge + std::string(right);
}

// Each cell preceded by the separator, the row closed by one.
std::string registryRow(const std::string& separator, std::string_view first, const std::array<std::string, 12>& cells) {
    std::string row = separator + std::string(first);
    for (const std::string& cell : cells) row += separator + cell;
    return row + separator;
}

// Serves both a period's line and the totals line. Value, width and heading of a column share one
// index, so a new or moved column must change in registryLineValues, kRegistryColumnWidths and
// registryHeadings together.
std::string registryAmountsRow(const std::string& separator, std::string_view periodText, const PayItems& items) {
    const std::array<double, 12> values = registryLineValues(items);
    std::array<std::string, 12> cells;
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = amountTextOrBlank(values[c], kRegistryColumnWidths[c], 2);
    return registryRow(separator, align(periodText, kRegistryPeriodWidth, 'L'), cells);
}

// Row 0 is the upper heading line and row 1 the lower; other values are not checked. The texts are
// padded by hand to kRegistryColumnWidths and are not aligned again, so a changed width needs
// changed texts. The table is built at the first call and the returned reference stays valid.
const std::array<std::string, 12>& registryHeadings(int row) {
    static const std::array<std::array<std::string, 12>, 2> headings = {{
        {" Σύνολο "_cp, " Φόρος"_cp, " ΜΤΠΥ"_cp, "ΤΣΜΕΔΕ"_cp, "Αχρεωστ"_cp, "Απερ-"_cp, "Δανεια"_cp, "Σύνολο"_cp,
         "  ΙΚΑ  "_cp, "  ΙΚΑ  "_cp, " Σύνολο"_cp, " Στο   "_cp},
        {"Ακαθάρισ"_cp, "Εισοδή"_cp, blanks(5), " ΤΕΑΧ "_cp, "Καταβλ."_cp, "γίες "_cp, blanks(6), "Κρατήσ"_cp,
         "Εργοδότ"_cp, "Ασφαλισ"_cp, "  ΙΚΑ  "_cp, "Δικαιού"_cp},
    }};
    return headings[std::size_t(row)];
}

// ---- Yearly certificate ----------------------------------------------------------------

std::string certificateEdge(std::string_view left, std::string_view mid, std::string_view right) {
    // Takes no options: the edges are drawn even when verticalBars is off, and then just the
    // separators within the rows turn to blanks. The full width is 59 columns of cells plus 10 of
    // borders, 69 in all.
    std::string edge(left);
    for (std::size_t c = 0; c < kYearCertificateWidths.size(); ++c) {
        if (c > 0) edge += mid;
        edge += dashes(kYearCertificateWidths[c]);
    }
    return edge + std::string(right);
}

std::string certificateRow(const std::string& separator, const std::array<std::string, 9>& cells) {
    std::string row;
    for (const std::string& cell : cells) row += separator + cell;
    return row + separator;
}

const std::array<std::string, 9>& certificateHeadings(int row) {
    static const std::array<std::array<std::string, 9>, 2> headings = {{
        {" Σύνολο "_cp, "  IKA  ", "ΜΤΠΥ"_cp, "ΤΣΜΕΔΕ"_cp, "Απεργία"_cp, " Σύνολο"_cp, " Καθαρά "_cp, "Φόρος "_cp,
         "Φόρος "_cp},
        {"Ακαθάρισ"_cp, blanks(7), blanks(4), " ΤΕΑΧ "_cp, "Αχρεωστ"_cp, "Κρατήσε"_cp, blanks(8), "Αναλογ"_cp,
         "Παρακρ"_cp},
    }};
    return headings[std::size_t(row)];
}

// ---- Period certificate ---------------------------------------------------------------

std::string itemCell(const std::array<std::string, kPayItemCount>& names, int k, double amount) {
    // A cell is 20 + 9 = 29 columns wide; the blanks that stand in for a left cell in
    // writePeriodCertificate count on this.
    return align(names[std::size_t(k)], 20, 'L') + amountText(amount, 9, 2);
}

}  // namespace

// ---- Yearly totals -----------------------------------------------------------------

void addSlotToYearTotals(const RegistrySlot& slot, PayItems& totals) {
    // All 39 items are checked before the first is added, so a refused slot leaves the totals as
    // they were.
    stopOnNegativeItems(slot.amounts);
    // Rounding after each addition keeps binary fractions from piling up over the slots: 0.10 +
    // 0.20 is stored again as 0.30 before the next amount comes.
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i] = roundCents(totals[i] + slot.amounts[i]);
}

// Slots are numbered from 1. A record with no slot in use gives 39 zeros.
PayItems sumYear(const RegistryRecord& record) {
    PayItems totals{};
    for (int k = 1; k <= RegistryRecord::kSlotCount; ++k)
        if (record.isSlotInUse(k)) addSlotToYearTotals(record.slot(k), totals);
    return totals;
}

void noticingNegativeAmount(const EmployeeRecord& card, const NegativeAmountNotice& notice,
                            const std::function<void()>& work) {
    try {
        work();
    } catch (const ProgramStop& stop) {
        // The notice is tested first because calling an empty std::function throws. Stops with
        // another exit code, and those marked as I/O errors, pass through without a notice.
        if (notice && stop.code == kExitNegativeAmount && !stop.ioError) notice(card);
        // Rethrows the same stop, so its exit code reaches the outer handler unchanged; swallowing
        // it would let the run go on after a refused amount.
        throw;
    }
}

// ---- Registry page ----------------------------------------------------------------------

std::array<double, 12> registryLineValues(const PayItems& items) {
    using namespace item;
    // Items 19, 22 and 25 have no column of their own and show up just within the deductions
    // total, so the single deduction columns may add up to less than that total.
    return {items[kGross],
            items[kIncomeTax],
            items[kShareFund],
            sumOf(items, {kFundPension, kFundSpecial, kFundLumpSum, kFundHealth, kTeax}),
            items[kUndulyPaid],
            items[kStrike],
            sumOf(items, {kPostalSavingsLoan, kDepositsLoansLoan, kProvidentFund}),
            items[kDeductionsTotal],
            items[kInsuranceEmployer],
            items[kInsuranceEmployee],
            items[kInsuranceTotal],
            items[kPayable]};
}

void writeRegistryPage(PrintoutWriter& out, const PrintoutOptions& options, const ServiceRecord& service,
                       const EmployeeRecord& card, const RegistryRecord& record) {
    const std::string separator = separatorOf(options);
    // CP737 has one byte per character, so size() counts columns. Title and name together fill 63
    // columns and the year follows: a title of 20 leaves 43 for the name.
    const int nameWidth = 63 - static_cast<int>(service.title.size());

    out.lineEnd();
    out.text(service.title + align(employeeFullName(card.surname, card.firstName), nameWidth, 'C') +
             std::to_string(options.registryYear));
    // The 105-column table needs a denser pitch than the 80-column text. Wide paper gets one line
    // end more here and one more after the table.
    if (options.narrowPaper) {
        out.code(PrintoutCode::condensedPitch);
        out.lineEnd();
    } else {
        out.lineEnd();
        out.code(PrintoutCode::elitePitch);
        out.lineEnd();
    }

    const std::string middleEdge = registryEdge(options, "├"_cp, "┼"_cp, "┤"_cp);
    out.line(registryEdge(options, "┌"_cp, "┬"_cp, "┐"_cp));
    for (int row = 0; row < 2; ++row) out.line(registryRow(separator, blanks(kRegistryPeriodWidth), registryHeadings(row)));
    out.line(middleEdge);

    // Each period is checked and added before its line is written, so a
    // negative amount stops the page at that period.
    PayItems totals{};
    for (int k = 1; k <= RegistryRecord::kSlotCount; ++k) {
        if (!record.isSlotInUse(k)) continue;
        addSlotToYearTotals(record.slot(k), totals);
        out.line(registryAmountsRow(separator, periodName(k), record.slot(k).amounts));
        out.line(middleEdge);
    }
    // Period 0 names the totals line. The combined columns are formed again from the summed items,
    // not from the printed cells.
    out.line(registryAmountsRow(separator, periodName(0), totals));
    out.line(registryEdge(options, "└"_cp, "┴"_cp, "┘"_cp));

    // Each pitch is undone by its own counterpart, condensed by normal and elite by pica. This
    // comes before the signature, whose indent is meant for the ordinary pitch.
    if (options.narrowPaper) {
        out.code(PrintoutCode::normalPitch);
    } else {
        out.code(PrintoutCode::picaPitch);
        out.lineEnd();
    }
    lineEnds(out, 2);
    out.text(signatureLine("Ο Εκκαθαριστής"_cp));
    lineEnds(out, 3);
    out.line(signatureLine(service.liquidatorName));
    out.formFeed();
}

// ---- Yearly certificate ------------------------------------------------------------------

double taxBeforeReduction(double taxWithheld) { return taxWithheld * 100 / 98.5; }

std::array<double, 9> yearCertificateValues(const PayItems& t) {
    using namespace item;
    const double insurance = t[kInsuranceTotal];
    const double shareFund = t[kShareFund];
    const double engineersFund = sumOf(t, {kFundPension, kFundSpecial, kFundLumpSum, kFundHealth, kTeax});
    const double strikesAndUndulyPaid = sumOf(t, {kUndulyPaid, kStrike});
    // Income tax, loans and items 19, 22 and 25 stay out of this sum, so it differs from item 31
    // and the next cell is an amount before tax. With gross 1000, insurance 160, share fund 20,
    // engineers' fund 30 and strikes 10, the sum is 220 and that cell 780; a tax withheld of 19.70
    // gives 20.00 before its reduction.
    const double deductions = roundCents(insurance + shareFund + engineersFund + strikesAndUndulyPaid);
    return {t[kGross],
            insurance,
            shareFund,
            engineersFund,
            strikesAndUndulyPaid,
            deductions,
            roundCents(t[kGross] - deductions),
            roundCents(taxBeforeReduction(t[kIncomeTax])),
            t[kIncomeTax]};
}

void writeYearCertificate(PrintoutWriter& out, const PrintoutOptions& options, const ServiceRecord& service,
                          const EmployeeRecord& card, const RegistryRecord& record) {
    const std::string separator = separatorOf(options);
    const std::string taxYear = std::to_string(options.registryYear);

    out.line();
    out.line(service.title);
    writeCertificateTitle(out);
    out.line();
    out.line(blanks(29) + "που καταβλήθηκαν απο 1/1/"_cp + taxYear + " έως 31/12/"_cp + taxYear);
    out.line();

    // The values are pointers into the card, which outlives this array; the fields are printed at
    // their stored length.
    const std::pair<std::string, const std::string*> labels[] = {
        {"Επώνυμο: "_cp, &card.surname},
        {"Ονομα: "_cp, &card.firstName},
        {"Ονομα πατέρα ή συζύγου: "_cp, &card.fatherName},
        {"Α.Φ.Μ. : "_cp, &card.taxNumber},
        {"Δ/νση κατοικίας: "_cp, &card.address},
        {"Τηλέφωνο: "_cp, &card.phone},
        {"Αρμόδια Δ.Ο.Υ.: "_cp, &card.taxOffice},
    };
    for (const auto& [label, value] : labels) {
        out.line(blanks(40) + label + *value);
        out.line();
    }
    // The same words for both staff categories.
    out.line(blanks(40) + "Είδος Υπηρεσίας:"_cp + " εκπαιδευτικός"_cp + " Δημοσίου"_cp);
    out.line();

    if (options.narrowPaper) out.code(PrintoutCode::elitePitch);
    out.line(certificateEdge("┌"_cp, "┬"_cp, "┐"_cp));
    for (int row = 0; row < 2; ++row) out.line(certificateRow(separator, certificateHeadings(row)));
    out.line(certificateEdge("├"_cp, "┼"_cp, "┤"_cp));
    // The sums are formed after the title, the identity lines and the headings have gone out, so a
    // negative amount stops the run with a partly written page.
    const std::array<double, 9> values = yearCertificateValues(sumYear(record));
    std::array<std::string, 9> cells;
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = amountTextOrBlank(values[c], kYearCertificateWidths[c], 2);
    out.line(certificateRow(separator, cells));
    // Sent without its line end: the first of the three below closes the edge and two blank lines
    // follow.
    out.text(certificateEdge("└"_cp, "┴"_cp, "┘"_cp));
    lineEnds(out, 3);
    if (options.narrowPaper) out.code(PrintoutCode::picaPitch);

    lineEnds(out, 4);
    writeCertificateSignature(out, service, service.city + ", 2-2-" + options.payrollYearText);
}

// ---- Period certificate -------------------------------------------------------------------

void writePeriodCertificate(PrintoutWriter& out, const PrintoutOptions& options, const ServiceRecord& service,
                            const EmployeeRecord& card, int slot, const PayItems& items,
                            const std::array<std::string, kPayItemCount>& names) {
    stopOnNegativeItems(items);
    // A left cell takes 5 + 29 = 34 columns and a right one 10 + 29 = 39, so a pair fills 73 of
    // the 80.
    auto left = [&](int k) { return blanks(5) + itemCell(names, k, items[std::size_t(k)]); };
    auto right = [&](int k) { return blanks(10) + itemCell(names, k, items[std::size_t(k)]); };

    lineEnds(out, 9);
    writeCertificateTitle(out);
    out.line();
    // The father's name is cut to five letters; a shorter one is padded to five and an empty one
    // gives blanks.
    out.line(" Βεβαιώνεται ότι ο/η "_cp + employeeFullName(card.surname, card.firstName) + " του "_cp +
             align(std::string_view(card.fatherName).substr(0, 5), 5, 'R') + " είναι"_cp + " εκπαιδευτικός"_cp);
    out.line(" κλάδου "_cp + card.branch + " με βαθμό "_cp + card.gradeText() + " και ΜΚ "_cp +
             std::to_string(card.oldScaleStep) + " και παίρνει τις παρακάτω αποδοχές:"_cp);
    out.line();
    out.line(align(periodName(slot) + " " + options.payrollYearText, 80, 'C'));
    out.line();

    using namespace item;
    // The earnings beside the deductions: items 0..10 beside 16..26, 12..14
    // beside 27..29, the gross beside 30.
    for (int k = kBasicSalary; k <= kTeachersAllowance; ++k) out.line(left(k) + right(k - kBasicSalary + kIncomeTax));
    // Item 11, the partial sum, is left out on the left while the right side runs on without a
    // gap: item 13 stands beside 13 - 12 + 27 = 28.
    for (int k = kIncentive; k <= kEmployerFunds; ++k) out.line(left(k) + right(k - kIncentive + kStrike));
    out.line(left(kGross) + right(kProvidentFund));
    // No left cell: the name of item 35 stands under the other right-hand names.
    out.line(blanks(34) + right(kInsuranceTotal));
    // Insurance is added to the deductions so that the printed figures balance: gross 1500 with
    // deductions 200 and insurance 240 shows 440 here, beside a payable amount of 1060. The sum
    // stands under the name of item 31.
    out.line(left(kPayable) + blanks(10) +
             itemCell(names, kDeductionsTotal, roundCents(items[kDeductionsTotal] + items[kInsuranceTotal])));

    out.line();
    out.line("Η βεβαίωση αυτή χορηγείται ύστερα από αίτησή του/της για να τη "_cp);
    out.line();
    out.line("χρησιμοποιήσει για .........................................."_cp);
    lineEnds(out, 2);
    writeCertificateSignature(out, service, service.city + " ........ " + options.payrollYearText);
}

// ---- Statistics --------------------------------------------------------------------------

std::string statisticsAmountText(double x) { return amountText(x, 10, 2); }

// Keeps a reference to the writer, which must outlive this object.
StatisticsPrintout::StatisticsPrintout(PrintoutWriter& out, const PrintoutOptions& options,
                                       const ServiceRecord& service)
    : out_(out), separator_(separatorOf(options)) {
    out_.line(service.title);
    out_.line();
    out_.line("Στατιστικά αναπληρωτών  "_cp);
}

// Leaves the employee's line open; the next call or finish() ends it, so finish() must follow the
// last employee.
void StatisticsPrintout::addEmployee(const EmployeeRecord& card, const RegistryRecord& record) {
    // The line end of the previous employee's line (or of the header).
    out_.lineEnd();
    PayItems totals{};
    double extraFees = 0;
    for (int k = 1; k <= RegistryRecord::kSlotCount; ++k) {
        if (!record.isSlotInUse(k)) continue;
        addSlotToYearTotals(record.slot(k), totals);
        // Overtime and extraordinary fees are the extra fees.
        if (k == 19 || k == 20) extraFees = roundCents(extraFees + record.slot(k).amounts[item::kGross]);
    }
    // The sums over employees change after all slots have passed the check, so an employee refused
    // for a negative amount adds nothing to them.
    extraFees_ = roundCents(extraFees_ + extraFees);
    totalGross_ = roundCents(totalGross_ + totals[item::kGross]);
    employerContributions_ =
        roundCents(employerContributions_ + totals[item::kEmployerFunds] + totals[item::kEmployerInsurance]);
    out_.text(separator_ + align(employeeFullName(card.surname, card.firstName), 28, 'L') +
              statisticsAmountText(totals[item::kGross]) + separator_ + statisticsAmountText(extraFees));
}

void StatisticsPrintout::finish() {
    // Whole amounts with their cents: "230795.00", never "230.795".
    auto total = [](double x) { return amountText(x, 0, 2); };
    out_.lineEnd();
    out_.line("Σύνολο Ακαθάριστα  "_cp + total(totalGross_));
    out_.line("Εκτακτες Αμοιβές  "_cp + total(extraFees_));
    // The gross total already contains the extra fees: 1150 in all with 150 extra leaves 1000 of
    // other fees.
    out_.line("Λοιπές Αμοιβές  "_cp + total(roundCents(totalGross_ - extraFees_)));
    out_.line("Εργοδοτικές Εισφορές  "_cp + total(employerContributions_));
    out_.formFeed();
}

}  // namespace misthos
