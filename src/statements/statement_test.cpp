#include "statements/statement.h"

#include <gtest/gtest.h>

#include "platform/tree_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/failure.h"
#include "statements/statement_test_support.h"
#include "store/registry_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::ServiceFixture;
using testing::TestCard;
using testing::TestHost;
using testing::consistentItems;

using testing::expectStatementGolden;

// Eight cards: a deleted card, an employee without pay, a repeated statement
// order, a payable amount below the 0.30 charge and a strike deduction.
std::vector<TestCard> smallService() {
    return {
        {1, "ΑΝΤΩΝΙΟΥ", "ΜΑΡΙΑ", consistentItems(1450.00, 35.00, 60.12, 102.55, 40.00)},
        {2, "ΒΑΣΙΛΕΙΟΥ", "ΓΕΩΡΓΙΟΣ", consistentItems(1210.50, 0, 0, 48.10)},
        {0, "ΓΚΙΚΑΣ", "ΠΕΤΡΟΣ", consistentItems(999.00, 0, 0, 0)},                   // deleted
        {3, "ΔΗΜΟΥ", "ΕΛΕΝΗ", PayItems{}, 0},                                        // no pay this month
        {2, "ΕΥΘΥΜΙΟΥ", "ΑΝΝΑ", consistentItems(800.00, 0, 0, 0)},                   // order 2 again
        {4, "ΖΑΦΕΙΡΙΟΥ", "ΝΙΚΗ", consistentItems(0.20, 0, 0, 0), 1},                 // pays 0.20
        {5, "ΗΛΙΟΠΟΥΛΟΣ", "ΚΩΝΣΤΑΝΤΙΝΟΣ", consistentItems(1788.40, 70.00, 95.30, 221.35, 0, 93.41), 30, 2},
        {6, "ΘΕΟΧΑΡΗΣ", "ΙΩΑΝΝΗΣ", consistentItems(1320.00, 0, 0, 64.00, 120.00)},
    };
}

struct RunSettings {
    PaperWidth paperWidth = PaperWidth::narrow;
    int printerModel = 4;
    StatementScope scope = StatementScope::all;
    std::vector<int> picks;
    int employeesPerPage = 3;
    StaffCategory staffCategory = StaffCategory::teachers;
    bool quarterly = false;
    bool record = false;
    bool blankLine = false;
};

class StatementRun {
public:
    StatementRun(ServiceFixture& fixture, RunSettings settings) : fixture_(fixture) {
        options.payrollMonth = 5;
        options.payrollYear = 2024;
        options.payrollYearText = "2024";
        options.periodIndex = 5;
        options.statementsMode = StatementsMode::statements;
        options.statementScope = settings.scope;
        options.paperWidth = settings.paperWidth;
        options.printerModel = static_cast<std::uint8_t>(settings.printerModel);
        options.staffCategory = settings.staffCategory;
        options.quarterlyEarnings = settings.quarterly;
        options.recordInRegistry = settings.record;
        options.blankLineBeforeHeader = settings.blankLine;
        host.picks = settings.picks;
        setup.options = &options;
        setup.outputDestination = Destination::File;
        setup.service = &fixture.service;
        setup.fileBase = "TESTSX";
        setup.printer = buildPrinterControl(settings.printerModel);
        setup.employeesPerPage = settings.employeesPerPage;
        setup.today = Date{10, 5, 2024};
        setup.questions = &questions;
        setup.host = &host;
    }
    StatementOutcome run() {
        testing::FixedItemsStatement statement(setup, fixture_);
        return statement.run();
    }
    // The statement of the kind with its own computation.
    StatementOutcome run(RunKind kind) { return makeStatement(kind, setup)->run(); }

    RunOptions options;
    TestHost host;
    BatchQuestions questions;
    StatementSetup setup;

private:
    ServiceFixture& fixture_;
};

