#include "exports/year_totals.h"

#include "pay/registry_printouts.h"
#include "util/amounts.h"
#include "util/dates.h"

namespace misthos {

namespace {

Date yearStart(int year) { return Date{1, 1, std::uint16_t(year)}; }
Date yearEnd(int year) { return Date{30, 12, std::uint16_t(year)}; }

}  // namespace

int serviceDaysInYear(const EmployeeRecord& card, int year) {
    Date start = card.serviceStartDate.isSet() ? card.serviceStartDate : yearStart(year);
    Date end = card.serviceEndDate.isSet() ? card.serviceEndDate : yearEnd(year);
    return overlapDays(start, end, yearStart(year), yearEnd(year));
}

YearTotals yearTotals(const EmployeeRecord& card, const RegistryRecord& record, int payrollYear) {
    YearTotals t;
    // The same yearly sum as the registry printouts: the slots in use, each
    // checked for negative amounts (exit code 5) and added to cents.
    t.totals = sumYear(record);
    PayAmounts& T = t.totals;
    // The certificate's fund contributions gather items 20, 21, 23 and 24.
    T[20] = roundCents(T[20] + T[21] + T[23] + T[24]);
    t.contributions = roundCents(T[35] + T[17] + T[20] + T[18] + T[26] + T[27]);
    t.taxable = roundCents(T[15] - t.contributions);
    t.taxBeforeReduction = roundUnits(taxBeforeReduction(T[16]));
    t.serviceDays = serviceDaysInYear(card, payrollYear - 1);
    return t;
}

}  // namespace misthos
