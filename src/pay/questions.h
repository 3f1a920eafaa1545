// The operator questions of a pay computation: working days, days of
// allowances, strike days and overtime hours. The interactive answer asks on
// the message line with the numeric field input; the batch answer returns
// the given or the default value.
#pragma once
#include <optional>
#include <string>

namespace misthos {

struct EmployeeRecord;

enum class QuestionKind {
    workingDays,    // " Μέρες εργασίας; (◄─┘  = d) ", 5 characters, default the counted days
    allowanceDays,  // " Μέρες υπολ. επιδομάτων; (◄─┘  = 30) ", 5 characters, default 30
    strikeDays,     // ": Μέρες απεργίας; (◄─┘  = 0) ", 8 characters, default 0
    overtimeHours,  // " Ωρες Υπερωρίας;  ", 5 characters, default 0
};

struct Question {
    QuestionKind kind = QuestionKind::workingDays;
    const EmployeeRecord* employee = nullptr;  // whose name is the prompt prefix
    double defaultAnswer = 0;                  // what Enter alone keeps
    int maxLength = 5;                         // characters of the answer field
};

// The question text (CP737), after the prompt prefix.
std::string questionText(const Question& question);
// The prompt prefix: the employee's trimmed surname and first name joined by
// one blank (CP737).
std::string promptPrefix(const EmployeeRecord& employee);
// The question as the message line shows it: prefix followed by the text.
std::string promptLine(const Question& question);

// The Enter-key symbol of the questions: byte 0x11 then "─┘" (CP737).
std::string enterKeySymbol();

class Questions {
public:
    virtual ~Questions() = default;
    // The operator's answer (a number); the default when the operator keeps it.
    virtual double ask(const Question& question) = 0;
    // False when every answer is known beforehand (nobody is asked): the
    // employees may then be computed in any order, several at once.
    virtual bool asksTheOperator() const { return true; }
};

// The answers of a batch computation: each given answer, otherwise the
// question's default.
class BatchQuestions : public Questions {
public:
    std::optional<double> workingDays;
    std::optional<double> allowanceDays;
    std::optional<double> strikeDays;
    std::optional<double> overtimeHours;

    double ask(const Question& question) override;
    bool asksTheOperator() const override { return false; }
};

}  // namespace misthos
