/*
 * Builds the operator questions as CP737 text and supplies the batch answers. A prompt line is the
 * employee's name, if there is one, followed by the text for the question's kind. Batch answering
 * shows nothing: it takes the preset value of that kind or falls back on the question's own
 * default.
 */
#include "pay/questions.h"

#include "platform/cp737.h"
#include "store/employee_record.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

std::string enterKeySymbol() { return std::string(1, '\x11') + "─┘"_cp; }

namespace {

// "(◄─┘  = d) " after the question itself.
std::string withDefault(const std::string& question, double defaultAnswer) {
    // Zero decimals are asked for, so a default of 30 reads "= 30".
    return question + " (" + enterKeySymbol() + "  = " + amountText(defaultAnswer, 0, 0) + ") ";
}

}  // namespace

std::string questionText(const Question& question) {
    switch (question.kind) {
        case QuestionKind::workingDays:
            return withDefault(" Μέρες εργασίας;"_cp, question.defaultAnswer);
        case QuestionKind::allowanceDays:
            return withDefault(" Μέρες υπολ. επιδομάτων;"_cp, question.defaultAnswer);
        case QuestionKind::strikeDays:
            return withDefault(": Μέρες απεργίας;"_cp, question.defaultAnswer);
        // This text shows no default, although the question still carries one.
        case QuestionKind::overtimeHours:
            return " Ωρες Υπερωρίας;  "_cp;
    }
    return {};
}

std::string promptPrefix(const EmployeeRecord& employee) {
    return employeeFullName(employee.surname, employee.firstName);
}

std::string promptLine(const Question& question) {
    std::string line = question.employee ? promptPrefix(*question.employee) : std::string();
    return line + questionText(question);
}

double BatchQuestions::ask(const Question& question) {
    const std::optional<double>* answer = nullptr;
    switch (question.kind) {
        case QuestionKind::workingDays: answer = &workingDays; break;
        case QuestionKind::allowanceDays: answer = &allowanceDays; break;
        case QuestionKind::strikeDays: answer = &strikeDays; break;
        case QuestionKind::overtimeHours: answer = &overtimeHours; break;
    }
    // The test is for presence, not value, so a preset answer of 0 is used and does not fall back
    // on the default.
    return (answer && answer->has_value()) ? **answer : question.defaultAnswer;
}

}  // namespace misthos
