/*
 * Asks the operator which employee card and which registry slot to work on. A card is chosen by
 * number, by stepping from the current one or, after an empty entry, by a name search; a slot is
 * chosen by number or from a list, and stepping there loads the neighbouring employee into the
 * session. Esc comes back as nullopt, and the choosers clear ui.escapePressed before each prompt
 * because that flag is how they recognise it. Prompts use the status line and return to the work
 * window before their result is acted on.
 */
#include "records/selection.h"

#include "session/session.h"
#include "platform/cp737.h"
#include "records/line_list.h"
#include "screen/ui.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

bool matchesName(std::string_view search, std::string_view surname, std::string_view firstName) {
    return matchesCriterion(search, surname, firstName);
}

std::string searchListLine(int sequenceNumber, const EmployeeRecord& card) {
    std::string line = longText(sequenceNumber, 4);
    line += card.isDeleted() ? " Δ "_cp : "   ";
    line += longText(card.statementOrder, 4);
    line += "  ";
    line += align(card.surname, 22, 'L');
    line += align(card.firstName, 16, 'L');
    line += align(card.branch, 6, 'L');
    line += align(card.gradeText(), 6, 'R');
    line += intText(card.scaleStep, 5);
    // The dash has five blanks before it, which puts it in the sixth place, under the last digit
    // of a count written in 6 places.
    line += card.children != 0 ? intText(card.children, 6) + " " : align("-   ", 9, 'R');
    return line;
}

namespace {

// The name search of the card choice; nullopt when it found nothing or the
// text was empty (back to the number prompt), 0 after Esc.
std::optional<int> searchByName(Session& session, const PayrollFile& payroll) {
    Ui& ui = session.ui;
    ui.statusLineWindow(25);
    ui.write("Επώνυμο - Ονομα; "_cp);
    std::string text = upperText(ui.inputGreekText(20));
    ui.workWindow();
    // Esc is tested before the empty text: an Esc with nothing typed must end the choice, not lead
    // back to the number prompt.
    if (ui.escapePressed) return 0;
    if (text.empty()) return std::nullopt;

    ui.clearWindow();
    ui.writeAt(1, 1, " α/α   σ.κ.  ΕΠΩΝΥΜΟ               ΟΝΟΜΑ         ΚΛΑΔΟΣ    ΒΑΘΜΟΣ ΜΚ  ΠΑΙΔΙΑ"_cp,
               ui.colours().normal);
    ui.fillAt(1, 2, 80, static_cast<char>(205), ui.colours().normal);
    ui.setWindow(1, 4, 80, 24, ui.colours().normal);

    LineList list(session);
    // Runs parallel to the list: numbers[i] is the card number behind list line i + 1, so the two
    // must grow together. Deleted cards are listed too, with their mark.
    std::vector<int> numbers;
    const std::vector<EmployeeRecord> cards = payroll.readAllCards();
    for (std::size_t p = 0; p < cards.size(); ++p) {
        if (!matchesName(text, cards[p].surname, cards[p].firstName)) continue;
        numbers.push_back(static_cast<int>(p) + 1);
        list.addLine(searchListLine(static_cast<int>(p) + 1, cards[p]));
    }
    // Stays nullopt when nothing matched. A single match is taken at once, without showing a list
    // to choose from.
    std::optional<int> chosen;
    if (numbers.size() == 1) {
        chosen = numbers.front();
    } else if (numbers.size() > 1) {
        int line = list.chooseLine("\r");
        chosen = ui.escapePressed ? 0 : numbers.at(static_cast<std::size_t>(line - 1));
    }
    ui.workWindow();
    return chosen;
}

}  // namespace

// Returns the card number, counted from 1, and remembers it as the session's current card; Esc
// leaves the current card as it was. The number may lie outside the file, so a caller that goes on
// to read the card needs the range check made in chooseAndReadCard.
std::optional<int> chooseCard(Session& session, const PayrollFile& payroll) {
    Ui& ui = session.ui;
    int& current = session.currentCardNumber;
    const int n = payroll.cardCount();
    for (;;) {
        ui.escapePressed = false;
        ui.helpChooseCard(n);
        ui.statusLineWindow(2);
        ui.write("Δώσε τον α/α του εκπαιδευτικού "_cp);
        int value = 0;
        char command = ui.inputBoundedNumber(4, value, 1, n);
        ui.workWindow();
        if (ui.escapePressed) return std::nullopt;
        int chosen = 0;
        if (command == '+') {
            // On the last card "+" stays there: with 10 cards, 3 becomes 4 and 10 remains 10.
            chosen = current + 1 <= n ? current + 1 : current;
        } else if (command == '-') {
            chosen = current - 1 >= 1 ? current - 1 : 1;
        } else if (command == '.') {
            chosen = current;
        } else if (!ui.lastEntryWasEmpty()) {
            chosen = value;
        } else {
            // Two kinds of failure come back: nullopt asks for a number again, while 0, which is
            // no card number, stands for Esc and ends the choice.
            auto found = searchByName(session, payroll);
            if (!found) continue;
            if (*found == 0) return std::nullopt;
            chosen = *found;
        }
        current = chosen;
        return chosen;
    }
}

