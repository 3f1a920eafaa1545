/*
 * The cell functions are checked first, on records built in memory; the menu actions are then run
 * with scripted keys against the services of an Installation. In a script, "<Snap>" keeps a
 * picture of the screen at that point, and the tests look for whole rows in those pictures.
 * OverviewsFixture supplies the installation and the session, and WrittenSlotsFixture adds two
 * services whose few written slots give the expected rows. A run returns true when the action came
 * to its end, and false when the keys ran out while it still waited for one.
 */
#include "records/registry_overviews.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "session/menu_actions.h"
#include "pay/pay_items.h"
#include "platform/config.h"
#include "records/records_test_support.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;
namespace fs = std::filesystem;

// A non-zero quantity is enough for such a slot to count as in use; the amounts stay at their
// defaults, so a test sets just those it is about.
RegistryRecord recordWithSlot(int slot, std::uint8_t quantity) {
    RegistryRecord r;
    r.slot(slot).quantity = quantity;
    return r;
}

TEST(RegistryOverviews, GeneralCheckCells) {
    struct Case { int slot, count; const char* cell; };
    // The pairs sit on the edges of the rules: a count of 0 gives the dash for either kind of
    // slot, 15 is the last slot shown by a letter, and 99 is the last count that fits two
    // characters.
    const Case cases[] = {
        {1, 0, " -"}, {1, 3, " Ι"}, {2, 1, " Φ"}, {5, 1, " Μ"}, {12, 40, " Δ"},
        {13, 2, " Π"}, {14, 2, " Χ"}, {15, 2, " Α"}, {16, 0, " -"}, {16, 7, " 7"},
        {20, 42, "42"}, {25, 99, "99"}, {25, 100, " $"}, {21, 450, " $"},
    };
    for (const Case& c : cases) EXPECT_EQ(generalCheckCell(c.slot, c.count), utf8ToCp737(c.cell)) << c.slot << "/" << c.count;
}

TEST(RegistryOverviews, ServiceCheckCells) {
    RegistryRecord empty;
    EXPECT_EQ(serviceCheckCell(empty, 3), " _");
    EXPECT_EQ(serviceCheckCell(empty, 20), " 0");  // slot 20 is always in use
    EXPECT_EQ(serviceCheckCell(recordWithSlot(3, 1), 3), " Μ"_cp);
    EXPECT_EQ(serviceCheckCell(recordWithSlot(14, 1), 14), " Χ"_cp);
    EXPECT_EQ(serviceCheckCell(recordWithSlot(22, 4), 22), " 4");
    // One negative amount in the slot is enough, and it is looked for before the quantity: the "
    // 4" of the line above turns into " ?".
    RegistryRecord negative = recordWithSlot(22, 4);
    negative.slot(22).amounts[item::kNet] = -0.01;
    EXPECT_EQ(serviceCheckCell(negative, 22), " ?");  // even with its quantity set
}

TEST(RegistryOverviews, StrikeCells) {
    RegistryRecord r = recordWithSlot(3, 25);
    EXPECT_EQ(strikeCell(r, 1), "  - ");
    EXPECT_EQ(strikeCell(r, 3), "  . ");  // no strike deduction
    // a refers into r, so each assignment below changes the record that the next strikeCell call
    // reads, and the values carry over from one check to the next.
    auto& a = r.slot(3).amounts;
    a[item::kBasicSalary] = 1000;
    a[item::kPosition] = 100;
    a[item::kIncentive] = 50;
    a[item::kEmployerFunds] = 30;
    a[item::kInsuranceEmployee] = 80;
    a[item::kShareFund] = 40;
    a[item::kFundHealth] = 60;
    a[item::kPartialSum] = 5000;  // not part of E
    a[item::kStrike] = 80;
    // E = 1000 + 100 + 50 + 30 - 80 = 1100, F = 100: 80 x 25 / 1000 = 2 days.
    EXPECT_EQ(strikeCell(r, 3), " 2.0");
    a[item::kStrike] = 130;
    EXPECT_EQ(strikeCell(r, 3), " 3.3");  // 3.25 shown with one decimal, half away from zero
    // F is now 40 + 1060 = 1100, the same as E. The deduction of 130 is still there, so it is the
    // zero divisor, not a missing strike, that gives the dot.
    a[item::kFundHealth] = 1060;          // E - F = 0: shown as a month without days
    EXPECT_EQ(strikeCell(r, 3), "  . ");
}

class OverviewsFixture : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the installation is there for
    // the session's whole life.
    Installation inst;
    ScriptedSession t;
};