TEST(Statement, NarrowStatementOfAllEmployeesWithACarriedForwardPage) {
    ServiceFixture fixture("narrow_all");
    fixture.write(smallService());
    StatementRun run(fixture, {});
    StatementOutcome outcome = run.run();
    // Seven cards are taken (the deleted one is not), three a page leaves one
    // on the last page; five have pay: pages of 3 and 2.
    EXPECT_EQ(outcome.employees, 5);
    EXPECT_EQ(outcome.printFile, "PRINTS\\TESTSX.mis");
    EXPECT_EQ(outcome.depositList, "PRINTS\\TESTSX.el1");
    expectStatementGolden(fixture.printFile("mis"), "narrow_all.mis");
    expectStatementGolden(fixture.printFile("el1"), "narrow_all.el1");
    // The XML submission holds the five printed employees and its end.
    std::string xml = testing::readBytes(fixture.root() / "xml" / "TESTSX ΜΑΙΟΣ 2024 ΙΚΑ.xml");
    std::size_t employees = 0;
    for (std::size_t at = xml.find("<employee>"); at != std::string::npos; at = xml.find("<employee>", at + 1)) {
        ++employees;
    }
    EXPECT_EQ(employees, 5u);
    EXPECT_TRUE(xml.ends_with("</psp>\r\n"));
    EXPECT_EQ(outcome.xmlFile, "..\\xml\\TESTSX "_cp + "ΜΑΙΟΣ 2024 ΙΚΑ.xml"_cp);
    // The totals are the sums over the printed employees.
    double gross = 0;
    for (int p : {0, 1, 5, 6, 7}) gross += fixture.card(p).items[item::kGross];
    EXPECT_NEAR(outcome.totals[item::kGross], gross, 0.001);
}

TEST(Statement, WideStatementOfSelectedEmployees) {
    ServiceFixture fixture("wide_selected");
    fixture.write(smallService());
    RunSettings settings;
    settings.paperWidth = PaperWidth::wide;
    settings.printerModel = 0;
    settings.scope = StatementScope::selected;
    settings.picks = {7, 1};
    settings.staffCategory = StaffCategory::administrative;
    settings.quarterly = true;
    settings.blankLine = true;
    StatementRun run(fixture, settings);
    StatementOutcome outcome = run.run();
    EXPECT_EQ(outcome.employees, 2);
    expectStatementGolden(fixture.printFile("mis"), "wide_selected.mis");
    expectStatementGolden(fixture.printFile("el1"), "wide_selected.el1");
    std::string xml =
        testing::readBytes(fixture.root() / "xml" / "TESTSX ΜΑΙΟΣ 2024 ΙΚΑ  Διοικ  Τρίμ Αποδ.xml");
    EXPECT_NE(xml.find("<income type=\"02\">"), std::string::npos);
}

// The bonus and leave-compensation kinds with their own computations over
// three employees in service the whole year: the regular layout with the
// kind's title, print file, XML name and registry slot.

// The sum of the item over the three slots k of the registry.
double storedTotal(int slot, int item) {
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    double total = 0;
    for (int p = 0; p < 3; ++p) total += registry.read(p).slot(slot).amounts[item];
    return total;
}

TEST(Statement, EasterBonusStatement) {
    ServiceFixture fixture("bonus");
    fixture.write(testing::threeCards());
    RunSettings settings;
    settings.employeesPerPage = 2;
    settings.record = true;
    StatementRun run(fixture, settings);
    run.options.bonusKind = 1;
    run.options.periodIndex = 13;
    StatementOutcome outcome = run.run(RunKind::bonus);
    EXPECT_EQ(outcome.printFile, "PRINTS\\TESTSX.dor");
    EXPECT_EQ(outcome.xmlFile, "..\\xml\\TESTSX "_cp + "ΔΩΡΟ ΠΑΣΧΑ 2024 ΙΚΑ.xml"_cp);
    EXPECT_EQ(outcome.employees, 3);
    // Half the bonus of 500 for Easter, over the whole reference period.
    EXPECT_NEAR(outcome.totals[4], 750.00, 0.001);
    expectStatementGolden(fixture.printFile("dor"), "bonus_easter.dor");
    expectStatementGolden(fixture.printFile("el1"), "bonus_easter.el1");
    for (int item : {4, 15, 32, 36}) EXPECT_NEAR(storedTotal(13, item), outcome.totals[item], 0.001) << item;
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    EXPECT_EQ(registry.read(0).slot(13).quantity, 120);
    EXPECT_EQ(registry.read(0).slot(5).quantity, 0);
}

