/*
 * Lays out four full-screen forms and steers the cursor through them. Each constructor adds fields
 * tied to the caller's record, amounts or dates, and the order of the add calls gives each field
 * the index that nextField and the other methods work with. draw paints headings and boxes first
 * and the fields last; nextField then turns a key and the current index into the next index, the
 * same index to stay put, or kLeaveAccepted. The employee card can name a field that still needs
 * correcting, while the pay-items form recomputes its sums after a visit. The forms hold
 * references to the session and the caller's data, so these must outlive them.
 */
#include "records/card_screens.h"

#include "session/session.h"
#include "pay/pay_items.h"
#include "pay/scales.h"
#include "platform/cp737.h"
#include "platform/keys.h"
#include "screen/ui.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The four nextField methods share this test in their default branch, so End and F10 leave a form
// from whichever field the cursor is on.
bool leavesAccepting(int key) { return key == key::End || key == key::F10; }

// The title of the current service as the card headers show it.
std::string currentServiceTitle(const Session& s) {
    int n = s.serviceChoice.currentService;
    // Services are numbered from 1. A current service of 0, or one past the end of the table,
    // gives an empty title, so a header can be drawn before a service is chosen.
    if (n < 1 || n > s.serviceTable.serviceCount()) return {};
    return s.serviceTable.service(n).title;
}

// "ΣΤΟΙΧΕΙΑ " + the upper-cased word, letter-spaced.
std::string cardHeading(std::string_view first, std::string_view word) {
    // Only the second part is upper-cased; the first must arrive in capitals already.
    return letterSpaced(std::string(first) + upperText(word));
}

}  // namespace

RecordForm::RecordForm(Session& session) : Form(session.ui), session_(session) {}

// ---- Employee card ------------------------------------------------------------------

EmployeeCardForm::EmployeeCardForm(Session& session, EmployeeRecord& card)
    : RecordForm(session), card_(card) {
    build();
}

