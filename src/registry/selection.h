// Choosing an employee of the current service (by "α/α", "+", "-", "." or a
// search on surname and first name) and a registry slot of that employee.
#pragma once
#include <optional>
#include <string_view>

#include "store/employee_record.h"

namespace misthos {

struct Session;
class PayrollFile;
class RegistryFile;
struct RegistryRecord;

// The search test: the text split at its first blank; the surname begins
// with the first word (or the word is empty, or the text is "ΟΛΑ") and the
// first name begins with the rest (or the rest is empty).
bool matchesName(std::string_view search, std::string_view surname, std::string_view firstName);

// One line of the search list: "α/α", " Δ " for a deleted card, the order,
// surname, first name, branch, grade, scale step and children.
std::string searchListLine(int sequenceNumber, const EmployeeRecord& card);

// chooseCard: the sequence number chosen (also kept as the session's
// currentCardNumber), or nullopt after Esc. The payroll file must be open.
std::optional<int> chooseCard(Session& session, const PayrollFile& payroll);

// chooseAndReadCard: chooseCard, then the card read into `card`.
std::optional<int> chooseAndReadCard(Session& session, const PayrollFile& payroll, EmployeeRecord& card);

// Where chooseSlot stands: the employee whose registry record is open. "+"
// and "-" move to the next or previous employee in both files.
struct SlotChoiceState {
    int sequenceNumber = 1;   // the card and registry record in use
    EmployeeRecord card;      // that card
    RegistryRecord* record = nullptr;  // that registry record (owned by the caller)
};

// chooseSlot: a slot 1..25 (slot is in/out: the list opens on it), or
// nullopt after Esc.
std::optional<int> chooseSlot(Session& session, const PayrollFile& payroll, const RegistryFile& registry,
                              SlotChoiceState& state, int& slot);

}  // namespace misthos
