// The speed of the pay computation (a benchmark, not a test): run with
//   test_pay --gtest_also_run_disabled_tests --gtest_filter='*ComputeBench*'
#include <chrono>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "pay/pay_test_support.h"

namespace misthos {
namespace {

using namespace misthos::testing;

// 10,000 cards spread over the categories, grades, steps, packages and
// deduction categories.
std::vector<EmployeeRecord> benchCards() {
    // Each field cycles on its own modulus, so the cards mix many combinations. Branch runs on i %
    // 5 and package on i % 10, so a package code meets one branch only: 103, at index 1, pairs
    // with ΤΕ16.
    const char* branches[] = {"ΠΕ70", "ΤΕ16", "ΔΕ1/6", "ΥΕ2", "ΠΕ08"};
    const char32_t grades[] = {U'Σ', U'Ε', U'Δ', U'Γ', U'Β', U'Α'};
    const int packages[] = {101, 103, 105, 123, 129, 131, 154, 511, 50106, 50107};
    std::vector<EmployeeRecord> cards;
    for (int i = 0; i < 10000; ++i) {
        EmployeeRecord card = plainCard();
        card.branch = utf8ToCp737(branches[i % 5]);
        card.grade = cp737Byte(grades[i % 6]);
        card.scaleStep = std::int8_t(i % 9);
        card.children = std::int8_t(i % 7);
        card.insurancePackageCode = std::uint16_t(packages[i % 10]);
        card.deductionCategory = std::uint8_t(i % 16);
        card.teaxMember = i % 3 == 0;
        // Runs from -120 to 80 in steps of 20, so negative, zero (i % 11 = 6) and positive
        // differences all occur.
        card.reductionDifference = (i % 11) * 20.0 - 120;
        card.oldScaleStep = std::uint8_t(1 + i % 18);
        card.oldSchemeAmounts = {10, 20, 30, 40, 50, 60, 70};
        card.remoteAreaAllowance = i % 4 == 0 ? 100 : 0;
        card.workHours = i % 13 == 0 ? 12 : 0;
        card.fixedTax = i % 50;
        cards.push_back(card);
    }
    return cards;
}

TEST(ComputeBench, DISABLED_TenThousandCards) {
    std::vector<EmployeeRecord> cards = benchCards();
    RunContext settings = settingsFor(11, 2012);
    settings.strikesHappened = true;
    RunContext run = runContextForKind(RunKind::regular, settings);
    BatchQuestions questions;
    questions.strikeDays = 1;
    // Using a result of each call keeps the compiler from dropping the work. The sum runs on
    // through all five rounds, so the printed figure covers 50,000 computations.
    double checksum = 0;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (const EmployeeRecord& card : cards) checksum += computeEmployeePay(card, run, questions).items[36];
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The fastest round is kept, as the one least disturbed by other load on the machine.
        if (ms < best) best = ms;
    }
    std::printf("computeEmployeePay: 10000 cards in %.2f ms (best of 5; checksum %.2f)\n", best, checksum);
    // Only the sum is checked; no time limit is set, so a slow machine does not fail here.
    EXPECT_GT(checksum, 0);
}

}  // namespace
}  // namespace misthos
