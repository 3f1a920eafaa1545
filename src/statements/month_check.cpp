// The comparison of the month check: the regular run's computation of every
// card, the registry's month before, the reasons, the identifiers and the
// totals. Nothing here writes a file.
#include "session/run_adapters.h"
#include "statements/month_check.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "pay/computation.h"
#include "pay/run_kinds.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "util/amounts.h"
#include "util/check_digits.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// Amounts are formed in cents: anything below half a cent is nothing.
bool nonZero(double x) { return std::fabs(x) >= 0.005; }
// Whole cents make two amounts comparable with == and !=. The product is rounded again because an
// amount such as 12.34 has no exact binary form and could fall just under 1234.
long long cents(double x) { return std::llround(roundCents(x) * 100); }

// The items whose coming and going the check reports: the earnings,
// contributions and deductions, not the sums and payments formed from them.
bool isComparedItem(int k) {
    // The sums left out here move whenever one of their parts moves, so reporting them would
    // repeat the same change several times. An item added later is compared unless it is listed
    // here.
    switch (k) {
        case item::kPartialSum: case item::kGross: case item::kDeductionsTotal: case item::kNet:
        case item::kInsuranceTotal: case item::kPayable: case item::kFirstHalf: case item::kSecondHalf:
            return false;
        default:
            return true;
    }
}

std::string trimmed(std::string_view text) { return trimLeft(trimRight(text)); }

// The live cards as the run takes them: in statement order, a repeated
// statementOrder kept by the card read first. Positions in the file.
std::vector<int> runOrder(const std::vector<EmployeeRecord>& cards) {
    std::vector<int> positions;
    positions.reserve(cards.size());
    for (std::size_t p = 0; p < cards.size(); ++p)
        if (!cards[p].isDeleted()) positions.push_back(static_cast<int>(p));
    // The sort has to be stable: among cards of equal order the one read first must stay in front,
    // because the step below keeps the first of each group. Orders 3, 1, 3 at positions 0, 1, 2
    // become positions 1, 0, 2, and then 1, 0.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return cards[static_cast<std::size_t>(a)].statementOrder < cards[static_cast<std::size_t>(b)].statementOrder;
    });
    // std::unique only drops neighbours, so this works on the sorted list alone.
    positions.erase(std::unique(positions.begin(), positions.end(),
                                [&](int a, int b) {
                                    return cards[static_cast<std::size_t>(a)].statementOrder ==
                                           cards[static_cast<std::size_t>(b)].statementOrder;
                                }),
                    positions.end());
    return positions;
}

// The first reason that holds is given: deletion before the end of service, that before unpaid
// leave, and noPay when nothing else explains it. The end of service is considered only for a card
// that the run takes.
GoneReason whyNotPaid(const EmployeeRecord& card, bool inRun, Date periodStart) {
    if (card.isDeleted()) return GoneReason::deleted;
    if (inRun && card.serviceEndDate.isSet() && dayCount(card.serviceEndDate, periodStart) <= 0)
        return GoneReason::ended;
    if (card.unpaidLeave) return GoneReason::unpaidLeave;
    return GoneReason::noPay;
}

// The reasons of an employee paid in both months.
void compareBothMonths(CheckedEmployee& e, const PayItems& now, const RegistrySlot& before, double thresholdPercent) {
    const long long difference = std::llabs(cents(e.net) - cents(e.previousNet));
    const long long base = std::llabs(cents(e.previousNet));
    // With a previous net of zero there is no base for a percentage, so a difference of one cent
    // already counts and the threshold is not used.
    if (base == 0) {
        e.netChange = difference != 0;
    } else {
        // Divided by the absolute value, so the sign shows the direction of the change even from a
        // negative net: from -100 to -50 is +50 percent.
        e.netChangePercent = (e.net - e.previousNet) / std::fabs(e.previousNet) * 100;
        // Both sides are multiplied out to avoid a division. From 1000.00 to 1050.00 with a
        // threshold of 5, 5000 x 100 is not above 5 x 100000, so a change of exactly the threshold
        // is not reported; 1050.01 gives 500100 and is. The tiny addend absorbs floating-point
        // noise in the threshold.
        e.netChange = static_cast<double>(difference) * 100 > thresholdPercent * static_cast<double>(base) + 1e-9;
    }
    for (int k = 0; k < kPayItemCount; ++k) {
        if (!isComparedItem(k)) continue;
        const bool isNow = nonZero(now[static_cast<std::size_t>(k)]);
        const bool wasBefore = nonZero(before.amounts[static_cast<std::size_t>(k)]);
        if (isNow && !wasBefore) e.itemsAppearing.push_back(k);
        if (!isNow && wasBefore) e.itemsDisappearing.push_back(k);
    }
    e.daysChange = e.days != e.previousDays;
    // Only items present in both months come here, so an item that appeared or disappeared is not
    // listed a second time as a changed amount.
    for (int k = 0; k < kPayItemCount; ++k) {
        const double a = before.amounts[static_cast<std::size_t>(k)], b = now[static_cast<std::size_t>(k)];
        if (isComparedItem(k) && nonZero(a) && nonZero(b) && cents(a) != cents(b)) e.itemChanges.push_back({k, a, b});
    }
}