// The order of the add calls is a contract: nextField relies on indices 15 to 34 and
// fieldToCorrect on 15 and 16. A field inserted or moved here shifts the indices after it, and
// those numbers must change with it.
void EmployeeCardForm::build() {
    const PayItemTables items = loadPayItemCatalogue(session_.options);
    const auto& n = items.names;
    EmployeeRecord& c = card_;
    const RunOptions& period = session_.options;
    using T = TextSet;
    add<TextField>(20, 3, 23, 4, "Επώνυμο"_cp, c.surname, T::Name, 'L', true, true);
    add<TextField>(14, 44, 59, 4, "Ονομα"_cp, c.firstName, T::Name, 'L', true, true);
    add<TextField>(6, 3, 23, 5, "Ονομα Πατέρα"_cp, c.fatherName, T::Name, 'L', true, true);
    add<TextField>(15, 3, 23, 6, "Λογ.Τράπεζας"_cp, c.bankAccount, T::Address, 'L', true, false);
    add<TextField>(25, 44, 52, 6, "IBAN GR", c.iban, T::Digits, 'L', true, false);
    add<TextField>(11, 3, 23, 7, "A.M.K.A.", c.amka, T::Digits, 'L', true, false);
    add<TextField>(10, 44, 59, 7, "Α.Δ.Τ. "_cp, c.idCardNumber, T::Identity, 'L', true, false);
    add<TextField>(11, 3, 23, 8, "ΔΟΥ"_cp, c.taxOffice, T::Name, 'L', true, false);
    add<TextField>(9, 44, 59, 8, "ΑΦΜ"_cp, c.taxNumber, T::Digits, 'L', true, false);
    add<TextField>(10, 3, 23, 9, "Τηλέφωνο"_cp, c.phone, T::Digits, 'L', true, false);
    add<TextField>(20, 44, 59, 9, "Διεύθυνση"_cp, c.address, T::Address, 'L', true, false);
    add<DateField>(3, 23, 10, "Ημερ.Ανάληψης υπηρ."_cp, c.serviceStartDate, true, period.payrollMonth, period.payrollYear);
    add<DateField>(44, 59, 10, "Ημερ. Απόλυσης"_cp, c.serviceEndDate, true, period.payrollMonth, period.payrollYear);
    add<TextField>(9, 3, 23, 11, "Αρ. Μητρώου"_cp, c.registryNumber, T::Digits, 'L', true, false);
    add<RealField>(4, 44, 70, 11, "Ώρες εργασίας"_cp, c.workHours, 1);
    // Index 15. The ten fields from here fill the left box on rows 13 to 22, and the ten that
    // start at index 25 fill the right box on the same rows, so fields k and k + 10 stand side by
    // side.
    add<TextField>(6, 3, 32, 13, "Κλάδος"_cp, c.branch, T::Branch, 'L', true, false);
    add<GradeField>(3, 33, 14, "Βαθμός"_cp, c.grade);
    add<SmallIntField>(3, 3, 32, 15, "Μισθ. Κλιμάκιο (νέο)"_cp, c.scaleStep, true);
    add<DeductionCategoryField>(3, 33, 16, "Είδος Κρατήσεων "_cp, c.deductionCategory);
    add<RealField>(6, 3, 29, 17, n[item::kReductionDifference], c.reductionDifference, 2);
    add<SmallIntField>(2, 3, 33, 18, "Αριθμός παιδιών"_cp, c.children, false);
    add<RealField>(6, 3, 29, 19, n[item::kPosition], c.positionAllowance, 2);
    add<RealField>(6, 3, 29, 20, "Ανθυγιεινό"_cp, c.unhealthyAllowance, 2);
    add<RealField>(6, 3, 29, 21, n[item::kRemoteArea], c.remoteAreaAllowance, 2);
    add<RealField>(6, 3, 29, 22, "Κίν. Επίτ. Στόχων %"_cp, c.targetIncentivePct, 2);
    add<RealField>(6, 44, 69, 13, "Φόρος "_cp, c.fixedTax, 2);
    add<WordField>(5, 44, 70, 14, "Κωδ. Πακέτου Κάλυψης "_cp, c.insurancePackageCode);
    // The name is trimmed so that the suffix follows it directly instead of coming after padding.
    add<YesNoField>(44, 72, 15, trimRight(n[item::kTeax]) + " (Ν/Ο)"_cp, c.teaxMember);
    add<RealField>(6, 44, 69, 16, n[item::kFundPension], c.tsmedeAmount, 2);
    add<RealField>(6, 44, 69, 17, "Ταχ. Ταμιευτήριο"_cp, c.postalSavingsInstalment, 2);
    add<RealField>(6, 44, 69, 18, "Παρακ. & Δανείων"_cp, c.depositsLoansInstalment, 2);
    add<RealField>(6, 44, 69, 19, "Αχρεωστήτως καταβλ."_cp, c.undulyPaidRecovery, 2);
    add<CharField>(44, 74, 20, "Ειδικές περιπτώσεις"_cp, c.specialCase);
    add<YesNoField>(44, 72, 21, "Αδεια Ανευ Αποδ."_cp, c.unpaidLeave);
    add<YesNoField>(44, 72, 22, "12μηνη μείωση εισφορών"_cp, c.reducedContrib12m);
}

void EmployeeCardForm::draw() {
    Ui& ui = session_.ui;
    const ScreenColours& col = ui.colours();
    ui.fullScreenWindow();
    ui.clearWindow();
    ui.writeAt(2, 1, currentServiceTitle(session_), col.normal);
    ui.writeAt(40, 1, " α/α"_cp, col.emphasis);
    ui.writeAt(45, 1, longText(sequenceNumber_, 4), col.emphasis);
    // The deletion mark takes the place of the statement order: a deleted card shows no order
    // number. Blinking is added to the current attribute by setting one bit, and the cast brings
    // the promoted int back to a byte.
    if (card_.isDeleted()) {
        ui.writeAt(61, 1, "ΔΙΑΓΡΑΜΜΕΝΟΣ"_cp, static_cast<std::uint8_t>(ui.currentAttr() | kBlinkBit));
    } else {
        ui.writeAt(55, 1, "Σειρά κατάστασης"_cp, col.normal);
        ui.writeAt(72, 1, longText(card_.statementOrder, 3), col.normal);
    }
    std::string heading = cardHeading("ΣΤΟΙΧΕΙΑ "_cp, " εκπαιδευτικού"_cp);
    // Centres the heading about column 40. The text is in a single-byte code page, so size()
    // counts screen columns: a heading of 30 characters starts at column 25.
    ui.writeAt(40 - static_cast<int>(heading.size()) / 2, 2, heading, col.strong);
    ui.drawBox(1, 3, 79, 12, FrameStyle::Double);
    ui.drawBox(1, 12, 39, 23, FrameStyle::Double);
    ui.drawBox(42, 12, 79, 23, FrameStyle::Double);
    drawLabelsAndValues();
}

