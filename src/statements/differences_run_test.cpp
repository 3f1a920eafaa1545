// The retroactive differences and the annual increase on a small service:
// the printed analyses and statement, the submission, the registry's
// differences slots, exit code 5 (the arithmetic: pay/differences_test.cpp).
#include "statements/differences_run.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/shell_test_support.h"
#include "statements/statement_test_support.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"

namespace misthos {
namespace {

using testing::ServiceFixture;
using testing::expectStatementGolden;

// The differences as a test states them.
class TestDifferencesHost : public DifferencesHost {
public:
    // Keeps a reference, so the TestHost must outlive this object; DifferencesFixture declares it
    // inside the statement member, ahead of the host.
    explicit TestDifferencesHost(testing::TestHost& host) : host(host) {}

    testing::TestHost& host;
    // The period copied into the run on each edit; the increase never asks for it.
    Date start, end;
    std::function<void(EmployeeRecord&)> entitledChange;
    // One flat list over the whole run, not restarted for the next employee.
    std::vector<Continuation> answers;  // per question; accept when they run out
    int screens = 0;

    StatementHost& statementHost() override { return host; }
    // Changes the entitled image only, so the received one stays the card as read and the
    // difference comes from entitledChange alone.
    bool editDifferences(int, const EmployeeRecord&, Date& s, Date& e, EmployeeRecord& entitled, EmployeeRecord&,
                         bool) override {
        ++screens;
        s = start;
        e = end;
        if (entitledChange) entitledChange(entitled);
        return true;
    }
    Continuation askToContinue() override {
        if (next_ < answers.size()) return answers[next_++];
        return Continuation::accept;
    }
    void showAnalysis(const DifferencesAnalysis&, const std::array<std::string, 39>&,
                      const std::array<std::string, 39>&) override {}
    void reviewDifferences(const EmployeeRecord&, const PayResult&, const std::string&) override {}

private:
    std::size_t next_ = 0;
};

// The three cards on disk and a run of the month over them.
struct DifferencesFixture {
    // The members are built in the order fixture, statement, host, each from the one before. The
    // cards are on disk before a test changes or runs anything.
    explicit DifferencesFixture(const std::string& name, int month, int year)
        : fixture(name), statement(fixture, month, year, month), host(statement.host) {
        fixture.write(testing::threeCards());
        // Takes effect where all employees are collected, as in the increase; a selection prints
        // 11 to a page.
        statement.setup.employeesPerPage = 14;
    }
    // Takes the 1-based card number. The file object is gone when this returns, before the run
    // opens the file itself.
    void changeCard(int sequenceNumber, const std::function<void(EmployeeRecord&)>& change) {
        PayrollFile payroll = PayrollFile::open("TESTSX");
        EmployeeRecord card = payroll.readCard(sequenceNumber);
        change(card);
        payroll.writeCard(sequenceNumber, card);
    }
    DifferencesOutcome run(DifferencesKind kind) { return runDifferences(kind, statement.setup, host); }
    // The name carries the date of the setup, so this path holds only while the fixture's day is
    // 10/5/2024.
    std::filesystem::path xmlFile() const { return fixture.root() / "xml" / "TESTSX Διαφορές 10052024.xml"; }

