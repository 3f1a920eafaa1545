// The registry printouts from their menu entries, on a small service: the
// dialogs by key script, the print files against golden files, the ending on
// a negative amount (also through the whole program and its exit code).
#include <gtest/gtest.h>

#include "platform/tree_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>

#include "session/menu_actions.h"
#include "session/session.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "platform/headless_terminal.h"
#include "screen/ui.h"
#include "statements/statement_test_support.h"
#include "records/year_end.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using testing::ServiceFixture;
using testing::TestCard;

const fs::path kGoldenDir = fs::path(MISTHOS_TESTDATA) / "printouts";

void expectGolden(const std::string& actual, const std::string& name) {
    testing::expectGoldenFile(actual, kGoldenDir / name);
}

// A month's pay items: the earnings, social insurance 20 % + 10 %, the
// employer funds and the deductions given; the totals formed from them.
PayItems monthItems(double basic, double family, double employerFunds, const std::map<int, double>& deductions) {
    PayItems it{};
    it[0] = basic;
    it[1] = family;
    it[11] = basic + family;
    it[33] = roundCents(it[11] * 0.20);
    it[34] = roundCents(it[11] * 0.10);
    it[13] = it[33];
    it[14] = employerFunds;
    it[15] = it[11] + it[13] + it[14];
    for (auto [k, x] : deductions) it[std::size_t(k)] = x;
    for (int k = 16; k <= 30; ++k) it[31] += it[std::size_t(k)];
    it[31] = roundCents(it[31]);
    it[32] = roundCents(it[15] - it[31]);
    it[35] = it[33] + it[34];
    it[36] = roundCents(it[32] - it[35]);
    it[37] = it[36];
    return it;
}

RegistrySlot slotOf(std::uint8_t quantity, const PayItems& items) {
    RegistrySlot slot;
    slot.quantity = quantity;
    slot.amounts = items;
    return slot;
}

// Two employees of payroll year 2025: the first paid in January, at Easter,
// for overtime and an extraordinary fee; the second in February with a
// strike deduction.
class RegistryPrintoutsMenu : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_.write({{1, "ΠΑΠΑΔΟΠΟΥΛΟΣ", "ΓΕΩΡΓΙΟΣ"}, {2, "ΝΙΚΟΛΑΟΥ", "ΕΛΕΝΗ"}});
        PayrollFile payroll = PayrollFile::open("TESTSX");
        EmployeeRecord first = payroll.readCard(1);
        first.address = "ΕΡΜΟΥ 12"_cp;
        first.phone = "2410123456";
        first.taxOffice = "Α ΛΑΡΙΣΑΣ"_cp;
        first.oldScaleStep = 12;
        payroll.writeCard(1, first);

        records_[0].slot(1) = slotOf(30, monthItems(1000, 50, 40, {{16, 98.50}, {17, 10.50}, {18, 7}, {20, 3},
                                                                    {21, 1}, {28, 20}, {29, 5}, {30, 2}}));
        records_[0].slot(13) = slotOf(1, monthItems(500, 0, 0, {{16, 20}, {26, 4}}));
        PayItems overtime{};
        overtime[0] = 10;
        overtime[1] = 12.50;
        overtime[2] = 125;
        overtime[11] = 125;
        overtime[15] = 125;
        overtime[16] = 25;
        overtime[31] = 25;
        overtime[32] = 100;
        overtime[36] = 100;
        records_[0].slot(19) = slotOf(2, overtime);
        PayItems extraordinary{};
        extraordinary[9] = 60;
        extraordinary[11] = 60;
        extraordinary[15] = 60;
        extraordinary[32] = 60;
        extraordinary[36] = 60;
        records_[0].slot(20) = slotOf(0, extraordinary);
        records_[1].slot(2) = slotOf(30, monthItems(900, 0, 0, {{16, 50}, {27, 30}}));
        writeRegistry();
    }

    void writeRegistry() {
        RegistryFile registry = RegistryFile::open("TESTSX");
        for (int p = 0; p < 2; ++p) registry.write(p, records_[p]);
    }

    // Runs a menu entry on the key script in a fresh session of year 2025.
    void run(void (*entry)(Session&), const std::string& keys, int payrollYear = 2025) {
        terminal_ = std::make_unique<HeadlessTerminal>(keys);
        ui_ = std::make_unique<Ui>(*terminal_);
        session_ = std::make_unique<Session>(*ui_);
        session_->inPayrollMenu = false;
        session_->serviceTable = loadServiceTable();
        session_->options.payrollMonth = 2;
        session_->options.payrollYear = payrollYear;
        session_->options.payrollYearText = std::to_string(payrollYear);
        session_->setPrinterModel(4);
        entry(*session_);
    }
    bool printed(const std::string& extension) const {
        return fs::exists(fixture_.data() / "PRINTS" / ("TESTSX." + extension));
    }

    ServiceFixture fixture_{"registry_printouts"};
    RegistryRecord records_[2];
    std::unique_ptr<HeadlessTerminal> terminal_;
    std::unique_ptr<Ui> ui_;
    std::unique_ptr<Session> session_;
};

