// The interactive program driven by key scripts through the headless
// terminal: start, the two bars, the pull-downs, the parameters dialog and
// every kind of ending.
#include "frame/program.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "frame/main_menus.h"
#include "util/clock.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/headless_terminal.h"
#include "platform/version.h"
#include "store/service_record.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

// The headless terminal, keeping every snapshot as a full cell screen (with
// the attributes, for the highlight bars).
class CapturingTerminal : public HeadlessTerminal {
public:
    using HeadlessTerminal::HeadlessTerminal;
    int readKey() override {
        std::size_t before = snapshots().size();
        try {
            int key = HeadlessTerminal::readKey();
            capture(before);
            return key;
        } catch (...) {
            capture(before);
            throw;
        }
    }
    std::optional<int> pollKey(int waitMs) override { return readKey(); }
    std::vector<CellScreen> screens;

private:
    void capture(std::size_t before) {
        for (std::size_t i = before; i < snapshots().size(); ++i) screens.push_back(shownScreen());
    }
};

std::string glyphs(const CellScreen& screen, int column, int row, int count) {
    std::string out;
    for (int x = column; x < column + count; ++x) appendUtf8(out, cp737Glyph(screen.at(x, row).ch));
    return out;
}

// A start directory with "anapl" and its service table.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("misthos_frame_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "anapl");
        writeServices(root_ / "anapl" / "sxoleia.dat", {"1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΡΓΟΥΣ", "2ο ΔΗΜ. ΣΧΟΛΕΙΟ"});
        // The files of service 1, so that choosing it asks nothing more.
        fs::create_directories(root_ / "anapl" / "MHTR");
        std::ofstream(root_ / "anapl" / "SCHOOL1.eap").flush();
        std::ofstream(root_ / "anapl" / "MHTR" / "SCHOOL1.mtr").flush();
        setSystemDateOverride(Date{15, 6, 2024});
    }
    void TearDown() override {
        setSystemDateOverride(std::nullopt);
        setConfig(Config::defaults());
        fs::remove_all(root_);
    }

    static void writeServices(const fs::path& file, std::vector<std::string> titlesUtf8) {
        std::ofstream out(file, std::ios::binary);
        int n = 0;
        for (const auto& title : titlesUtf8) {
            ServiceRecord r;
            r.title = utf8ToCp737(title);
            r.fileName = "SCHOOL" + std::to_string(++n);
            auto bytes = r.encoded();
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }

    ProgramEnding run(const std::string& script, std::vector<std::string> keywords = {}) {
        terminal_ = std::make_unique<CapturingTerminal>(script);
        InteractiveArgs args;
        args.root = root_;
        args.keywords = std::move(keywords);
        return runProgramOn(*terminal_, args);
    }
    const std::vector<CellScreen>& screens() const { return terminal_->screens; }
    const CellScreen& finalScreen() const { return terminal_->shownScreen(); }
    int beeps() const { return terminal_->beepCount(); }

    // True when the cells of (x, y) .. (x + w - 1, y) carry the attribute.
    static bool highlighted(const CellScreen& s, int x, int y, int w) {
        for (int c = x; c < x + w; ++c)
            if (s.at(c, y).attr != 48) return false;
        return s.at(x + w, y).attr != 48 || x + w > 80;
    }

    static std::set<std::string> listing(const fs::path& dir) {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
        return names;
    }

    fs::path root_;
    std::unique_ptr<CapturingTerminal> terminal_;
};

constexpr const char* kThanks = " Ευχαριστούμε για τη συνεργασία";