void takePreviousMonth(CheckedEmployee& e, const RegistrySlot* slot) {
    // A null slot means that there is no record of the month before for this position. Without a
    // positive gross the employee counts as not paid then, the same test as for the current month,
    // and the previous amounts stay as they were set in the new entry.
    if (!slot || !(slot->amounts[item::kGross] > 0)) return;
    e.paidBefore = true;
    e.previousGross = slot->amounts[item::kGross];
    e.previousNet = slot->amounts[item::kNet];
    e.previousDays = slot->quantity;
}

// ---- Identifiers ----------------------------------------------------------------

const std::string& identifierOf(const EmployeeRecord& card, Identifier id) {
    switch (id) {
        case Identifier::taxNumber: return card.taxNumber;
        case Identifier::amka: return card.amka;
        case Identifier::iban: return card.iban;
    }
    return card.iban;
}

bool passesCheckDigits(Identifier id, std::string_view value) {
    switch (id) {
        case Identifier::taxNumber: return taxNumberValid(value);
        case Identifier::amka: return amkaValid(value);
        case Identifier::iban: return ibanValid(value);
    }
    return false;
}

constexpr Identifier kIdentifiers[] = {Identifier::taxNumber, Identifier::amka, Identifier::iban};

IdentifierFinding findingOn(IdentifierFinding::Kind kind, Identifier id, const EmployeeRecord& card, int position) {
    IdentifierFinding f;
    f.kind = kind;
    f.identifier = id;
    f.value = trimmed(identifierOf(card, id));
    // Card numbers in the findings count from 1, positions in the vectors from 0.
    f.cards.push_back(position + 1);
    f.names.push_back(employeeFullName(card.surname, card.firstName));
    return f;
}

// Each paid employee's identifiers against their check digits; a missing
// IBAN is said as such.
void checkPaidIdentifiers(MonthCheck& check, const std::vector<EmployeeRecord>& cards,
                          const std::vector<int>& paidPositions) {
    for (int p : paidPositions) {
        const EmployeeRecord& card = cards[static_cast<std::size_t>(p)];
        for (Identifier id : kIdentifiers) {
            const std::string& value = identifierOf(card, id);
            // Only an IBAN can be reported as missing. An empty tax number or ΑΜΚΑ goes on to the
            // check digits like any other value.
            if (id == Identifier::iban && trimmed(value).empty())
                check.identifiers.push_back(findingOn(IdentifierFinding::Kind::missing, id, card, p));
            else if (!passesCheckDigits(id, value))
                check.identifiers.push_back(findingOn(IdentifierFinding::Kind::invalid, id, card, p));
        }
    }
}

// The identifiers that two or more live cards share, one finding per value
// in the order of its first card. One pass with a hash map per identifier.
void checkSharedIdentifiers(MonthCheck& check, const std::vector<EmployeeRecord>& cards,
                            const std::vector<int>& livePositions) {
    for (Identifier id : kIdentifiers) {
        std::unordered_map<std::string, std::vector<int>> holders;
        holders.reserve(livePositions.size());
        for (int p : livePositions) {
            std::string value = trimmed(identifierOf(cards[static_cast<std::size_t>(p)], id));
            // Empty values are not stored, otherwise all cards without a number would be reported
            // as sharing one.
            if (!value.empty()) holders[std::move(value)].push_back(p);
        }
        // A hash map has no useful order, so the cards are walked again in their own order and the
        // map is only looked up.
        for (int p : livePositions) {
            auto it = holders.find(trimmed(identifierOf(cards[static_cast<std::size_t>(p)], id)));
            // The finding is made at the first holder alone. If positions 0, 4 and 7 hold the same
            // value, it is written at 0 with cards 1, 5 and 8, and passed over at 4 and 7. A card
            // with an empty value finds nothing in the map.
            if (it == holders.end() || it->second.size() < 2 || it->second.front() != p) continue;
            IdentifierFinding f;
            f.kind = IdentifierFinding::Kind::shared;
            f.identifier = id;
            f.value = it->first;
            for (int q : it->second) {
                const EmployeeRecord& card = cards[static_cast<std::size_t>(q)];
                f.cards.push_back(q + 1);
                f.names.push_back(employeeFullName(card.surname, card.firstName));
            }
            check.identifiers.push_back(std::move(f));
        }
    }
}

