#include "exports/year_totals.h"

#include "platform/failure.h"
#include "util/amounts.h"
#include "util/dates.h"

namespace misthos {

namespace {

constexpr int kNegativeAmountCode = 5;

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
    PayAmounts& T = t.totals;
    for (int slot = 1; slot <= RegistryRecord::kSlotCount; ++slot) {
        if (!record.isSlotInUse(slot)) continue;
        const auto& amounts = record.slot(slot).amounts;
        for (int i = 0; i < kPayItemCount; ++i) {
            if (amounts[std::size_t(i)] < 0) stopProgram(kNegativeAmountCode);
            T[std::size_t(i)] += amounts[std::size_t(i)];
        }
    }
    for (double& total : T) total = roundCents(total);
    // The certificate's fund contributions gather items 20, 21, 23 and 24.
    T[20] = roundCents(T[20] + T[21] + T[23] + T[24]);
    t.contributions = roundCents(T[35] + T[17] + T[20] + T[18] + T[26] + T[27]);
    t.taxable = roundCents(T[15] - t.contributions);
    t.taxBeforeReduction = roundUnits(T[16] * 100 / 98.5);
    t.serviceDays = serviceDaysInYear(card, payrollYear - 1);
    return t;
}

}  // namespace misthos