TEST_F(ProgramTest, StartsOnThePayrollBarAndEndsNormallyWithoutBell) {
    ProgramEnding ending = run("<Snap><Right><Right><Right><Enter><Snap><Down><Enter>");
    EXPECT_EQ(ending.code, 0);
    EXPECT_FALSE(ending.ioError);
    EXPECT_EQ(beeps(), 0);
    ASSERT_EQ(screens().size(), 2u);
    const CellScreen& first = screens()[0];
    // The bar: frame, letter-spaced title, the two label rows, the service.
    EXPECT_EQ(glyphs(first, 1, 2, 1), "╔");
    EXPECT_EQ(glyphs(first, 80, 5, 1), "╝");
    EXPECT_NE(first.rowText(2).find("  Μ Ι Σ Θ Ο Δ Ο Σ Ι Α  "), std::string::npos);
    EXPECT_EQ(glyphs(first, 2, 2, 23), "1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΡΓΟΥΣ═");
    EXPECT_EQ(glyphs(first, 5, 3, 6), "Αρχείο");
    EXPECT_EQ(glyphs(first, 4, 4, 17 + 11), " εκπαιδευτικών   καταστάσεις");
    // Entry 2 is highlighted on entering the payroll menu.
    EXPECT_TRUE(highlighted(first, 19, 3, 15));
    EXPECT_TRUE(highlighted(first, 19, 4, 15));
    EXPECT_FALSE(highlighted(first, 4, 3, 15));
    // The start box: five frames, the rule and the version stamp.
    EXPECT_EQ(glyphs(first, 28, 11, 1), "╔");
    EXPECT_EQ(glyphs(first, 20, 7, 1), "╔");
    EXPECT_EQ(glyphs(first, 59, 20, 1), "╝");
    EXPECT_EQ(glyphs(first, 30, 14, 20), "════════════════════");
    std::string stamp = versionStampOfFile(runningProgramFile());
    EXPECT_NE(first.rowText(15).find(stamp), std::string::npos) << first.rowText(15);
    // The end-of-work pull-down at (68, 6).
    const CellScreen& end = screens()[1];
    EXPECT_EQ(glyphs(end, 67, 5, 1), "╔");
    EXPECT_EQ(glyphs(end, 68, 6, 7), " Μητρώο");
    EXPECT_EQ(glyphs(end, 68, 7, 7), " Τέλος ");
    EXPECT_TRUE(highlighted(end, 68, 6, 11));
    // The closing message, centred on row 20 (31 characters from column 24).
    EXPECT_EQ(glyphs(finalScreen(), 24, 20, 31), kThanks);
    EXPECT_EQ(glyphs(finalScreen(), 23, 19, 1), "╔");
    EXPECT_EQ(finalScreen().cursorRow, 24);
    EXPECT_EQ(finalScreen().cursorColumn, 1);
}

TEST_F(ProgramTest, EndOfWorkSwitchesBetweenTheTwoMenus) {
    // Payroll: entry 5, " Μητρώο"; registry: entry 1 highlighted; Left wraps
    // to entry 5, " Μισθοδοσία"; payroll again on entry 2; then Τέλος.
    ProgramEnding ending = run(
        "<End><Enter><Enter><Snap>"
        "<Left><Enter><Snap><Enter><Snap>"
        "<End><Enter><Down><Enter>");
    EXPECT_EQ(ending.code, 0);
    ASSERT_EQ(screens().size(), 3u);
    const CellScreen& registry = screens()[0];
    EXPECT_NE(registry.rowText(2).find("  Μ Η Τ Ρ Ω Ο  "), std::string::npos);
    EXPECT_EQ(glyphs(registry, 6, 3, 10), "Διαχείριση");
    EXPECT_TRUE(highlighted(registry, 4, 3, 15));
    const CellScreen& registryEnd = screens()[1];
    EXPECT_EQ(glyphs(registryEnd, 66, 6, 11), " Μισθοδοσία");
    EXPECT_EQ(glyphs(registryEnd, 66, 7, 6), " Τέλος");
    const CellScreen& payroll = screens()[2];
    EXPECT_NE(payroll.rowText(2).find("  Μ Ι Σ Θ Ο Δ Ο Σ Ι Α  "), std::string::npos);
    EXPECT_TRUE(highlighted(payroll, 19, 3, 15));
}