// Enter and Down stop at 34, the last field, and Up stops at 0; neither wraps round.
int EmployeeCardForm::nextField(int i, int key) const {
    switch (key) {
        case key::Enter: case key::Down: return i < 34 ? i + 1 : 34;
        case key::Up: return i > 0 ? i - 1 : 0;
        case key::Tab: case key::Left: case key::Right:
            // Jumps between the lower boxes on the same row: 15 goes to 25 and 25 back to 15.
            // Fields 0 to 14 in the upper box have no such partner, so these keys leave the cursor
            // where it is.
            if (i >= 15 && i <= 24) return i + 10;
            if (i >= 25 && i <= 34) return i - 10;
            return i;
        default:
            return leavesAccepting(key) ? kLeaveAccepted : i;
    }
}

// Returns the index of the first field that blocks acceptance, after telling the user why, or -1
// when there is none. The branch is tested before the grade, so with both wrong only the branch is
// reported at first.
int EmployeeCardForm::fieldToCorrect() {
    // These are positions in the add sequence of build and must follow any change there.
    constexpr int kBranchField = 15, kGradeField = 16;
    Ui& ui = session_.ui;
    if (!branchKnownToScales(card_.branch)) {
        ui.refuse("Κλάδος: δεν υπάρχει στα μισθολόγια (π.χ. ΠΕ70, ΔΕ1/6)"_cp);
        return kBranchField;
    }
    if (!gradeKnownToScales(card_.grade)) {
        // A grade of 0 stands for one not yet entered and gets its own message; other unknown
        // grades get the general one.
        ui.refuse(card_.grade == 0 ? "Βαθμός: δεν δόθηκε (Α, Β, Γ, Δ, Ε ή ΣΤ)"_cp
                                   : "Βαθμός: δεν υπάρχει στα μισθολόγια (Α, Β, Γ, Δ, Ε ή ΣΤ)"_cp);
        return kGradeField;
    }
    return -1;
}

// ---- Service card ---------------------------------------------------------------------

ServiceCardForm::ServiceCardForm(Session& session, ServiceRecord& service)
    : RecordForm(session), service_(service) {
    ServiceRecord& r = service_;
    using T = TextSet;
    // Indices run from 0 here to 8 for the file name, and nextField depends on the last two being
    // the contract number (7) and the file name (8).
    add<TextField>(25, 3, 25, 6, "Τίτλος υπηρεσίας"_cp, r.title, T::Address, 'L', false, true);
    add<TextField>(9, 3, 25, 9, "Κωδικός ΕΑΠ"_cp, r.eapCode, T::Address, 'L', true, false);
    add<TextField>(15, 3, 25, 10, "Πόλη"_cp, r.city, T::Name, 'L', true, false);
    add<TextField>(15, 3, 25, 11, "Δημ. Ταμείο"_cp, r.treasuryOffice, T::Name, 'L', true, false);
    add<TextField>(35, 3, 25, 12, "Ον/νυμο Εκκαθαριστή"_cp, r.liquidatorName, T::Name, 'L', false, false);
    add<TextField>(20, 3, 25, 13, "Αρ. Λογ. Χρέωσης"_cp, r.debitAccount, T::LatinAddress, 'L', true, false);
    add<TextField>(7, 3, 25, 14, "Κωδικός Πελάτη"_cp, r.customerCode, T::LatinAddress, 'L', true, false);
    add<TextField>(4, 3, 25, 15, "Αριθμός Σύμβασης"_cp, r.contractNumber, T::LatinAddress, 'L', false, false);
    add<FileNameField>(10, 3, 25, 16, "Ονομα Αρχείου"_cp, r.fileName);
}