TEST(Statement, LeaveCompensationStatement) {
    ServiceFixture fixture("leave_compensation");
    fixture.write(testing::threeCards());
    RunSettings settings;
    settings.paperWidth = PaperWidth::wide;
    settings.printerModel = 0;
    settings.scope = StatementScope::selected;
    settings.picks = {3, 1};
    settings.record = true;
    StatementRun run(fixture, settings);
    run.options.periodIndex = 16;
    StatementOutcome outcome = run.run(RunKind::leaveCompensation);
    EXPECT_EQ(outcome.printFile, "PRINTS\\TESTSX.apz");
    EXPECT_EQ(outcome.xmlFile, "..\\xml\\TESTSX "_cp + "ΑΠΟΖΗΜ. ΑΔΕΙΑΣ 2024 ΙΚΑ.xml"_cp);
    EXPECT_EQ(outcome.employees, 2);
    expectStatementGolden(fixture.printFile("apz"), "leave_compensation.apz");
    expectStatementGolden(fixture.printFile("el1"), "leave_compensation.el1");
    std::string xml = testing::readBytes(fixture.root() / "xml" / "TESTSX ΑΠΟΖΗΜ. ΑΔΕΙΑΣ 2024 ΙΚΑ.xml");
    EXPECT_NE(xml.find("<income type=\"04\">"), std::string::npos);
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    EXPECT_EQ(registry.read(1).slot(16).quantity, 0);  // not picked
    EXPECT_EQ(registry.read(2).slot(16).quantity, 255);  // 300 days, capped
    for (int item : {0, 11, 15, 32}) EXPECT_NEAR(storedTotal(16, item), outcome.totals[item], 0.001) << item;
}

TEST(Statement, EachRunTakesTheNextFreeDepositList) {
    ServiceFixture fixture("numbered_lists");
    fixture.write(smallService());
    testing::writeBytes(fixture.data() / "PRINTS" / "TESTSX.el2", "kept");
    StatementRun first(fixture, {});
    EXPECT_EQ(first.run().depositList, "PRINTS\\TESTSX.el1");
    StatementRun second(fixture, {});
    EXPECT_EQ(second.run().depositList, "PRINTS\\TESTSX.el3");
    EXPECT_EQ(testing::readBytes(fixture.data() / "PRINTS" / "TESTSX.el2"), "kept");
    EXPECT_EQ(fixture.printFile("el1"), fixture.printFile("el3"));
}

TEST(Statement, AnalysesWriteNeitherDepositListNorXml) {
    ServiceFixture fixture("analyses");
    fixture.write(smallService());
    StatementRun run(fixture, {});
    run.options.statementsMode = StatementsMode::analyses;
    StatementOutcome outcome = run.run();
    EXPECT_TRUE(outcome.depositList.empty());
    EXPECT_TRUE(outcome.xmlFile.empty());
    EXPECT_FALSE(std::filesystem::exists(fixture.data() / "PRINTS" / "TESTSX.el1"));
    EXPECT_TRUE(std::filesystem::is_empty(fixture.root() / "xml"));
    EXPECT_EQ(outcome.employees, 5);  // the employees analysed
    // Five analyses: a page of three ends with a form feed, the last page of
    // two gets one more.
    std::string text = fixture.printFile("mis");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
    EXPECT_EQ(text.find("Α Π Ο Λ Α Β Ε Σ"_cp), text.find("\x1b-\x01"_cp) + 3);
}

