// The overtime and special-employment statements on a small service: the
// printed pages, the deposit list, the 2.2 submission, the registry slots
// and the ending on a negative amount.
#include "statements/hourly_statements.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/shell_test_support.h"
#include "statements/statement_test_support.h"
#include "store/registry_file.h"

namespace misthos {
namespace {

using testing::ServiceFixture;
using testing::expectStatementGolden;
using testing::threeCards;

// A run of an hourly-paid kind over the fixture's service, October 2023.
struct HourlyRun : testing::StatementFileRun {
    explicit HourlyRun(const ServiceFixture& fixture) : StatementFileRun(fixture, 10, 2023, 19) {
        options.overtimeTitle = "ΣΕΠΤ-ΟΚΤ"_cp;
        options.overtimeStart = Date{1, 9, 2023};
        options.overtimeEnd = Date{30, 10, 2023};
    }
    StatementOutcome run(RunKind kind) { return makeStatement(kind, setup)->run(); }
};

const char* const kOvertimeXml = "TESTSX Υπερωρίες 10052024 ΙΚΑ.xml";

TEST(OvertimeStatement, HalfRateStatementDepositListAndSubmission) {
    ServiceFixture fixture("overtime_mish");
    fixture.write(threeCards());
    HourlyRun run(fixture);
    run.options.halfOvertimeRate = true;  // MISH
    run.options.recordInRegistry = true;
    run.host.picks = {3, 1};
    run.questions.overtimeHours = 7.5;
    StatementOutcome outcome = run.run(RunKind::overtime);

    EXPECT_EQ(outcome.printFile, "PRINTS\\TESTSX.ype");
    EXPECT_EQ(outcome.employees, 2);
    EXPECT_DOUBLE_EQ(outcome.totals[0], 15.00);   // hours
    EXPECT_DOUBLE_EQ(outcome.totals[2], 75.00);   // 2 x 7.5 x 5.00
    expectStatementGolden(fixture.printFile("ype"), "overtime_mish.ype");
    expectStatementGolden(fixture.printFile("el1"), "overtime_mish.el1");

    std::filesystem::path xml = fixture.root() / "xml" / kOvertimeXml;
    expectStatementGolden(testing::readBytes(xml), "overtime_mish.xml");
    EXPECT_EQ(testing::xmllint(xml), 0);
    std::string document = testing::readBytes(xml);
    EXPECT_NE(document.find("psp/2.2"), std::string::npos);
    EXPECT_EQ(document.find("psp/2.3"), std::string::npos);

    // Slot 19 collects the overtime: one run added, the rate of item 1 kept.
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    const RegistrySlot& slot = registry.read(2).slot(19);
    EXPECT_EQ(slot.quantity, 1);
    EXPECT_DOUBLE_EQ(slot.amounts[0], 7.50);
    EXPECT_DOUBLE_EQ(slot.amounts[1], 5.00);
    EXPECT_DOUBLE_EQ(slot.amounts[2], 37.50);
    EXPECT_EQ(registry.read(1).slot(19).quantity, 0);  // not picked
}

TEST(OvertimeStatement, FixedRateWinsAndASecondRunAddsIntoTheSlot) {
    ServiceFixture fixture("overtime_front");
    fixture.write(threeCards());
    for (int pass = 0; pass < 2; ++pass) {
        HourlyRun run(fixture);
        run.options.halfOvertimeRate = true;
        run.options.fixedOvertimeRate = pass == 1;  // FRONT on the second run
        run.options.recordInRegistry = true;
        run.host.picks = {2};
        run.questions.overtimeHours = 10;
        run.run(RunKind::overtime);
        if (pass == 1) expectStatementGolden(fixture.printFile("ype"), "overtime_front.ype");
    }
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    const RegistrySlot& slot = registry.read(1).slot(19);
    EXPECT_EQ(slot.quantity, 2);
    EXPECT_DOUBLE_EQ(slot.amounts[0], 20.00);
    EXPECT_NEAR(slot.amounts[1], 6.34, 1e-9);             // the last run's rate replaces the stored one
    EXPECT_NEAR(slot.amounts[2], 50.00 + 63.40, 0.001);  // 10 h x 5.00, then 10 h x 6.34
}

TEST(OvertimeStatement, NegativeHoursPayNothing) {
    ServiceFixture fixture("overtime_negative");
    fixture.write(threeCards());
    HourlyRun run(fixture);
    // Recording is switched on so that an empty slot at the end shows the run stored nothing for a
    // negative gross, not that it was never asked to record.
    run.options.recordInRegistry = true;
    run.host.picks = {1};
    run.questions.overtimeHours = -2;
    StatementOutcome outcome = run.run(RunKind::overtime);
    // A negative gross is never printed: no page, no deposit line, nothing stored.
    EXPECT_EQ(outcome.employees, 0);
    EXPECT_EQ(fixture.printFile("ype"), "");
    EXPECT_EQ(testing::readBytes(fixture.root() / "xml" / kOvertimeXml), "");
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    EXPECT_EQ(registry.read(0).slot(19).quantity, 0);
}

TEST(SpecialFeeStatement, TripleFeeStatementWritesNoSubmission) {
    ServiceFixture fixture("special_fee");
    fixture.write(threeCards());
    // The previous run's submission of the name a special-fees run would take.
    std::filesystem::path earlier = fixture.root() / "xml" / "TESTSX ΟΚΤΩΒΡΙΟΣ 2023 ΙΚΑ.xml";
    testing::writeBytes(earlier, "<earlier/>");
    HourlyRun run(fixture);
    run.options.tripleSpecialFee = true;  // keyword 3
    run.options.recordInRegistry = true;
    run.options.periodIndex = 10;
    StatementOutcome outcome = run.run(RunKind::specialFee);

    EXPECT_EQ(outcome.printFile, "PRINTS\\TESTSX.eid");
    EXPECT_EQ(outcome.xmlFile, "");
    EXPECT_EQ(outcome.employees, 3);
    EXPECT_DOUBLE_EQ(outcome.totals[9], 450.00);
    EXPECT_EQ(testing::readBytes(earlier), "<earlier/>");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fixture.root() / "xml"), {}), 1);
    expectStatementGolden(fixture.printFile("eid"), "special_fee_triple.eid");
    expectStatementGolden(fixture.printFile("el1"), "special_fee_triple.el1");

    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(registry.read(p).slot(18).quantity, 1);
        EXPECT_DOUBLE_EQ(registry.read(p).slot(18).amounts[9], 150.00);
    }
}

}  // namespace
}  // namespace misthos
