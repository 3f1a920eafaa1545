// The employee lists of the printouts menu: the lists of the employees that
// meet a criterion (screen or printer), the three fund lists and the
// association receipts. The screens themselves are the menu targets
// printListsByCriterion, printFundLists and printReceipts
// (session/menu_actions.h); what is declared here are their pure parts: the
// 16 criteria, the test of a card, the value column and the text of every
// printed line.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/employee_record.h"
#include "store/service_record.h"

namespace misthos {

// ---- Criteria ---------------------------------------------------------------------

inline constexpr int kCriterionCount = 16;

// Criterion numbers used by name (the line of the criteria list minus 1).
namespace criterion {
inline constexpr int kName = 0, kBranch = 1, kGradeStep = 2, kDeductionCategory = 3;
inline constexpr int kTeax = 7, kTsmede = 8, kUnpaidLeave = 9;
inline constexpr int kIban = 13, kTaxNumber = 14, kAmka = 15;
}  // namespace criterion

// The text of criterion c in the criteria list (CP737).
std::string criterionListText(int c);
// The heading of the list's last column ("ΚΛΑΔΟΣ", "ΕΥΡΩ", "IBAN", ...; empty
// for the criteria without a value column).
std::string criterionHeading(int c);
// The title line of the printed list.
std::string criterionTitle(int c);
// True for the criteria whose value column is an amount added to the total.
bool criterionHasAmount(int c);

// What the operator typed for criteria 0..3 (upper-cased; criterion 3: the digit).
struct CriterionValue {
    std::string text;
    int digit = 0;
};

// The test of criterion c on one card (deleted cards are the caller's).
bool cardMatches(int c, const CriterionValue& value, const EmployeeRecord& card);
// The card's value column (empty when the criterion has none).
std::string criterionValueText(int c, const EmployeeRecord& card);
// The card's amount of an amount criterion (0 for the others).
double criterionAmount(int c, const EmployeeRecord& card);

// ---- Lines ------------------------------------------------------------------------

// Blanks on the left up to `width`; a longer text is kept whole.
std::string rightAligned(std::string_view text, int width);

// The two lines of the screen list's heading (the second is 80 "-").
std::array<std::string, 2> screenListHeading(std::string_view heading);
// One line of the list on the screen.
std::string screenListLine(int count, const EmployeeRecord& card, const ServiceRecord& service,
                           std::string_view value);
// "ΚΑΤΑΣΤΑΣΗ ΕΚΠΑΙΔΕΥΤΙΚΩΝ" letter-spaced and centred in 80.
std::string printedListTitle();
// The column headings of a printed list (fund lists and the others).
std::string printedListColumns(std::string_view heading, bool fundList);
// One printed line of a list by criterion.
std::string printedListLine(int count, const EmployeeRecord& card, const ServiceRecord& service,
                            std::string_view value);
// One line of a fund list.
std::string fundListLine(int count, const EmployeeRecord& card, std::string_view value);
// "       Σ Υ Ν Ο Λ Ο " + 50 blanks + the total in exponent notation (10 characters).
std::string listTotalLine(double total);

// ---- Ordering -----------------------------------------------------------------------

// One listed card: its service and the value column.
struct ListEntry {
    int serviceNumber = 0;
    EmployeeRecord card;
    std::string value;
};
// The alphabetical order of the lists: by surname + first name as bytes, cards
// with equal names in the order they were found.
void sortAlphabetically(std::vector<ListEntry>& entries);

// ---- Receipts -------------------------------------------------------------------------

// The seven texts typed before the receipts, printed exactly as typed.
struct ReceiptTexts {
    std::string title1, title2, amount, reason, city, date, treasurer;
};
// The amount of a receipt as it is printed ("12,5" -> "12.50"): nullopt for
// an empty text, one that is no number, or an amount that is not above 0.
std::optional<std::string> receiptAmountText(std::string_view typed);
// The prompts of the seven texts, in order (CP737).
std::array<std::string, 7> receiptPrompts();

}  // namespace misthos
