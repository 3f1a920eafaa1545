// The year-end closing on a small installation, checked byte by byte, and
// its access code and report through key scripts.
#include "records/year_end.h"

#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tree_test_support.h"
#include "records/records_test_support.h"
#include "store/kept_years.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;

std::string allSnapshots(const ScriptedSession& t) {
    std::string text;
    for (const std::string& snapshot : t.terminal.snapshots()) text += snapshot;
    return text;
}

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

// A month paid to the first card: the registry holds a paid period.
void recordAPayment(const std::string& base) {
    RegistryFile registry = RegistryFile::open(base);
    RegistrySlot slot;
    slot.quantity = 30;
    slot.amounts[15] = 900;
    registry.writeSlot(0, 1, slot);
}

TEST(YearEnd, CompactsIntoStatementOrderAndKeepsTheOldFile) {
    // Positions 0..5: orders 3, 0 (deleted), 1, 2, 0 (deleted), 4.
    SmallInstallation inst({3, 0, 1, 2, 0, 4});
    const std::vector<std::uint8_t> before = fileBytes("SXOL1.eap");

    YearEndCounts counts = closeServiceYear("SXOL1", 2024);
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
    };
    for (const Case& c : cases) {
        Installation inst;
        inst.addService("Α"_cp, "S");
        inst.addCards("S", c.orders);
        recordAPayment("S");
        EXPECT_EQ(closeServiceYear("S", 2024).orderChanges, c.changes);
        // Equal orders keep their file order: the stable order by statementOrder.
        std::vector<int> sorted = c.orders;
        std::stable_sort(sorted.begin(), sorted.end());
        EXPECT_EQ(inst.orders("S"), sorted);
    }
}

TEST(YearEnd, OnlyDeletedCardsLeaveEmptyFiles) {
    SmallInstallation inst({0, 0, 0});
    YearEndCounts counts = closeServiceYear("SXOL1", 2024);
    EXPECT_EQ(counts.live, 0);
    EXPECT_EQ(counts.deleted, 3);
    EXPECT_EQ(inst.fileSize("SXOL1.eap"), 0u);
    EXPECT_EQ(inst.fileSize("MHTR\\SXOL1.mtr"), 0u);
    EXPECT_EQ(inst.fileSize("SXOL1.BAK"), 3 * EmployeeRecord::kSize);
}

TEST(YearEnd, ASecondClosingKeepsOnlyItsOwnBackup) {
    SmallInstallation inst({2, 0, 1});
    closeServiceYear("SXOL1", 2024);
    const std::vector<std::uint8_t> compacted = fileBytes("SXOL1.eap");
    recordAPayment("SXOL1");
    YearEndCounts second = closeServiceYear("SXOL1", 2025);
    EXPECT_EQ(second.deleted, 0);
    EXPECT_EQ(second.orderChanges, 0);
    EXPECT_EQ(fileBytes("SXOL1.BAK"), compacted);
    EXPECT_EQ(fileBytes("SXOL1.eap"), compacted);
    EXPECT_EQ(keptYears("SXOL1"), (std::vector<int>{2024, 2025}));
}

// The year's registry: beside the emptied one as MHTR\base.BAK (pairing with
// the payroll backup), and kept whole with the year's cards under the year.
TEST(YearEnd, KeepsTheYearsRegistryAndCardsByteForByte) {
    SmallInstallation inst({3, 0, 1});
    const std::vector<std::uint8_t> history = fileBytes("MHTR\\SXOL1.mtr");
    const std::vector<std::uint8_t> cards = fileBytes("SXOL1.eap");
    ASSERT_EQ(history.size(), 3 * RegistryRecord::kSize);
    closeServiceYear("SXOL1", 2024);
    EXPECT_EQ(registryBackupFileName("SXOL1"), "MHTR\\SXOL1.BAK");
    EXPECT_EQ(fileBytes("MHTR\\SXOL1.BAK"), history);
    EXPECT_EQ(fileBytes("SXOL1.BAK"), cards);
    EXPECT_EQ(keptRegistryFileName("SXOL1", 2024), "MHTR\\2024\\SXOL1.mtr");
    EXPECT_EQ(fileBytes("MHTR\\2024\\SXOL1.mtr"), history);
    EXPECT_EQ(fileBytes("MHTR\\2024\\SXOL1.eap"), cards);
    EXPECT_EQ(inst.fileSize("MHTR\\SXOL1.mtr"), 2 * RegistryRecord::kSize);
    EXPECT_TRUE(isYearKept("SXOL1", 2024));
    EXPECT_FALSE(isYearKept("SXOL1", 2023));
}

