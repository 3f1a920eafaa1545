// The arithmetic of the retroactive differences and the annual increase: the
// month pieces, a version's pay, the piece differences and their sum, the
// settling of negatives and the employee's totals.
#include "pay/differences.h"

#include <gtest/gtest.h>

#include "pay/pay_test_support.h"

namespace misthos {
namespace {

using testing::plainCard;
using testing::regularRun;

TEST(DifferencesPay, MonthPiecesEndOnDay30OrAtThePeriodEnd) {
    struct Case {
        Date start, end;
        std::vector<int> days;
    } cases[] = {
        {{15, 3, 2024}, {14, 5, 2024}, {16, 30, 14}},
        {{1, 1, 2024}, {30, 2, 2024}, {30, 30}},
        {{1, 12, 2023}, {10, 1, 2024}, {30, 10}},
        {{5, 4, 2024}, {20, 4, 2024}, {16}},
        {{20, 4, 2024}, {5, 4, 2024}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> days;
        for (const DifferencesPiece& p : monthPieces(c.start, c.end)) days.push_back(p.days);
        EXPECT_EQ(days, c.days) << formatDate(c.start) << ".." << formatDate(c.end);
    }
    auto pieces = monthPieces({15, 3, 2024}, {14, 5, 2024});
    EXPECT_EQ(pieces[0].end, (Date{30, 3, 2024}));
    EXPECT_EQ(pieces[1].start, (Date{1, 4, 2024}));
    EXPECT_EQ(pieces[2].end, (Date{14, 5, 2024}));
}

TEST(DifferencesPay, AVersionIsTheMonthsPayBeforeTaxAndInstalments) {
    EmployeeRecord card = plainCard();
    card.children = 2;
    card.teaxMember = true;
    card.fixedTax = 100;
    card.postalSavingsInstalment = 50;
    const RunContext run = regularRun(11, 2024);
    BatchQuestions questions;
    const PayResult month = computeEmployeePay(card, run, questions);
    const PayItems version = payVersion(card, run);
    for (int k : {item::kBasicSalary, item::kFamilyAllowance, item::kPartialSum, item::kEmployerInsurance,
                  item::kEmployerFunds, item::kShareFund, item::kTeax, item::kEmploymentFund, item::kFundPension,
                  item::kInsuranceEmployer, item::kInsuranceEmployee, item::kInsuranceTotal})
        EXPECT_DOUBLE_EQ(version[std::size_t(k)], month.items[std::size_t(k)]) << "item " << k;
    EXPECT_GT(version[item::kInsuranceEmployee], 0);
    for (int k : {item::kIncomeTax, item::kPostalSavingsLoan, item::kNet, item::kPayable})
        EXPECT_EQ(version[std::size_t(k)], 0) << "item " << k;
}

TEST(DifferencesPay, APieceIsTheMonthlyDifferenceByItsDaysWithItsSumsFormedAgain) {
    PayItems entitled{}, received{};
    entitled[item::kBasicSalary] = received[item::kBasicSalary] = 1000;
    entitled[item::kFamilyAllowance] = 100;
    received[item::kFamilyAllowance] = 40;
    entitled[item::kIncentive] = 10;
    entitled[item::kEmployerInsurance] = 30;
    received[item::kEmployerInsurance] = 10;
    entitled[item::kIncomeTax] = 50;
    entitled[item::kInsuranceEmployer] = 15;
    received[item::kInsuranceEmployer] = 5;
    entitled[item::kInsuranceEmployee] = 9;
    received[item::kInsuranceEmployee] = 3;
    entitled[item::kInsuranceTotal] = 999;  // formed again, not taken over

    const PieceDifferences d = pieceDifferences(entitled, received, 16);
    EXPECT_DOUBLE_EQ(d.monthly[item::kFamilyAllowance], 60);
    EXPECT_DOUBLE_EQ(d.monthly[item::kIncomeTax], 50);
    EXPECT_DOUBLE_EQ(d.piece[item::kBasicSalary], 0);
    EXPECT_DOUBLE_EQ(d.piece[item::kFamilyAllowance], 32);       // 60 x 16 / 30
    EXPECT_DOUBLE_EQ(d.piece[item::kIncentive], 5.33);            // 5.333
    EXPECT_DOUBLE_EQ(d.piece[item::kEmployerInsurance], 10.67);   // 10.667
    EXPECT_DOUBLE_EQ(d.piece[item::kInsuranceEmployer], 5.33);
    EXPECT_DOUBLE_EQ(d.piece[item::kInsuranceEmployee], 3.2);
    EXPECT_DOUBLE_EQ(d.piece[item::kInsuranceTotal], 8.53);
    EXPECT_DOUBLE_EQ(d.piece[item::kPartialSum], 32);
    EXPECT_DOUBLE_EQ(d.piece[item::kGross], 48);                  // 32 + 10.67 + 5.33
    EXPECT_EQ(d.piece[item::kIncomeTax], 0);                      // the tax comes from the sum
    EXPECT_EQ(d.entitled, entitled);
    EXPECT_EQ(d.received, received);

    // Two such pieces: the tax is 15 % of item 11, or 10 % of items 11 + 12
    // in the annual increase.
    PayItems retroactive{}, increase{};
    for (int i = 0; i < 2; ++i) {
        accumulatePiece(retroactive, d.piece, false);
        accumulatePiece(increase, d.piece, true);
    }
    EXPECT_DOUBLE_EQ(retroactive[item::kPartialSum], 64);
    EXPECT_DOUBLE_EQ(retroactive[item::kGross], 96);
    EXPECT_DOUBLE_EQ(retroactive[item::kInsuranceTotal], 17.06);
    EXPECT_DOUBLE_EQ(retroactive[item::kIncomeTax], 9.60);
    EXPECT_DOUBLE_EQ(increase[item::kIncomeTax], 7.47);  // 74.66 x 0.1
}

TEST(DifferencesPay, NegativesMoveDownThenRollUp) {
    PayItems a{};
    a[0] = 100;
    a[1] = -30;   // into item 0
    a[12] = -20;  // into items 10 and 11
    a[11] = 50;
    a[33] = -5;   // into item 32
    EXPECT_TRUE(settleNegatives(a));
    // Item 33's -5 moves down item by item to item 12 (-25 there), which goes
    // into items 10 and 11; item 10's -25 moves down to item 1 (-55 there),
    // which goes into item 0.
    EXPECT_DOUBLE_EQ(a[0], 45);
    EXPECT_DOUBLE_EQ(a[11], 25);
    EXPECT_DOUBLE_EQ(a[1], 0);
    EXPECT_DOUBLE_EQ(a[12], 0);
    EXPECT_DOUBLE_EQ(a[32], 0);
    for (double x : a) EXPECT_GE(x, 0);

    PayItems all{};
    for (int k = 0; k <= 35; ++k) all[k] = -1;  // entitled below received in every item
    EXPECT_FALSE(settleNegatives(all));         // rolled up to item 38 and still negative
}

TEST(DifferencesPay, TotalsPayEverythingAtOnce) {
    PayResult pay;
    pay.items[item::kPartialSum] = 400;
    pay.items[item::kEmployerFunds] = 20;
    pay.items[item::kGross] = 500;
    pay.items[item::kIncomeTax] = 75;
    pay.items[item::kShareFund] = 5;
    pay.items[item::kInsuranceEmployer] = 10;
    pay.items[item::kInsuranceEmployee] = 20;
    pay.items[item::kInsuranceTotal] = 30;
    pay.items[item::kSecondHalf] = 7;
    PayResult paid = pay;
    computeDifferencesTotals(plainCard(), paid);
    EXPECT_DOUBLE_EQ(paid.items[item::kDeductionsTotal], 80);
    EXPECT_DOUBLE_EQ(paid.items[item::kNet], 420);
    EXPECT_DOUBLE_EQ(paid.items[item::kPayable], 390);
    EXPECT_DOUBLE_EQ(paid.items[item::kFirstHalf], 390);
    EXPECT_EQ(paid.items[item::kSecondHalf], 0);

    // On unpaid leave the earnings are taken back: nothing is left to pay.
    EmployeeRecord onLeave = plainCard();
    onLeave.unpaidLeave = true;
    computeDifferencesTotals(onLeave, pay);
    EXPECT_DOUBLE_EQ(pay.items[item::kGross], 400);
    EXPECT_DOUBLE_EQ(pay.items[item::kUndulyPaid], 400);
    EXPECT_EQ(pay.items[item::kIncomeTax], 0);
    EXPECT_EQ(pay.items[item::kNet], 0);
}

}  // namespace
}  // namespace misthos
