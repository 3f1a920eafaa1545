/*
 * Decides which employee cards a list criterion selects and builds the text of the list lines,
 * without touching files or the screen. For each card the callers ask cardMatches first, then take
 * criterionAmount for the total and criterionValueText for the last column, and pass that text to
 * one of the line builders with the running count. An alphabetical list is collected whole and
 * sorted before its first line is built. The only shared data is a constant table indexed by
 * criterion number. Texts are in CP737, one byte per character, so byte lengths serve as column
 * widths.
 */
#include "statements/employee_lists.h"

#include <algorithm>

#include "platform/cp737.h"
#include "records/selection.h"
#include "screen/ui.h"
#include "util/amounts.h"
#include "util/check_digits.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// What the last column of a list shows.
enum class ValueColumn { None, Branch6, Branch, GradeStep, Amount, SpecialCase, Iban, TaxNumber, Amka };

// value does two jobs: it selects what criterionValueText returns, and Amount also makes the
// criterion count towards the total.
struct CriterionRow {
    const char* listText;  // UTF-8; converted when used
    const char* heading;
    ValueColumn value;
    const char* title;
};

// The position of a row is its criterion number, so the order must agree with the criterion
// constants and with the case numbers in amountOf and cardMatches. A row inserted in the middle
// shifts all later ones. A row marked Amount also needs its case in amountOf, or its amount is 0.
constexpr CriterionRow kCriteria[kCriterionCount] = {
    {"Επώνυμο - Ονομα      ", "ΚΛΑΔΟΣ", ValueColumn::Branch6, ""},
    {"Κλάδος               ", "ΚΛΑΔΟΣ", ValueColumn::Branch, "του κλαδου "},
    {"Βαθμός κλιμάκιο     ", "Βαθμος", ValueColumn::GradeStep, "με βαθμό και κλιμάκιο "},
    {"Κατηγορία Κρατήσεων  ", "", ValueColumn::None, "με κατηγορία κρατήσεων"},
    {"Διαφορά μείωσης     ", "ΕΥΡΩ", ValueColumn::Amount, "που έχουν Διαφορά μείωσης "},
    {"Επίδομα θέσης        ", "ΕΥΡΩ", ValueColumn::Amount, "που έχουν επίδομα Θέσης"},
    {"Προβληματικών Περιοχ.", "ΕΥΡΩ", ValueColumn::Amount, "που έχουν επίδομα Προβληματικών Περιοχ."},
    {"Τ Ε Α Χ              ", "", ValueColumn::None, "με κρατήσεις Τ Ε Α Χ"},
    {"Τ Σ Μ Ε Δ Ε          ", "ΕΥΡΩ", ValueColumn::Amount, "με κρατήσεις Τ Σ Μ Ε Δ Ε"},
    {"Αδεια Ανευ Αποδοχών  ", "", ValueColumn::None, "με Αδεια Ανευ Αποδοχών"},
    {"12μηνη μείωση εισφορ.", "", ValueColumn::None, "με 12μηνη μείωση εσφορών σύνταξης"},
    {"Χωρίς Μετοχικό Ταμείο", "", ValueColumn::None, "χωρίς κράτηση Μετοχικού Ταμείου"},
    {"Ειδικές περιπτώσεις  ", "ΠΕΡΙΠΤΩΣΗ", ValueColumn::SpecialCase, "με Ειδικές περιπτώσεις"},
    {"Πρόβλημα στο ΙΒΑΝ    ", "IBAN", ValueColumn::Iban, "με πρόβλημα στο ΙΒΑΝ"},
    {"Πρόβλημα στο ΑΦΜ     ", "AFM", ValueColumn::TaxNumber, "με πρόβλημα στο ΑΦΜ"},
    {"Πρόβλημα στο ΑΜΚΑ    ", "Amka", ValueColumn::Amka, "με πρόβλημα στο ΑΜΚΑ"},
};

// A number outside 0..15 gets the nearest row (20 gives row 15), so the texts never read past the
// table; cardMatches answers false for such a number.
const CriterionRow& row(int c) { return kCriteria[std::clamp(c, 0, kCriterionCount - 1)]; }

// The card's branch, right-trimmed and cut before its first "/".
std::string branchBeforeSlash(std::string_view branch) {
    std::string trimmed = trimRight(branch);
    // Without a slash find gives npos and substr keeps the whole text; "ΠΕ70/1" becomes "ΠΕ70".
    return trimmed.substr(0, trimmed.find('/'));
}