    ServiceFixture fixture;
    testing::StatementFileRun statement;
    TestDifferencesHost host;
};

// A period from the middle of one month to the middle of another checks the split into months and
// the pricing of the partial ones.
TEST(RetroactiveDifferences, ThreePiecesOfAFamilyAllowanceChange) {
    DifferencesFixture run("retroactive", 6, 2024);
    run.statement.options.recordInRegistry = true;
    run.host.host.picks = {2};
    run.host.start = {15, 3, 2024};
    run.host.end = {14, 5, 2024};
    run.host.entitledChange = [](EmployeeRecord& c) { c.children = 2; };  // family allowance 70.00
    DifferencesOutcome outcome = run.run(DifferencesKind::retroactive);

    EXPECT_EQ(outcome.accepted, 1);
    EXPECT_EQ(outcome.statement.printFile, "PRINTS\\TESTSX.dia");
    // 70 x 16/30 + 70 + 70 x 14/30 = 37.33 + 70.00 + 32.67.
    EXPECT_DOUBLE_EQ(outcome.statement.totals[1], 140.00);
    // 140.00 x 0.15 = 21.00.
    EXPECT_DOUBLE_EQ(outcome.statement.totals[16], 21.00);  // 15 % of item 11
    expectStatementGolden(run.fixture.printFile("dia"), "differences_retroactive.dia");
    expectStatementGolden(run.fixture.printFile("el1"), "differences_retroactive.el1");

    // The entitled image became the card ("Καταστάσεις").
    EXPECT_EQ(PayrollFile::openForReading("TESTSX").readCard(2).children, 2);
    // The differences went into slot 25 with the previous month.
    RegistryRecord record = RegistryFile::openForReading("TESTSX").read(1);
    EXPECT_EQ(record.slot(25).quantity, 5);
    EXPECT_DOUBLE_EQ(record.slot(25).amounts[1], 140.00);

    std::string xml = testing::readBytes(run.xmlFile());
    EXPECT_EQ(testing::xmllint(run.xmlFile()), 0);
    // March ends on day 30, which gives the first piece its 16 days (15 to 30); May contributes
    // 14.
    for (const char* piece : {"startDate= \"2024-03-15\" endDate= \"2024-03-30\" month= \"3\"",
                              "startDate= \"2024-04-01\" endDate= \"2024-04-30\" month= \"4\"",
                              "startDate= \"2024-05-01\" endDate= \"2024-05-14\" month= \"5\""})
        EXPECT_NE(xml.find(piece), std::string::npos) << piece;
    // The totals are written by the statement, so finding them shows that both passes wrote into
    // the same file.
    EXPECT_NE(xml.find("<totals"), std::string::npos);
}

TEST(RetroactiveDifferences, SameEmployeeAgainKeepsTheDifferencesAndEscDiscards) {
    DifferencesFixture run("retroactive_again", 6, 2024);
    run.statement.options.skipDifferencesAnalysis = true;  // XA
    run.host.host.picks = {1, 3};
    run.host.start = {1, 4, 2024};
    run.host.end = {30, 4, 2024};
    run.host.entitledChange = [](EmployeeRecord& c) { c.children = 1; };  // 50.00
    using C = DifferencesHost::Continuation;
    // The first two answers go to card 1, which is repeated and then accepted; the third discards
    // card 3. That makes three screens and one acceptance.
    run.host.answers = {C::sameAgain, C::accept, C::discard};
    DifferencesOutcome outcome = run.run(DifferencesKind::retroactive);
    EXPECT_EQ(run.host.screens, 3);
    EXPECT_EQ(outcome.accepted, 1);
    EXPECT_EQ(outcome.statement.employees, 1);
    EXPECT_DOUBLE_EQ(outcome.statement.totals[1], 100.00);  // two passes of 50.00
    std::string xml = testing::readBytes(run.xmlFile());
    EXPECT_EQ(xml.find("ΖΑΦΕΙΡΙΟΥ"), std::string::npos);     // discarded
    // One identification for the repeated employee, two income blocks.
    EXPECT_EQ(xml.find("ΑΝΤΩΝΙΟΥ"), xml.rfind("ΑΝΤΩΝΙΟΥ"));
}

// The card on file has two children and the entitled image none, so the family allowance
// difference is negative and settling stops the run.
TEST(RetroactiveDifferences, EntitledBelowReceivedEndsWithCode5) {
    DifferencesFixture run("retroactive_negative", 6, 2024);
    run.changeCard(1, [](EmployeeRecord& c) { c.children = 2; });
    run.host.host.picks = {1};
    run.host.start = {1, 4, 2024};
    run.host.end = {30, 4, 2024};
    run.host.entitledChange = [](EmployeeRecord& c) { c.children = 0; };
    try {
        run.run(DifferencesKind::retroactive);
        FAIL() << "the run went through";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 5);
    }
    // The host is told the employee before the exception leaves the run.
    EXPECT_EQ(run.host.host.negativeNames.size(), 1u);
    // The stop comes before writeCard and before the commit, so the file still has the two
    // children.
    EXPECT_EQ(PayrollFile::openForReading("TESTSX").readCard(1).children, 2);  // card not replaced
}

TEST(AnnualIncrease, MonthsOfTheYearUnderTheNewPhase) {
    // December 2011: the pay of 30/11/2011 against that of 31/12/2010; the
    // reduction difference of the card is paid in full from 1/11/2011.
    DifferencesFixture run("increase", 12, 2011);
    // Only card 2 gets an amount that differs between the two dates. The other cards come out
    // without a positive gross: accepted, but not printed.
    run.changeCard(2, [](EmployeeRecord& c) { c.reductionDifference = 120.00; });
    run.statement.options.skipDifferencesAnalysis = true;
    run.statement.options.recordInRegistry = true;
    // No picks are set: the employees come from collectAll, which asks the operator nothing.
    DifferencesOutcome outcome = run.run(DifferencesKind::increase);

    EXPECT_EQ(outcome.accepted, 3);               // every live card
    EXPECT_EQ(outcome.statement.employees, 1);    // only the one with a difference
    EXPECT_EQ(outcome.statement.printFile, "PRINTS\\TESTSX.die");
    // 1/1 to 30/11: 330 days, 120.00 x 330 / 30.
    EXPECT_DOUBLE_EQ(outcome.statement.totals[3], 1320.00);
    expectStatementGolden(run.fixture.printFile("die"), "annual_increase.die");
    RegistryRecord record = RegistryFile::openForReading("TESTSX").read(1);
    // The month before payroll month 12, on the record of card 2.
    EXPECT_EQ(record.slot(25).quantity, 11);
    // Card 1 was accepted without a difference, so its slot stays unwritten.
    EXPECT_EQ(RegistryFile::openForReading("TESTSX").read(0).slot(25).quantity, 0);
    EXPECT_EQ(testing::xmllint(run.xmlFile()), 0);
}

}  // namespace
}  // namespace misthos