// With every service deleted there is nothing to choose: entry 1 of either
// bar says so and the bar takes keys again (Ctrl+C was the only way out).
TEST_F(ProgramTest, AnEmptyServiceTableIsNoDeadEnd) {
    writeServices(root_ / "anapl" / "sxoleia.dat", {});
    const std::string message = "Δεν υπάρχει ακόμη υπηρεσία. Προσθήκη: Βοηθητικά προγράμματα / Αρχείο υπηρεσιών";
    ProgramEnding ending = run(
        "<Home><Enter><Snap>"                      // payroll entry 1
        "<End><Enter><Enter><Home><Enter><Snap>"   // to the registry bar, entry 1
        "<End><Enter><Down><Enter>");              // Τέλος from the registry bar
    EXPECT_EQ(ending.code, 0);
    ASSERT_EQ(screens().size(), 2u);
    for (const CellScreen& screen : screens()) {
        EXPECT_EQ(screen.rowText(24), " " + message + " ");
        EXPECT_EQ(screen.rowText(25).find("μέχρι"), std::string::npos);  // no number is asked
    }
    EXPECT_NE(screens()[0].rowText(2).find("  Μ Ι Σ Θ Ο Δ Ο Σ Ι Α  "), std::string::npos);
    EXPECT_TRUE(highlighted(screens()[0], 4, 3, 15));  // back on the bar, entry 1
    EXPECT_NE(screens()[1].rowText(2).find("  Μ Η Τ Ρ Ω Ο  "), std::string::npos);
    EXPECT_EQ(beeps(), 2);
}

// " Καταστάσεις" keeps the bar and the printouts pull-down, with its item
// shown, under its dialogs, also when it comes back after a list.
TEST_F(ProgramTest, ListsKeepTheBarAndThePrintoutsPullDownDrawn) {
    ProgramEnding ending = run(
        "<Right><Enter><Enter><Snap>"            // printouts, " Καταστάσεις": the options
        "<Enter><Snap>"                          // the criteria
        "<Down><Down><Down><Down><Enter>x<Snap>"  // a list on the screen, a key: the options again
        "<Esc><Esc><End><Enter><Down><Enter>");
    EXPECT_EQ(ending.code, 0);
    ASSERT_EQ(screens().size(), 3u);
    for (const CellScreen& screen : screens()) {
        EXPECT_NE(screen.rowText(2).find("  Μ Ι Σ Θ Ο Δ Ο Σ Ι Α  "), std::string::npos);
        EXPECT_EQ(glyphs(screen, 37, 5, 1), "╔");
        EXPECT_EQ(glyphs(screen, 38, 6, 12), " Καταστάσεις");
        EXPECT_EQ(glyphs(screen, 38, 7, 17), " Εκτύπωση δανείων");
        EXPECT_TRUE(highlighted(screen, 38, 6, 20));
    }
    EXPECT_NE(screens()[0].rowText(15).find("Συνέχεια.."), std::string::npos);
    EXPECT_NE(screens()[1].rowText(7).find("Επώνυμο - Ονομα"), std::string::npos);
    EXPECT_NE(screens()[2].rowText(15).find("Συνέχεια.."), std::string::npos);
}

TEST_F(ProgramTest, EscInAnEndOfWorkPullDownReturnsToTheBar) {
    ProgramEnding ending = run("<End><Enter><Esc><Snap><Enter><Down><Enter>");
    EXPECT_EQ(ending.code, 0);
    ASSERT_EQ(screens().size(), 1u);
    EXPECT_TRUE(highlighted(screens()[0], 64, 3, 15));
    EXPECT_EQ(glyphs(screens()[0], 30, 14, 3), "═══") << "the start box is drawn again";
}

