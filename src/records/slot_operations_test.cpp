#include "records/slot_operations.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "records/records_test_support.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "platform/config.h"
#include "platform/dos_path.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;

const std::string kA = "SCHOOLA";

struct SlotsFixture : ::testing::Test {
    Installation inst;
    ScriptedSession t;
    SlotsFixture() {
        inst.addService("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, kA);
        inst.addCards(kA, {1, 2, 3});
        // Card 2 was paid in March.
        RegistryFile registry = RegistryFile::open(kA);
        RegistryRecord r = registry.read(1);
        r.slot(3).quantity = 30;
        r.slot(3).amounts[0] = 900;
        r.slot(3).amounts[11] = 900;
        registry.write(1, r);
        t.chooseService(1);
    }
    RegistryRecord record(int s) { return RegistryFile::openForReading(kA).read(s - 1); }
};

TEST_F(SlotsFixture, CorrectStoresTheScreenAndKeepsTheQuantity) {
    EXPECT_TRUE(t.run("2<Enter>3<Enter>1000<Enter><End><Esc><Esc>", correctRegistrySlot));
    RegistrySlot s = record(2).slot(3);
    EXPECT_EQ(s.quantity, 30);
    EXPECT_DOUBLE_EQ(s.amounts[0], 1000);
    EXPECT_DOUBLE_EQ(s.amounts[11], 1000);
    EXPECT_DOUBLE_EQ(s.amounts[15], 1000);
    EXPECT_DOUBLE_EQ(s.amounts[36], 1000);
    EXPECT_EQ(record(1).slot(3).quantity, 0);
    // Esc in the screen leaves the slot as it was.
    EXPECT_TRUE(t.run("2<Enter>3<Enter>5<Enter><Esc><Esc>", correctRegistrySlot));
    EXPECT_DOUBLE_EQ(record(2).slot(3).amounts[0], 1000);
}

TEST_F(SlotsFixture, SumAddsIntoTheSlotAndCountsTheSums) {
    EXPECT_TRUE(t.run("1<Enter>19<Enter>N5<Enter>12<Enter>60<Enter><End><Esc>", sumIntoRegistrySlot));
    RegistrySlot s = record(1).slot(19);
    EXPECT_EQ(s.quantity, 1);
    EXPECT_DOUBLE_EQ(s.amounts[0], 5);
    EXPECT_DOUBLE_EQ(s.amounts[1], 12);
    EXPECT_DOUBLE_EQ(s.amounts[2], 60);
    EXPECT_DOUBLE_EQ(s.amounts[11], 60);  // overtime: items 2..10 only
    EXPECT_TRUE(t.run("1<Enter>19<Enter>N5<Enter><Enter><Enter><End><Esc>", sumIntoRegistrySlot));
    s = record(1).slot(19);
    EXPECT_EQ(s.quantity, 2);
    EXPECT_DOUBLE_EQ(s.amounts[0], 10);
    EXPECT_DOUBLE_EQ(s.amounts[1], 0);  // the hourly rate replaces the stored one
}

TEST_F(SlotsFixture, DeleteAsksForUsedSlotsAndRingsForEmptyOnes) {
    int beeps = t.terminal.beepCount();
    EXPECT_TRUE(t.run("2<Enter>5<Enter><Snap><Esc>", deleteRegistrySlot));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 3);
    EXPECT_NE(t.terminal.snapshots().back().find("Η εγγραφή 5 είναι κενή"), std::string::npos);
    EXPECT_TRUE(t.run("2<Enter>3<Enter>Ο2<Enter>3<Enter>N<Esc>", deleteRegistrySlot));
    auto bytes = RecordFile::openForReading(registryFileName(kA), RegistryRecord::kSize).readAll();
    EXPECT_TRUE(std::all_of(bytes.begin() + 5875, bytes.begin() + 2 * 5875, [](std::uint8_t b) { return b == 0; }));
    // Slot 20 always counts as in use: the question comes even when it is empty.
    EXPECT_TRUE(t.run("1<Enter>20<Enter><Snap>Ο<Esc>", deleteRegistrySlot));
    EXPECT_NE(t.terminal.snapshots().back().find("Θα διαγράψεις ΑΥΤΗ την εγγραφή (N/O) ;"), std::string::npos);
    // The help line names the keys of the question, which has no Esc.
    EXPECT_NE(t.terminal.snapshots().back().find("Ν = Ναι   Ο = Οχι"), std::string::npos);
    EXPECT_EQ(t.terminal.snapshots().back().find("Εξοδος"), std::string::npos);
}

