/*
 * Talks to the operator during a pay run: number questions on the message line, notices and a
 * yes/no check on the status line. The questions save the window state and restore it, so the
 * caller's screen carries on. The notices restore nothing and leave the status line window
 * selected. Their texts are built in CP737, one byte per character, so a string's size is also its
 * width on the row.
 */
#include "statements/screen_questions.h"

#include "platform/cp737.h"
#include "platform/failure.h"
#include "screen/ui.h"
#include "session/session.h"
#include "statements/statement.h"
#include "store/registry_year.h"
#include "util/clock.h"
#include "util/greek_text.h"

namespace misthos {

double ScreenQuestions::ask(const Question& question) {
    WindowState saved = ui_.saveWindowState();
    ui_.messageLineClear();
    ui_.write(promptLine(question));
    double answer = ui_.inputRealOrDefault(question.maxLength, question.defaultAnswer);
    // Esc cannot abandon a computation half done: it keeps the default.
    if (ui_.escapePressed) {
        // Lowered here because the flag lives in the shared Ui and would outlast this question.
        ui_.escapePressed = false;
        answer = question.defaultAnswer;
    }
    ui_.messageLineClear();
    ui_.restoreWindowState(saved);
    return answer;
}

namespace {

// Only the key wait is guarded: a ProgramStop thrown there ends the notice early and the caller
// still goes on to its own ending.
void announceUntilAKey(Ui& ui, const std::string& text) {
    ui.statusLineWindow(2);
    ui.write(text);
    try {
        ui.pressAnyKey();
    } catch (const ProgramStop&) {
    }
}

std::string stoppingReason(int code) {
    switch (code) {
        case 5: return "Αρνητικά ποσά: "_cp;
        case 7: return "Λάθος Κλάδος: "_cp;
        case 10: return "Λάθος Βαθμός: "_cp;
        default: return "Λάθος: "_cp;
    }
}

}  // namespace

int currentRegistryYear(const Session& session) {
    const RunOptions& o = session.options;
    return registryYearOf(session.currentFileBase(), o.staffCategory, o.payrollYear - 1);
}

bool goesOnWithOpenYear(Ui& ui, int year) {
    // A year that has ended returns before the screen is touched.
    if (!yearStillOpen(year, systemDate())) return true;
    WindowState saved = ui.saveWindowState();
    ui.statusLineWindow(2);
    ui.beep();
    ui.write("Το μητρώο έχει το "_cp + std::to_string(year) + ", που δεν έχει κλείσει ακόμη. Συνέχεια; (Ν/Ο)"_cp);
    const bool yes = ui.askYesNo();
    ui.restoreWindowState(saved);
    return yes;
}

void announceNegativeAmount(Ui& ui, const EmployeeRecord& card) {
    announceUntilAKey(ui, "Αρνητικά ποσά: "_cp + employeeFullName(card.surname, card.firstName));
}

void announceStoppingEmployee(Ui& ui, const EmployeeRecord& card, int cardNumber, int code) {
    const std::string reason = stoppingReason(code);
    const std::string place = " (" + stoppingEmployeePlace(card, cardNumber) + ")";
    // One row from column 2, ending before its last cell: a long name gives
    // way to the card number and statement order, which find the card.
    constexpr std::size_t kRoom = 78;
    std::string name = employeeFullName(card.surname, card.firstName);
    // With a 14-character reason and a 36-character place, 28 remain, so a 34-character name loses
    // its last 6. The subtraction is unsigned: reason and place together must stay within kRoom.
    if (reason.size() + name.size() + place.size() > kRoom) name.resize(kRoom - reason.size() - place.size());
    announceUntilAKey(ui, reason + name + place);
}

}  // namespace misthos