// Dialog keys: line 1 (destination), line 2 (scope), line 3 (bars), go on.
constexpr const char* kToFile = "<Home><Enter>";
constexpr const char* kToggleScope = "<Home><Down><Enter>";
constexpr const char* kToggleBars = "<Home><Down><Down><Enter>";
constexpr const char* kGoOn = "<Enter>";
constexpr const char* kService1 = "1<Enter>";

TEST_F(RegistryPrintoutsMenu, RegistryPagesOfAllEmployeesWithBars) {
    run(printRegistry, std::string(kToFile) + kToggleBars + kGoOn + kService1);
    EXPECT_EQ(terminal_->stepsLeft(), 0u);
    expectGolden(fixture_.printFile("mht"), "registry_pages.mht");
    EXPECT_EQ(ui_->screen().rowText(24).find(" Γράφτηκαν: PRINTS\\TESTSX.mht "), 0u) << ui_->screen().rowText(24);
}

// After the closing the printouts of the year come from the kept year, as
// they came out before it, also a year later; Enter at the year question
// takes the open (emptied) registry.
TEST_F(RegistryPrintoutsMenu, AKeptYearPrintsAsItDidBeforeTheClosing) {
    struct Printout {
        void (*entry)(Session&);
        const char* extension;
    } printouts[] = {{printRegistry, "mht"}, {printYearCertificates, "beb"}, {printStatistics, "sta"}};
    std::map<std::string, std::string> before;
    for (const Printout& p : printouts) {
        run(p.entry, std::string(kToFile) + kGoOn + kService1);
        before[p.extension] = fixture_.printFile(p.extension);
    }
    closeServiceYear("TESTSX", 2024);
    for (const Printout& p : printouts) {
        fs::remove(fixture_.data() / "PRINTS" / ("TESTSX." + std::string(p.extension)));
        run(p.entry, std::string(kToFile) + kGoOn + kService1 + "2023<Enter><Snap>2024<Enter>", 2026);
        EXPECT_EQ(terminal_->stepsLeft(), 0u) << p.extension;
        EXPECT_EQ(fixture_.printFile(p.extension), before[p.extension]) << p.extension;
        EXPECT_NE(terminal_->snapshots().at(0).find("Το έτος 2023 δεν είναι φυλαγμένο"), std::string::npos);
        run(p.entry, std::string(kToFile) + kGoOn + kService1 + "<Enter>");
        EXPECT_NE(fixture_.printFile(p.extension), before[p.extension]) << p.extension;
    }
}

TEST_F(RegistryPrintoutsMenu, YearCertificateOfOneSelectedEmployee) {
    run(printYearCertificates, std::string(kToFile) + kToggleScope + kGoOn + kService1 + "1<Enter><Esc>");
    EXPECT_EQ(terminal_->stepsLeft(), 0u);
    expectGolden(fixture_.printFile("beb"), "year_certificate.beb");
}

TEST_F(RegistryPrintoutsMenu, PeriodCertificatesOfAMonthAndOfOvertime) {
    // The dialog starts on the printer without bars; card 1, January, then
    // card 1 again for the overtime slot, then Esc at the card choice.
    run(printMonthCertificates, std::string("<Snap>") + kToFile + kGoOn + kService1 + "1<Enter>1<Enter>" +
                                    "1<Enter>19<Enter><Esc>");
    EXPECT_EQ(terminal_->stepsLeft(), 0u);
    ASSERT_EQ(terminal_->snapshots().size(), 1u);
    const std::string& dialog = terminal_->snapshots()[0];
    EXPECT_NE(dialog.find(" Εξοδος           : Εκτυπωτής"), std::string::npos);
    EXPECT_NE(dialog.find(" Κατακόρ.γραμμές  : οχι"), std::string::npos);
    expectGolden(fixture_.printFile("beb"), "period_certificates.beb");
}