void ServiceCardForm::draw() {
    Ui& ui = session_.ui;
    const ScreenColours& col = ui.colours();
    // Clears rows 2 to 24 only, so what stands outside them stays. The whole screen is made the
    // window again before anything is written, because the coordinates below count from the
    // screen's corner.
    ui.setWindow(1, 2, 80, 24, col.normal);
    ui.clearWindow();
    ui.fullScreenWindow();
    ui.writeAt(64, 4, "α/α"_cp, col.normal);
    ui.writeAt(70, 4, longText(serviceNumber_, 4), col.emphasis);
    ui.writeAt(20, 3, cardHeading("ΣΤΟΙΧΕΙΑ "_cp, " υπηρεσίας"_cp), col.strong);
    ui.useNormalColour();
    ui.drawBox(1, 8, 62, 17, FrameStyle::Single);
    ui.writeAt(3, 7, "( α/α είδος πολη )"_cp, col.normal);
    drawLabelsAndValues();
}

int ServiceCardForm::nextField(int i, int key) const {
    switch (key) {
        case key::Enter: case key::Down:
            // Down normally ends at field 7. Field 8 is still drawn for an existing service, but
            // the cursor gets there only when setCreating(true) was called.
            if (i < 7) return i + 1;
            if (i == 7 && creating_) return 8;
            return i;
        case key::Up: return i > 0 ? i - 1 : 0;
        default:
            return leavesAccepting(key) ? kLeaveAccepted : i;
    }
}

// ---- Pay-items screen ---------------------------------------------------------------------

namespace {

// Columns and row are counted on the whole screen, not inside a frame.
struct PayItemPlace { int labelCol, dataCol, row; };

// Items 0..15 down the earnings frame, 16..31 down the deductions frame,
// the rest in the totals frame.
PayItemPlace payItemPlace(int k) {
    using namespace item;
    // Item 0 stands on row 3 and item 15 on row 18; item 16 starts again on row 3 in the
    // right-hand frame. Items k and k + 16 therefore share a row.
    if (k <= kGross) return {6, 30, k + 3};
    if (k <= kDeductionsTotal) return {45, 69, k - 13};
    switch (k) {
        case kNet: return {45, 69, 20};
        case kInsuranceEmployer: return {6, 30, 20};
        case kInsuranceEmployee: return {6, 30, 21};
        case kInsuranceTotal: return {6, 30, 22};
        case kPayable: return {45, 69, 21};
        default: return {45, 69, 22};  // item 37
    }
}

}  // namespace

PayItemsForm::PayItemsForm(Session& session, PayAmounts& items, const std::array<std::string, 39>& names)
    : RecordForm(session), items_(items) {
    // Computed items get a field too. Leaving one out would break the rule that field k is item k,
    // on which nextField and showTotals rely when they use item constants as field indices.
    for (int i = 0; i <= item::kFirstHalf; ++i) {
        PayItemPlace p = payItemPlace(i);
        add<RealField>(7, p.labelCol, p.dataCol, p.row, names[std::size_t(i)], items_[std::size_t(i)], 2);
    }
}

// Call this before draw, which takes both texts from here. The statement title is trimmed because
// its length decides how much room the name gets.
void PayItemsForm::setHeading(std::string employeeName, std::string statementTitle) {
    employeeName_ = std::move(employeeName);
    statementTitle_ = trimRight(statementTitle);
}