bool isGradeLetter(char c) {
    // Where char is signed, the CP737 Greek letters are negative and would fail the range test
    // below.
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 0x80 && u <= 0x84) || u == EmployeeRecord::kGradeSt;  // "Α".."Ε", "Σ"
}

// Criterion 2: a grade letter (with the "Τ" of "ΣΤ") and a scale step.
bool matchesGradeStep(std::string_view typed, const EmployeeRecord& card) {
    // "Β3" is taken apart into the grade Β and the rest "3". Without a leading grade letter grade
    // stays 0, which matches only cards whose grade is 0.
    std::string rest(typed);
    unsigned char grade = 0;
    if (!rest.empty() && isGradeLetter(upperChar(rest[0]))) {
        grade = static_cast<unsigned char>(upperChar(rest[0]));
        rest.erase(0, 1);
        // The "Τ" is dropped only after "Σ", so "ΣΤ5" and "Σ5" ask for the same thing.
        if (grade == EmployeeRecord::kGradeSt && !rest.empty() && upperChar(rest[0]) == "Τ"_cp[0]) rest.erase(0, 1);
    }
    long step = 0;
    // A letter alone, such as "Β", therefore finds that grade at every step from 0 up.
    if (!parseWholeNumber(rest, step)) step = card.scaleStep;  // no number: the card's own step
    // A card with a negative step never matches, even when no step was typed.
    return card.scaleStep >= 0 && step == card.scaleStep && card.grade == grade;
}

double amountOf(int c, const EmployeeRecord& card) {
    switch (c) {
        case 4: return card.reductionDifference;
        case 5: return card.positionAllowance;
        case 6: return card.remoteAreaAllowance;
        case criterion::kTsmede: return card.tsmedeAmount;
        default: return 0;
    }
}

}  // namespace

std::string criterionListText(int c) { return utf8ToCp737(row(c).listText); }
std::string criterionHeading(int c) { return utf8ToCp737(row(c).heading); }
std::string criterionTitle(int c) { return utf8ToCp737(row(c).title); }
bool criterionHasAmount(int c) { return row(c).value == ValueColumn::Amount; }

// Criteria 0 to 2 read value.text, criterion 3 reads value.digit, and the others ignore value.
bool cardMatches(int c, const CriterionValue& value, const EmployeeRecord& card) {
    switch (c) {
        case criterion::kName: return matchesName(value.text, card.surname, card.firstName);
        // The comparison is for equality, not for a prefix: "ΠΕ70" finds a card with "ΠΕ70/1",
        // "ΠΕ7" does not.
        case criterion::kBranch: return trimRight(value.text) == branchBeforeSlash(card.branch);
        case criterion::kGradeStep: return matchesGradeStep(value.text, card);
        case criterion::kDeductionCategory: return card.deductionCategory == value.digit;
        // Any amount other than zero counts, a negative one included.
        case 4: case 5: case 6: case criterion::kTsmede: return amountOf(c, card) != 0;
        case criterion::kTeax: return card.teaxMember;
        case criterion::kUnpaidLeave: return card.unpaidLeave;
        case 10: return card.reducedContrib12m;
        case 11: return !card.mtpyMember;
        // A blank and a zero byte both mean that the card has no special case.
        case 12: return card.specialCase != ' ' && card.specialCase != 0;
        // The last three criteria list the cards whose number fails its check.
        case criterion::kIban: return !ibanValid(card.iban);
        case criterion::kTaxNumber: return !taxNumberValid(card.taxNumber);
        case criterion::kAmka: return !amkaValid(card.amka);
        default: return false;
    }
}

std::string criterionValueText(int c, const EmployeeRecord& card) {
    switch (row(c).value) {
        case ValueColumn::None: return {};
        case ValueColumn::Branch6: return align(card.branch, 6, 'L');
        case ValueColumn::Branch: return card.branch;
        case ValueColumn::GradeStep: return align(card.gradeText() + longText(card.scaleStep, 0), 6, 'L');
        case ValueColumn::Amount: return amountText(amountOf(c, card), 7, 2);
        case ValueColumn::SpecialCase: return std::string(1, card.specialCase) + blanks(13);
        case ValueColumn::Iban: return card.iban;
        case ValueColumn::TaxNumber: return card.taxNumber;
        case ValueColumn::Amka: return card.amka;
    }
    return {};
}