TEST_F(RegistryPrintoutsMenu, PeriodCertificateOfASlotNotInUseShowsZeros) {
    run(printMonthCertificates, std::string(kToFile) + kGoOn + kService1 + "2<Enter>5<Enter><Esc>");
    std::string file = cp737ToUtf8(fixture_.printFile("beb"));
    EXPECT_NE(file.find("     ΜΙΣΘΟΣ ΚΛΙΜΑΚΙΟΥ         0.00          ΦΟΡΟΣ ΕΙΣΟΔΗΜΑΤ.         0.00"), std::string::npos);
    EXPECT_NE(file.find("ΜΑΙΟΣ 2025"), std::string::npos);
}

TEST_F(RegistryPrintoutsMenu, StatisticsOfAllEmployeesWithBars) {
    run(printStatistics, std::string(kToFile) + kToggleBars + kGoOn + kService1);
    EXPECT_EQ(terminal_->stepsLeft(), 0u);
    expectGolden(fixture_.printFile("sta"), "statistics.sta");
}

TEST_F(RegistryPrintoutsMenu, EscapeBeforeTheOutputPrintsNothing) {
    struct Case {
        void (*entry)(Session&);
        std::string keys;
        const char* extension;
    };
    const Case cases[] = {
        {printRegistry, "<Esc>", "mht"},                    // the options dialog
        {printStatistics, std::string(kToFile) + kGoOn + "<Esc>", "sta"},  // the service choice
        {printYearCertificates, std::string(kGoOn) + kService1 + "<Esc>", "beb"},  // the printer wait
        {printMonthCertificates, "<Esc>", "beb"},
    };
    for (const Case& c : cases) {
        run(c.entry, c.keys);
        EXPECT_EQ(terminal_->stepsLeft(), 0u) << c.keys;
        EXPECT_FALSE(printed(c.extension)) << c.keys;
        EXPECT_FALSE(ui_->escapePressed) << c.keys;
    }
}

TEST_F(RegistryPrintoutsMenu, NegativeAmountEndsWithCode5AfterNamingTheEmployee) {
    records_[1].slot(2).amounts[26] = -12.40;
    writeRegistry();
    const auto before = testing::treeContents(fixture_.root());
    int code = -1;
    try {
        run(printRegistry, std::string(kToFile) + kGoOn + kService1 + "<Snap><Enter>");
    } catch (const ProgramStop& stop) {
        code = stop.code;
    }
    EXPECT_EQ(code, 5);
    ASSERT_EQ(terminal_->snapshots().size(), 1u);
    EXPECT_NE(terminal_->snapshots()[0].find("Αρνητικά ποσά: ΝΙΚΟΛΑΟΥ ΕΛΕΝΗ"), std::string::npos);
    // The printout stopped before it was whole: no file of it, nothing else changed.
    EXPECT_EQ(testing::treeContents(fixture_.root()), before);
}

// From the start of the program: the registry main menu, its printouts
// pull-down, " Στατιστικά            ", a negative amount: exit code 5.
TEST_F(RegistryPrintoutsMenu, WholeProgramEndsWithExitCode5OnANegativeAmount) {
    records_[0].slot(13).amounts[16] = -1;
    writeRegistry();
    const fs::path keys = fixture_.root() / "keys.txt";
    const fs::path screens = fixture_.root() / "screens.txt";
    testing::writeBytes(keys, std::string("<End><Enter><Enter><Right><Enter><Up><Enter>") + kToFile + kGoOn +
                                  kService1 + "<Enter>");
    testing::writeBytes(screens, "");
    auto before = testing::treeContents(fixture_.root());
    std::string command = "MISTHOS_TODAY=2025-02-10 " + std::string(MISTHOS_BINARY) + " --root " +
                          fixture_.root().string() + " --keys " + keys.string() + " --screen-out " +
                          screens.string() + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    // The statistics stopped before they were whole: no print file of them.
    auto after = testing::treeContents(fixture_.root());
    after.erase("screens.txt");
    before.erase("screens.txt");
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace misthos