// Opens each pull-down from its bar and checks its frame, first item and
// highlight width.
TEST_F(ProgramTest, EveryPullDownAtItsGeometry) {
    struct Case {
        const char* keys;  // from the payroll bar on entry 2
        const PullDownMenu& menu;
        const char* firstItem;
        bool payrollBar;
    };
    const Case cases[] = {
        {"<Home><Enter>1<Enter>", payrollRecordsMenu(), " Νέα εγγραφή", true},
        {"<Enter>", statementsModeMenu(), " Αναλύσεις", true},
        // " Αναλύσεις", its options left with " Συνέχεια..": the kinds of run.
        {"<Enter><Enter><Enter>", runKindsMenu(), " Κανονική Μισθοδοσία ", true},
        {"<Right><Enter>", payrollPrintoutsMenu(), " Καταστάσεις", true},
        {"<Right><Right><Enter>", payrollUtilitiesMenu(), " Αρχείο υπηρεσιών", true},
        {"<Right><Right><Enter><Enter>", serviceCardsMenu(), " Νέα εγγραφή", true},
        {"<End><Enter>", payrollEndMenu(), " Μητρώο", true},
        {"<Enter>1<Enter>", registryRecordsMenu(), " Εμφάνιση εγγραφής", false},
        {"<Right><Enter>", registryPrintoutsMenu(), " Μισθοδοτ. Καταστάσεις ", false},
        {"<Right><Right><Right><Enter>", registryUtilitiesMenu(), " Γενικός έλεγχος", false},
        {"<End><Enter>", registryEndMenu(), " Μισθοδοσία", false},
    };
    for (const auto& c : cases) {
        std::string toRegistry = c.payrollBar ? "" : "<End><Enter><Enter>";
        run(toRegistry + c.keys + "<Snap>");
        ASSERT_EQ(screens().size(), 1u) << c.firstItem;
        const CellScreen& s = screens()[0];
        const PullDownMenu& m = c.menu;
        const char* corner = m.style == FrameStyle::Double ? "╔" : "┌";
        const char* bottomRight = m.style == FrameStyle::Double ? "╝" : "┘";
        EXPECT_EQ(glyphs(s, m.x - 1, m.y - 1, 1), corner) << c.firstItem;
        EXPECT_EQ(glyphs(s, m.x + m.w + 1, m.y + m.h, 1), bottomRight) << c.firstItem;
        EXPECT_EQ(m.items[0].label, std::string(c.firstItem));
        // Every item on its row from column x, as the table has it.
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            std::string label = utf8ToCp737(m.items[i].label);
            EXPECT_EQ(glyphs(s, m.x, m.y + static_cast<int>(i), static_cast<int>(label.size())), m.items[i].label)
                << c.firstItem;
        }
        // Some item is highlighted over exactly the highlight width.
        bool found = false;
        for (int row = m.y; row < m.y + m.h; ++row) found = found || highlighted(s, m.x, row, m.highlightWidth);
        EXPECT_TRUE(found) << c.firstItem;
        EXPECT_EQ(m.items.size(), static_cast<std::size_t>(m.h)) << c.firstItem;
    }
    // The width of payroll entry 1 follows its longest label.
    EXPECT_EQ(payrollRecordsMenu().w, static_cast<int>(" εκπαιδευτικού"_cp.size()) + 10);
}

TEST_F(ProgramTest, PullDownsKeepTheirHighlight) {
    ProgramEnding ending = run(
        // Records: the service first; from item 2 down twice to 4, Esc;
        // reopened on 4 without asking for the service again.
        "<Home><Enter>1<Enter><Snap><Down><Down><Esc><Enter><Snap><Esc>"
        // Printouts: moved to item 3, Esc; reopened on item 1.
        "<Right><Right><Enter><Down><Down><Esc><Enter><Snap><Esc>"
        // Utilities: moved to item 2, Esc; reopened on item 2; Esc; the bar
        // stays on entry 4.
        "<Right><Enter><Down><Esc><Enter><Snap><Esc><Snap>");
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 5u);
    EXPECT_TRUE(highlighted(screens()[0], 2, 7, 24)) << "records start on item 2";
    EXPECT_TRUE(highlighted(screens()[1], 2, 9, 24)) << "records reopen on item 4";
    EXPECT_TRUE(highlighted(screens()[2], 38, 6, 20)) << "printouts open on item 1 each time";
    EXPECT_TRUE(highlighted(screens()[3], 51, 7, 18)) << "utilities reopen on the item last highlighted";
    EXPECT_TRUE(highlighted(screens()[4], 49, 3, 15)) << "the bar stays on the entry last chosen";
}

