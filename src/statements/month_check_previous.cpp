// The month before of the month check: the registry's slot of each card,
// from the open registry or, for January after the closing, from the kept
// year; and the cards as that month was paid from, to name what changed on
// them. Nothing here writes a file.
#include <cmath>
#include <cstdio>

#include "pay/pay_items.h"
#include "platform/cp737.h"
#include "statements/month_check.h"
#include "store/kept_years.h"
#include "store/payroll_file.h"
#include "store/record_table.h"
#include "store/registry_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

bool holdsTheMonth(const RegistrySlot& slot) {
    return slot.quantity != 0 || std::fabs(slot.amounts[item::kGross]) >= 0.005;
}

// The slot of every card from the open registry.
std::vector<RegistrySlot> openRegistrySlots(const std::string& fileBase, int slot, int cardCount) {
    RegistryFile registry = RegistryFile::openForReading(fileBase);
    checkRegistryCoversPayroll(registry.recordCount(), cardCount, fileBase);
    std::vector<RegistrySlot> slots;
    slots.reserve(static_cast<std::size_t>(cardCount));
    for (int p = 0; p < cardCount; ++p) slots.push_back(registry.readSlot(p, slot));
    return slots;
}

// The slot of every card from a kept year: each kept record goes where the
// closing put its card; cards added since have none.
std::vector<RegistrySlot> keptRegistrySlots(const std::string& fileBase, int year, int slot, int cardCount) {
    const std::vector<EmployeeRecord> keptCards =
        PayrollFile::openNamedForReading(keptPayrollFileName(fileBase, year)).readAllCards();
    const RegistryFile registry = RegistryFile::openNamedForReading(keptRegistryFileName(fileBase, year));
    checkRegistryCoversPayroll(registry.recordCount(), static_cast<int>(keptCards.size()), fileBase);
    const std::vector<int> after = positionsAfterClosing(keptCards);
    std::vector<RegistrySlot> slots(static_cast<std::size_t>(cardCount));
    for (std::size_t p = 0; p < keptCards.size(); ++p) {
        if (after[p] >= 0 && after[p] < cardCount)
            slots[static_cast<std::size_t>(after[p])] = registry.readSlot(static_cast<int>(p), slot);
    }
    return slots;
}

// ---- The card's fields as text ------------------------------------------------

std::string valueText(record_table::Text, const std::string& text) { return trimRight(text); }
std::string valueText(record_table::Word, std::uint16_t word) { return std::to_string(word); }
template <class T>
std::string valueText(record_table::Byte, T byte) { return std::to_string(static_cast<int>(byte)); }
template <class T>
std::string valueText(record_table::Letter, T letter) {
    return letter == 0 || letter == ' ' ? std::string() : std::string(1, static_cast<char>(letter));
}
std::string valueText(record_table::Flag, bool flag) { return flag ? "ναι"_cp : "οχι"_cp; }
std::string valueText(record_table::DateWords, const Date& date) {
    if (!date.isSet()) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%d/%d/%d", date.day, date.month, date.year);
    return text;
}
std::string valueText(record_table::Amount, double amount) { return amountText(roundCents(amount), 0, 2); }
template <std::size_t N>
std::string valueText(record_table::Amount, const std::array<double, N>& amounts) {
    std::string text;
    for (double a : amounts) text += (text.empty() ? "" : " ") + amountText(roundCents(a), 0, 2);
    return text;
}

}  // namespace

std::vector<FieldChange> changedCardFields(const EmployeeRecord& before, const EmployeeRecord& now) {
    std::vector<FieldChange> changes;
    record_table::forEachField(kEmployeeFields, [&](const auto& field) {
        if (field.name == "statementOrder") return;
        std::string a = valueText(field.codec, before.*field.member);
        std::string b = valueText(field.codec, now.*field.member);
        if (field.name == "grade") {
            a = before.gradeText();
            b = now.gradeText();
        }
        if (a != b) changes.push_back({std::string(field.name), std::move(a), std::move(b)});
    });
    return changes;
}

std::string cardFieldLabel(std::string_view field) {
    static const std::pair<std::string_view, const char*> kLabels[] = {
        {"serviceStartDate", "ανάληψη"},     {"serviceEndDate", "λήξη"},
        {"branch", "κλάδος"},                {"oldScaleStep", "ΜΚ"},
        {"scaleStep", "κλιμάκιο"},           {"grade", "βαθμός"},
        {"children", "παιδιά"},              {"deductionCategory", "κατηγορία κρατήσεων"},
        {"unpaidLeave", "άδεια χωρίς αποδοχές"}, {"fixedTax", "σταθερός φόρος"},
        {"workHours", "ώρες"},               {"unhealthyAllowance", "ανθυγιεινό"},
        {"remoteAreaAllowance", "παραμεθόριο"}, {"positionAllowance", "επίδομα θέσης"},
        {"surname", "επώνυμο"},              {"firstName", "όνομα"},
        {"iban", "IBAN"},                    {"taxNumber", "ΑΦΜ"},
        {"amka", "ΑΜΚΑ"},
    };
    for (const auto& [name, label] : kLabels)
        if (name == field) return utf8ToCp737(label);
    return std::string(field);
}

PreviousMonth readPreviousMonth(const std::string& fileBase, PayrollPeriod period, int cardCount) {
    const PayrollPeriod before = previousPeriod(period);
    // December of a closed year is in the kept year; otherwise in the open
    // registry, as long as the year has not been closed.
    const bool kept = before.year != period.year && isYearKept(fileBase, before.year);
    PreviousMonth previous;
    previous.slots = kept ? keptRegistrySlots(fileBase, before.year, before.month, cardCount)
                          : openRegistrySlots(fileBase, before.month, cardCount);
    bool recorded = false;
    for (const RegistrySlot& slot : previous.slots) recorded = recorded || holdsTheMonth(slot);
    if (!recorded) {
        previous.slots.clear();
        return previous;
    }
    previous.paidCards = cardsAsPaid(fileBase, before.year, before.month, kept).value_or(std::vector<EmployeeRecord>{});
    return previous;
}

}  // namespace misthos