std::optional<int> chooseAndReadCard(Session& session, const PayrollFile& payroll, EmployeeRecord& card) {
    auto chosen = chooseCard(session, payroll);
    if (!chosen) return std::nullopt;
    // A number outside the file (an empty file, "." on a card that is not
    // there) counts as Esc, as a failed read would.
    if (*chosen < 1 || *chosen > payroll.cardCount()) {
        // Setting the flag makes this case look like Esc to callers that test it instead of the
        // result. The card argument is left untouched.
        session.ui.escapePressed = true;
        return std::nullopt;
    }
    card = payroll.readCard(*chosen);
    return chosen;
}

bool askOnStatusLine(Ui& ui, int column, const std::string& question) {
    ui.statusLineWindow(column);
    ui.write(question);
    const bool yes = ui.askYesNo();
    ui.workWindow();
    return yes;
}

std::string slotListLine(int slot, bool inUse) {
    std::string line = longText(slot, 3) + "   " + align(periodName(slot), 16, 'L');
    // The number takes positions 0 to 2, so position 4 is the middle one of the three blanks: slot
    // 7 in use starts "  7 * ".
    line[4] = inUse ? '*' : ' ';
    return line;
}

// The number comes back in value and the key that ended the entry as the result; a blank means a
// plain number or an empty entry. After Esc neither counts, so the caller tests ui.escapePressed
// first.
char askSlotNumber(Ui& ui, int& value) {
    ui.statusLineWindow(6);
    ui.write("Αριθμός Εγγραφής  (1 - 25)  "_cp);
    char command = ui.inputBoundedNumber(3, value, 1, RegistryRecord::kSlotCount);
    ui.workWindow();
    return command;
}

std::optional<int> chooseSlot(Session& session, const PayrollFile& payroll, const RegistryFile& registry,
                              int& sequenceNumber, int& slot) {
    Ui& ui = session.ui;
    // An employee can be stepped to only if both files hold him, so the shorter file sets the
    // limit.
    const int last = std::min(payroll.cardCount(), registry.recordCount());
    // 0 means that no slot is chosen yet. A command that no branch below handles leaves it at 0,
    // and the prompt is shown again.
    int chosen = 0;
    do {
        ui.escapePressed = false;
        ui.helpChooseSlot();
        int value = 0;
        char command = askSlotNumber(ui, value);
        if (ui.escapePressed) return std::nullopt;
        if (command == '+' || command == '-') {
            int next = sequenceNumber + (command == '+' ? 1 : -1);
            if (next >= 1 && next <= last) {
                sequenceNumber = next;
                // Registry positions count from 0 and card numbers from 1: for employee 3 this
                // reads record 2 and card 3. Both are replaced together so that the session holds
                // one employee.
                session.registry = registry.read(next - 1);
                session.card = payroll.readCard(next);
            }
            // The slot stays the same for the new employee, and also at either end of the file,
            // where nothing is loaded.
            chosen = slot;
        } else if (command == ' ' && !ui.lastEntryWasEmpty()) {
            chosen = value;
        } else if (command == ' ') {
            ui.messageLineClear();
            LineList list(session);
            for (int k = 1; k <= RegistryRecord::kSlotCount; ++k)
                list.addLine(slotListLine(k, session.registry.isSlotInUse(k)));
            ui.openMessageBox(58, 5, 79, 22, 1);
            // The list opens on the line chosen last time, which the session remembers between
            // calls.
            list.setCurrentLine(session.slotListLine);
            int line = list.chooseLine("\r");
            ui.workWindow();
            if (ui.escapePressed) return std::nullopt;
            session.slotListLine = line;
            // Lines were added for slots 1 to 25 in order, so the line number is the slot number.
            chosen = line;
        }
    } while (chosen == 0);
    slot = chosen;
    return chosen;
}

}  // namespace misthos