TEST_F(ProgramTest, EnteringAMainMenuSetsItsDefaults) {
    // Records moved to item 4 in the payroll menu; the registry menu opens
    // its records pull-down on item 1, and the payroll menu on item 2 again.
    ProgramEnding ending = run(
        "<Home><Enter>1<Enter><Down><Down><Esc>"
        "<End><Enter><Enter>"
        "<Enter><Snap><Esc>"
        "<End><Enter><Enter>"
        "<Home><Enter><Snap>");
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 2u);
    EXPECT_TRUE(highlighted(screens()[0], 2, 6, 20)) << "registry records on item 1";
    EXPECT_TRUE(highlighted(screens()[1], 2, 7, 24)) << "payroll records on item 2";
}

TEST_F(ProgramTest, EscOnTheBarOpensTheParametersDialogWhichCyclesThePrinter) {
    ProgramEnding ending = run(
        "<Esc><Snap>"
        "<Down><Down><Down><Enter><Snap>"
        "<Enter><Enter><Enter><Enter><Enter><Snap>"
        "<Up><Enter><Snap>"
        "<Esc><Snap>", {"hp2"});
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 5u);
    const CellScreen& dialog = screens()[0];
    EXPECT_EQ(glyphs(dialog, 18, 17, 1), "╔");
    EXPECT_EQ(glyphs(dialog, 62, 22, 1), "╝");
    EXPECT_NE(dialog.rowText(17).find("Παράμετροι"), std::string::npos);
    EXPECT_EQ(glyphs(dialog, 19, 18, 26), " Εξοδος    : Εκπαιδευτικοί");
    EXPECT_EQ(glyphs(dialog, 19, 20, 18), " Χαρτί     : Στενό");
    EXPECT_EQ(glyphs(dialog, 19, 21, 23), " Εκτυπωτής : HP Laser 2");
    EXPECT_TRUE(highlighted(dialog, 19, 18, 10));
    EXPECT_EQ(glyphs(screens()[1], 19, 21, 23), " Εκτυπωτής : Epson Mode");
    EXPECT_EQ(glyphs(screens()[2], 19, 21, 23), " Εκτυπωτής : HP Laser 2") << "six steps come round";
    EXPECT_EQ(glyphs(screens()[3], 19, 20, 18), " Χαρτί     : Φαρδύ");
    // Esc restores the screen under the window: the start box and the bar.
    const CellScreen& back = screens()[4];
    EXPECT_EQ(glyphs(back, 20, 20, 1), "╚");
    EXPECT_TRUE(highlighted(back, 19, 3, 15));
}

TEST_F(ProgramTest, TheDialogChangesTheDataDirectoryAndReloadsTheServices) {
    fs::create_directories(root_ / "danapl");
    writeServices(root_ / "danapl" / "sxoleia.dat", {"ΓΡΑΦΕΙΟ ΔΙΟΙΚΗΣΗΣ"});
    ProgramEnding ending = run(
        "<Esc><Enter><Snap>"          // category: administrative, ..\danapl
        "<Down><Enter>..\\nowhere<Enter><Snap>"  // a path that does not exist changes nothing
        "<Esc><Snap>");
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 3u);
    EXPECT_EQ(glyphs(screens()[0], 19, 18, 24), " Εξοδος    : Διοικητικοί");
    EXPECT_NE(screens()[0].rowText(19).find("\\danapl"), std::string::npos) << screens()[0].rowText(19);
    EXPECT_NE(screens()[1].rowText(19).find("\\danapl"), std::string::npos) << screens()[1].rowText(19);
    EXPECT_EQ(glyphs(screens()[2], 2, 2, 18), "ΓΡΑΦΕΙΟ ΔΙΟΙΚΗΣΗΣ═");
}