// Gives 0 for criteria without an amount, so the caller can add it for every matching card without
// asking first.
double criterionAmount(int c, const EmployeeRecord& card) { return criterionHasAmount(c) ? amountOf(c, card) : 0; }

std::string rightAligned(std::string_view text, int width) {
    // The size is made an int before the subtraction; unsigned arithmetic would wrap to a huge
    // count for a text longer than width. "ΕΥΡΩ" in width 9 gets 5 blanks.
    return blanks(width - static_cast<int>(text.size())) + std::string(text);
}

std::array<std::string, 2> screenListHeading(std::string_view heading) {
    // The first text has 21 characters, one more than its width, and is kept whole, so a heading
    // of up to 25 characters ends at column 66.
    return {rightAligned("α/α   ΕΠΩΝΥΜΟ - ΟΝΟΜΑ"_cp, 20) + rightAligned(upperText(" υπηρεσία"_cp), 20) +
                rightAligned(heading, 25),
            std::string(80, '-')};
}

std::string screenListLine(int count, const EmployeeRecord& card, const ServiceRecord& service,
                           std::string_view value) {
    // The fields add up to 3 + 25 + 25 + 25 = 78 columns, within the 80 of the rule above them.
    return longText(count, 3) + align(" " + employeeFullName(card.surname, card.firstName), 25, 'L') +
           align("  " + service.title, 25, 'L') + align(value, 25, 'D');
}

std::string printedListTitle() {
    // Letter-spacing comes before centring, because it changes the length that is centred.
    return align(letterSpaced("ΚΑΤΑΣΤΑΣΗ"_cp + upperText(" εκπαιδευτικών"_cp)), 80, 'C');
}

// fundList selects the headings that go with fundListLine; the others go with printedListLine.
std::string printedListColumns(std::string_view heading, bool fundList) {
    if (fundList)
        return " α/α   ΕΠΩΝΥΜΟ             ΟΝΟΜΑ          ΠΑΤΡΩΝΥΜΟ       ΚΩΔΙΚΟΣ     "_cp +
               rightAligned(heading, 9);
    return rightAligned(" α/α   ΕΠΩΝΥΜΟ ΟΝΟΜΑ"_cp, 17) + rightAligned("ΚΩΔΙΚΟΣ"_cp, 15) +
           rightAligned(upperText(" υπηρεσία"_cp), 11) + rightAligned(heading, 20);
}

std::string printedListLine(int count, const EmployeeRecord& card, const ServiceRecord& service,
                            std::string_view value) {
    // The widths 3 + 22 + 15 + 6 + 27 + 7 fill the 80 columns exactly, so widening one field means
    // narrowing another.
    return longText(count, 3) + align("  " + card.surname, 22, 'L') + align(" " + card.firstName, 15, 'L') +
           rightAligned(card.registryNumber, 6) + align("  " + service.title, 27, 'L') + align(value, 7, 'D');
}

std::string fundListLine(int count, const EmployeeRecord& card, std::string_view value) {
    // rightAligned does not cut, so a first name over 13 characters pushes the rest of the line to
    // the right. The single blank keeps it apart from a father's name that fills its 10 columns.
    return longText(count, 4) + align("  " + card.surname, 22, 'L') + rightAligned(card.firstName, 13) + " " +
           rightAligned(card.fatherName, 10) + rightAligned(card.registryNumber, 12) + blanks(6) +
           rightAligned(value, 10);
}

std::string listTotalLine(double total) { return "       Σ Υ Ν Ο Λ Ο "_cp + blanks(50) + exponentText(total, 3); }

void sortAlphabetically(std::vector<ListEntry>& entries) {
    // The ordering tree puts equal names to the right, so equal names keep
    // the order in which the cards were found.
    std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
        // The names are joined without a separator, so "ΑΒ" + "Γ" and "Α" + "ΒΓ" count as equal.
        // Bytes compare as unsigned values, which puts Latin letters before Greek ones.
        return a.card.surname + a.card.firstName < b.card.surname + b.card.firstName;
    });
}

// readReceiptTexts pairs these by index with the fields of ReceiptTexts, so both orders must
// change together.
std::array<std::string, 7> receiptPrompts() {
    return {"Τίτλος Συλλόγου (1) : "_cp, "Τίτλος Συλλόγου (2) : "_cp, "Ποσό : "_cp, "Αιτιολογία : "_cp,
            "Πόλη :"_cp, "Ημερομηνία :"_cp, "Ον/νυμο Ταμία: "_cp};
}

}  // namespace misthos