std::array<std::string, kPayItemCount> reasonItemNames(const RunOptions& options) {
    PayItemTables tables = loadPayItemCatalogue(options);
    std::array<std::string, kPayItemCount> names;
    for (int k = 0; k < kPayItemCount; ++k) {
        std::string name = trimmed(tables.names[static_cast<std::size_t>(k)]);
        // An item whose name is blank is shown under its column heading instead.
        names[static_cast<std::size_t>(k)] = name.empty() ? trimmed(tables.heading(k)) : name;
    }
    return names;
}

void addToTotals(MonthTotals& totals, double gross, double deductions, double net) {
    totals.gross += gross;
    totals.deductions += deductions;
    totals.net += net;
    ++totals.employees;
}

}  // namespace

// January goes back to December of the year before: 1/2024 gives 12/2023.
PayrollPeriod previousPeriod(PayrollPeriod period) {
    return period.month == 1 ? PayrollPeriod{12, period.year - 1} : PayrollPeriod{period.month - 1, period.year};
}

// An employee paid in both months with nothing to report is kept in the list but not flagged.
// Findings on identifiers are held apart in the MonthCheck and do not count here.
bool CheckedEmployee::flagged() const {
    return isNew || gone || netChange || !itemsAppearing.empty() || !itemsDisappearing.empty() || daysChange ||
           !itemChanges.empty() || !fieldChanges.empty() || !negativeItems.empty();
}

int MonthCheck::flaggedEmployees() const {
    return static_cast<int>(std::count_if(employees.begin(), employees.end(),
                                          [](const CheckedEmployee& e) { return e.flagged(); }));
}

// Positions tie the inputs together: previousSlots[p] and paidCards[p] belong to cards[p], and
// both may be shorter than the cards. The options come by value, so the set-up of the run cannot
// change those of the caller.
MonthCheck compareMonths(const std::vector<EmployeeRecord>& cards, const std::vector<RegistrySlot>& previousSlots,
                         RunOptions options, Questions& questions, double thresholdPercent,
                         const std::vector<EmployeeRecord>& paidCards) {
    MonthCheck check;
    check.period = {options.payrollMonth, options.payrollYear};
    check.thresholdPercent = thresholdPercent;
    check.itemNames = reasonItemNames(options);
    const bool hasPrevious = !previousSlots.empty();
    if (hasPrevious) check.previous = previousPeriod(check.period);
    // A card beyond the end of the slots, such as one added since, gets a null slot and so counts
    // as not paid before.
    auto slotOf = [&](int p) -> const RegistrySlot* {
        return static_cast<std::size_t>(p) < previousSlots.size() ? &previousSlots[static_cast<std::size_t>(p)]
                                                                  : nullptr;
    };

    const RunContext run = setUpRegularRun(options);
    const std::vector<int> order = runOrder(cards);
    // Marks the cards that the run takes, so the second loop can pick up the rest without
    // searching the order.
    std::vector<char> inRun(cards.size(), 0);
    std::vector<int> paidPositions;
    for (int p : order) {
        inRun[static_cast<std::size_t>(p)] = 1;
        const EmployeeRecord& card = cards[static_cast<std::size_t>(p)];
        const PayResult pay = computeEmployeePay(card, run, questions);
        CheckedEmployee e;
        e.card = p + 1;
        e.name = employeeFullName(card.surname, card.firstName);
        // The statement prints every employee with a positive gross; on
        // unpaid leave the whole of it is taken back, so nothing is paid.
        const bool printed = pay.items[item::kGross] > 0;
        // Negative items are collected before unpaid leave is considered, so an employee on leave
        // who pays out nothing can still appear in the check because of them.
        if (printed) {
            for (int k = 0; k < kPayItemCount; ++k)
                if (isNegativeAmount(pay.items[static_cast<std::size_t>(k)])) e.negativeItems.push_back(k);
        }
        // An employee on unpaid leave stays out of the current totals and the paid identifiers
        // even with a positive gross; if paid the month before, the entry becomes gone with the
        // reason unpaidLeave.
        if (printed && !card.unpaidLeave) {
            e.paidNow = true;
            e.gross = pay.items[item::kGross];
            e.net = pay.items[item::kNet];
            // The days go through slotQuantity because they are compared with the quantity read
            // from a registry slot.
            e.days = slotQuantity(pay.daysWorked);
            addToTotals(check.current, e.gross, pay.items[item::kDeductionsTotal], e.net);
            paidPositions.push_back(p);
        }
        takePreviousMonth(e, slotOf(p));
        if (e.paidBefore) {
            // paidBefore is set only from a slot that exists, so the pointer needs no further test
            // here or in the comparison below.
            addToTotals(check.before, e.previousGross, slotOf(p)->amounts[item::kDeductionsTotal], e.previousNet);
        }
        if (e.paidNow && !e.paidBefore) e.isNew = true;
        if (!e.paidNow && e.paidBefore) e.gone = whyNotPaid(card, true, run.periodStart);
        if (e.paidNow && e.paidBefore) compareBothMonths(e, pay.items, *slotOf(p), thresholdPercent);
        // Without the card as it stood when last paid there is nothing to compare, and the list of
        // changed fields stays empty.
        if (e.paidBefore && static_cast<std::size_t>(p) < paidCards.size())
            e.fieldChanges = changedCardFields(paidCards[static_cast<std::size_t>(p)], card);
        // An employee with no pay in either month and no negative item leaves no entry. The entry
        // is moved away, so this has to be its last use in the loop.
        if (e.paidNow || e.paidBefore || !e.negativeItems.empty()) check.employees.push_back(std::move(e));
    }

    // Paid the month before on a card the run no longer takes: deleted, or
    // a repeated statement order.
    std::vector<int> livePositions = order;
    for (std::size_t p = 0; p < cards.size(); ++p) {
        if (inRun[p]) continue;
        const EmployeeRecord& card = cards[p];
        // Stands before the test on previous pay on purpose: a live card with a repeated order
        // takes part in the search for shared identifiers even if it was never paid.
        if (!card.isDeleted()) livePositions.push_back(static_cast<int>(p));
        CheckedEmployee e;
        takePreviousMonth(e, slotOf(static_cast<int>(p)));
        if (!e.paidBefore) continue;
        e.card = static_cast<int>(p) + 1;
        e.name = employeeFullName(card.surname, card.firstName);
        // With inRun false the end of service is not given as a reason; a card left out for its
        // repeated order gets unpaidLeave or noPay.
        e.gone = whyNotPaid(card, false, run.periodStart);
        addToTotals(check.before, e.previousGross, slotOf(static_cast<int>(p))->amounts[item::kDeductionsTotal],
                    e.previousNet);
        check.employees.push_back(std::move(e));
    }

    // The findings on paid employees come first, in run order, and the shared identifiers after
    // them.
    checkPaidIdentifiers(check, cards, paidPositions);
    checkSharedIdentifiers(check, cards, livePositions);
    return check;
}

