// The operator questions of a pay computation asked on the screen: the
// employee's name and the question on the message line (row 25), the answer
// typed right after it; Enter alone keeps the default.
#pragma once
#include "pay/questions.h"

namespace misthos {

class Ui;

class ScreenQuestions : public Questions {
public:
    explicit ScreenQuestions(Ui& ui) : ui_(ui) {}
    double ask(const Question& question) override;

private:
    Ui& ui_;
};

}  // namespace misthos
