#include "pay/run_kinds.h"

#include <gtest/gtest.h>

#include "pay/pay_test_support.h"

namespace misthos {
namespace {

using namespace misthos::testing;

// Items that are not listed must be 0, so each list is the complete result and an unexpected
// deduction fails the test. The tolerance is far below a cent.
void expectItems(const PayItems& items, const std::vector<std::pair<int, double>>& nonZero) {
    PayItems expected{};
    for (auto [i, v] : nonZero) expected[std::size_t(i)] = v;
    for (int i = 0; i < kPayItemCount; ++i)
        EXPECT_NEAR(items[std::size_t(i)], expected[std::size_t(i)], 1e-6) << "item " << i;
}

// All rows use May 2024 settings, so the bonus and leave rows also show that their dates depend on
// the year alone. The row with bonusKind 0 expects the Christmas period.
TEST(RunSetUp, ReferenceDatesBaseDaysAndPeriods) {
    struct Case {
        RunKind kind;
        int bonusKind;
        Date reference;
        int monthDays;
        Date start, end;
    } cases[] = {
        {RunKind::regular, 1, date(30, 5, 2024), 30, date(1, 5, 2024), date(30, 5, 2024)},
        {RunKind::bonus, 1, date(15, 4, 2024), 120, date(16, 12, 2023), date(15, 4, 2024)},
        {RunKind::bonus, 2, date(15, 12, 2024), 240, date(16, 4, 2024), date(15, 12, 2024)},
        {RunKind::bonus, 3, date(1, 7, 2024), 360, date(1, 7, 2023), date(30, 6, 2024)},
        {RunKind::bonus, 0, date(15, 12, 2024), 240, date(16, 4, 2024), date(15, 12, 2024)},
        {RunKind::leaveCompensation, 1, date(30, 6, 2024), 300, date(1, 9, 2023), date(30, 6, 2024)},
        {RunKind::overtime, 1, date(30, 5, 2024), 30, date(1, 5, 2024), date(30, 5, 2024)},
        {RunKind::specialFee, 1, date(30, 5, 2024), 30, date(1, 5, 2024), date(30, 5, 2024)},
    };
    for (const Case& c : cases) {
        RunContext settings = settingsFor(5, 2024);
        settings.bonusKind = c.bonusKind;
        RunContext run = runContextForKind(c.kind, settings);
        EXPECT_EQ(run.runKind, c.kind);
        EXPECT_EQ(run.referenceDate, c.reference) << int(c.kind) << " " << c.bonusKind;
        EXPECT_EQ(run.monthDays, c.monthDays) << int(c.kind);
        EXPECT_EQ(run.periodStart, c.start) << int(c.kind);
        EXPECT_EQ(run.periodEnd, c.end) << int(c.kind);
        // The counted periods are whole: a card in service throughout gets them all.
        EmployeeRecord card = plainCard();
        EXPECT_EQ(daysInPeriod(card, run.periodStart, run.periodEnd), c.monthDays) << int(c.kind);
    }
}

TEST(RunSetUp, AllowancesWholeForTheKindsThatPayThemAtOnce) {
    for (RunKind kind : {RunKind::bonus, RunKind::overtime, RunKind::specialFee})
        EXPECT_TRUE(runContextForKind(kind, settingsFor(5, 2024)).allowancesWhole) << int(kind);
    // Leave compensation gets its own period but leaves this option as the settings have it, like
    // a regular run.
    for (RunKind kind : {RunKind::regular, RunKind::leaveCompensation})
        EXPECT_FALSE(runContextForKind(kind, settingsFor(5, 2024)).allowancesWhole) << int(kind);
}

TEST(RunSetUp, OvertimeRatesAndSpecialFee) {
    EXPECT_DOUBLE_EQ(overtimeHourlyRate(false, false), 10.00);
    EXPECT_DOUBLE_EQ(overtimeHourlyRate(true, false), 5.00);
    EXPECT_DOUBLE_EQ(overtimeHourlyRate(false, true), 6.34);
    // With both flags the fixed rate is expected, not half of it.
    EXPECT_DOUBLE_EQ(overtimeHourlyRate(true, true), 6.34);
    EXPECT_DOUBLE_EQ(specialEmploymentFee(false), 50.00);
    EXPECT_DOUBLE_EQ(specialEmploymentFee(true), 150.00);
}

TEST(RunSetUp, BonusTitles) {
    EXPECT_EQ(bonusTitle(1), "Δώρο Πάσχα"_cp);
    EXPECT_EQ(bonusTitle(2), "Δώρο Χριστουγέννων"_cp);
    EXPECT_EQ(bonusTitle(3), "Επίδομα Αδειας"_cp);
    EXPECT_EQ(bonusTitle(4), "");
}

// The month given here has no effect on the result, since a bonus takes its dates from its kind
// and the year.
RunContext bonusRun(int bonusKind, int year, StaffCategory staffCategory = StaffCategory::teachers) {
    RunContext settings = settingsFor(5, year, staffCategory);
    settings.bonusKind = bonusKind;
    return runContextForKind(RunKind::bonus, settings);
}

// Each row narrows one thing: the service dates against the counted period, or the hours. Work
// hours of 0 count as full time, while 12 give a factor of 0.5. Service from 1/2 leaves 30 + 30 +
// 15 = 75 days of the Easter period, and service that starts after the period gives 0 days and no
// bonus.
TEST(Bonus, ProratedByTheDaysOfTheReferencePeriod) {
    struct Case {
        int bonusKind;
        Date start, end;
        double workHours;
        double item4;
        double days;
    } cases[] = {
        {2, date(16, 4, 2024), date(15, 12, 2024), 0, 500.00, 240},
        {1, date(1, 2, 2024), date(30, 6, 2060), 0, 156.25, 75},    // 250 x 75 / 120
        {1, date(1, 9, 2000), date(30, 6, 2060), 0, 250.00, 120},
        {3, date(1, 9, 2000), date(30, 6, 2060), 0, 250.00, 360},
        {3, date(1, 1, 2024), date(30, 6, 2060), 12, 62.50, 180},   // 250 x 0.5 x 180 / 360
        {2, date(1, 1, 2025), date(30, 6, 2060), 0, 0, 0},
    };
    for (const Case& c : cases) {
        EmployeeRecord card = plainCard();
        card.serviceStartDate = c.start;
        card.serviceEndDate = c.end;
        card.workHours = c.workHours;
        BatchQuestions q;
        PayResult pay = computeBonus(card, bonusRun(c.bonusKind, 2024), q);
        EXPECT_DOUBLE_EQ(pay.items[4], c.item4) << c.bonusKind << " " << formatDate(c.start);
        // The bonus is the only earning, so item 11 must equal it.
        EXPECT_DOUBLE_EQ(pay.items[11], c.item4);
        EXPECT_EQ(pay.daysWorked, c.days);
        EXPECT_EQ(pay.fullInsuranceDays, 0);
        EXPECT_EQ(pay.insuranceDays, 0);
    }
}

TEST(Bonus, ChristmasWholeCard) {
    // 500; ΙΚΑ 101: 80 + 2.50, 140.30 + 2.50; item 22 5.00; tax 10 % = 50.
    // Payable 587.80 - 225.30 = 362.50: exactly half goes up, tax 49.50, payable 363.
    BatchQuestions q;
    PayResult pay = computeBonus(plainCard(), bonusRun(2, 2024), q);
    // The chain in full: 500 + 142.80 = 642.80 gross, less 54.50 = 588.30 net, less 225.30 = 363
    // payable. Item 35 is the sum of 142.80 and 82.50.
    expectItems(pay.items, {{4, 500}, {11, 500}, {13, 142.80}, {15, 642.80}, {16, 49.50}, {22, 5},
                            {31, 54.50}, {32, 588.30}, {33, 142.80}, {34, 82.50}, {35, 225.30}, {36, 363},
                            {37, 363}});
    // The employee's 82.50 of insurance and the 5.00 of item 22; tax is not part of it.
    EXPECT_DOUBLE_EQ(pay.employeeContributions, 87.50);
    EXPECT_EQ(pay.contributionBasic, 0);
    EXPECT_EQ(pay.contributionBase, 500);
}

TEST(Bonus, SpecialCaseDeltaGetsNothing) {
    EmployeeRecord card = plainCard();
    // Without this mark the card would get 250, so the zeros below come from the special case and
    // not from the dates.
    card.specialCase = static_cast<char>(cp737Byte(U'Δ'));
    BatchQuestions q;
    PayResult pay = computeBonus(card, bonusRun(1, 2024), q);
    EXPECT_EQ(pay.items[4], 0);
    EXPECT_EQ(pay.items[15], 0);
    EXPECT_EQ(pay.items[36], 0);
}

TEST(Bonus, WorkingDaysAndStrikeQuestions) {
    RunContext run = bonusRun(2, 2024);
    // With the whole period assumed no days would be asked; both options are switched on to get
    // both questions.
    run.wholePeriod = false;
    run.strikesHappened = true;
    RecordingQuestions q;
    q.workingDays = 120;
    q.strikeDays = 1;
    PayResult pay = computeBonus(plainCard(), run, q);
    // The order counts: the strike deduction is worked out from the days just answered, so they
    // are asked first. The default offered is the number of days counted from the card, 240.
    ASSERT_EQ(q.asked.size(), 2u);
    EXPECT_EQ(q.asked[0].kind, QuestionKind::workingDays);
    EXPECT_EQ(q.asked[0].defaultAnswer, 240);
    EXPECT_EQ(q.asked[1].kind, QuestionKind::strikeDays);
    // 120 of 240 days give half of 500.
    EXPECT_DOUBLE_EQ(pay.items[4], 250);
    // ΙΚΑ 40 + 1.25 employee, item 22 2.50: daily (250 - 43.75) x 1.2 / 120 = 2.0625 -> 2.06.
    EXPECT_DOUBLE_EQ(pay.items[27], 2.06);
}

TEST(LeaveCompensation, TwoDaysForEachThirtyDays) {
    // Full school year: 300 days, each earning x 2/3; 1201 -> 800.67, 50 -> 33.33.
    EmployeeRecord card = plainCard();
    card.children = 1;
    RunContext settings = settingsFor(5, 2024);
    RunContext run = runContextForKind(RunKind::leaveCompensation, settings);
    BatchQuestions q;
    PayResult pay = computeLeaveCompensation(card, run, q);
    expectItems(pay.items, {{0, 800.67}, {1, 33.33}, {11, 834}, {15, 834}, {22, 8.34}, {31, 8.34},
                            {32, 825.66}, {36, 825.66}, {37, 825.66}});
    // The earnings are two thirds of a month: 300 days are ten times 30, at two days' pay each,
    // which makes 20 days.
    EXPECT_EQ(pay.daysWorked, 300);
    // Here item 0 is a real salary, so the basic is kept apart from the base, unlike in a bonus,
    // where it is 0.
    EXPECT_DOUBLE_EQ(pay.contributionBasic, 800.67);
    EXPECT_DOUBLE_EQ(pay.contributionBase, 834);

    // From 1/2: 150 days, half a year's compensation; ΤΕΑΧ 5 % of the basic for members.
    card.serviceStartDate = date(1, 2, 2024);
    card.teaxMember = true;
    pay = computeLeaveCompensation(card, run, q);
    // February to June, five months of 30 days.
    EXPECT_EQ(pay.daysWorked, 150);
    EXPECT_DOUBLE_EQ(pay.items[0], 400.33);  // 1201 / 30 x 150 / 30 x 2 = 400.333
    EXPECT_DOUBLE_EQ(pay.items[1], 16.67);
    // Taken from the reduced basic; on the monthly 1201 it would be 60.05.
    EXPECT_DOUBLE_EQ(pay.items[18], 20.02);  // 5 % of 400.33
    // No tax is formed for this kind, and the rounding adds none.
    EXPECT_EQ(pay.items[16], 0);
}

TEST(Overtime, HoursRateAndAmount) {
    RunContext settings = settingsFor(5, 2024);
    settings.overtimeRate = overtimeHourlyRate(true, false);  // MISH
    RunContext run = runContextForKind(RunKind::overtime, settings);
    RecordingQuestions q;
    q.overtimeHours = 7.5;
    // A value that would be easy to spot in daysWorked if the wrong question were put.
    q.workingDays = 99;  // never asked
    PayResult pay = computeOvertime(plainCard(), run, q);
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_EQ(q.asked[0].kind, QuestionKind::overtimeHours);
    EXPECT_EQ(questionText(q.asked[0]), " Ωρες Υπερωρίας;  "_cp);
    // Share fund 1 % of 37.50 = 0.375 -> 0.38; ΙΚΑ 6.00 + 0.19, 10.52 + 0.19; item 22 0.38.
    expectItems(pay.items, {{0, 7.50}, {1, 5.00}, {2, 37.50}, {11, 37.50}, {13, 10.71}, {15, 48.21},
                            {17, 0.38}, {22, 0.38}, {31, 0.76}, {32, 47.45}, {33, 10.71}, {34, 6.19},
                            {35, 16.90}, {36, 30.55}, {37, 30.55}});
    // The hours stand in the field for days, unrounded, next to the rate they were paid at.
    EXPECT_DOUBLE_EQ(pay.daysWorked, 7.5);
    EXPECT_DOUBLE_EQ(pay.hourlyRate, 5.00);
}

TEST(Overtime, LoansAndProvidentFundAreNotDeducted) {
    RunContext settings = settingsFor(5, 2024);
    settings.advancePayMode = true;
    RunContext run = runContextForKind(RunKind::overtime, settings);
    EmployeeRecord card = plainCard();
    // The instalment and the fixed tax are set so that a deduction would show; items 28 and 16
    // must stay 0 all the same.
    card.postalSavingsInstalment = 30;
    card.fixedTax = 20;
    BatchQuestions q;
    q.overtimeHours = 10;
    PayResult pay = computeOvertime(card, run, q);
    EXPECT_DOUBLE_EQ(pay.items[2], 100);
    EXPECT_DOUBLE_EQ(pay.items[30], 1.00);  // formed, but outside item 31
    EXPECT_EQ(pay.items[28], 0);
    EXPECT_EQ(pay.items[16], 0);
    // Compared with item 17 and not with a number, so the test holds whatever the share fund's
    // rate is.
    EXPECT_DOUBLE_EQ(pay.items[31], pay.items[17]);  // share fund only (item 22 is 0 in advance mode)
    EXPECT_EQ(pay.items[38], 0);
}

TEST(SpecialFee, TripleFeeWholeCard) {
    // 150; ΙΚΑ 24 + 0.75, 42.09 + 0.75; item 22 1.50; payable 123.75 -> tax 0.75, payable 123.
    RunContext settings = settingsFor(5, 2024);
    settings.specialFee = specialEmploymentFee(true);
    BatchQuestions q;
    PayResult pay = computeSpecialFee(plainCard(), runContextForKind(RunKind::specialFee, settings), q);
    // 150 + 42.84 = 192.84 gross, less 2.25 = 190.59 net, less 67.59 = 123 payable. Without the
    // 0.75 of tax the payable would be 123.75.
    expectItems(pay.items, {{9, 150}, {11, 150}, {13, 42.84}, {15, 192.84}, {16, 0.75}, {22, 1.50},
                            {31, 2.25}, {32, 190.59}, {33, 42.84}, {34, 24.75}, {35, 67.59}, {36, 123},
                            {37, 190.59}});
    settings.specialFee = specialEmploymentFee(false);
    pay = computeSpecialFee(plainCard(), runContextForKind(RunKind::specialFee, settings), q);
    EXPECT_DOUBLE_EQ(pay.items[9], 50);
}

// Each kind is recognised by one amount the others would not give: 1201 and 800.67 in item 0 tell
// a regular month from leave compensation, item 4 shows the Easter bonus of 250, item 2 is 2 hours
// at 10.00, and item 9 is the single fee.
TEST(RunKinds, ComputeForRunDispatchesByKind) {
    RunContext settings = settingsFor(5, 2024);
    BatchQuestions q;
    q.overtimeHours = 2;
    EmployeeRecord card = plainCard();
    EXPECT_DOUBLE_EQ(computeForRun(card, runContextForKind(RunKind::regular, settings), q).items[0], 1201);
    EXPECT_DOUBLE_EQ(computeForRun(card, runContextForKind(RunKind::bonus, settings), q).items[4], 250);
    EXPECT_DOUBLE_EQ(computeForRun(card, runContextForKind(RunKind::overtime, settings), q).items[2], 20);
    EXPECT_DOUBLE_EQ(computeForRun(card, runContextForKind(RunKind::specialFee, settings), q).items[9], 50);
    EXPECT_DOUBLE_EQ(computeForRun(card, runContextForKind(RunKind::leaveCompensation, settings), q).items[0], 800.67);
}

// The insurance days are the smaller of two counts: the base divided by a daily amount of 10.52,
// and five sixths of the days worked. 1052 gives 100 against 25, and 210.4 gives 20, which is
// below the limit.
TEST(RunKinds, WorkingValuesOfAStoredSlot) {
    RegistrySlot slot;
    slot.quantity = 30;
    slot.amounts[11] = 1052;
    PayResult pay = payResultFromSlot(slot, RunKind::regular, 1);
    EXPECT_EQ(pay.daysWorked, 30);
    EXPECT_EQ(pay.contributionBase, 1052);
    EXPECT_EQ(pay.insuranceDays, 25);   // min(100, 25)
    slot.amounts[11] = 210.4;           // 20 days' worth, below 30 x 5 / 6 = 25
    EXPECT_EQ(payResultFromSlot(slot, RunKind::regular, 1).insuranceDays, 20);
    // Fewer days lower the limit: 12 x 5 / 6 = 10, while the base alone would allow 100.
    slot.quantity = 12;
    slot.amounts[11] = 1052;
    EXPECT_EQ(payResultFromSlot(slot, RunKind::regular, 1).insuranceDays, 10);
    pay = payResultFromSlot(slot, RunKind::bonus, 2);
    EXPECT_EQ(pay.insuranceDays, 0);
    // Read as a Christmas bonus, the same slot gives the 240 base days of that kind, not its
    // quantity of 12, and no insurance days.
    EXPECT_EQ(pay.daysWorked, 240);
    EXPECT_EQ(pay.items[11], 1052);
}

}  // namespace
}  // namespace misthos
