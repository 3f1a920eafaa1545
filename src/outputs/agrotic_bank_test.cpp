#include <filesystem>

#include <gtest/gtest.h>

#include "session/menu_actions.h"
#include "util/clock.h"
#include "platform/config.h"
#include "outputs/print_browser_test_support.h"
#include "util/dates.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;
using testing::readBytes;
using testing::snaps;
namespace fs = std::filesystem;

const std::string kBase = "SCHOOLA";

fs::path golden(const std::string& name) { return testing::bankGolden(name); }

// ---- The Αγροτική file from the registry ---------------------------------------------

struct AgroticRegistryFixture : ::testing::Test {
    Installation inst;
    ScriptedSession t;
    AgroticRegistryFixture() {
        setSystemDateOverride(Date{20, 5, 2024});
        setCurrentYearTwoDigits(24);
        inst.addService("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, kBase);
        ServiceTable table = loadServiceTable();
        ServiceRecord service = table.service(1);
        service.customerCode = "1234567";
        service.contractNumber = "0042";
        writeService(table, 1, service);
        Config c = config();
        c.driveA.clear();  // no diskette: the file goes to euro\ at the root
        setConfig(c);
        t.chooseService(1);
        inst.addCards(kBase, {1, 2, 3}, {"ΑΛΕΞΙΟΥ"_cp, "ΒΑΣΙΛΕΙΟΥ"_cp, "ΔΕ ΛΑ ΚΡΟΥΑ"_cp});
        PayrollFile payroll = PayrollFile::open(kBase);
        const char* accounts[] = {"5100200300", "5100200311", "51002003421234"};
        const char* fathers[] = {"ΓΕΩΡΓΙΟΣ", "ΝΙΚΟΣ", "ΙΩΑΝΝΗΣ"};
        for (int s = 1; s <= 3; ++s) {
            EmployeeRecord card = payroll.readCard(s);
            card.bankAccount = accounts[s - 1];
            card.fatherName = utf8ToCp737(fathers[s - 1]);
            card.firstName = s == 3 ? "ΑΝΑΣΤΑΣΙΑ"_cp : "ΜΑΡΙΑ"_cp;
            payroll.writeCard(s, card);
        }
        // May paid to cards 1 and 3; card 2 has no May slot.
        RegistryFile registry = RegistryFile::open(kBase);
        const double payable[] = {1234.50, 0, 0.25};
        for (int s : {1, 3}) {
            RegistryRecord r = registry.read(s - 1);
            r.slot(5).quantity = 30;
            r.slot(5).amounts[36] = payable[s - 1];
            registry.write(s - 1, r);
        }
        fs::create_directories(inst.root() / "euro");
        t.session.inPayrollMenu = false;
    }
    ~AgroticRegistryFixture() override {
        setConfig(previousConfig);
        setSystemDateOverride(std::nullopt);
    }
    Config previousConfig = config();
};

TEST_F(AgroticRegistryFixture, AllEmployeesWithHeaderAndTrailer) {
    // Options (destination "Αρχείο": the listing on the screen), service 1,
    // the dialog as offered (26/5/2024, euro\pay.dat), the month May.
    EXPECT_TRUE(t.run("<Enter>1<Enter>3<Enter><Snap><Enter>", writeAgroticBankFile));
    EXPECT_EQ(readBytes(inst.root() / "euro" / "pay.dat"), readBytes(golden("agrotiki_registry.dat")));
    std::string screen = snaps(t);
    EXPECT_NE(screen.find("5100200300   ΑΛΕΞΙΟΥ ΜΑΡΙΑ                     1234.50"), std::string::npos);
    EXPECT_NE(screen.find("  Ατομα :      2    Ποσό :       1234.75        Ημ. Πληρωμής :26052024  20052024"),
              std::string::npos);
    EXPECT_EQ(t.row(24).find(" Γράφτηκαν: C:\\euro\\pay.dat "), 0u) << t.row(24);
}

// A period corrected by hand to a negative amount payable goes into no bank
// record: for every employee no file at all, for picked ones that employee
// is refused and the others are written.
TEST_F(AgroticRegistryFixture, ANegativeAmountPayableIsNamedAndNotWritten) {
    {
        RegistryFile registry = RegistryFile::open(kBase);
        RegistryRecord r = registry.read(2);
        r.slot(5).amounts[36] = -10;
        registry.write(2, r);
    }
    EXPECT_TRUE(t.run("<Enter>1<Enter>3<Enter><Enter>", writeAgroticBankFile));
    EXPECT_FALSE(fs::exists(inst.root() / "euro" / "pay.dat"));
    EXPECT_EQ(t.row(24).find(" Δεν γράφτηκε αρχείο: αρνητικό ποσό πληρωμής (ΔΕ ΛΑ ΚΡΟΥΑ ΑΝΑΣΤΑΣΙΑ)"), 0u) << t.row(24);

    EXPECT_TRUE(t.run("<Up><Up><Enter><Enter>1<Enter>3" "5<Enter>3<Enter><Snap>1<Enter><Esc>", writeAgroticBankFile));
    EXPECT_NE(snaps(t).find("Αρνητικό ποσό πληρωμής: ΔΕ ΛΑ ΚΡΟΥΑ ΑΝΑΣΤΑΣΙΑ"), std::string::npos);
    std::string bytes = readBytes(inst.root() / "euro" / "pay.dat");
    ASSERT_EQ(bytes.size(), 110u);
    EXPECT_EQ(bytes, readBytes(golden("agrotiki_registry.dat")).substr(110, 110));  // card 1 only
}

TEST_F(AgroticRegistryFixture, SelectedEmployeesGiveOnlyDetailRecords) {
    // Scope "Ορισμένων"; period 5; card 3, card 2 (no May slot), then Esc.
    EXPECT_TRUE(t.run("<Up><Up><Enter><Enter>1<Enter>3" "5<Enter>3<Enter>2<Enter><Esc>", writeAgroticBankFile));
    std::string bytes = readBytes(inst.root() / "euro" / "pay.dat");
    std::string golden110 = readBytes(golden("agrotiki_registry.dat"));
    ASSERT_EQ(bytes.size(), 110u);
    EXPECT_EQ(bytes, golden110.substr(220, 110));  // card 3's detail record
}

}  // namespace
}  // namespace misthos
