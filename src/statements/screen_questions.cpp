#include "statements/screen_questions.h"

#include "platform/cp737.h"
#include "platform/failure.h"
#include "screen/ui.h"
#include "util/greek_text.h"

namespace misthos {

double ScreenQuestions::ask(const Question& question) {
    WindowState saved = ui_.saveWindowState();
    ui_.messageLineClear();
    ui_.write(promptLine(question));
    double answer = ui_.inputRealOrDefault(question.maxLength, question.defaultAnswer);
    // Esc cannot abandon a computation half done: it keeps the default.
    if (ui_.escapePressed) {
        ui_.escapePressed = false;
        answer = question.defaultAnswer;
    }
    ui_.messageLineClear();
    ui_.restoreWindowState(saved);
    return answer;
}

void announceNegativeAmount(Ui& ui, const EmployeeRecord& card) {
    ui.statusLineWindow(2);
    ui.write("Αρνητικά ποσά: "_cp + employeeFullName(card.surname, card.firstName));
    try {
        ui.pressAnyKey();
    } catch (const ProgramStop&) {
    }
}

}  // namespace misthos