TEST_F(OverviewsFixture, FileCheckCountsLiveAndDeletedCards) {
    inst.addService("ΔΙΑΓΡΑΜΜΕΝΟΙ"_cp, "DELETED");
    // These three are the deleted cards of the test: the row expected for the service is 0 live
    // and 3 deleted.
    inst.addCards("DELETED", {0, 0, 0});
    inst.addService("ΧΩΡΙΣ ΑΡΧΕΙΑ"_cp, "NOFILES", false);
    inst.addService("ΑΣΥΜΦΩΝΟ ΜΗΤΡΩΟ"_cp, "MISMATCH");
    {
        // Cards appended here go to the payroll file alone, which is what makes the two files
        // disagree. The inner block ends the PayrollFile before addCards works on the same
        // service.
        PayrollFile payroll = PayrollFile::open("MISMATCH");
        for (int i = 0; i < 2; ++i) payroll.appendCard(newCardDefaults(i + 1, 1, 2024));
    }
    inst.addCards("MISMATCH", {1});  // 3 cards, 1 registry record
    t.chooseService(2);
    // The script ends at the last key wait, so the screen stays as it was then.
    EXPECT_FALSE(t.run("<Snap>x<Snap>", checkFiles));
    const auto& snaps = t.terminal.snapshots();
    // A fatal check, because the lines below index both snapshots: the first shows the mismatch
    // message, the second the finished table.
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_NE(snaps[0].find(" ΑΣΥΜΦΩΝΟ ΜΗΤΡΩΟ3-1"), std::string::npos) << snaps[0];
    EXPECT_NE(snaps[1].find("ΔΙΑΓΡΑΜΜΕΝΟΙ          0 3"), std::string::npos) << snaps[1];
    EXPECT_NE(snaps[1].find("ΧΩΡΙΣ ΑΡΧΕΙΑ        ---"), std::string::npos);
    EXPECT_NE(snaps[1].find("ΑΣΥΜΦΩΝΟ ΜΗΤΡΩΟ       3"), std::string::npos);
    // The total takes live cards only, 0 + 3 = 3, while the service without files still counts as
    // one of the 3 services.
    EXPECT_NE(snaps[1].find("Το αρχείο των υπηρεσιών περιέχει 3 υπηρεσίες με    3 εκπαιδευτικούς"),
              std::string::npos);
    // The deleted count blinks; the live count does not.
    EXPECT_TRUE(t.ui.screen().at(24, 4).attr & kBlinkBit);
    // The title fills 21 columns and each count two more, so " 0" ends in column 23 and " 3" takes
    // columns 24 and 25.
    EXPECT_TRUE(t.ui.screen().at(25, 4).attr & kBlinkBit);
    EXPECT_FALSE(t.ui.screen().at(23, 4).attr & kBlinkBit);
    // With a key for both waits the check runs to its end, and the service chosen before is still
    // the current one.
    EXPECT_TRUE(t.run("xx", checkFiles));
    EXPECT_EQ(t.session.currentService(), 2);
}

