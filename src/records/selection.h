// Choosing an employee of the current service (by "α/α", "+", "-", "." or a
// search on surname and first name) and a registry slot of that employee,
// and the yes/no questions the operations ask about the chosen record.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "store/employee_record.h"

namespace misthos {

struct Session;
class PayrollFile;
class RegistryFile;
class Ui;

// The search test: the text split at its first blank; the surname begins
// with the first word (or the word is empty, or the text is "ΟΛΑ") and the
// first name begins with the rest (or the rest is empty).
bool matchesName(std::string_view search, std::string_view surname, std::string_view firstName);

// One line of the search list: "α/α", " Δ " for a deleted card, the order,
// surname, first name, branch, grade, scale step and children.
std::string searchListLine(int sequenceNumber, const EmployeeRecord& card);

// chooseCard: the sequence number chosen (also kept as the session's
// currentCardNumber, so "+", "-" and "." step from it), or nullopt after
// Esc. The payroll file must be open.
std::optional<int> chooseCard(Session& session, const PayrollFile& payroll);

// chooseAndReadCard: chooseCard, then the card read into `card`. A number
// outside the file ("+" or "." on an empty file) counts as Esc.
std::optional<int> chooseAndReadCard(Session& session, const PayrollFile& payroll, EmployeeRecord& card);

// The slot number asked on the status line ("Αριθμός Εγγραφής  (1 - 25)  "):
// a number 1..25 stored into `value`, or a lone "+", "-" or "." returned as
// the command (' ' otherwise; an empty entry or Esc leaves `value`). The work
// window is current again afterwards.
char askSlotNumber(Ui& ui, int& value);

// chooseSlot: a slot 1..25, or nullopt after Esc. `slot` is in/out: the
// number in force, kept by "+" and "-"; the slot list opens on the line
// chosen last. "+" and "-" move to the next or
// previous employee in both files: `sequenceNumber` and the session's card
// and registry record buffers follow.
std::optional<int> chooseSlot(Session& session, const PayrollFile& payroll, const RegistryFile& registry,
                              int& sequenceNumber, int& slot);

// A question on the status line from `column`, answered with yes or no;
// the work window is current again afterwards.
bool askOnStatusLine(Ui& ui, int column, const std::string& question);

// The slot list line of slot k: number in 3, "*" in the middle of three
// blanks when the slot is in use, the slot name in 16.
std::string slotListLine(int slot, bool inUse);

}  // namespace misthos