TEST_F(ProgramTest, TheCategoryTwiceComesBackAndEscInThePathEndsTheDialog) {
    fs::create_directories(root_ / "danapl");
    writeServices(root_ / "danapl" / "sxoleia.dat", {"ΓΡΑΦΕΙΟ ΔΙΟΙΚΗΣΗΣ"});
    ProgramEnding ending = run(
        "<Home><Enter>1<Enter><Esc>"            // a service chosen for the cards
        "<Esc><Enter><Enter><Snap>"             // the category there and back
        "<Down><Enter>..\\danapl<Esc><Snap>"    // Esc in the path ends the dialog
        "<Home><Enter><Snap>");                 // the cards ask for a service again
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 3u);
    EXPECT_EQ(glyphs(screens()[0], 19, 18, 26), " Εξοδος    : Εκπαιδευτικοί");
    EXPECT_NE(screens()[0].rowText(19).find("\\anapl "), std::string::npos) << screens()[0].rowText(19);
    // Esc drops what was typed: the empty path keeps the directory, whose
    // services come back.
    EXPECT_EQ(glyphs(screens()[1], 2, 2, 23), "1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΡΓΟΥΣ═");
    EXPECT_EQ(screens()[1].rowText(17).find("Παράμετροι"), std::string::npos) << "the dialog is closed";
    EXPECT_NE(screens()[2].rowText(24).find("υπηρεσίας"), std::string::npos) << screens()[2].rowText(24);
}

// With SAMONIMOI (or EIDIKA) the title line says that the administrative
// rules are in force, and warns while the data are still the teachers'
// "anapl"; the category chosen twice in the parameters dialog reaches "danapl".
TEST_F(ProgramTest, TheTitleLineShowsTheAdministrativeRules) {
    fs::create_directories(root_ / "danapl");
    writeServices(root_ / "danapl" / "sxoleia.dat", {"ΓΡΑΦΕΙΟ ΔΙΟΙΚΗΣΗΣ"});
    run("<Snap><Esc><Enter><Enter><Esc><Snap>", {"SAMONIMOI"});
    ASSERT_EQ(screens().size(), 2u);
    const std::string before = screens()[0].rowText(1), after = screens()[1].rowText(1);
    EXPECT_EQ(before.substr(before.find("Διοικητικοί")), "Διοικητικοί (SAMONIMOI) σε anapl! ") << before;
    EXPECT_EQ(after.substr(after.find("Διοικητικοί")), "Διοικητικοί (SAMONIMOI) ") << after;
    EXPECT_EQ(glyphs(screens()[1], 2, 2, 18), "ΓΡΑΦΕΙΟ ΔΙΟΙΚΗΣΗΣ═");
    for (const char* keyword : {"EIDIKA", "samonimoi"}) {
        run("<Snap>", {keyword});
        EXPECT_NE(screens()[0].rowText(1).find("Διοικητικοί (SAMONIMOI)"), std::string::npos) << keyword;
    }
    run("<Snap>");  // the teachers' rules: the title alone
    EXPECT_EQ(screens()[0].rowText(1).find("Διοικητικοί"), std::string::npos) << screens()[0].rowText(1);
}

TEST_F(ProgramTest, LeavingTheServiceCardsKeepsTheTitleOfTheServiceInUse) {
    std::ofstream(root_ / "anapl" / "SCHOOL2.eap").flush();
    std::ofstream(root_ / "anapl" / "MHTR" / "SCHOOL2.mtr").flush();
    ProgramEnding ending = run(
        "<Home><Enter>2<Enter><Esc>"      // service 2 chosen for the cards
        "<Right><Right><Right><Enter>"    // the utilities
        "<Enter><Esc><Snap>");            // into the service cards and straight out
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 1u);
    EXPECT_EQ(glyphs(screens()[0], 2, 2, 16), "2ο ΔΗΜ. ΣΧΟΛΕΙΟ═");
}