TEST_F(SlotsFixture, ShowListsTheSlotsAndStepsToTheNextEmployee) {
    EXPECT_TRUE(t.run("2<Enter><Enter><End><Snap><Home><Down><Down><Enter><Snap>+<Enter><Snap><Esc><Esc>",
                      showRegistrySlot));
    const auto& snaps = t.terminal.snapshots();
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_NE(snaps[0].find(" 20 * ΕΚΤΑΚΤΕΣ ΑΜΟΙΒ."), std::string::npos);  // always in use
    EXPECT_NE(snaps[0].find(" 19   ΥΠΕΡΩΡΙΕΣ"), std::string::npos);
    EXPECT_EQ(slotListLine(3, true), "  3 * "_cp + align("ΜΑΡΤΙΟΣ"_cp, 16, 'L'));
    // Row 1: the service, the employee, the slot's name.
    EXPECT_EQ(snaps[1].rfind("1ο ΔΗΜ. ΣΧΟΛΕΙΟ", 0), 0u);
    EXPECT_NE(snaps[1].substr(0, 200).find("ΕΠΩΝΥΜΟ2 ΟΝΟΜΑ"), std::string::npos);
    EXPECT_NE(snaps[1].find("ΜΑΡΤΙΟΣ"), std::string::npos);
    EXPECT_NE(snaps[1].find("900.00"), std::string::npos);
    // "+": the same slot of the next employee.
    EXPECT_NE(snaps[2].substr(0, 200).find("ΕΠΩΝΥΜΟ3 ΟΝΟΜΑ"), std::string::npos);
    EXPECT_EQ(snaps[2].find("900.00"), std::string::npos);
}

TEST_F(SlotsFixture, OverwriteQuestionOnTheStatusLine) {
    ScreenOverwriteQuestion question(t.session);
    bool answer = true;
    EXPECT_TRUE(t.run("<Snap>o", [&](Session&) { answer = question.confirm(5); }));
    EXPECT_FALSE(answer);
    // The period it would replace comes first: the month and the year.
    EXPECT_NE(t.terminal.snapshots()[0].find("ΜΑΙΟΣ 2024: Το ΜΗΤΡΩΟ είναι ήδη γραμμένο ... Να καταχωρηθεί ; (Ν/Ο)"),
              std::string::npos)
        << t.terminal.snapshots()[0];
    // In January, before the year before is closed, the registry still
    // holds that year (its December was recorded): its January is named.
    makeYearFolder(2023);
    std::filesystem::copy_file(resolveDosPath(payrollFileName(kA)), resolveDosPath(paidCardsFileName(kA, 2023, 12)));
    t.session.options.payrollMonth = 1;
    t.session.options.payrollYear = 2024;
    EXPECT_TRUE(t.run("<Snap>o", [&](Session&) { answer = question.confirm(1); }));
    EXPECT_NE(t.terminal.snapshots().back().find("ΙΑΝΟΥΑΡΙΟΣ 2023: Το ΜΗΤΡΩΟ είναι ήδη γραμμένο"), std::string::npos)
        << t.terminal.snapshots().back();
    std::filesystem::remove_all(resolveDosPath("MHTR\\2023"));
    EXPECT_TRUE(t.run("<Snap>Ν", [&](Session&) { answer = question.confirm(13); }));
    EXPECT_NE(t.terminal.snapshots().back().find("ΔΩΡΟ ΠΑΣΧΑ 2024: Το ΜΗΤΡΩΟ"), std::string::npos);
    EXPECT_TRUE(answer);
    // The longest periods' question stands whole on its row.
    for (int slot : {14, 15, 16}) {
        EXPECT_TRUE(t.run("<Snap>o", [&](Session&) { answer = question.confirm(slot); }));
        std::istringstream snapshot(t.terminal.snapshots().back());
        std::string row;
        for (int r = 1; r <= 24; ++r) std::getline(snapshot, row);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_NE(row.find(cp737ToUtf8(trimRight(periodName(slot))) + " 2024: Το ΜΗΤΡΩΟ"), std::string::npos) << row;
        const std::string end = "καταχωρηθεί ; (Ν/Ο)";
        EXPECT_EQ(row.size() >= end.size() ? row.substr(row.size() - end.size()) : row, end) << row;
    }
}

// ---- Services -------------------------------------------------------------------------