TEST(Statement, AdvancePayReceiptsForBothFortnights) {
    ServiceFixture fixture("advance");
    auto cards = smallService();
    for (auto& c : cards) {
        c.items[item::kFirstHalf] = roundCents(c.items[item::kPayable] / 2);
        c.items[item::kSecondHalf] = c.items[item::kPayable] - c.items[item::kFirstHalf];
    }
    fixture.write(cards);
    StatementRun run(fixture, {});
    run.options.advancePayMode = true;
    StatementOutcome outcome = run.run();
    std::string text = fixture.printFile("mis");
    std::string first = "Εγινε εξόφληση ποσού "_cp + amountText(outcome.totals[item::kFirstHalf], 10, 2) + " Ευρώ"_cp;
    std::string second = "Εγινε εξόφληση ποσού "_cp + amountText(outcome.totals[item::kSecondHalf], 10, 2) + " Ευρώ"_cp;
    // The first receipt is the first fortnight alone, beside the second one.
    EXPECT_NE(text.find(misthos::align(first, 40, 'L') + misthos::align(second, 40, 'L') + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("ΜΑΙΟΣ 2024 Β'15ήμερο "_cp), std::string::npos);
    // The deposit list pays the first fortnight.
    EXPECT_NE(fixture.printFile("el1").find(amountText(outcome.totals[item::kFirstHalf], 13, 2)), std::string::npos);
}

// ---- Endings ------------------------------------------------------------------

int runUntilStop(StatementRun& run) {
    try {
        run.run();
    } catch (const ProgramStop& stop) {
        return stop.code;
    }
    return 0;
}

TEST(Statement, NegativeAmountStopsBeforeTheEmployeeIsPrinted) {
    ServiceFixture fixture("negative");
    auto cards = smallService();
    cards[6].items[item::kNet] = -10;  // ΗΛΙΟΠΟΥΛΟΣ, order 5
    fixture.write(cards);
    const auto before = testing::treeContents(fixture.root());
    StatementRun run(fixture, {});
    EXPECT_EQ(runUntilStop(run), 5);
    ASSERT_EQ(run.host.negativeNames.size(), 1u);
    EXPECT_EQ(run.host.negativeNames[0], "ΗΛΙΟΠΟΥΛΟΣ");
    // Every employee is computed before anything is written: the stop leaves
    // the folder as it was.
    EXPECT_EQ(testing::treeContents(fixture.root()), before);
}

TEST(Statement, CashBookChecksEndTheRun) {
    {
        ServiceFixture fixture("exit1");
        auto cards = smallService();
        cards[0].items[12] = 5;  // an incentive outside the gross: the expenditure lines exceed it
        fixture.write(cards);
        const auto before = testing::treeContents(fixture.root());
        StatementRun run(fixture, {});
        EXPECT_EQ(runUntilStop(run), 1);
        EXPECT_EQ(testing::treeContents(fixture.root()), before);
    }
    {
        ServiceFixture fixture("exit3");
        auto cards = smallService();
        cards[1].items[item::kDeductionsTotal] += 1;  // deductions plus net no longer the gross
        fixture.write(cards);
        const auto before = testing::treeContents(fixture.root());
        StatementRun run(fixture, {});
        EXPECT_EQ(runUntilStop(run), 3);
        EXPECT_EQ(testing::treeContents(fixture.root()), before);  // no submission cut short
    }
}

// ---- The registry ------------------------------------------------------------------

TEST(Statement, RecordsEachPrintedEmployeeInTheMonthsSlot) {
    ServiceFixture fixture("registry");
    fixture.write(smallService());
    RunSettings settings;
    settings.record = true;
    StatementRun run(fixture, settings);
    run.run();
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    for (int p = 0; p < 8; ++p) {
        RegistryRecord record = registry.read(p);
        const RegistrySlot& slot = record.slot(5);
        bool printed = p == 0 || p == 1 || p == 5 || p == 6 || p == 7;
        EXPECT_EQ(slot.quantity, printed ? static_cast<int>(fixture.card(p).daysWorked) : 0) << p;
        for (int k = 0; k < kPayItemCount; ++k) {
            EXPECT_NEAR(slot.amounts[k], printed ? fixture.card(p).items[k] : 0.0, 0.0005) << p << " item " << k;
        }
    }
    EXPECT_EQ(run.host.questionsAsked, 0);
}

TEST(Statement, OneAnswerGovernsARunOverAllEmployees) {
    ServiceFixture fixture("registry_answer");
    fixture.write(smallService());
    RunSettings settings;
    settings.record = true;
    StatementRun(fixture, settings).run();
    // Card 2's month is cleared again; the question comes at card 1 (order 1).
    {
        RegistryFile registry = RegistryFile::open("TESTSX");
        RegistryRecord record = registry.read(1);
        record.slot(5).clear();
        registry.write(1, record);
    }
    StatementRun declined(fixture, settings);
    declined.host.overwriteAnswer = false;
    declined.run();
    EXPECT_EQ(declined.host.questionsAsked, 1);
    EXPECT_EQ(RegistryFile::openForReading("TESTSX").read(1).slot(5).quantity, 0);

    // Over selected employees each employee whose month is written is asked.
    settings.scope = StatementScope::selected;
    settings.picks = {1, 2};
    StatementRun selected(fixture, settings);
    selected.host.overwriteAnswer = false;
    selected.run();
    EXPECT_EQ(selected.host.questionsAsked, 1);  // card 2's slot is empty: written without a question
    EXPECT_EQ(RegistryFile::openForReading("TESTSX").read(1).slot(5).quantity, 30);
}

// Ctrl+Break at a question in the middle of a run over picked employees:
// the employee printed before it reaches no file and no registry period.
TEST(Statement, CtrlBreakAtAQuestionMidRunChangesNothing) {
    ServiceFixture fixture("ctrl_break");
    fixture.write(smallService());
    RunSettings settings;
    settings.record = true;
    StatementRun(fixture, settings).run();
    const auto before = testing::treeContents(fixture.root());
    settings.scope = StatementScope::selected;
    settings.picks = {1, 2, 6};
    StatementRun stopped(fixture, settings);
    stopped.host.breakAtQuestion = 2;
    EXPECT_EQ(runUntilStop(stopped), 255);
    EXPECT_EQ(stopped.host.questionsAsked, 2);  // the first employee was stored and printed in the run
    EXPECT_EQ(testing::treeContents(fixture.root()), before);
}

TEST(Statement, RegistryMenuReprintsTheStoredPeriod) {
    ServiceFixture fixture("reprint");
    fixture.write(smallService());
    // May of ΗΛΙΟΠΟΥΛΟΣ as stored: 30 days, a strike deduction worth 2 days.
    PayItems stored = fixture.card(6).items;
    {
        RegistryFile registry = RegistryFile::open("TESTSX");
        RegistryRecord record = registry.read(6);
        record.slot(5).quantity = 30;
        for (int k = 0; k < kPayItemCount; ++k) record.slot(5).amounts[k] = stored[k];
        registry.write(6, record);
    }
    RunSettings settings;
    settings.scope = StatementScope::selected;
    settings.picks = {7};
    StatementRun run(fixture, settings);
    run.setup.inPayrollMenu = false;
    StatementOutcome outcome = run.run();
    EXPECT_EQ(outcome.employees, 1);
    EXPECT_NEAR(outcome.totals[item::kGross], stored[item::kGross], 0.001);
    // Strike days: 30 x 93.41 / (1.2 x (gross - contributions - insurance - employer funds)).
    double s = 0;
    for (int k = 17; k <= 25; ++k) s += stored[k];
    s += stored[item::kInsuranceTotal] + stored[item::kEmployerFunds];
    double days = std::trunc(30 * 93.41 / (1.2 * (stored[item::kGross] - s)) * 10 + 0.5) / 10;
    std::string text = fixture.printFile("mis");
    EXPECT_NE(text.find("\x1b-\x01"_cp + "│   │"_cp + amountText(days, 4, 1)), std::string::npos) << days;
}

// ---- Page size and stored periods ------------------------------------------------------

TEST(Statement, PageSizeLeavesOneToElevenOnTheLastPage) {
    struct Case {
        int employees, perPage, expected;
    };
    const Case cases[] = {
        {30, 14, 14}, {28, 14, 13}, {1, 14, 14}, {0, 14, 14}, {26, 14, 12}, {12, 12, 11},
        // Below 12 per page no n may fit: the configured size stays, never 0.
        {4, 2, 2}, {6, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageSizeForAll(c.employees, c.perPage), c.expected) << c.employees << " / " << c.perPage;
    }
}

TEST(Statement, StrikeDaysRebuiltFromTheStoredDeduction) {
    PayItems items{};
    items[item::kGross] = 1200;
    EXPECT_DOUBLE_EQ(rebuiltStrikeDays(items, 30), 0);
    items[item::kInsuranceTotal] = 200;
    items[item::kStrike] = 80;  // 30 x 80 / (1.2 x 1000) = 2.0
    EXPECT_DOUBLE_EQ(rebuiltStrikeDays(items, 30), 2.0);
    items[item::kStrike] = 55;  // 1.375 -> 1.4
    EXPECT_DOUBLE_EQ(rebuiltStrikeDays(items, 30), 1.4);
}

// The fixed items of the fixture's cards found by the card itself (its
// amtNumber is its sequence number), so that the employees may be computed
// several at once, as the run kinds' own computations are.
class FixedItemsAtOnce : public testing::FixedItemsStatement {
public:
    using FixedItemsStatement::FixedItemsStatement;

protected:
    PayResult computeEmployee(const EmployeeRecord& card) override { return fixedPay(card.amtNumber - 1); }
    bool computesEachEmployeeAlone() const override { return true; }
};

// A service of 5,000 cards: computed and formed several employees at once
// (in slices, a window of texts at a time), its statement, deposit list,
// submission and registry periods are byte for byte those of the employees
// taken one by one.
TEST(Statement, AServiceComputedAtOnceGivesTheOutputsOfOneByOne) {
    ServiceFixture fixture("at_once");
    std::vector<TestCard> cards;
    int paid = 0;
    const char* surnames[] = {"ΑΝΤΩΝΙΟΥ", "ΒΑΣΙΛΕΙΟΥ-ΠΑΠΑΔΟΠΟΥΛΟΥ", "ΓΕΩΡΓΙΟΥ", "ΔΗΜΗΤΡΙΟΥ", "O'BRIEN & ΣΙΑ"};
    for (int i = 0; i < 5000; ++i) {
        TestCard card;
        card.statementOrder = static_cast<std::uint16_t>(5000 - i);  // statement order against file order
        card.surname = surnames[i % 5];
        card.firstName = "ΕΛΕΝΗ " + std::to_string(i);
        // Every seventh is paid nothing: left out, the serial numbers close up.
        if (i % 7 != 3) {
            card.items = consistentItems(900 + i % 911, i % 3 * 35.0, i % 5 * 12.5, i % 11 * 7.25, i % 4);
            ++paid;
        }
        card.daysWorked = 30 - i % 3;
        cards.push_back(card);
    }
    fixture.write(cards);
    auto outputs = [&](const std::string& depositList) {
        return std::vector<std::string>{fixture.printFile("mis"), fixture.printFile(depositList),
                                        testing::readBytes(fixture.root() / "xml" / "TESTSX ΜΑΙΟΣ 2024 ΙΚΑ.xml"),
                                        testing::readBytes(fixture.data() / "MHTR" / "TESTSX.mtr")};
    };
    RunSettings settings;
    settings.employeesPerPage = 11;
    settings.record = true;
    StatementRun oneByOne(fixture, settings);
    const StatementOutcome first = oneByOne.run();
    const auto expected = outputs("el1");
    const std::string emptyRegistry(5000 * RegistryRecord::kSize, '\0');
    testing::writeBytes(fixture.data() / "MHTR" / "TESTSX.mtr", emptyRegistry);

    StatementRun atOnce(fixture, settings);
    FixedItemsAtOnce statement(atOnce.setup, fixture);
    const StatementOutcome second = statement.run();
    EXPECT_EQ(first.employees, paid);
    EXPECT_EQ(second.employees, first.employees);
    const auto actual = outputs("el2");
    const char* names[] = {"print file", "deposit list", "submission", "registry"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(expected[k].empty()) << names[k];
        EXPECT_TRUE(actual[k] == expected[k]) << names[k] << " differs";
    }
}

}  // namespace
}  // namespace misthos
