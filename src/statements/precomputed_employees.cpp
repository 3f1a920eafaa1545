/*
 * Computes pay results into one vector indexed by card, numbers the paid ones, then hands formed
 * texts to a sequential print pass. Slices write only to their own indices, so the vectors are
 * sized before the slices start. numberThePaid must follow the computation, since it reads the
 * gross amounts, and formedFor follows next(), whose position it uses. The cards are held by
 * pointer and must outlive the print pass.
 */
#include "statements/precomputed_employees.h"

#include <algorithm>

#include "pay/pay_items.h"
#include "util/slices.h"

namespace misthos {

// With the numbers and window emptied, formedFor returns null throughout such a run.
void PrecomputedEmployees::startOneByOne(std::size_t count) {
    serialNumbers_.clear();
    window_.clear();
    results_.clear();
    results_.reserve(count);
}

std::vector<std::exception_ptr> PrecomputedEmployees::computeAtOnce(
    const Cards& cards, const std::function<PayResult(const EmployeeRecord&)>& compute) {
    cards_ = &cards;
    const std::size_t count = cards.size();
    results_.assign(count, PayResult{});
    std::vector<std::exception_ptr> stops(count);
    constexpr std::size_t kEmployeesPerSlice = 512;
    forEachSlice(count, kEmployeesPerSlice, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            try {
                results_[i] = compute(cards[i].first);
            } catch (...) {
                // Later cards of this slice keep an empty result and a null entry here, so a null
                // entry alone doesn't prove a card was computed; read the entries in card order.
                stops[i] = std::current_exception();
                return;
            }
        }
    });
    return stops;
}

void PrecomputedEmployees::numberThePaid(const TextForms* forms) {
    const std::size_t count = results_.size();
    serialNumbers_.assign(count, 0);
    int paid = 0;
    // Gross amounts of 900, 0 and 750 give the numbers 1, 0 and 2.
    for (std::size_t i = 0; i < count; ++i)
        if (results_[i].items[item::kGross] > 0) serialNumbers_[i] = ++paid;
    constexpr std::size_t kFormedAhead = 2048;
    if (forms) forms_ = *forms;
    window_.assign(forms ? std::min(count, kFormedAhead) : 0, FormedEmployee{});
    // Every card index lies below count, so the first paid employee asked for forces a window to
    // be formed.
    windowFrom_ = count;  // nothing formed yet
}

const PrecomputedEmployees::FormedEmployee* PrecomputedEmployees::formedFor(int serialNumber) {
    if (!active_ || next_ == 0 || window_.empty()) return nullptr;
    const std::size_t current = next_ - 1;  // next() gave it
    if (current >= serialNumbers_.size() || serialNumbers_[current] == 0) return nullptr;
    // With 5000 cards all paid, windows start at 0, 2048 and 4096, the last holding 904 employees.
    if (current < windowFrom_ || current >= windowFrom_ + window_.size()) formWindowFrom(current);
    const FormedEmployee& formed = window_[current - windowFrom_];
    return formed.serialNumber == serialNumber ? &formed : nullptr;
}

void PrecomputedEmployees::formWindowFrom(std::size_t first) {
    // A sink that appends to a kept string: the window's room serves again.
    class Appending final : public ByteSink {
    public:
        explicit Appending(std::string& text) : text_(text) {}
        void write(std::string_view bytes) override { text_.append(bytes); }

    private:
        std::string& text_;
    };
    windowFrom_ = first;
    const Cards& cards = *cards_;
    const std::size_t count = std::min(window_.size(), cards.size() - first);
    constexpr std::size_t kEmployeesPerSlice = 256;
    forEachSlice(count, kEmployeesPerSlice, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const std::size_t i = first + k;
            FormedEmployee& formed = window_[k];
            formed.serialNumber = serialNumbers_[i];
            formed.xml.clear();
            // The lines may still be an earlier employee's; the 0 keeps them from being used.
            if (formed.serialNumber == 0) continue;
            forms_.lines(formed.lines, cards[i].first, results_[i], formed.serialNumber);
            if (forms_.xml) {
                Appending element(formed.xml);
                forms_.xml(element, cards[i].first, results_[i].items);
            }
        }
    });
    for (std::size_t k = count; k < window_.size(); ++k) window_[k].serialNumber = 0;
}

}  // namespace misthos
