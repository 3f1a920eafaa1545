// The year-end closing on a small installation, checked byte by byte, and
// its access code and report through key scripts.
#include "records/year_end.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "records/records_test_support.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;

std::vector<std::uint8_t> fileBytes(const std::string& dosName) {
    std::ifstream in(resolveDosPath(dosName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> cardBytes(const std::vector<std::uint8_t>& file, int position) {
    auto first = file.begin() + position * long(EmployeeRecord::kSize);
    return {first, first + long(EmployeeRecord::kSize)};
}

// A service whose registry records carry their card's history (slot 1 in use).
struct SmallInstallation : Installation {
    explicit SmallInstallation(const std::vector<int>& orders) {
        addService("ΣΧΟΛΕΙΟ ΑΛΦΑ"_cp, "SXOL1");
        addCards("SXOL1", orders);
        RegistryFile registry = RegistryFile::open("SXOL1");
        for (int p = 0; p < registry.recordCount(); ++p) {
            RegistryRecord r;
            r.slot(1).quantity = 30;
            r.slot(1).amounts[15] = 1000 + p;
            registry.write(p, r);
        }
    }
};

TEST(YearEnd, CompactsIntoStatementOrderAndKeepsTheOldFile) {
    // Positions 0..5: orders 3, 0 (deleted), 1, 2, 0 (deleted), 4.
    SmallInstallation inst({3, 0, 1, 2, 0, 4});
    const std::vector<std::uint8_t> before = fileBytes("SXOL1.eap");

    YearEndCounts counts = closeServiceYear("SXOL1");
    EXPECT_EQ(counts.live, 4);
    EXPECT_EQ(counts.deleted, 2);
    // 3 is the root; 1 goes left (1); 2 goes left, then right (1); 4 goes right.
    EXPECT_EQ(counts.orderChanges, 2);

    const std::vector<std::uint8_t> after = fileBytes("SXOL1.eap");
    ASSERT_EQ(after.size(), 4 * EmployeeRecord::kSize);
    const int expectedPositions[] = {2, 3, 0, 5};  // the cards of orders 1, 2, 3, 4
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cardBytes(after, i), cardBytes(before, expectedPositions[i])) << "card " << i + 1;
    for (const auto& card : inst.cards("SXOL1")) EXPECT_NE(card.statementOrder, 0);

    EXPECT_EQ(fileBytes("SXOL1.BAK"), before);      // the old payroll file, whole
    EXPECT_FALSE(fileExists("temp.bak"));           // the work file became the payroll file
    EXPECT_FALSE(fileExists("SXOL1.eap.new~"));
    // The registry: one all-zero record per remaining card, the history gone.
    const std::vector<std::uint8_t> registry = fileBytes("MHTR\\SXOL1.mtr");
    EXPECT_EQ(registry.size(), 4 * RegistryRecord::kSize);
    EXPECT_EQ(std::count(registry.begin(), registry.end(), 0), long(registry.size()));
}

TEST(YearEnd, OrderChangesCountTheLeftSteps) {
    struct Case {
        std::vector<int> orders;
        int changes;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 0},       // already in order
        {{5, 4, 3, 2, 1}, 10},      // 1 + 2 + 3 + 4
        {{2, 2, 1}, 1},             // the second 2 goes right; 1 steps left of the root once
        {{}, 0},
    };
    for (const Case& c : cases) {
        Installation inst;
        inst.addService("Α"_cp, "S");
        inst.addCards("S", c.orders);
        EXPECT_EQ(closeServiceYear("S").orderChanges, c.changes);
        // Equal orders keep their file order: the stable order by statementOrder.
        std::vector<int> sorted = c.orders;
        std::stable_sort(sorted.begin(), sorted.end());
        EXPECT_EQ(inst.orders("S"), sorted);
    }
}

TEST(YearEnd, OnlyDeletedCardsLeaveEmptyFiles) {
    SmallInstallation inst({0, 0, 0});
    YearEndCounts counts = closeServiceYear("SXOL1");
    EXPECT_EQ(counts.live, 0);
    EXPECT_EQ(counts.deleted, 3);
    EXPECT_EQ(inst.fileSize("SXOL1.eap"), 0u);
    EXPECT_EQ(inst.fileSize("MHTR\\SXOL1.mtr"), 0u);
    EXPECT_EQ(inst.fileSize("SXOL1.BAK"), 3 * EmployeeRecord::kSize);
}

TEST(YearEnd, ASecondClosingKeepsOnlyItsOwnBackup) {
    SmallInstallation inst({2, 0, 1});
    closeServiceYear("SXOL1");
    const std::vector<std::uint8_t> compacted = fileBytes("SXOL1.eap");
    YearEndCounts second = closeServiceYear("SXOL1");
    EXPECT_EQ(second.deleted, 0);
    EXPECT_EQ(second.orderChanges, 0);
    EXPECT_EQ(fileBytes("SXOL1.BAK"), compacted);
    EXPECT_EQ(fileBytes("SXOL1.eap"), compacted);
}

// The year's registry is the only record of what was paid: the closing keeps
// it, whole, beside the emptied registry; the copy pairs with the payroll
// backup (same positions), and a second closing replaces both.
TEST(YearEnd, KeepsTheYearsRegistryBesideTheEmptiedOne) {
    SmallInstallation inst({3, 0, 1});
    const std::vector<std::uint8_t> history = fileBytes("MHTR\\SXOL1.mtr");
    ASSERT_EQ(history.size(), 3 * RegistryRecord::kSize);
    closeServiceYear("SXOL1");
    EXPECT_EQ(registryBackupFileName("SXOL1"), "MHTR\\SXOL1.BAK");
    EXPECT_EQ(fileBytes("MHTR\\SXOL1.BAK"), history);
    EXPECT_EQ(fileBytes("SXOL1.BAK").size(), 3 * EmployeeRecord::kSize);
    EXPECT_FALSE(fileExists("MHTR\\SXOL1.BAK.new~"));
    EXPECT_EQ(inst.fileSize("MHTR\\SXOL1.mtr"), 2 * RegistryRecord::kSize);

    closeServiceYear("SXOL1");
    const std::vector<std::uint8_t> copy = fileBytes("MHTR\\SXOL1.BAK");
    EXPECT_EQ(copy.size(), 2 * RegistryRecord::kSize);
    EXPECT_EQ(std::count(copy.begin(), copy.end(), 0), long(copy.size()));
}

// A service without a registry file yet: nothing to keep, the closing goes on.
TEST(YearEnd, NoRegistryFileNoCopy) {
    SmallInstallation inst({2, 1});
    std::filesystem::remove(resolveDosPath("MHTR\\SXOL1.mtr"));
    EXPECT_EQ(closeServiceYear("SXOL1").live, 2);
    EXPECT_FALSE(fileExists("MHTR\\SXOL1.BAK"));
    EXPECT_EQ(inst.fileSize("MHTR\\SXOL1.mtr"), 2 * RegistryRecord::kSize);
}

TEST(YearEnd, AMissingRegistryDirectoryStopsBeforeAnythingChanges) {
    SmallInstallation inst({2, 1});
    const std::vector<std::uint8_t> before = fileBytes("SXOL1.eap");
    std::filesystem::remove_all(inst.data() / "MHTR");
    EXPECT_THROW(closeServiceYear("SXOL1"), ProgramStop);
    EXPECT_EQ(fileBytes("SXOL1.eap"), before);
    EXPECT_FALSE(fileExists("SXOL1.BAK"));
    EXPECT_FALSE(fileExists("temp.bak"));
}

TEST(YearEnd, AccessCodeIsComparedExactly) {
    EXPECT_TRUE(isYearEndAccessCode("KALYPO", "ΚΑΛΥΨΩ"_cp, "KALYPO"));
    EXPECT_TRUE(isYearEndAccessCode("ΚΑΛΥΨΩ"_cp, "ΚΑΛΥΨΩ"_cp, "KALYPO"));
    EXPECT_FALSE(isYearEndAccessCode("kalypo", "ΚΑΛΥΨΩ"_cp, "KALYPO"));
    EXPECT_FALSE(isYearEndAccessCode("καλυψω"_cp, "ΚΑΛΥΨΩ"_cp, "KALYPO"));
    EXPECT_FALSE(isYearEndAccessCode("KALYP", "ΚΑΛΥΨΩ"_cp, "KALYPO"));
}

TEST(YearEndScreen, WrongCodeIsRefusedWithAMessageAndChangesNothing) {
    for (const char* keys : {"kalypo", "καλυψω", "KALYPX"}) {
        SmallInstallation inst({2, 0, 1});
        const std::vector<std::uint8_t> before = fileBytes("SXOL1.eap");
        ScriptedSession t;
        t.chooseService(1);
        // After six keys the closing returns; the rest of the script is never read.
        EXPECT_TRUE(t.run(std::string(keys) + "1<Enter>", closeYear)) << keys;
        EXPECT_EQ(t.row(2), "Επειδή η επιλογή αυτή είναι επικίνδυνη έχει κωδικό " + std::string(29, ' '));
        EXPECT_EQ(t.row(3), "Παρακαλώ δώστε τον κωδικό: " + std::string(53, ' '));  // nothing echoed
        EXPECT_EQ(t.row(24).find(" Λάθος κωδικός: το τέλος έτους δεν έγινε (ο κωδικός με κεφαλαία γράμματα)"), 0u);
        EXPECT_EQ(fileBytes("SXOL1.eap"), before);
        EXPECT_FALSE(fileExists("SXOL1.BAK"));
    }
}

TEST(YearEndScreen, GreekOrLatinCodeClosesTheChosenServicesUntilEsc) {
    for (const char* code : {"KALYPO", "ΚΑΛΥΨΩ"}) {
        SmallInstallation inst({3, 0, 1, 2});
        ScriptedSession t;
        t.chooseService(1);
        EXPECT_TRUE(t.run(std::string(code) + "1<Enter><Esc>", closeYear)) << code;
        EXPECT_EQ(inst.orders("SXOL1"), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(fileExists("SXOL1.BAK"));
        // Three carriage returns and a line end, then the report.
        const std::string screen = t.screenText();
        EXPECT_NE(screen.find("Ονομα σχολειου  : ΣΧΟΛΕΙΟ ΑΛΦΑ"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Ονομα αρχειου   : SXOL1"), std::string::npos);
        EXPECT_NE(screen.find("Συνολο Αρχειου  = 4"), std::string::npos);
        EXPECT_NE(screen.find("Διαγραμμενοι    = 1"), std::string::npos);
        EXPECT_NE(screen.find("Αλλαγες σειρας  = 2"), std::string::npos);
        EXPECT_NE(screen.find("Γράφτηκαν: SXOL1.eap, SXOL1.BAK, MHTR\\SXOL1.mtr, MHTR\\SXOL1.BAK"), std::string::npos);
        EXPECT_EQ(t.session.currentFileBase(), "SXOL1");
    }
}

TEST(YearEnd, ReportLines) {
    YearEndCounts counts{4, 2, 10};
    EXPECT_EQ(cp737ToUtf8(yearEndReport("ΣΧΟΛΕΙΟ"_cp, "SXOL1", counts)),
              "Ονομα σχολειου  : ΣΧΟΛΕΙΟ\r\n"
              "Ονομα αρχειου   : SXOL1\r\n"
              "Συνολο Αρχειου  = 6\r\n"
              "Διαγραμμενοι    = 2\r\n"
              "Αλλαγες σειρας  = 10\r\n");
}

}  // namespace
}  // namespace misthos
