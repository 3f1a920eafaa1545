// The cash book of a statement: the page after the statement with the
// expenditure codes of its totals and what the cash book is credited with.
#include "statements/statement.h"

#include "platform/cp737.h"
#include "platform/failure.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

PayItems totalsWithFundsMerged(const PayItems& columnTotals) {
    PayItems merged = columnTotals;
    merged[item::kFundPension] += merged[item::kFundSpecial] + merged[item::kFundLumpSum];
    return merged;
}

void Statement::printCashBook() {
    pageNumber_ = 0;
    printPageHeader();
    line();
    line(blanks(30) + statementTitle_);
    line();
    printCashBookExpenditure();
    line("Με βάση την παρούσα έχουμε πιστωθεί στη σελίδα .... του βιβλίου"_cp);
    line("ταμείου με τα παρακάτω ποσά"_cp);
    line();
    printCashBookCredits();
    line(blanks(40) + layout::treasuryPlace(service().treasuryOffice) + blanks(15) + options().payrollYearText);
    line(blanks(52) + "Ο Υπόλογος"_cp);
    formFeed();
}

// The expenditure codes of the earnings and employer shares; exit code 1
// when they do not add up to the gross total.
void Statement::printCashBookExpenditure() {
    const PayItems& t = columnTotals_;
    double printed = 0;
    for (int k = item::kBasicSalary; k <= item::kEmployerFunds; ++k) {
        if (k == item::kPartialSum) continue;
        line(layout::cashBookCodeLine(tables_.codes[k], t[k]));
        printed += t[k];
    }
    if (!sameCents(printed, t[item::kGross])) stopProgram(kExitTotalsDisagree);
    line(layout::cashBookLabelLine("Σ Υ Ν Ο Λ Ο"_cp, t[item::kGross]));
    line();
}

// What the cash book is credited with: the payees, each deduction (the
// fund items 20, 21 and 23 as one), the sums; exit code 3 when deductions
// and net pay differ from the gross total.
void Statement::printCashBookCredits() {
    const PayItems& t = columnTotals_;
    line(layout::cashBookLabelLine("ΣΤΟΥΣ ΔΙΚΑΙΟΥΧΟΥΣ"_cp, t[item::kNet] + t[item::kEmploymentFund]));
    line();
    PayItems merged = totalsWithFundsMerged(t);
    for (int k = item::kIncomeTax; k <= item::kProvidentFund; ++k) {
        if (k == item::kFundSpecial || k == item::kEmploymentFund || k == item::kFundLumpSum) continue;
        line(layout::cashBookNamedLine(tables_.names[k], tables_.codes[k], merged[k]));
    }
    if (!sameCents(t[item::kDeductionsTotal] + t[item::kNet], t[item::kGross])) stopProgram(kExitDeductionsDisagree);
    const std::pair<const char*, double> summary[] = {
        {"ΣΥΝΟΛΟ ΚΡΑΤΗΣΕΩΝ", t[item::kDeductionsTotal] - t[item::kEmploymentFund]},
        {"ΣΥΝΟΛΟ ΙΚΑ", t[item::kInsuranceTotal]},
        {"ΣΥΝΟΛΟ ΟΑΕΔ", t[item::kEmploymentFund]},
        {"ΣΥΝΟΛΟ ΠΙΣΤΩΣΕΩΝ", t[item::kGross]},
    };
    for (const auto& [label, amount] : summary) {
        line(layout::cashBookLabelLine(utf8ToCp737(label), amount));
        line();
    }
    cashBookTotals_ = merged;  // the XML totals per budget code read them
}

}  // namespace misthos