struct ServicesFixture : ::testing::Test {
    Installation inst;
    ScriptedSession t;
    ServicesFixture() {
        inst.addService("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, "SCHOOLA");
        inst.addService("2ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, "SCHOOLB");
        t.chooseService(1);
    }
};

TEST_F(ServicesFixture, ChoiceByNumberStepsAndList) {
    auto choose = [&](std::string_view keys) {
        bool chosen = false;
        t.run(keys, [&](Session& s) { chosen = chooseService(s); });
        return chosen ? t.session.currentService() : -1;
    };
    EXPECT_EQ(choose("2<Enter>"), 2);
    EXPECT_EQ(t.session.currentFileBase(), "SCHOOLB");
    EXPECT_EQ(choose("+<Enter>"), 2);  // the last stays
    EXPECT_EQ(choose("-<Enter>"), 1);
    EXPECT_EQ(choose("-<Enter>+<Enter>"), 1);  // 0 keeps the prompt open
    EXPECT_EQ(choose("<Enter><Snap><Down><Enter>"), 2);
    EXPECT_NE(t.terminal.snapshots()[0].find("  1 1ο ΔΗΜ. ΣΧΟΛΕΙΟ"), std::string::npos);
    EXPECT_EQ(choose("<Enter><Up><Esc>"), -1);
    EXPECT_EQ(t.session.currentService(), 1);  // the line under the bar
    EXPECT_EQ(t.session.currentFileBase(), "SCHOOLB");  // unchanged by Esc
}

// A service whose payroll file is missing never becomes the current one:
// after "Ο" to the retry the service chosen before is current again, its
// title and its files one pair. Esc on the prompt takes the prompt away.
TEST_F(ServicesFixture, DecliningTheRetryKeepsTheServiceBefore) {
    inst.addService("3ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, "NOFILES", false);
    t.chooseService(2);
    std::optional<PayrollFile> opened;
    EXPECT_TRUE(t.run("3<Enter><Snap>Ο", [&](Session& s) { opened = chooseExistingService(s); }));
    EXPECT_NE(t.terminal.snapshots().back().find("Το αρχείο NOFILES ΔΕΝ ΥΠΑΡΧΕΙ. Να ξαναπροσπαθήσω;(Ν/Ο)"),
              std::string::npos);
    EXPECT_FALSE(opened);
    EXPECT_EQ(t.session.currentService(), 2);
    EXPECT_EQ(t.session.currentFileBase(), "SCHOOLB");

    EXPECT_TRUE(t.run("<Snap><Esc>", [&](Session& s) { opened = chooseExistingService(s); }));
    EXPECT_NE(t.terminal.snapshots().back().find("Δώσε τον α/α της υπηρεσίας"), std::string::npos);
    EXPECT_EQ(t.row(24).find_first_not_of(' '), std::string::npos) << t.row(24);
    EXPECT_EQ(t.row(25).find_first_not_of(' '), std::string::npos) << t.row(25);
    EXPECT_EQ(t.session.currentService(), 2);
}

TEST(ServiceChoice, AnEmptyTableOffersNothing) {
    Installation inst;
    ScriptedSession t;
    bool chosen = true;
    EXPECT_TRUE(t.run("1<Enter><Enter><Enter><Esc>", [&](Session& s) { chosen = chooseService(s); }));
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(t.ui.escapePressed);
}

TEST_F(ServicesFixture, TheListPrintsOnTau) {
    const Config saved = config();
    Config printing = saved;
    const auto printed = inst.root() / "lpt1.out";
    printing.printerPorts[0] = printed.string();
    setConfig(printing);
    bool chosen = false;
    EXPECT_TRUE(t.run("<Enter><Down>τ", [&](Session& s) { chosen = chooseService(s); }));
    setConfig(saved);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(t.session.currentService(), 2);  // the line under the bar
    std::ifstream in(printed, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line1 = "  1 "_cp + align("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, 30, 'L') + align("ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp, 25, 'L');
    const std::string line2 = "  2 "_cp + align("2ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, 30, 'L') + align("ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp, 25, 'L');
    EXPECT_EQ(bytes, line1 + "\r\n" + line2 + "\r\n\f");
}

TEST_F(ServicesFixture, OpenForCardsCreatesMissingFilesOnYes) {
    inst.addService("3ο"_cp, "NEWFILES", false);
    t.session.serviceTable = loadServiceTable();
    t.session.serviceChoice.mustChooseService = true;
    EXPECT_TRUE(t.run("3<Enter>Ο", openServiceForCards));
    EXPECT_FALSE(fileExists(payrollFileName("NEWFILES")));
    EXPECT_FALSE(t.session.serviceChoice.mustChooseService);  // declining still clears it
    EXPECT_TRUE(t.run("3<Enter>N", openServiceForCards));
    EXPECT_TRUE(fileExists(payrollFileName("NEWFILES")));
    EXPECT_TRUE(fileExists(registryFileName("NEWFILES")));
}

// The maintenance moves currentService (a new record takes the next number,
// a deletion shifts the table); afterwards it names again the service whose
// files are current, so the bar and the runs show its title.
TEST_F(ServicesFixture, MaintenanceGivesBackTheServiceOfTheCurrentFiles) {
    struct Case { const char* name; const char* keys; void (*item)(Session&); int service; const char* base; };
    std::string newKeys = "Γ<Enter>";
    for (int i = 0; i < 7; ++i) newKeys += "<Enter>";
    newKeys += "SCHOOLC<Enter><End>";
    const Case cases[] = {
        {"new", newKeys.c_str(), newServiceCard, 2, "SCHOOLB"},
        {"show", "3<Enter>x", showServiceCard, 3, "SCHOOLC"},
        {"correct", "1<Enter><End>", correctServiceCard, 1, "SCHOOLA"},
        {"correct, Esc", "2<Enter><Esc>", correctServiceCard, 2, "SCHOOLB"},
        {"delete, no", "3<Enter>O", deleteServiceCard, 3, "SCHOOLC"},
        // The deleted service's files are current: none names them any more.
        {"delete", "1<Enter>N", deleteServiceCard, 1, "SCHOOLA"},
    };
    t.chooseService(2);
    for (const Case& c : cases) {
        t.session.serviceChoice.currentService = 1;  // as the maintenance menu starts
        t.ui.escapePressed = false;
        EXPECT_TRUE(t.run(c.keys, c.item)) << c.name;
        EXPECT_EQ(t.session.currentService(), c.service) << c.name;
        EXPECT_EQ(t.session.currentFileBase(), c.base) << c.name;
        EXPECT_TRUE(t.session.serviceChoice.mustChooseService) << c.name;
    }
    // The new record took the next number while its card was open.
    EXPECT_EQ(loadServiceTable().service(2).fileName.substr(0, 7), "SCHOOLC");
}

// A service whose payroll file holds live cards is asked about a second
// time, naming them and saying that its files stay; "Ο" keeps it.
TEST_F(ServicesFixture, DeletingAServiceWithCardsIsAskedTwice) {
    inst.addCards("SCHOOLA", {1, 0, 2, 3});  // three live, one deleted
    EXPECT_TRUE(t.run("1<Enter>N<Snap>O", deleteServiceCard));
    EXPECT_NE(t.terminal.snapshots().back().find(
                  "Έχει 3 κάρτες σε ισχύ, τα αρχεία της μένουν στο δίσκο. Διαγραφή; (N/O)"),
              std::string::npos);
    EXPECT_EQ(loadServiceTable().serviceCount(), 2);
    EXPECT_TRUE(t.run("1<Enter>NN", deleteServiceCard));
    ASSERT_EQ(loadServiceTable().serviceCount(), 1);
    EXPECT_EQ(loadServiceTable().service(1).fileName, "SCHOOLB");
    EXPECT_TRUE(fileExists(payrollFileName("SCHOOLA")));
}

TEST_F(ServicesFixture, NewServiceRefusesAPathAsItsFileName) {
    std::string keys = "Σχολείο Γ<Enter>";
    for (int i = 0; i < 7; ++i) keys += "<Enter>";
    keys += "..\\EVIL<Enter>C:X<Enter>newsch<Enter><End>";
    int beeps = t.terminal.beepCount();
    EXPECT_TRUE(t.run(keys, newServiceCard));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 2);
    ServiceTable table = loadServiceTable();
    ASSERT_EQ(table.serviceCount(), 3);
    EXPECT_EQ(table.service(3).fileName, "NEWSCH    ");
    EXPECT_EQ(table.service(3).title, align("Σχολείο Γ"_cp, 25, 'L'));  // the title keeps its case
    EXPECT_EQ(t.session.serviceTable.serviceCount(), 3);
    EXPECT_TRUE(t.session.serviceChoice.mustChooseService);
}

TEST_F(ServicesFixture, CorrectKeepsTheFileNameAndDeleteRenumbers) {
    // Enter stops at "Αριθμός Σύμβασης": the file name cannot be reached.
    EXPECT_TRUE(t.run("2<Enter>Νέος τίτλος<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>12<Enter><End>",
                      correctServiceCard));
    ServiceTable table = loadServiceTable();
    EXPECT_EQ(table.service(2).title, align("Νέος τίτλος"_cp, 25, 'L'));
    EXPECT_EQ(table.service(2).contractNumber, "12  ");
    EXPECT_EQ(table.service(2).fileName, "SCHOOLB");
    EXPECT_TRUE(t.session.serviceChoice.mustChooseService);
    EXPECT_TRUE(t.run("1<Enter>N", deleteServiceCard));
    table = loadServiceTable();
    ASSERT_EQ(table.serviceCount(), 1);
    EXPECT_EQ(table.service(1).fileName, "SCHOOLB");
    EXPECT_TRUE(fileExists(payrollFileName("SCHOOLA")));  // the files stay on disk
    // Esc in the choice ends the maintenance (escapePressed stays for the menu).
    EXPECT_TRUE(t.run("<Esc>", showServiceCard));
    EXPECT_TRUE(t.ui.escapePressed);
}

}  // namespace
}  // namespace misthos
