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

YearTotals yearTotals(const EmployeeRecord& card, const RegistryRecord& record, int taxYear) {
    YearTotals t;
    // The same yearly sum as the registry printouts: the slots in use, each
    // checked for negative amounts (exit code 5) and added to cents.
    t.totals = sumYear(record);
    PayAmounts& T = t.totals;
    using namespace item;
    // The certificate's fund contributions gather items 20, 21, 23 and 24.
    T[kFundPension] = roundCents(T[kFundPension] + T[kFundSpecial] + T[kFundLumpSum] + T[kFundHealth]);
    t.contributions =
        roundCents(T[kInsuranceTotal] + T[kShareFund] + T[kFundPension] + T[kTeax] + T[kUndulyPaid] + T[kStrike]);
    t.taxable = roundCents(T[kGross] - t.contributions);
    t.taxBeforeReduction = roundUnits(taxBeforeReduction(T[kIncomeTax]));
    t.serviceDays = serviceDaysInYear(card, taxYear);
    return t;
}

}  // namespace misthos
