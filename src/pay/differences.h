// The computation of the retroactive differences and the annual increase:
// the full pay of one version of an employee, the difference of two
// versions prorated by the days of a month piece, its accumulation, the
// settling of negative differences and the completion of the employee's
// totals. No screen and no file here.
#pragma once
#include <vector>

#include "pay/computation.h"
#include "pay/run_context.h"
#include "store/employee_record.h"
#include "util/dates.h"

namespace misthos {

// One month piece of a differences period.
struct DifferencesPiece {
    Date start;
    Date end;
    int days = 0;  // 30-day count, both ends included
};

// The month pieces of start..end: each ends on day 30 of its month or at the
// period end, the next starts the day after. Empty when end lies before start.
std::vector<DifferencesPiece> monthPieces(Date start, Date end);

// payVersion: the full pay of `card` at run.referenceDate, no questions
// asked: new-scheme earnings (items 0..10 and 12 by the hours factor), item
// 11 their sum, contributions on the old-scheme base, then items 0..10 put
// back to their new-scheme values (item 12 keeps the old-scheme one).
PayItems payVersion(const EmployeeRecord& card, const RunContext& run);

// The increase run's version of an employee: new-scheme earnings under
// `salaryDate`, contributions on item 11 computed at `contributionDate`.
PayItems increaseVersion(const EmployeeRecord& card, const RunContext& run, Date salaryDate, Date contributionDate);

// What one piece gives: the monthly difference of the two versions and the
// piece difference (prorated by the piece's days, with items 35, 11 and 15
// re-formed and item 16 cleared).
struct PieceDifferences {
    PayItems entitled{};
    PayItems received{};
    PayItems monthly{};
    PayItems piece{};
};
PieceDifferences pieceDifferences(const PayItems& entitled, const PayItems& received, int pieceDays);

// Adds a piece into the employee's accumulated differences (items 0..35)
// and re-forms the tax: 15 % of item 11 (retroactive differences) or 10 % of
// items 11 + 12 (annual increase).
void accumulatePiece(PayItems& accumulated, const PayItems& piece, bool increaseRun);

// settleNegatives: each negative item from 38 down to 1 moves into the item
// before it (item 12 into items 10 and 11), then a negative item 0 rolls up
// to item 38. False when item 38 stays negative (the run ends with code 5).
bool settleNegatives(PayItems& accumulated);

// computeDifferencesTotals: unpaid leave, item 31 := sum 16..30, 32 := 15 -
// 31, 36 := 32 - 35, 37 := 36, 38 := 0.
void computeDifferencesTotals(const EmployeeRecord& card, PayResult& pay);

}  // namespace misthos
