// The year's totals of one employee from the registry, as the earnings
// certificates and the withholding-tax file report them.
#pragma once
#include "pay/pay_items.h"
#include "store/employee_record.h"
#include "store/registry_file.h"
#include "store/registry_record.h"

namespace misthos {

struct YearTotals {
    // T(k): pay item k added over the periods in use, to cents; item 20 holds
    // T20 + T21 + T23 + T24.
    PayAmounts totals{};
    double contributions = 0;       // X = T35 + T17 + (new) T20 + T18 + T26 + T27
    double taxable = 0;             // Y = T15 - X
    double taxBeforeReduction = 0;  // Z: taxBeforeReduction(T16), rounded to units
    int serviceDays = 0;            // D: days of service in the tax year (30-day months)

    double gross() const { return totals[item::kGross]; }
    double tax() const { return totals[item::kIncomeTax]; }
};

// The totals of the card's registry record over the slots in use; D is
// counted in the tax year, the year the registry holds. A negative amount in
// any period ends the run with exit code 5 ("Υπάρχουν αρνητικά ποσά").
YearTotals yearTotals(const EmployeeRecord& card, const RegistryRecord& record, int taxYear);

// Days of start..end of the card's service that fall in 1/1..31/12 of the
// year, counted in 30-day months (a full year is 360). A card without a
// start date counts from 1/1, one without an end date to 31/12.
int serviceDaysInYear(const EmployeeRecord& card, int year);

}  // namespace misthos
