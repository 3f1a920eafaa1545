// The employees of a run over all, computed before anything is written, and
// the texts of the paid ones (the statement's three lines, the submission's
// element) formed a window at a time just before the print pass writes them.
// Both the computations and the forming run on several processors; the
// print pass takes the results in statement order.
#pragma once
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "exports/xml_psp.h"
#include "pay/computation.h"
#include "store/employee_record.h"

namespace misthos {

class PrecomputedEmployees {
public:
    // The cards of the run in statement order, each with its position in the payroll file.
    using Cards = std::vector<std::pair<EmployeeRecord, int>>;
    // The texts of a paid employee for its serial number.
    struct TextForms {
        std::function<void(std::array<std::string, 3>& lines, const EmployeeRecord& card, const PayResult& pay,
                           int serialNumber)>
            lines;
        // Empty when the run writes no employee elements.
        std::function<void(ByteSink& out, const EmployeeRecord& card, const PayItems& items)> xml;
    };
    struct FormedEmployee {
        int serialNumber = 0;  // the serial number formed for; 0: unpaid
        std::array<std::string, 3> lines;
        std::string xml;
    };

    // One by one: the caller computes and checks each card in order and adds
    // its result.
    void startOneByOne(std::size_t count);
    void add(const PayResult& pay) { results_.push_back(pay); }

    // At once: every card of `cards` (kept until the run ends) computed on
    // several processors. Returns what stopped each computation; a slice
    // goes no further than its first, as the run stops there or before.
    std::vector<std::exception_ptr> computeAtOnce(const Cards& cards,
                                                  const std::function<PayResult(const EmployeeRecord&)>& compute);
    const PayResult& result(std::size_t index) const { return results_[index]; }
    // After the caller's checks of computeAtOnce's results, in statement
    // order: the paid employees numbered as the print pass numbers them, and
    // a window of texts to form ahead of it (none without `forms`).
    void numberThePaid(const TextForms* forms);

    // The print pass: the results in order from the first.
    void startPrintPass() {
        next_ = 0;
        active_ = true;
    }
    bool active() const { return active_; }
    // The next employee's result, or null when none is left (or none was computed).
    const PayResult* next() { return active_ && next_ < results_.size() ? &results_[next_++] : nullptr; }
    // The texts formed for the employee next() gave last, when they were
    // formed for `serialNumber` (that of the page); null otherwise.
    const FormedEmployee* formedFor(int serialNumber);

private:
    void formWindowFrom(std::size_t first);

    const Cards* cards_ = nullptr;
    TextForms forms_;
    std::vector<PayResult> results_;
    std::vector<int> serialNumbers_;  // of each card when printed; 0: unpaid
    std::vector<FormedEmployee> window_;
    std::size_t windowFrom_ = 0;      // the card the window starts at
    std::size_t next_ = 0;
    bool active_ = false;
};

}  // namespace misthos
