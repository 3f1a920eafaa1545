// What one payroll run gives every computation of one employee: the kind of
// run, its reference date and base days, the counted period and the options
// of the run (taken from RunOptions by the set-up of each kind, run_kinds.h).
#pragma once
#include <cstdint>

#include "pay/scales.h"
#include "store/run_kind.h"
#include "store/staff_category.h"
#include "util/dates.h"

namespace misthos {

struct RunContext {
    RunKind runKind = RunKind::regular;
    int bonusKind = 1;           // 1 Easter, 2 Christmas, 3 leave allowance
    Date referenceDate;          // the date the dated rules are read at
    int monthDays = 30;          // the days of a full period
    Date periodStart;            // the counted period of daysWorked
    Date periodEnd;
    int payrollMonth = 1;
    int payrollYear = 2000;

    // Settings of the run (start-up keywords and the statement options).
    StaffCategory staffCategory = StaffCategory::teachers;
    bool advancePayMode = false;       // SAMONIMOI, EIDIKA
    bool teadyContribution = false;    // TEADY
    bool altContributionRules = false; // TSAY
    bool wholePeriod = true;
    bool allowancesWhole = false;
    bool strikesHappened = false;
    bool quarterlyEarnings = false;
    bool recordInRegistry = false;

    double overtimeRate = 10.00;  // hourly rate (MISH 5.00, FRONT 6.34)
    double specialFee = 50.00;    // special-employment fee (keyword 3: 150.00)

    // The salary scale of the new scheme (built when the runs menu is entered).
    const NewScaleTable* newScale = &standardNewScale();
};

}  // namespace misthos