void PayItemsForm::draw() {
    Ui& ui = session_.ui;
    const ScreenColours& col = ui.colours();
    ui.fullScreenWindow();
    ui.clearWindow();
    std::string t = trimRight(currentServiceTitle(session_));
    // The name takes what the two titles leave of the 80 columns: with titles of 20 and 15
    // characters it is centred in 45, and the statement title ends at the right edge.
    int middle = 80 - static_cast<int>(t.size() + statementTitle_.size());
    ui.writeAt(1, 1, t + align(employeeName_, middle, 'K') + statementTitle_, col.normal);
    struct FrameSpec { const char* title; int x1, y1, x2, y2; };
    // The totals frame must come last: its top edge lies on row 19, the bottom row of the other
    // two, and is drawn over their lower borders.
    const FrameSpec frames[] = {
        {" Α Π Ο Λ Α Β Ε Σ ", 4, 2, 39, 19},
        {" Κ Ρ Α Τ Η Σ Ε Ι Σ ", 43, 2, 78, 19},
        {" Σ Υ Ν Ο Λ Α ", 4, 19, 78, 23},
    };
    for (const auto& f : frames) {
        ui.setWindow(f.x1, f.y1, f.x2, f.y2, col.normal);
        // The frame is drawn for the window just set. Its title is a plain UTF-8 literal, hence
        // the conversion here, which the _cp texts elsewhere don't need.
        ui.drawFrame(utf8ToCp737(f.title), FrameStyle::Double, col.emphasis, col.normal);
    }
    // Without this the fields would be placed relative to the totals frame, the last window set.
    ui.fullScreenWindow();
    drawLabelsAndValues();
}

// The fields are the items (field k is item k); the sums are passed over.
int PayItemsForm::nextField(int i, int key) const {
    using namespace item;
    switch (key) {
        case key::Enter: case key::Down:
            // The named cases jump over computed items: kTeachersAllowance goes to kIncentive past
            // kPartialSum, and kIncentive to kEmployerFunds past kEmployerInsurance. The Up branch
            // mirrors these jumps, so a change to one needs the same change in the other.
            switch (i) {
                case kTeachersAllowance: return kIncentive;
                case kIncentive: return kEmployerFunds;
                case kEmployerFunds: return kIncomeTax;
                case kProvidentFund: return kInsuranceEmployer;
                case kInsuranceEmployee: return kFirstHalf;
                case kPartialSum: case kGross: case kDeductionsTotal: case kNet: case kInsuranceTotal: case kPayable:
                case kFirstHalf:
                    return i;
                default: return i + 1;
            }
        case key::Up:
            switch (i) {
                case kIncentive: return kTeachersAllowance;
                case kEmployerFunds: return kIncentive;
                case kIncomeTax: return kEmployerFunds;
                case kInsuranceEmployer: return kProvidentFund;
                case kFirstHalf: return kInsuranceEmployee;
                case kBasicSalary: case kPartialSum: case kGross: case kDeductionsTotal: case kNet: case kInsuranceTotal:
                case kPayable:
                    return i;
                default: return i - 1;
            }
        case key::Left: case key::Right:
            // Across to the deduction on the same row, and back.
            if (i <= kTeachersAllowance) return i - kBasicSalary + kIncomeTax;
            if (i >= kIncomeTax && i <= kUndulyPaid) return i - kIncomeTax + kBasicSalary;
            if (i == kIncentive) return kPostalSavingsLoan;
            // Several deductions lead back to the single field kIncentive, so going across and
            // back from here does not return to the starting field: from kIncentive the way across
            // is kPostalSavingsLoan.
            if (i >= kStrike && i <= kProvidentFund) return kIncentive;
            if (i == kInsuranceEmployer || i == kInsuranceEmployee) return kFirstHalf;
            if (i == kFirstHalf) return kInsuranceEmployee;
            return i;
        default:
            return leavesAccepting(key) ? kLeaveAccepted : i;
    }
}