MonthCheck checkServiceMonth(const std::string& fileBase, const RunOptions& options, Questions& questions,
                             double thresholdPercent) {
    PayrollFile payroll = PayrollFile::openForReading(fileBase);
    const std::vector<EmployeeRecord> cards = payroll.readAllCards();
    payroll.close();
    // The number of cards is passed along so that the month before can be read against the same
    // positions; the payroll file has been closed by then.
    PreviousMonth previous =
        readPreviousMonth(fileBase, {options.payrollMonth, options.payrollYear}, static_cast<int>(cards.size()));
    return compareMonths(cards, previous.slots, options, questions, thresholdPercent, previous.paidCards);
}

std::optional<PayrollPeriod> statementPeriodOf(std::string_view bytes) {
    constexpr int kLinesLooked = 40;  // the title block of the first page
    std::size_t start = 0;
    for (int n = 0; n < kLinesLooked && start < bytes.size(); ++n) {
        std::size_t end = bytes.find('\n', start);
        std::string_view line = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The last line may lack a newline; start then moves to the end of the text, which ends
        // the loop.
        start = end == std::string_view::npos ? bytes.size() : end + 1;
        // The period stands right-aligned in 101 columns on wide paper.
        const std::size_t first = line.find_first_not_of(' ');
        // A blank line gives an empty text, which matches no month name.
        const std::string text(first == std::string_view::npos ? std::string_view() : line.substr(first));
        for (int month = 1; month <= 12; ++month) {
            const std::string name = periodName(month) + " ";
            // Four characters must follow the name and its blank before they are taken as a year.
            // A line that fails here is not the end: the other months and the following lines are
            // still tried.
            if (text.compare(0, name.size(), name) != 0 || text.size() < name.size() + 4) continue;
            const std::string year = text.substr(name.size(), 4);
            const bool digits = std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
            // The year must stop after four digits: "2023" at the end of the line or before a
            // blank is accepted, "20234" is not.
            const bool yearEnds = text.size() == name.size() + 4 || !(text[name.size() + 4] >= '0' && text[name.size() + 4] <= '9');
            if (digits && yearEnds) return PayrollPeriod{month, std::stoi(year)};
        }
    }
    // No period within the lines looked at; the caller gets an empty value and not a default
    // month.
    return std::nullopt;
}

}  // namespace misthos
