// The operator questions of a pay computation asked on the screen: the
// employee's name and the question on the message line (row 25), the answer
// typed right after it; Enter alone keeps the default. Also the notice of an
// employee whose amounts end a run, a printout or an export.
#pragma once
#include "pay/questions.h"
#include "store/employee_record.h"

namespace misthos {

class Ui;

// "Αρνητικά ποσά: " and the employee's name on the status line, kept until a
// key is pressed: the ending's box clears the screen, so the card to correct
// is named first. Ctrl+Break at the wait is swallowed (the run ends with its
// own code all the same).
void announceNegativeAmount(Ui& ui, const EmployeeRecord& card);
// The same for every ending of a run on one employee (5 a negative amount,
// 7 a branch and 10 a grade the scales do not know): what stops the run,
// the employee's name, card number and statement order, each labelled.
void announceStoppingEmployee(Ui& ui, const EmployeeRecord& card, int cardNumber, int code);

struct Session;
// The year the current service's registry holds (store/registry_year.h),
// from the kept years and the runs recorded for the service.
int currentRegistryYear(const Session& session);
// Before a yearly output of a year that has not ended yet: the status line
// says so and asks whether to go on ("Ν" goes on).
bool goesOnWithOpenYear(Ui& ui, int year);

class ScreenQuestions : public Questions {
public:
    explicit ScreenQuestions(Ui& ui) : ui_(ui) {}
    double ask(const Question& question) override;

private:
    Ui& ui_;
};

}  // namespace misthos
