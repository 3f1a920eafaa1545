// The tab-separated earnings exports for the earnings certificates: one
// period's amounts per employee ("PRINTS\" + name + ".txt") and the year's
// totals per employee ("c:\" + name + ".txt"). Texts stay CP737 as stored;
// lines end with CR LF.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "exports/year_totals.h"
#include "pay/registry_printouts.h"
#include "store/employee_record.h"
#include "store/registry_record.h"

namespace misthos {

// One employee of an export: the card and its registry record (same position).
struct ExportEmployee {
    EmployeeRecord card;
    RegistryRecord registry;
    int period = 0;  // the period export only: the registry slot (1..25)
};

// The file names: the trimmed name typed in the dialog with its place and
// extension.
std::string periodExportFileName(std::string_view name);  // "PRINTS\" + name + ".txt"
std::string yearExportFileName(std::string_view name);    // "c:\" + name + ".txt"

// The heading line of the period export: the identity columns, the names of
// items 0..36 each followed by a TAB, the account and period columns; CR LF.
std::string periodExportHeading(const std::array<std::string, kPayItemCount>& itemNames);
// One employee's line: identity, the amounts of items 0..36 of the period in
// exponent notation (17 characters), account and period number; CR LF.
std::string periodExportLine(const EmployeeRecord& card, const RegistrySlot& slot, int period);
// The whole period export: the heading when asked, then the line of every
// employee whose registry record holds data in that employee's period.
std::string periodExport(const std::vector<ExportEmployee>& employees, bool headings,
                         const std::array<std::string, kPayItemCount>& itemNames);

// The year's totals of every employee, in order (yearTotals of each). A
// negative amount ends the run with exit code 5, `onNegative` (when set)
// told the employee first.
std::vector<YearTotals> yearTotalsOf(const std::vector<ExportEmployee>& employees, int taxYear,
                                     const NegativeAmountNotice& onNegative = {});

// One employee's line of the year export; CR LF.
std::string yearExportLine(const EmployeeRecord& card, const YearTotals& totals);
// The whole year export, one line per employee. Every total is computed
// before anything is returned, so a negative amount (exit code 5, after
// `onNegative`) leaves no half file behind.
std::string yearExport(const std::vector<ExportEmployee>& employees, int taxYear,
                       const NegativeAmountNotice& onNegative = {});

// Writes an export's bytes to its file (created, or replaced when it exists).
void writeExportFile(const std::string& dosName, std::string_view bytes);

}  // namespace misthos
