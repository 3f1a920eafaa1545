/*
 * Builds two tab-separated exports as complete strings, which writeExportFile puts on disk as a
 * separate step. The period export filters the employees and writes raw slot amounts; the year
 * export first computes totals for the whole list and then formats them. Both start their lines
 * with the same four identity columns. Columns are known by position alone, so a heading and its
 * lines have to change together.
 */
#include "exports/earnings_export.h"

#include "pay/pay_items.h"
#include "platform/cp737.h"
#include "platform/devices.h"
#include "store/data_files.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kExportedItems = item::kPayable + 1;  // items 0..36; the two half-month payments are left out

std::string identityColumns(const EmployeeRecord& card) {
    return card.taxNumber + '\t' + card.surname + '\t' + card.firstName + '\t' + card.fatherName;
}

}  // namespace

std::string periodExportFileName(std::string_view name) { return "PRINTS\\" + trimRight(name) + ".txt"; }
std::string yearExportFileName(std::string_view name) { return "c:\\" + trimRight(name) + ".txt"; }

std::string periodExportHeading(const std::array<std::string, kPayItemCount>& itemNames) {
    std::string line = "ΑΦΜ\tΕπωνυμο\tΟνομα\tΠατρώνυμο\tΜΚ\t"_cp;
    // The columns must match periodExportLine: 5 before the items, 37 items and 2 after them, 44
    // in all. The last item name brings its own TAB, so none is added before the account heading.
    for (int i = 0; i < kExportedItems; ++i) line += itemNames[std::size_t(i)] + '\t';
    line += " Αρ. Λογαριασμού\tΚωδικός Μήνα"_cp;
    return line + kLineEnd;
}

std::string periodExportLine(const EmployeeRecord& card, const RegistrySlot& slot, int period) {
    std::string line = identityColumns(card) + '\t' + std::to_string(card.oldScaleStep) + '\t';
    // 1234.5 becomes " 1.2345000000E+03", with a blank where a negative amount has its minus sign.
    for (int i = 0; i < kExportedItems; ++i) line += exponentText(slot.amounts[std::size_t(i)], 10) + '\t';
    line += card.bankAccount + '\t' + std::to_string(period);
    return line + kLineEnd;
}

std::string periodExport(const std::vector<ExportEmployee>& employees, bool headings,
                         const std::array<std::string, kPayItemCount>& itemNames) {
    std::string out;
    if (headings) out += periodExportHeading(itemNames);
    for (const ExportEmployee& e : employees) {
        // The range test comes first because the period is used as a slot number in the next
        // lines. An employee outside 1..25, or with an unused slot, is left out without a notice.
        if (e.period < 1 || e.period > RegistryRecord::kSlotCount) continue;
        if (!e.registry.isSlotInUse(e.period)) continue;
        out += periodExportLine(e.card, e.registry.slot(e.period), e.period);
    }
    return out;
}

std::string yearExportLine(const EmployeeRecord& card, const YearTotals& t) {
    auto amount = [](double x) { return amountWithComma(x, 0, 2); };
    // The first of the five TABs ends the father's name and the others leave columns 5 to 8 empty,
    // so "10" is column 9 and gross is column 10. The full line has 20 columns.
    std::string line = identityColumns(card) + "\t\t\t\t\t" + "10\t";
    line += amountWithComma(t.gross(), 9, 2) + '\t' + "0\t0\t";
    // Two tax figures follow each other: the tax after the reduction, then the one before it, for
    // example 98.50 and 100.
    line += amount(t.contributions) + '\t' + amount(t.taxable) + '\t' + amount(t.tax()) + '\t' +
            amount(t.taxBeforeReduction) + '\t';
    line += " \t" + std::to_string(t.serviceDays) + "\t0\t0";
    return line + kLineEnd;
}

std::vector<YearTotals> yearTotalsOf(const std::vector<ExportEmployee>& employees, int taxYear,
                                     const NegativeAmountNotice& onNegative) {
    std::vector<YearTotals> totals;
    totals.reserve(employees.size());
    // Each employee adds one entry, in list order, and a negative amount leaves the loop by an
    // exception. A returned vector therefore has the same length as employees, and callers pair
    // the two by index.
    for (const ExportEmployee& e : employees)
        noticingNegativeAmount(e.card, onNegative,
                               [&] { totals.push_back(yearTotals(e.card, e.registry, taxYear)); });
    return totals;
}

std::string yearExport(const std::vector<ExportEmployee>& employees, int taxYear,
                       const NegativeAmountNotice& onNegative) {
    const std::vector<YearTotals> totals = yearTotalsOf(employees, taxYear, onNegative);
    std::string out;
    // totals[i] belongs to employees[i]; skipping or sorting in yearTotalsOf would put one
    // person's amounts on another's line.
    for (std::size_t i = 0; i < employees.size(); ++i) out += yearExportLine(employees[i].card, totals[i]);
    return out;
}

void writeExportFile(const std::string& dosName, std::string_view bytes) {
    OutputStream file = openTextFileForWriting(dosName);
    file.write(bytes);
    file.close();
}

}  // namespace misthos