// Overwrites the computed items in v and needs no form, so it can also run on amounts that are not
// on screen. The order matters, since later sums read earlier ones: kGross needs kPartialSum and
// kEmployerInsurance, kNet needs kGross and kDeductionsTotal, and kPayable needs kNet and
// kInsuranceTotal.
void PayItemsForm::computeTotals(PayAmounts& v, RunKind runKind, bool advancePayMode) {
    using namespace item;
    // An overtime slot keeps hours and rate in items 0 and 1: its earnings start at the amount.
    v[kPartialSum] = sumOfItems(v, runKind == RunKind::overtime ? kOvertimeAmount : kBasicSalary, kTeachersAllowance);
    // The employer's share is entered in the totals frame and copied among the earnings. It raises
    // kGross here and is taken off again through kInsuranceTotal, so it leaves kPayable unchanged.
    v[kEmployerInsurance] = v[kInsuranceEmployer];
    v[kGross] = roundCents(v[kPartialSum] + v[kIncentive] + v[kEmployerInsurance] + v[kEmployerFunds]);
    v[kInsuranceTotal] = roundCents(v[kInsuranceEmployer] + v[kInsuranceEmployee]);
    v[kDeductionsTotal] = sumOfItems(v, kIncomeTax, kProvidentFund);
    v[kNet] = roundCents(v[kGross] - v[kDeductionsTotal]);
    // With a partial sum of 1000, incentive 50, employer funds 20, insurance of 100 (employer) and
    // 70 (employee) and deductions of 200, kGross is 1170, kNet 970 and kPayable 800.
    v[kPayable] = roundCents(v[kNet] - v[kInsuranceTotal]);
    if (advancePayMode) {
        v[kFirstHalf] = roundCents(v[kPayable] / 2);
        // Taken as a remainder rather than a second division, so a cent rounded in the first half
        // is not lost. In the example above the first half is 400 and the second 800 + 170 - 400 =
        // 570, together kNet.
        v[kSecondHalf] = roundCents(v[kPayable] + v[kInsuranceTotal] - v[kFirstHalf]);
    } else {
        v[kFirstHalf] = v[kPayable];
        v[kSecondHalf] = 0;
    }
}

void PayItemsForm::showTotals() {
    using namespace item;
    // kEmployerInsurance is included because it is a copy that changes with kInsuranceEmployer.
    // kSecondHalf is computed but has no field to show.
    for (int i : {kPartialSum, kEmployerInsurance, kGross, kDeductionsTotal, kNet, kInsuranceTotal, kPayable,
                  kFirstHalf})
        field(i).show();
}

// The index is ignored: the whole set is recomputed whichever field was visited. The run kind is
// regular unless setRunKind was called, so an overtime slot needs that call before the form runs.
void PayItemsForm::afterVisit(int) {
    computeTotals(items_, runKind_, session_.options.advancePayMode);
    showTotals();
}

// ---- Differences screen ------------------------------------------------------------------------

DifferencesForm::DifferencesForm(Session& session, Date& periodStart, Date& periodEnd,
                                 EmployeeRecord& entitled, EmployeeRecord& received,
                                 const std::array<std::string, 39>& names)
    : RecordForm(session), periodStart_(periodStart), periodEnd_(periodEnd) {
    const RunOptions& period = session_.options;
    add<DateField>(3, 9, 9, "Από"_cp, periodStart_, true, period.payrollMonth, period.payrollYear);
    add<DateField>(22, 30, 9, "Μέχρι"_cp, periodEnd_, true, period.payrollMonth, period.payrollYear);
    // Fields 0 and 1 are the period; this loop adds 2 to 10 for the entitled record and 11 to 19
    // for the received one. Both sides must get the same fields in the same order, because
    // nextField crosses between them by adding or subtracting 9.
    for (int side = 0; side < 2; ++side) {
        EmployeeRecord& c = side == 0 ? entitled : received;
        // Only the data column moves, for example from 33 to 58 for the branch. The label column
        // stays at 3, so both sides share one set of labels.
        int shift = side == 0 ? 0 : 25;
        add<TextField>(6, 3, 33 + shift, 12, "Κλάδος"_cp, c.branch, TextSet::Branch, 'L', true, false);
        add<GradeField>(3, 33 + shift, 13, "Βαθμός"_cp, c.grade);
        add<SmallIntField>(2, 3, 37 + shift, 14, "Μισθ. Κλιμάκιο"_cp, c.scaleStep, true);
        add<DeductionCategoryField>(3, 38 + shift, 15, "Είδος Κρατήσεων "_cp, c.deductionCategory);
        add<SmallIntField>(2, 3, 32 + shift, 16, "Αριθμός παιδιών"_cp, c.children, false);
        add<RealField>(7, 3, 32 + shift, 17, names[item::kReductionDifference], c.reductionDifference, 2);
        add<RealField>(7, 3, 32 + shift, 18, names[item::kRemoteArea], c.remoteAreaAllowance, 2);
        add<RealField>(7, 3, 32 + shift, 19, names[item::kUnhealthy], c.unhealthyAllowance, 2);
        add<RealField>(7, 3, 32 + shift, 20, names[item::kPosition], c.positionAllowance, 2);
    }
}

