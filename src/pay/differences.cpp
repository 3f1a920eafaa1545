/*
 * Works out what an employee is still owed when pay is recomputed for a past period. The period is
 * cut into month pieces, two versions of the monthly pay are subtracted and prorated for a piece,
 * and the pieces are added up. Negative amounts are then settled against other items before the
 * totals are formed. Nothing is kept between calls: the item arrays carry the state from step to
 * step.
 */
#include "pay/differences.h"

#include "pay/scales.h"
#include "util/amounts.h"

namespace misthos {

namespace {

// Both runs set allowancesWhole, so the computations ask nothing; any
// question that still came would keep its default.
class NoQuestions : public Questions {
public:
    double ask(const Question& question) override { return question.defaultAnswer; }
};

// Skips item 11, which must be summed from the scaled and rounded items to agree with them to the
// cent.
void scaleEarnings(PayItems& items, double hoursFactor) {
    for (int i = item::kBasicSalary; i <= item::kIncentive; ++i) {
        if (i == item::kPartialSum) continue;
        items[i] = roundCents(items[i] * hoursFactor);
    }
}

}  // namespace

std::vector<DifferencesPiece> monthPieces(Date start, Date end) {
    std::vector<DifferencesPiece> pieces;
    if (start.day == 0 || end.day == 0 || dayCount(end, start) <= 0) return pieces;
    Date pieceStart = start;
    for (int guard = 0; guard < 1200; ++guard) {
        // Day 30 closes every month before the last, whatever its real length, to match the 30-day
        // count: 15/3/2024 to 14/5/2024 gives 16, 30 and 14 days.
        Date pieceEnd = (pieceStart.year < end.year || (pieceStart.year == end.year && pieceStart.month < end.month))
                            ? Date{30, pieceStart.month, pieceStart.year}
                            : end;
        pieces.push_back({pieceStart, pieceEnd, dayCount(pieceEnd, pieceStart)});
        if (pieceEnd == end) break;
        pieceStart = nextDay(pieceEnd);
    }
    return pieces;
}

namespace {

// The new scheme's earnings of the card at the run's reference date, scaled
// to its hours, with their partial sum; no operator is asked anything.
PayResult newSchemePay(const EmployeeRecord& card, const RunContext& run, NoQuestions& questions) {
    PayResult pay;
    PayItems& items = pay.items;
    pay.hoursFactor = hoursFactorOf(card, run.staffCategory);
    newSchemeEarnings(card, run, questions, items);
    scaleEarnings(items, pay.hoursFactor);
    items[item::kPartialSum] = sumOfItems(items, item::kBasicSalary, item::kTeachersAllowance);
    return pay;
}

}  // namespace

PayItems payVersion(const EmployeeRecord& card, const RunContext& run) {
    NoQuestions questions;
    PayResult pay = newSchemePay(card, run, questions);
    PayItems& items = pay.items;
    const PayItems newScheme = items;

    // The old scheme is worked out in the same array, because computeContributions reads its base
    // from pay; the copy above preserves the new-scheme earnings.
    oldSchemeEarnings(card, run, questions, items);
    scaleEarnings(items, pay.hoursFactor);
    pay.contributionBasic = items[item::kBasicSalary];
    pay.contributionBase = sumOfItems(items, item::kBasicSalary, item::kTeachersAllowance);
    computeContributions(card, run, pay);

    for (int i = item::kBasicSalary; i <= item::kTeachersAllowance; ++i) items[i] = newScheme[i];
    items[item::kPartialSum] = newScheme[item::kPartialSum];
    return items;
}

PayItems increaseVersion(const EmployeeRecord& card, const RunContext& run, Date salaryDate, Date contributionDate) {
    NoQuestions questions;
    RunContext at = run;
    at.referenceDate = salaryDate;
    PayResult pay = newSchemePay(card, at, questions);
    PayItems& items = pay.items;
    pay.contributionBasic = items[item::kBasicSalary];
    pay.contributionBase = items[item::kPartialSum];
    // The date moves only after the earnings are formed, so they stay under salaryDate. `at` is a
    // copy, so the caller's run keeps its own date.
    at.referenceDate = contributionDate;
    computeContributions(card, at, pay);
    return items;
}

PieceDifferences pieceDifferences(const PayItems& entitled, const PayItems& received, int pieceDays) {
    PieceDifferences d;
    d.entitled = entitled;
    d.received = received;
    for (int i = item::kBasicSalary; i <= item::kInsuranceEmployee; ++i) {
        d.monthly[i] = entitled[i] - received[i];
        // A monthly 60 over 16 days gives 60 x 16 / 30 = 32. Items are rounded one by one, so the
        // sums are formed again below from the rounded parts.
        d.piece[i] = roundCents(d.monthly[i] * pieceDays / 30);
    }
    PayItems& p = d.piece;
    p[item::kInsuranceTotal] = roundCents(p[item::kInsuranceEmployer] + p[item::kInsuranceEmployee]);
    p[item::kPartialSum] = sumOfItems(p, item::kBasicSalary, item::kTeachersAllowance);
    p[item::kGross] =
        roundCents(p[item::kPartialSum] + p[item::kEmployerInsurance] + p[item::kEmployerFunds] + p[item::kIncentive]);
    p[item::kIncomeTax] = 0;
    return d;
}

void accumulatePiece(PayItems& accumulated, const PayItems& piece, bool increaseRun) {
    for (int i = item::kBasicSalary; i <= item::kInsuranceTotal; ++i)
        accumulated[i] = roundCents(accumulated[i] + piece[i]);
    // Overwrites the tax from the running totals, so rounding does not build up by piece: item 11
    // at 64 gives 9.60, or with item 12 at 10.66 gives 7.47 in the increase run.
    accumulated[item::kIncomeTax] =
        increaseRun ? roundCents((accumulated[item::kPartialSum] + accumulated[item::kIncentive]) * 0.1)
                    : roundCents(accumulated[item::kPartialSum] * 0.15);
}

bool settleNegatives(PayItems& a) {
    // Going downwards lets an amount pushed into the item before be tested next, so a shortfall
    // travels until something covers it: 100 and -30 in items 0 and 1 become 70 and 0.
    for (int i = kPayItemCount - 1; i >= 1; --i) {
        if (!(a[i] < 0)) continue;
        if (i == item::kIncentive) {
            // Item 11 is a sum, so the amount also goes into item 10, one of its parts.
            a[item::kTeachersAllowance] = roundCents(a[item::kTeachersAllowance] + a[i]);
            a[item::kPartialSum] = roundCents(a[item::kPartialSum] + a[i]);
        } else {
            a[i - 1] = roundCents(a[i - 1] + a[i]);
        }
        a[i] = 0;
    }
    // Only item 0 can still be negative here. Its shortfall climbs until an item covers it: -20,
    // 0, 50 becomes 0, 0, 30.
    if (a[item::kBasicSalary] < 0) {
        for (int i = 0; i < kPayItemCount - 1; ++i) {
            if (a[i] < 0) {
                a[i + 1] = roundCents(a[i + 1] + a[i]);
                a[i] = 0;
            }
        }
    }
    return !isNegativeAmount(a[kPayItemCount - 1]);
}

void computeDifferencesTotals(const EmployeeRecord& card, PayResult& pay) {
    // Must come first, since unpaid leave changes the items from which the deductions and net are
    // formed.
    applyUnpaidLeave(card, pay);
    PayItems& items = pay.items;
    formDeductionsAndNet(items);
    items[item::kPayable] = roundCents(items[item::kNet] - items[item::kInsuranceTotal]);
    items[item::kFirstHalf] = items[item::kPayable];
    items[item::kSecondHalf] = 0;
}

}  // namespace misthos