TEST_F(ProgramTest, AMissingServiceTableAfterTheDialogEndsWithFileNotFound) {
    fs::remove(root_ / "anapl" / "sxoleia.dat");
    auto before = listing(root_);
    ProgramEnding ending = run("<Snap><Esc>");
    EXPECT_EQ(ending.code, 2);
    EXPECT_TRUE(ending.ioError);
    ASSERT_EQ(screens().size(), 1u);
    EXPECT_NE(screens()[0].rowText(17).find("Παράμετροι"), std::string::npos) << "the dialog opens at start";
    EXPECT_EQ(glyphs(finalScreen(), 30, 20, 20), " Δε βρίσκω το αρχείο");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(listing(root_), before) << "start-up writes nothing";
}

TEST_F(ProgramTest, AMissingDataDirectoryOpensTheDialog) {
    fs::remove_all(root_ / "anapl");
    fs::create_directories(root_ / "other");
    writeServices(root_ / "other" / "sxoleia.dat", {"ΑΛΛΗ ΥΠΗΡΕΣΙΑ"});
    auto before = listing(root_);
    // The path is typed relative to the start directory (the current one).
    ProgramEnding ending = run("<Down><Enter>other<Enter><Esc><Snap>");
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 1u);
    EXPECT_EQ(glyphs(screens()[0], 2, 2, 14), "ΑΛΛΗ ΥΠΗΡΕΣΙΑ═");
    EXPECT_EQ(listing(root_), before);
}

TEST_F(ProgramTest, ADamagedServiceTableEndsWithAClearMessageAndStaysAsItWas) {
    {
        std::ofstream out(root_ / "anapl" / "sxoleia.dat", std::ios::binary | std::ios::app);
        out << "short";
    }
    auto size = fs::file_size(root_ / "anapl" / "sxoleia.dat");
    ProgramEnding ending = run("<Snap>");
    EXPECT_TRUE(ending.ioError);
    EXPECT_EQ(ending.code, 100);
    EXPECT_NE(ending.detail.find("sxoleia.dat"), std::string::npos) << ending.detail;
    EXPECT_TRUE(screens().empty()) << "the program never reached a key";
    EXPECT_NE(finalScreen().rowText(20).find("Βρέθηκα έξω απο το αρχείο"), std::string::npos);
    EXPECT_EQ(fs::file_size(root_ / "anapl" / "sxoleia.dat"), size);
}

TEST_F(ProgramTest, CtrlBreakAndTheEndOfTheScriptEndWithErrorAndBell) {
    for (const char* script : {"<Right><C-c><Enter>", "<Right>"}) {
        ProgramEnding ending = run(script);
        EXPECT_EQ(ending.code, 255) << script;
        EXPECT_FALSE(ending.ioError) << script;
        EXPECT_EQ(beeps(), 1) << script;
        // " Λάθος": 6 characters, from column 37.
        EXPECT_EQ(glyphs(finalScreen(), 37, 20, 6), " Λάθος") << script;
        EXPECT_EQ(glyphs(finalScreen(), 36, 19, 1), "╔") << script;
    }
}

TEST_F(ProgramTest, AMalformedSettingsFileEndsNamingTheLine) {
    {
        std::ofstream out(root_ / "misthos.toml");
        out << "[screen]\ntitle = \"ok\"\nstartBoxLine1 = [1, 2\n";
    }
    ProgramEnding ending = run("<Snap>");
    EXPECT_TRUE(ending.ioError);
    EXPECT_EQ(ending.code, 12);
    EXPECT_NE(ending.detail.find("line"), std::string::npos) << ending.detail;
}