// Two services with a few written slots: the slot map of each.
class WrittenSlotsFixture : public OverviewsFixture {
protected:
    WrittenSlotsFixture() {
        // Slot 20 is always in use: it counts every record of a service.
        inst.addService("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, "SCHOOLA");
        inst.addCards("SCHOOLA", {1, 2}, {"ΠΑΠΑΣ"_cp, "ΑΛΕΞΙΟΥ"_cp});
        inst.addService("2ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, "SCHOOLB");
        inst.addCards("SCHOOLB", {1});
        RegistryFile registry = RegistryFile::open("SCHOOLA");
        RegistryRecord first = recordWithSlot(1, 25);
        first.slot(2).quantity = 25;
        first.slot(2).amounts[item::kBasicSalary] = 1000;
        // With no fund deductions this is 40 x 25 / 1000 = 1.0 strike day in February.
        first.slot(2).amounts[item::kStrike] = 40;
        first.slot(13).quantity = 1;
        first.slot(22).quantity = 3;
        // Registry positions count from 0, so position 0 is the employee shown as number 1.
        registry.write(0, first);
        RegistryRecord second = recordWithSlot(1, 25);
        // The negative amount turns this slot into " ?" in the service check; the general check
        // looks only at whether the slot is in use and still counts it.
        second.slot(1).amounts[item::kNet] = -5;
        registry.write(1, second);
        t.chooseService(2);
    }
};

TEST_F(WrittenSlotsFixture, GeneralCheckShowsEveryServiceAndKeepsTheCurrentFileBase) {
    EXPECT_TRUE(t.run("<Snap>x", overviewAllServices));
    const std::string& snap = t.terminal.snapshots().at(0);
    EXPECT_NE(snap.find("Τίτλος Σχολείου                Μήνες"), std::string::npos);
    // Slot 20 shows 2 because both records have it in use, and slot 22 shows 1 for the one record
    // using it, not that record's quantity of 3.
    EXPECT_NE(snap.find("1ο ΔΗΜ. ΣΧΟΛΕΙΟ       Ι Φ - - - - - - - - - - Π - - - - - - 2 - 1 - - -"),
              std::string::npos) << snap;
    EXPECT_NE(snap.find("2ο ΔΗΜ. ΣΧΟΛΕΙΟ       - - - - - - - - - - - - - - - - - - - 1 - - - - -"),
              std::string::npos) << snap;
    EXPECT_EQ(t.session.currentFileBase(), "SCHOOLB");
    // Odd slots without the intensity bit, even ones with it (row 4, slot 1 at column 22).
    EXPECT_FALSE(t.ui.screen().at(23, 4).attr & 0x08);
    // Cells start at column 22 and are two wide, so the second character of slot k is in column 21
    // + 2k: 23 for slot 1, 25 for slot 2.
    EXPECT_TRUE(t.ui.screen().at(25, 4).attr & 0x08);
}

TEST_F(WrittenSlotsFixture, ServiceCheckShowsEachEmployeeUntilEsc) {
    // Two lines do not fill a page, so no key is asked for after the list. The snapshot is taken
    // at the next service prompt, with the list still on the screen, and Esc there ends the loop.
    EXPECT_TRUE(t.run("1<Enter><Snap><Esc>", overviewOneService));
    const std::string& snap = t.terminal.snapshots().at(0);
    // Here the numbers are quantities: slot 20 is in use with quantity 0, and slot 22 shows its 3.
    EXPECT_NE(snap.find("  1  ΠΑΠΑΣ ΟΝΟΜΑ            Ι Φ _ _ _ _ _ _ _ _ _ _ Π _ _ _ _ _ _ 0 _ 3 _ _ _"),
              std::string::npos) << snap;
    EXPECT_NE(snap.find("  2  ΑΛΕΞΙΟΥ ΟΝΟΜΑ          ? _ _"), std::string::npos);
}

TEST_F(WrittenSlotsFixture, ServiceCheckReportsAMissingFileInsteadOfStopping) {
    inst.addService("ΧΩΡΙΣ ΑΡΧΕΙΑ"_cp, "NOFILES", false);
    // The third service was added after the fixture's constructor had run, so the table is loaded
    // again for the session to know it.
    t.session.serviceTable = loadServiceTable();
    // The "x" answers the message about the missing file; the service prompt then comes back and
    // takes the Esc.
    EXPECT_TRUE(t.run("3<Enter><Snap>x<Esc>", overviewOneService));
    EXPECT_NE(t.terminal.snapshots().at(0).find("Το αρχείο NOFILES.eap ΔΕΝ ΥΠΑΡΧΕΙ"), std::string::npos);
}

// The dialog offers the screen and the printer: a print file chosen for an
// earlier printout shows as the printer, where the overview then goes.
TEST_F(WrittenSlotsFixture, StrikeDialogShowsTheDestinationItUses) {
    t.session.outputDestination = Destination::File;
    // The first Esc only closes the dialog, keeping the destination it shows; the second one, at
    // the service prompt, ends the overview.
    EXPECT_TRUE(t.run("<Snap><Esc><Esc>", strikeOverview));
    EXPECT_NE(t.terminal.snapshots().at(0).find("Eξόδοs   : Εκτυπωτής"), std::string::npos);
    EXPECT_EQ(t.terminal.snapshots().at(0).find("Αρχείο"), std::string::npos);
    EXPECT_EQ(t.session.outputDestination, Destination::Printer);
}

TEST_F(WrittenSlotsFixture, StrikeOverviewOnTheScreen) {
    // The dialog: Enter on " Συνέχεια.. " keeps the screen.
    EXPECT_TRUE(t.run("<Snap><Enter>1<Enter><Snap><Esc>", strikeOverview));
    const auto& snaps = t.terminal.snapshots();
    EXPECT_NE(snaps.at(0).find("Eξόδοs   : Οθόνη"), std::string::npos) << snaps[0];
    // January is in use without a deduction and shows the dot, February shows its 1.0 day, and the
    // months not in use show dashes.
    EXPECT_NE(snaps.at(1).find("  1  ΠΑΠΑΣ ΟΝΟΜΑ             .  1.0  -   -   -"), std::string::npos) << snaps[1];
    EXPECT_NE(snaps.at(1).find("ΙΑΝ ΦΕΒ ΜΑΡ"), std::string::npos);
}

TEST_F(WrittenSlotsFixture, PrintedStrikeOverviewMatchesGolden) {
    const Config saved = config();
    Config printing = saved;
    const fs::path port = inst.root() / "lpt1.out";
    // An ordinary file takes the place of the printer port, so the bytes sent to the printer can
    // be read back.
    printing.printerPorts[0] = port.string();
    setConfig(printing);
    // Line 1 turns the printer on, then " Συνέχεια.. ".
    const bool ran = t.run("<Up><Enter><Enter>1<Enter><Esc>", strikeOverview);
    // The configuration is shared by the whole program, so it is put back before any check can
    // leave the test early.
    setConfig(saved);
    EXPECT_TRUE(ran);
    std::ifstream in(port, std::ios::binary);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path golden = fs::path(MISTHOS_TESTDATA) / "lists" / "strikes.prn";
    // With the variable set, this run's output becomes the golden file. The temporary stream
    // closes at the end of the statement, before the file is read below.
    if (std::getenv("MISTHOS_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << printed;
    std::ifstream expectedIn(golden, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(expectedIn)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, so emptiness is reported as a missing
    // golden file and not as a difference in the text.
    ASSERT_FALSE(expected.empty()) << "missing golden file " << golden;
    EXPECT_EQ(printed, expected);
}

}  // namespace
}  // namespace misthos
