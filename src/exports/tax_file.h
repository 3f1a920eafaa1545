// The withholding-tax file (".fmy") that the employer submits to the tax
// administration: fixed records of 170 characters, each followed by CR LF,
// texts in Windows-1253.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/earnings_export.h"
#include "exports/year_totals.h"
#include "util/dates.h"

namespace misthos {

inline constexpr int kTaxRecordLength = 170;

// "c:\" + the trimmed name + ".fmy".
std::string taxFileName(std::string_view name);

// The three header records "0", "1" and "2" (CR LF after each). The tax year
// is the year of `today` minus 1, or the kept year the file is made of;
// serviceTitle is CP737.
std::string taxFileHeader(Date today, std::string_view serviceTitle, std::optional<int> keptYear = std::nullopt);
// The record "3" of one employee, CR LF.
std::string taxFileEmployeeRecord(const EmployeeRecord& card, const YearTotals& totals);
// The whole file: header, then one record per employee. D is counted in the
// year before payrollYear, the header's tax year comes from `today`. Every
// total is computed first (a negative amount ends the run, code 5, after
// `onNegative`, before anything is written).
std::string taxFile(const std::vector<ExportEmployee>& employees, Date today, int payrollYear,
                    std::string_view serviceTitle, const NegativeAmountNotice& onNegative = {},
                    std::optional<int> keptYear = std::nullopt);

}  // namespace misthos