TEST_F(ProgramTest, TheSettingsGiveTheTitleLineAndTheStartBox) {
    {
        std::ofstream out(root_ / "misthos.toml");
        out << "[screen]\ntitle = \"ΔΙΕΥΘΥΝΣΗ Π.Ε.\"\n"
               "startBoxLine1 = \"ΜΙΣΘΟΔΟΣΙΑ\"\nstartBoxLine2 = \"ΤΜΗΜΑ\"\n"
               "startBoxLine3 = \"Γραφείο μισθοδοσίας\"\n";
    }
    ProgramEnding ending = run("<Snap>");
    EXPECT_EQ(ending.code, 255);
    ASSERT_EQ(screens().size(), 1u);
    const CellScreen& s = screens()[0];
    EXPECT_EQ(glyphs(s, 1, 1, 15), "ΔΙΕΥΘΥΝΣΗ Π.Ε. ");
    EXPECT_EQ(s.at(1, 1).attr, 48);
    EXPECT_EQ(s.at(80, 1).attr, 48);
    EXPECT_EQ(glyphs(s, 30, 12, 10), "ΜΙΣΘΟΔΟΣΙΑ");
    EXPECT_EQ(glyphs(s, 30, 13, 20), "       ΤΜΗΜΑ        ");
    EXPECT_EQ(glyphs(s, 27, 18, 19), "Γραφείο μισθοδοσίας");
}

// A terminal the program cannot use ends before anything is shown, with the
// reason on stderr and an exit code that no other ending has: 9, not the 1
// of "totals disagree" nor the 2 of a missing file.
TEST(InteractiveProgram, ATerminalItCannotUseEndsWithACodeOfItsOwn) {
    struct Case {
        const char* locale;
        const char* term;
        const char* reason;
    };
    const Case cases[] = {
        {"C", "xterm", "needs a UTF-8 locale"},
        {"C.UTF-8", "misthos-no-such-terminal", "cannot use the terminal type \"misthos-no-such-terminal\""},
    };
    auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto savedLocale = saved("LC_ALL"), savedTerm = saved("TERM");
    const std::string root = fs::temp_directory_path().string();
    for (const Case& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("TERM", c.term, 1);
        const char* argv[] = {"misthos", "--root", root.c_str()};
        testing::internal::CaptureStderr();
        const int code = runInteractive(3, const_cast<char**>(argv));
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 9) << c.reason;
        EXPECT_NE(stderrText.find(c.reason), std::string::npos) << stderrText;
    }
    for (auto [name, value] : {std::pair{"LC_ALL", savedLocale}, std::pair{"TERM", savedTerm}}) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    std::setlocale(LC_ALL, "C");
}

TEST(VersionStamp, TwoDigitsEach) {
    EXPECT_EQ(versionStampFrom(3, 5, 9, 7), " ver. 03.05.09:07");
    EXPECT_EQ(versionStampFrom(12, 31, 23, 59), " ver. 12.31.23:59");
}

TEST(InteractiveArgs, RootKeysAndKeywords) {
    const char* argv[] = {"misthos", "--root", "/tmp/x", "fardy", "--keys", "k", "--screen-out", "s", "HP"};
    std::string error;
    auto args = parseInteractiveArgs(9, const_cast<char**>(argv), error);
    ASSERT_TRUE(args);
    EXPECT_EQ(args->root, "/tmp/x");
    EXPECT_EQ(*args->keysFile, "k");
    EXPECT_EQ(*args->screenOut, "s");
    EXPECT_EQ(args->keywords, (std::vector<std::string>{"fardy", "HP"}));
    const char* lone[] = {"misthos", "--keys", "k"};
    EXPECT_FALSE(parseInteractiveArgs(3, const_cast<char**>(lone), error));
    const char* unknown[] = {"misthos", "--bogus"};
    EXPECT_FALSE(parseInteractiveArgs(2, const_cast<char**>(unknown), error));
}

}  // namespace
}  // namespace misthos
