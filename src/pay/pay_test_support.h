// Test helpers of the pay computation: cards built in memory and run
// contexts for a given month.
#pragma once
#include <string>
#include <vector>

#include "pay/run_kinds.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "store/employee_record.h"

namespace misthos::testing {

inline std::uint8_t cp737Byte(char32_t letter) { return static_cast<std::uint8_t>(unicodeToCp737(letter)); }

inline Date date(int day, int month, int year) {
    return Date{std::uint16_t(day), std::uint16_t(month), std::uint16_t(year)};
}

// A full-time card in service for decades, new-scheme ΠΕ/Ε step 0 (1201),
// old step 18, no allowances, insured in package 101.
inline EmployeeRecord plainCard() {
    EmployeeRecord card;
    card.statementOrder = 1;
    card.surname = "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp;
    card.firstName = "ΓΙΩΡΓΟΣ"_cp;
    card.branch = "ΠΕ70"_cp;
    card.grade = cp737Byte(U'Ε');
    card.scaleStep = 0;
    card.oldScaleStep = 18;
    card.ikaInsured = true;
    card.insurancePackageCode = 101;
    card.serviceStartDate = date(1, 9, 2000);
    card.serviceEndDate = date(30, 6, 2060);
    return card;
}

// The settings of a run as the runs menu leaves them (whole period, part of
// the allowances, no strikes), for the month and the category.
inline RunContext settingsFor(int month, int year, StaffCategory staffCategory = StaffCategory::teachers) {
    RunContext settings;
    settings.payrollMonth = month;
    settings.payrollYear = year;
    settings.staffCategory = staffCategory;
    return settings;
}

inline RunContext regularRun(int month, int year, StaffCategory staffCategory = StaffCategory::teachers) {
    return runContextForKind(RunKind::regular, settingsFor(month, year, staffCategory));
}

}  // namespace misthos::testing

namespace misthos::testing {

// Answers like BatchQuestions and records what was asked.
class RecordingQuestions : public BatchQuestions {
public:
    std::vector<Question> asked;
    double ask(const Question& question) override {
        asked.push_back(question);
        return BatchQuestions::ask(question);
    }
    int count(QuestionKind kind) const {
        int n = 0;
        for (const Question& q : asked) n += q.kind == kind;
        return n;
    }
};

// The exit code a call stops the run with, or -1 when it returns.
template <class F>
int exitCodeOf(F&& call) {
    try {
        call();
    } catch (const ProgramStop& stop) {
        return stop.code;
    }
    return -1;
}

}  // namespace misthos::testing
