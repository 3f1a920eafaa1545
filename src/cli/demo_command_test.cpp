/*
 * Runs the demo command inside the test process against a temporary directory and checks the
 * installation it writes through the program's own readers. The fixture builds one installation
 * for a pretended 15 November 2024 and shares it between its tests, which enter a data directory
 * by name and go back to the start directory when done. The last test stands apart: it builds and
 * removes two installations of its own, dated January and November, to compare what is kept of the
 * year before. The date override, the start directory and the settings are process-wide, so their
 * order around each step matters.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "cli/commands.h"
#include "pay/computation.h"
#include "pay/run_kinds.h"
#include "session/run_adapters.h"
#include "session/run_options.h"
#include "util/clock.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "statements/statement_layout.h"
#include "store/service_table.h"
#include "util/check_digits.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

// The installation is built once for the suite, hence the static members. exitCode starts at -1,
// so a setup that never reached the command also fails the check in SetUp.
class Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process number in the name keeps test programs running side by side out of each
        // other's directory. Leftovers are removed first because the command refuses a directory
        // that already holds an installation.
        root = fs::temp_directory_path() / ("misthos-demo-" + std::to_string(::getpid()));
        fs::remove_all(root);
        setSystemDateOverride(Date{15, 11, 2024});
        // argv needs writable characters, which dir.data() gives; dir has to outlive the call.
        std::string dir = root.string();
        char* argv[] = {const_cast<char*>("demo"), dir.data()};
        exitCode = runDemoCommand(2, argv);
        setSystemDateOverride(std::nullopt);
    }
    static void TearDownTestSuite() {
        // A failed ASSERT leaves its test before the return at the end, so the data directory is
        // left here before the tree goes.
        returnToStartDirectory();
        fs::remove_all(root);
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test reads an
        // installation whose making failed.
        ASSERT_EQ(exitCode, 0);
        setStartDirectory(root);
        setConfig(loadConfig(root / kConfigFileName));
    }
    static inline fs::path root;
    static inline int exitCode = -1;
};

TEST_F(Demo, LaysOutBothDataDirectories) {
    for (const char* dir : {"anapl", "danapl"}) {
        ASSERT_TRUE(changeDirectory(dir)) << dir;
        EXPECT_TRUE(directoryExists("MHTR"));
        EXPECT_TRUE(directoryExists("PRINTS"));
        ServiceTable table = loadServiceTable();
        // Three services at the least, since one of them is expected to have no files.
        ASSERT_GE(table.serviceCount(), 3);
        int withoutFiles = 0;
        for (int n = 1; n <= table.serviceCount(); ++n) {
            std::string base = serviceFileBase(table, n);
            // The existence check comes before the file is opened; exactly one service in each
            // data directory may take this branch.
            if (!fileExists(payrollFileName(base))) {
                ++withoutFiles;
                continue;
            }
            PayrollFile payroll = PayrollFile::openForReading(base);
            EXPECT_GE(payroll.cardCount(), 15);
            EXPECT_LE(payroll.cardCount(), 40);
            // Registry records and cards belong together by position, so their counts must agree.
            EXPECT_EQ(RegistryFile::openForReading(base).recordCount(), payroll.cardCount());
        }
        EXPECT_EQ(withoutFiles, 1) << dir;
        returnToStartDirectory();
    }
    EXPECT_TRUE(fs::is_directory(root / "xml"));
    EXPECT_EQ(loadConfig(root / kConfigFileName).employeesPerPage, 14);
    char* again[] = {const_cast<char*>("demo"), const_cast<char*>(root.c_str())};
    EXPECT_EQ(runDemoCommand(2, again), 2);  // never over an installation
}

// The cases the cards of one service show.
struct ServiceCases {
    // The sets collect the distinct values met, the map how many cards show a case.
    std::set<std::string> grades;
    std::set<int> children, deductionCategories, packages;
    std::map<std::string, int> count;

    // Takes deleted cards too, or the "deleted" case could not be counted. The comparisons add 0
    // or 1, so after the first card each key exists, if only with 0.
    void add(const EmployeeRecord& c) {
        grades.insert(cp737ToUtf8(c.gradeText()));
        children.insert(c.children);
        deductionCategories.insert(c.deductionCategory);
        packages.insert(c.insurancePackageCode);
        count["teax"] += c.teaxMember;
        count["tsmede"] += c.tsmedeAmount > 0;
        count["partTime"] += c.workHours > 0;
        count["deleted"] += c.isDeleted();
        // Each kind of number is counted both ways, as a service has to show a valid and an
        // invalid one.
        count["validIban"] += ibanValid(c.iban);
        count["invalidIban"] += !ibanValid(c.iban);
        count["validTax"] += taxNumberValid(c.taxNumber);
        count["invalidTax"] += !taxNumberValid(c.taxNumber);
        count["validAmka"] += amkaValid(c.amka);
        count["invalidAmka"] += !amkaValid(c.amka);
    }
    // The grades must match exactly, while children and packages only have to include the listed
    // values: a seventh child or another package code does no harm.
    void expectEveryCase(const std::string& base) const {
        EXPECT_EQ(grades, (std::set<std::string>{"Α", "Β", "Γ", "Δ", "Ε", "ΣΤ"})) << base;
        for (int k = 0; k <= 6; ++k) EXPECT_TRUE(children.count(k)) << base << " children " << k;
        EXPECT_GE(deductionCategories.size(), 4u) << base;
        for (int p : {101, 103, 105, 50106}) EXPECT_TRUE(packages.count(p)) << base << " package " << p;
        // The map is const here, so a key is looked up with at(), which throws when it is missing.
        // The count() before it turns a service without cards into a plain failed check of 0 > 0.
        for (const char* key : {"teax", "tsmede", "partTime", "deleted", "validIban", "invalidIban", "validTax",
                                "invalidTax", "validAmka", "invalidAmka"})
            EXPECT_GT(count.count(key) ? count.at(key) : 0, 0) << base << " " << key;
    }
};

// Every service with files shows every case, the installation every staff
// category, and every live card is computable by the regular run.
TEST_F(Demo, CardsSpanTheCasesAndAreAllComputable) {
    // Gathered over both data directories and compared only after the loop, as neither has to show
    // the four categories by itself.
    std::set<std::string> categories;
    for (StaffCategory staff : {StaffCategory::teachers, StaffCategory::administrative}) {
        ASSERT_TRUE(changeDirectory(dataDirectoryName(staff)));
        ServiceTable table = loadServiceTable();
        RunOptions options;
        // The month the demo was made for. The options are filled before the run is set up from
        // them, and one run context then serves the cards of a data directory.
        options.payrollMonth = 11;
        options.payrollYear = 2024;
        options.staffCategory = staff;
        applyRunsMenuDefaults(options);
        RunContext run = setUpRegularRun(options);
        for (int n = 1; n <= table.serviceCount(); ++n) {
            std::string base = serviceFileBase(table, n);
            if (!fileExists(payrollFileName(base))) continue;
            ServiceCases cases;
            for (const EmployeeRecord& c : PayrollFile::openForReading(base).readAllCards()) {
                // Cut while the text is still CP737, where a Greek letter is one byte: "ΠΕ70"
                // gives "ΠΕ". Cut after the conversion to UTF-8, two bytes would be a single
                // letter.
                categories.insert(cp737ToUtf8(c.branch.substr(0, 2)));
                cases.add(c);
                // A deleted card counts as a case above but is not paid.
                if (c.isDeleted()) continue;
                // New answers and a new result for each card, so nothing carries over from the one
                // before.
                BatchQuestions answers;
                PayResult pay;
                ASSERT_NO_THROW(pay = computeEmployeePay(c, run, answers)) << cp737ToUtf8(c.surname);
                EXPECT_GT(pay.items[15], 0) << cp737ToUtf8(c.surname) << " " << base;
                // A negative amount would stop a statement over the whole service.
                for (double amount : pay.items) EXPECT_GE(amount, -0.005) << cp737ToUtf8(c.surname) << " " << base;
            }
            cases.expectEveryCase(base);
        }
        returnToStartDirectory();
    }
    EXPECT_EQ(categories, (std::set<std::string>{"ΥΕ", "ΔΕ", "ΤΕ", "ΠΕ"}));
}

TEST_F(Demo, RegistryHoldsTheMonthsAlreadyPaid) {
    ASSERT_TRUE(changeDirectory("anapl"));
    ServiceTable table = loadServiceTable();
    // Both files are read whole, and record p is then held against card p.
    std::vector<RegistryRecord> records = RegistryFile::openForReading(serviceFileBase(table, 1)).readAll();
    std::vector<EmployeeRecord> cards = PayrollFile::openForReading(serviceFileBase(table, 1)).readAllCards();
    ASSERT_EQ(records.size(), cards.size());
    for (std::size_t p = 0; p < cards.size(); ++p) {
        // Only someone who started before 2024 is sure to have been paid since January. A card
        // starting in September 2024 would have no pay in slot 1 and is passed over.
        bool permanent = cards[p].serviceStartDate.year < 2024 && !cards[p].isDeleted();
        if (!permanent) continue;
        // Slots count from 1 and follow the months: 1 is January, 10 October, the last month paid.
        EXPECT_EQ(records[p].slot(1).quantity, 30) << p;
        EXPECT_TRUE(records[p].isSlotInUse(10)) << p;
        EXPECT_FALSE(records[p].isSlotInUse(11)) << p;  // the payroll month itself is not run yet
    }
    returnToStartDirectory();
}

// The statement's dateline names the place from the first word of the
// treasury office ("ΑΘΗΝΩΝ Α" gives "ΑΘΗΝΑ"); an office written with its
// ordinal first would leave the place empty on every demo statement.
TEST_F(Demo, TreasuryOfficesGiveTheStatementsDatelinePlace) {
    for (const char* dir : {"anapl", "danapl"}) {
        ASSERT_TRUE(changeDirectory(dir)) << dir;
        ServiceTable table = loadServiceTable();
        for (int n = 1; n <= table.serviceCount(); ++n) {
            // The place stays in CP737, so size() counts letters: "ΑΘΗΝΑ" has 5, an empty place 0.
            std::string place = layout::treasuryPlace(table.service(n).treasuryOffice);
            EXPECT_GE(place.size(), 4u) << dir << " service " << n << ": '" << cp737ToUtf8(place) << "'";
        }
        returnToStartDirectory();
    }
    ASSERT_TRUE(changeDirectory("anapl"));
    EXPECT_EQ(layout::treasuryPlace(loadServiceTable().service(1).treasuryOffice), "ΑΘΗΝΑ"_cp);
    returnToStartDirectory();
}

}  // namespace
}  // namespace misthos

namespace misthos {
namespace {

// Made in January, the demo holds the year before: kept for the first
// service of each staff category with its twelve months and three bonuses,
// still open for the second; made in November it keeps no year.
TEST(DemoInJanuary, HoldsTheYearBeforeKeptAndOpen) {
    // Both dates go through the same body; november serves as the counter-check that nothing is
    // kept without a reason.
    for (Date today : {Date{15, 1, 2025}, Date{15, 11, 2024}}) {
        // Named differently from the fixture's directory, so the two cannot meet within one
        // process.
        const fs::path root = fs::temp_directory_path() / ("misthos-demo-january-" + std::to_string(::getpid()));
        fs::remove_all(root);
        setSystemDateOverride(today);
        std::string dir = root.string();
        char* argv[] = {const_cast<char*>("demo"), dir.data()};
        ASSERT_EQ(runDemoCommand(2, argv), 0);
        setSystemDateOverride(std::nullopt);
        setStartDirectory(root);
        const bool january = today.month == 1;
        for (const char* data : {"anapl", "danapl"}) {
            ASSERT_TRUE(changeDirectory(data));
            ServiceTable table = loadServiceTable();
            // Looked up in each data directory, as each has its own service table.
            const std::string first = serviceFileBase(table, 1), second = serviceFileBase(table, 2);
            EXPECT_EQ(keptYears(first), january ? std::vector<int>{2024} : std::vector<int>{}) << data;
            EXPECT_TRUE(keptYears(second).empty());
            if (january) {
                // Card 1 of each: paid in every period of the year before.
                const RegistryRecord kept =
                    RegistryFile::openNamedForReading(keptRegistryFileName(first, 2024)).read(0);
                // Reading starts at 0, so card 1 is record 0. The second service's year is still
                // in its ordinary registry file, the first one's in a file named after the year.
                const RegistryRecord open = RegistryFile::open(second).read(0);
                // Slots 1 to 12 are the months, 13 to 15 the bonuses.
                for (int slot = 1; slot <= 15; ++slot) {
                    EXPECT_GT(kept.slot(slot).amounts[15], 0) << data << " kept slot " << slot;
                    EXPECT_GT(open.slot(slot).amounts[15], 0) << data << " open slot " << slot;
                }
                EXPECT_EQ(PayrollFile::openNamedForReading(keptPayrollFileName(first, 2024)).cardCount(),
                          PayrollFile::open(first).cardCount());
                // Each month of the year kept the cards it paid, in both.
                const auto bytes = [](const std::string& dosName) {
                    // Binary mode keeps the bytes as they are stored, and the DOS name is turned
                    // into a host path first, since a stream opens only the latter.
                    std::ifstream in(resolveDosPath(dosName), std::ios::binary);
                    return std::string(std::istreambuf_iterator<char>(in), {});
                };
                // The first and the last month stand for the year.
                for (int month : {1, 12}) {
                    EXPECT_EQ(bytes(paidCardsFileName(first, 2024, month)), bytes(keptPayrollFileName(first, 2024)))
                        << data << " month " << month;
                    // The second service has no kept payroll file, so its month copies are
                    // compared with the one in use.
                    EXPECT_EQ(bytes(paidCardsFileName(second, 2024, month)), bytes(payrollFileName(second)))
                        << data << " month " << month;
                }
                // Nothing of January yet in the first service's open registry.
                EXPECT_EQ(RegistryFile::open(first).read(0).slot(1).quantity, 0);
            }
            // Back to the start before the next data directory is entered, and before the tree is
            // removed.
            returnToStartDirectory();
        }
        fs::remove_all(root);
    }
}

}  // namespace
}  // namespace misthos