// A kept year is never overwritten, and a registry without a paid period is
// not closed: both refused before anything changes.
TEST(YearEnd, RefusesAKeptYearAndAnEmptyRegistry) {
    SmallInstallation inst({2, 0, 1});
    closeServiceYear("SXOL1", 2024);
    recordAPayment("SXOL1");
    const auto before = testing::treeContents(inst.data());
    try {
        closeServiceYear("SXOL1", 2024);
        ADD_FAILURE() << "a kept year was closed again";
    } catch (const ClosingRefusal& refusal) {
        EXPECT_EQ(refusal.kind, ClosingRefusal::Kind::alreadyKept);
        EXPECT_EQ(refusal.message(),
                  "the year 2024 of SXOL1 is already kept (MHTR\\2024\\SXOL1.mtr, MHTR\\2024\\SXOL1.eap); "
                  "nothing was changed");
    }
    EXPECT_EQ(testing::treeContents(inst.data()), before);

    // Emptied: nothing paid since the closing; and no registry file at all.
    closeServiceYear("SXOL1", 2025);
    for (bool withFile : {true, false}) {
        if (!withFile) std::filesystem::remove(resolveDosPath("MHTR\\SXOL1.mtr"));
        const auto emptied = testing::treeContents(inst.data());
        try {
            closeServiceYear("SXOL1", 2026);
            ADD_FAILURE() << "an empty registry was closed";
        } catch (const ClosingRefusal& refusal) {
            EXPECT_EQ(refusal.kind, ClosingRefusal::Kind::nothingPaid);
            EXPECT_EQ(refusal.message(), "the registry of SXOL1 holds no paid period; nothing was changed");
        }
        EXPECT_EQ(testing::treeContents(inst.data()), emptied);
    }
}

// A year's folder that is a file, or cannot be read, is refused by its name.
TEST(YearEnd, AnUnusableYearFolderIsRefusedByName) {
    SmallInstallation inst({2, 1});
    std::ofstream(inst.data() / "MHTR" / "2024") << "x";
    const auto before = testing::treeContents(inst.data());
    try {
        closeServiceYear("SXOL1", 2024);
        ADD_FAILURE();
    } catch (const KeptYearUnusable& unusable) {
        EXPECT_EQ(unusable.message, "the kept year's folder MHTR\\2024 is not a folder");
    }
    EXPECT_EQ(testing::treeContents(inst.data()), before);
    std::filesystem::remove(inst.data() / "MHTR" / "2024");
    if (::geteuid() != 0) {  // root reads every folder
        std::filesystem::create_directory(inst.data() / "MHTR" / "2023");
        std::filesystem::permissions(inst.data() / "MHTR" / "2023", std::filesystem::perms::none);
        EXPECT_THROW(requireKeptYear("SXOL1", 2023), KeptYearUnusable);
        std::filesystem::permissions(inst.data() / "MHTR" / "2023", std::filesystem::perms::owner_all);
    }
    try {
        requireKeptYear("SXOL1", 2022);
        ADD_FAILURE();
    } catch (const YearNotKept& notKept) {
        EXPECT_EQ(notKept.message, "the year 2022 of SXOL1 is not kept; the kept years: none");
    }
}