void DifferencesForm::draw() {
    Ui& ui = session_.ui;
    const ScreenColours& col = ui.colours();
    ui.fullScreenWindow();
    ui.clearWindow();
    ui.writeAt(18, 2, cardHeading("ΔΙΑΦΟΡΕΣ "_cp, " εκπαιδευτικού"_cp), col.emphasis);
    ui.drawBox(1, 3, 80, 5, FrameStyle::Double);
    ui.drawBox(1, 6, 80, 8, FrameStyle::Double);
    ui.writeAt(3, 7, "α/α           Α.Μ.Τ.         Αρ. Μητρώου           Σειρά κατάστασης"_cp, col.normal);
    // The card is optional: until setCard is called the header boxes hold captions but no card
    // data. Only its address is kept, so the card must still exist when the form is drawn.
    if (card_ && card_->isDeleted()) {
        ui.beep();
        ui.writeAt(54, 7, "   ΔΙΑΓΡΑΜΜΕΝΟΣ   "_cp, static_cast<std::uint8_t>(ui.currentAttr() | kBlinkBit));
    } else if (card_) {
        ui.writeAt(54, 7, "Σειρά κατάστασης "_cp + longText(card_->statementOrder, 3), col.normal);
    }
    if (card_) {
        ui.writeAt(9, 7, longText(sequenceNumber_, 4), col.normal);
        ui.writeAt(24, 7, longText(card_->amtNumber, 4), col.normal);
        ui.writeAt(2, 4, card_->surname, col.normal);
        ui.writeAt(24, 4, card_->firstName, col.normal);
    }
    ui.drawBox(1, 11, 23, 23, FrameStyle::Double);
    ui.drawBox(26, 11, 48, 23, FrameStyle::Double);
    ui.drawBox(51, 11, 75, 23, FrameStyle::Double);
    ui.writeAt(32, 11, " Δικαιούται "_cp, col.emphasis);
    ui.writeAt(61, 11, " Πήρε "_cp, col.emphasis);

    // Drawing also sets the period, through references to the caller's dates. The start must be
    // derived before the end is overwritten: with an old end of 31 January and payroll month
    // April, the period becomes 1 February to 31 March. Each further draw moves the start on again
    // from the end then held.
    periodStart_ = nextDay(periodEnd_);
    const RunOptions& o = session_.options;
    // The day before the first of the payroll month, which gives the right last day for months of
    // any length and across a new year.
    periodEnd_ = previousDay(Date{1, o.payrollMonth, o.payrollYear});
    // Used instead of drawLabelsAndValues so that field 0, the period start, can show its label
    // without a value on a first pass. The date is set all the same.
    for (int i = 0; i < fieldCount(); ++i) {
        field(i).showLabel();
        if (i != 0 || repeatPass_) field(i).show();
    }
}

int DifferencesForm::nextField(int i, int key) const {
    switch (key) {
        case key::Enter: case key::Down:
            if (i == 1 && dayCount(periodStart_, periodEnd_) > 0) return 0;
            return i < 19 ? i + 1 : 19;
        case key::Up: return i > 0 ? i - 1 : 0;
        case key::Left: case key::Right:
            if (i == 0) return 1;
            if (i == 1) return 0;
            // Crosses to the same field of the other record: 2 goes to 11 and 10 to 19, and the
            // line below brings them back. The two dates were dealt with above, so i is at least 2
            // here.
            if (i <= 10) return i + 9;
            return i - 9;
        default:
            return leavesAccepting(key) ? kLeaveAccepted : i;
    }
}

}  // namespace misthos