// The year's folder made for a closing or a recorded month goes again when
// the operation is given up before its commit; one that was there stays.
TEST(YearEnd, AnOperationGivenUpLeavesNoYearFolderItMade) {
    SmallInstallation inst({1, 2});
    const std::filesystem::path folder = inst.data() / "MHTR" / "2024";
    const auto before = testing::treeContents(inst.data());
    {
        WriteTransaction transaction;
        std::vector<PendingFile> kept = keepYearFiles("SXOL1", 2024);
        for (PendingFile& file : kept) file.commit();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_EQ(testing::treeContents(inst.data()), before);
    EXPECT_FALSE(std::filesystem::exists(folder));
    {
        WriteTransaction transaction;
        EXPECT_EQ(keepPaidCards("SXOL1", 2024, 5), "MHTR\\2024\\SXOL1.05.eap");
    }
    EXPECT_FALSE(std::filesystem::exists(folder));

    std::filesystem::create_directory(folder);
    {
        WriteTransaction transaction;
        keepPaidCards("SXOL1", 2024, 5);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove(folder);
    {
        WriteTransaction transaction;
        keepPaidCards("SXOL1", 2024, 5);
        transaction.commit();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "SXOL1.05.eap"));
}

TEST(YearEnd, TheProposedYearIsLastYearUntilMarch) {
    EXPECT_EQ(defaultClosingYear({15, 1, 2027}), 2026);
    EXPECT_EQ(defaultClosingYear({31, 3, 2027}), 2026);
    EXPECT_EQ(defaultClosingYear({1, 4, 2027}), 2027);
    EXPECT_EQ(defaultClosingYear({31, 12, 2026}), 2026);
}

TEST(YearEnd, AMissingRegistryDirectoryStopsBeforeAnythingChanges) {
    SmallInstallation inst({2, 1});
    const std::vector<std::uint8_t> before = fileBytes("SXOL1.eap");
    std::filesystem::remove_all(inst.data() / "MHTR");
    EXPECT_THROW(closeServiceYear("SXOL1", 2024), ProgramStop);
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
    for (const char* keys : {"kalypo", "καλυψω", "KALYPX", "KALYP", "KALYPOO"}) {
        SmallInstallation inst({2, 0, 1});
        const std::vector<std::uint8_t> before = fileBytes("SXOL1.eap");
        ScriptedSession t;
        t.chooseService(1);
        // After Enter the closing returns; the rest of the script is never read.
        EXPECT_TRUE(t.run(std::string(keys) + "<Enter><Enter>1<Enter>Ν", closeYear)) << keys;
        EXPECT_EQ(t.row(2), "Επειδή η επιλογή αυτή είναι επικίνδυνη έχει κωδικό " + std::string(29, ' '));
        // A mark for each key, never the key itself.
        const std::string marks(utf8ToCp737(keys).size(), '*');
        EXPECT_EQ(t.row(3), "Παρακαλώ δώστε τον κωδικό: " + marks + std::string(53 - marks.size(), ' ')) << keys;
        EXPECT_EQ(t.row(24).find(" Λάθος κωδικός: το τέλος έτους δεν έγινε (ο κωδικός με κεφαλαία γράμματα)"), 0u);
        EXPECT_EQ(fileBytes("SXOL1.eap"), before);
        EXPECT_FALSE(fileExists("SXOL1.BAK"));
    }
}

TEST(YearEndScreen, EscCancelsTheCodeAndBackspaceTakesAKeyBack) {
    SmallInstallation inst({2, 0, 1});
    const auto before = testing::treeContents(inst.data());
    ScriptedSession t;
    t.chooseService(1);
    EXPECT_TRUE(t.run("KAL<Esc>", closeYear));
    EXPECT_EQ(t.row(24), std::string(80, ' '));  // no refusal: back to the menu
    EXPECT_EQ(testing::treeContents(inst.data()), before);

    ScriptedSession u;
    u.chooseService(1);
    EXPECT_TRUE(u.run("KALYPX<BS>O<Enter><Snap><Esc>", closeYear));
    EXPECT_NE(u.screenText().find("Ετος που κλείνει: 2024"), std::string::npos) << u.screenText();
    EXPECT_EQ(testing::treeContents(inst.data()), before);
}

TEST(YearEndScreen, GreekOrLatinCodeClosesTheConfirmedServicesUntilEsc) {
    for (const char* code : {"KALYPO", "ΚΑΛΥΨΩ"}) {
        SmallInstallation inst({3, 0, 1, 2});
        ScriptedSession t;
        t.chooseService(1);
        EXPECT_TRUE(t.run(std::string(code) + "<Enter><Enter>1<Enter>Ν<Esc>", closeYear)) << code;
        EXPECT_EQ(inst.orders("SXOL1"), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(fileExists("SXOL1.BAK"));
        EXPECT_TRUE(isYearKept("SXOL1", 2024));  // the proposed year (today is 10 May 2024)
        // Three carriage returns and a line end, then the report.
        const std::string screen = t.screenText();
        EXPECT_NE(screen.find("Ονομα σχολειου  : ΣΧΟΛΕΙΟ ΑΛΦΑ"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Ονομα αρχειου   : SXOL1"), std::string::npos);
        EXPECT_NE(screen.find("Συνολο Αρχειου  = 4"), std::string::npos);
        EXPECT_NE(screen.find("Διαγραμμενοι    = 1"), std::string::npos);
        EXPECT_NE(screen.find("Αλλαγες σειρας  = 2"), std::string::npos);
        EXPECT_NE(screen.find("Γράφτηκαν: MHTR\\2024\\SXOL1.mtr, MHTR\\2024\\SXOL1.eap, SXOL1.eap, SXOL1.BAK"),
                  std::string::npos)
            << screen;
        EXPECT_EQ(t.session.currentFileBase(), "SXOL1");
    }
}

// A service of eight letters names more files than a row holds: the list
// goes on to the next row between two names, never inside one.
TEST(YearEndScreen, TheFilesWrittenBreakBetweenNames) {
    Installation inst;
    inst.addService("ΣΧΟΛΕΙΟ ΠΕΙΡΑΙΑ"_cp, "SXOL5PIR");
    inst.addCards("SXOL5PIR", {1, 2});
    recordAPayment("SXOL5PIR");
    ScriptedSession t;
    t.chooseService(1);
    EXPECT_TRUE(t.run("KALYPO<Enter><Enter>1<Enter>Ν<Snap><Esc>", closeYear));
    const std::string screen = allSnapshots(t);
    // Rows are 80 cells: the first row ends in blanks after its last whole name.
    EXPECT_NE(screen.find("\nΓράφτηκαν: MHTR\\2024\\SXOL5PIR.mtr, MHTR\\2024\\SXOL5PIR.eap, SXOL5PIR.eap,"
                          + std::string(8, ' ') + "\nSXOL5PIR.BAK, MHTR\\SXOL5PIR.mtr, MHTR\\SXOL5PIR.BAK "),
              std::string::npos)
        << screen;
}

// The question names the year and the service; "no" leaves the service
// open, and the same service asked again in the same closing is refused once
// kept.
TEST(YearEndScreen, EachServiceIsClosedOnlyAfterItsQuestion) {
    SmallInstallation inst({3, 0, 1, 2});
    const auto before = testing::treeContents(inst.data());
    ScriptedSession t;
    t.chooseService(1);
    EXPECT_TRUE(t.run("KALYPO<Enter><BS><BS>23<Enter>1<Enter><Snap>Ο<Esc>", closeYear));
    const std::string asked = allSnapshots(t);
    EXPECT_NE(asked.find("Κλείσιμο έτους 2023: ΣΧΟΛΕΙΟ ΑΛΦΑ (Ν/Ο)"), std::string::npos) << asked;
    EXPECT_EQ(testing::treeContents(inst.data()), before);

    ScriptedSession u;
    u.chooseService(1);
    EXPECT_TRUE(u.run("KALYPO<Enter><Enter>1<Enter>Ν1<Enter><Snap><Esc>", closeYear));
    EXPECT_TRUE(isYearKept("SXOL1", 2024));
    const std::string refused = allSnapshots(u);
    EXPECT_NE(refused.find("Το έτος 2024 είναι ήδη φυλαγμένο: MHTR\\2024\\SXOL1.mtr MHTR\\2024\\SXOL1.eap"),
              std::string::npos)
        << refused;
}

// Months of the new year already recorded are emptied with the closed year:
// the question says so.
TEST(YearEndScreen, TheQuestionNamesMonthsOfTheNewYear) {
    SmallInstallation inst({2, 1});
    makeYearFolder(2025);
    std::filesystem::copy_file(resolveDosPath("SXOL1.eap"), inst.data() / "MHTR" / "2025" / "SXOL1.01.eap");
    ScriptedSession t;
    t.chooseService(1);
    EXPECT_TRUE(t.run("KALYPO<Enter><Enter>1<Enter><Snap>Ο<Esc>", closeYear));
    const std::string asked = allSnapshots(t);
    EXPECT_NE(asked.find("Το ΜΗΤΡΩΟ έχει ήδη γραμμένους μήνες του 2025: ΙΑΝΟΥΑΡΙΟΣ"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Κλείσιμο έτους 2024 ΚΑΙ ΜΗΝΩΝ 2025: ΣΧΟΛΕΙΟ ΑΛΦΑ (Ν/Ο)"), std::string::npos) << asked;
}

// A whole year of the new year's months recorded: the names break between
// them, each row within the screen's 80 columns.
TEST(YearEndScreen, TheNewYearsMonthsBreakBetweenNames) {
    SmallInstallation inst({2, 1});
    makeYearFolder(2025);
    for (int month = 1; month <= 12; ++month)
        std::filesystem::copy_file(resolveDosPath("SXOL1.eap"), resolveDosPath(paidCardsFileName("SXOL1", 2025, month)));
    ScriptedSession t;
    t.chooseService(1);
    EXPECT_TRUE(t.run("KALYPO<Enter><Enter>1<Enter><Snap>Ο<Esc>", closeYear));
    const std::string asked = allSnapshots(t);
    EXPECT_NE(asked.find("\nΤο ΜΗΤΡΩΟ έχει ήδη γραμμένους μήνες του 2025: ΙΑΝΟΥΑΡΙΟΣ, ΦΕΒΡΟΥΑΡΙΟΣ," + std::string(10, ' ') +
                         "\nΜΑΡΤΙΟΣ, ΑΠΡΙΛΙΟΣ, ΜΑΙΟΣ, ΙΟΥΝΙΟΣ, ΙΟΥΛΙΟΣ, ΑΥΓΟΥΣΤΟΣ, ΣΕΠΤΕΜΒΡΙΟΣ, ΟΚΤΩΒΡΙΟΣ,  "
                         "\nΝΟΕΜΒΡΙΟΣ, ΔΕΚΕΜΒΡΙΟΣ" + std::string(59, ' ') +
                         "\nΜε το κλείσιμο του 2024 σβήνονται και αυτοί."),
              std::string::npos)
        << asked;
}

// The year prompt shows its keys on the message line, as the other prompts do.
TEST(YearEndScreen, TheYearPromptShowsItsKeys) {
    SmallInstallation inst({1});
    ScriptedSession t;
    EXPECT_TRUE(t.run("KALYPO<Enter><Snap><Esc>", closeYear));
    const std::string& screen = t.terminal.snapshots().back();
    EXPECT_NE(screen.find("Ετος που κλείνει: 2024"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n" + std::string(22, ' ') + "Esc  Menu        ◄─┘  Δεκτό το έτος" + std::string(23, ' ')),
              std::string::npos)
        << screen;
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
