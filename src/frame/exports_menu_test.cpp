// The exports from the menu to the file, through key scripts on an
// installation; the files are compared with the golden files of the
// export writers.
#include "frame/exports_menu.h"

#include <gtest/gtest.h>

#include "exports/exports_test_support.h"
#include "util/clock.h"
#include "records/records_test_support.h"
#include "records/year_end.h"

namespace misthos {
namespace {

using namespace misthos::testing;

// Each test builds one of these first: service SXOL1 with one payroll card per employee, and a
// registry record for each card at the same position. The scripts then answer the service choice
// with 1.
struct ExportInstallation : Installation {
    explicit ExportInstallation(const std::vector<ExportEmployee>& employees) {
        addService("1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΆΡΤΑΣ"_cp, "SXOL1");
        PayrollFile payroll = PayrollFile::open("SXOL1");
        // An empty registry record is appended with each card so that both files end up with the
        // same number of records. The loop below only overwrites records that already exist.
        for (const ExportEmployee& e : employees) {
            payroll.appendCard(e.card);
            appendEmptyRegistryRecord("SXOL1");
        }
        RegistryFile registry = RegistryFile::open("SXOL1");
        // Positions count from 0 here, while the key scripts pick cards from 1: employees[1] is
        // the card the scripts call 2.
        for (std::size_t p = 0; p < employees.size(); ++p) registry.write(int(p), employees[p].registry);
        // A fixed date keeps the run independent of the day the tests are executed. The override
        // outlives this object unless it is cleared, hence the destructor.
        setSystemDateOverride(Date{15, 2, 2025});
    }
    ~ExportInstallation() { setSystemDateOverride(std::nullopt); }
};

// EXPECT rather than ASSERT, because a GoogleTest ASSERT cannot be used in a function that returns
// a value. A missing file is therefore reported with its path and the read is still attempted.
std::string fileText(const std::filesystem::path& path) {
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return readBytes(path);
}

TEST(ExportsMenu, TaxFileOfAllEmployeesFromTheMenu) {
    ExportInstallation inst({papadopoulos(), vasilakou()});
    ScriptedSession t;
    t.chooseService(1);
    // The third export, service 1, the dialog as it opens; no year is asked.
    EXPECT_TRUE(t.run("<Down><Down><Enter>1<Enter><Enter>", exportFiles));
    EXPECT_EQ(fileText(inst.root() / "SXOL1.fmy"), readBytes(goldenPath("tax.fmy")));
    // A find result of 0 means the row begins with this text. The message shows the c: path of the
    // installation, while the test reads the same file under inst.root().
    EXPECT_EQ(t.row(24).find(" Γράφτηκαν: c:\\SXOL1.fmy "), 0u) << t.row(24);
}

// Made in February 2025 before the closing of 2024 and after it from the
// kept year: the same file. Enter at the year question takes the open
// registry, emptied by the closing.
TEST(ExportsMenu, TaxFileOfAKeptYearEqualsTheOneMadeBeforeTheClosing) {
    ExportInstallation inst({papadopoulos(), vasilakou()});
    ScriptedSession t;
    t.session.options.payrollYear = 2025;
    t.chooseService(1);
    EXPECT_TRUE(t.run("<Down><Down><Enter>1<Enter><Enter>", exportFiles));
    const std::string before = fileText(inst.root() / "SXOL1.fmy");
    closeServiceYear("SXOL1", 2024);
    std::filesystem::remove(inst.root() / "SXOL1.fmy");

    ScriptedSession kept;
    kept.session.options.payrollYear = 2025;
    kept.chooseService(1);
    EXPECT_TRUE(kept.run("<Down><Down><Enter>1<Enter>2024<Enter><Enter>", exportFiles));
    EXPECT_EQ(fileText(inst.root() / "SXOL1.fmy"), before);

    ScriptedSession open;
    open.session.options.payrollYear = 2025;
    open.chooseService(1);
    EXPECT_TRUE(open.run("<Down><Down><Enter>1<Enter><Enter><Enter>", exportFiles));
    EXPECT_NE(fileText(inst.root() / "SXOL1.fmy"), before);
}

// One Up from where the dialog opens reaches the file name. The typed BEB24 replaces the proposed
// name, Enter closes the field, and the last Enter continues. The extension is added by the
// export.
TEST(ExportsMenu, YearExportUnderATypedName) {
    ExportInstallation inst({papadopoulos(), vasilakou()});
    ScriptedSession t;
    t.chooseService(1);
    EXPECT_TRUE(t.run("<Down><Enter>1<Enter><Up><Enter>BEB24<Enter><Enter>", exportFiles));
    EXPECT_EQ(fileText(inst.root() / "BEB24.txt"), readBytes(goldenPath("year.txt")));
    EXPECT_EQ(t.row(24).find(" Γράφτηκαν: c:\\BEB24.txt "), 0u) << t.row(24);
    // The name proposed from the service must not be written as well.
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "SXOL1.txt"));
}

// Three employees but a single period answer, 1, at the end of the script. The snapshot is taken
// while that question is on the screen. The employee with negative amounts is included on purpose:
// here the export completes, unlike the year and tax exports below.
TEST(ExportsMenu, PeriodExportOfAllEmployeesAsksThePeriodOnce) {
    ExportInstallation inst({papadopoulos(), vasilakou(), withNegative()});
    ScriptedSession t;
    t.chooseService(1);
    EXPECT_TRUE(t.run("<Enter>1<Enter><Enter><Snap>1<Enter>", exportFiles));
    EXPECT_NE(t.terminal.snapshotText().find("Αριθμός Εγγραφής  (1 - 25)  "), std::string::npos);
    EXPECT_EQ(fileText(inst.data() / "PRINTS" / "SXOL1.txt"), readBytes(goldenPath("period.txt")));
}

TEST(ExportsMenu, PeriodExportOfPickedEmployeesWithoutHeadings) {
    ExportInstallation inst({papadopoulos(), vasilakou()});
    ScriptedSession t;
    t.chooseService(1);
    // Scope toggled to "Ορισμένων", headings off; card 2 with period 3, card 1
    // with period 2 (empty, skipped), then Esc ends the picking.
    EXPECT_TRUE(t.run("<Enter>1<Enter><Up><Up><Up><Enter><Up><Enter><Snap><Enter>2<Enter>3<Enter>1<Enter>2<Enter><Esc>",
                      exportFiles));
    // The snapshot was taken after both toggles and before the Enter that leaves the dialog, so it
    // shows the changed values.
    const std::string dialog = t.terminal.snapshotText();
    EXPECT_NE(dialog.find(" Κατάσταση     : Ορισμένων"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find(" Κεφαλίδες     : οχι"), std::string::npos);
    std::string out = fileText(inst.data() / "PRINTS" / "SXOL1.txt");
    // One line end in total proves two things: no heading line was written, and the empty period 2
    // of card 1 produced no row.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_EQ(out.substr(0, 9), "98765432\t");
    // The tail is 15 bytes: tab, ten digits, tab, the digit 3, CR and LF. The 3 agrees with the
    // period typed for card 2.
    EXPECT_EQ(out.substr(out.size() - 15), "\t0123456789\t3\r\n");
}

// The valid employee comes first, so the missing files at the end also show that no partial export
// is left behind when a later employee stops the run.
TEST(ExportsMenu, NegativeAmountStopsWithCode5AndWritesNothing) {
    ExportInstallation inst({papadopoulos(), withNegative()});
    for (const char* keys : {"<Down><Down><Enter>1<Enter><Enter>", "<Down><Enter>1<Enter><Enter>"}) {
        ScriptedSession t;
        t.chooseService(1);
        try {
            t.run(keys, exportFiles);
            // Without this line a run that returned normally would pass, since the code is only
            // checked in the handler.
            ADD_FAILURE() << "no stop";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.code, 5);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "SXOL1.fmy"));
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "SXOL1.txt"));
}

// As the statements and printouts do: the employee to correct is named on
// the status line and the run waits for a key before it ends.
TEST(ExportsMenu, NegativeAmountNamesTheEmployeeAndWaitsForAKey) {
    // The negative employee stands between two valid ones, so naming simply the first or the last
    // employee would fail the test.
    ExportInstallation inst({papadopoulos(), withNegative(), vasilakou()});
    for (const char* keys : {"<Down><Down><Enter>1<Enter><Enter>", "<Down><Enter>1<Enter><Enter>"}) {
        ScriptedSession t;
        t.chooseService(1);
        // Stays -1 when no stop is thrown, which makes the comparison with 5 fail.
        int code = -1;
        try {
            t.run(std::string(keys) + "<Snap><Enter>", exportFiles);
        } catch (const ProgramStop& stop) {
            code = stop.code;
        }
        EXPECT_EQ(code, 5) << keys;
        // ASSERT ends the test here if there is no snapshot, because the next check reads element
        // 0.
        ASSERT_EQ(t.terminal.snapshots().size(), 1u) << keys;
        EXPECT_NE(t.terminal.snapshots()[0].find("Αρνητικά ποσά: ΧΑΡΗΣ ΑΝΝΑ"), std::string::npos)
            << t.terminal.snapshots()[0];
        // On the status line, from its second column.
        EXPECT_EQ(t.row(24).rfind(" Αρνητικά ποσά: ΧΑΡΗΣ ΑΝΝΑ", 0), 0u) << t.row(24);
    }
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "SXOL1.fmy"));
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "SXOL1.txt"));
}

TEST(ExportsMenu, NameLeavingItsDirectoryIsRefusedAndEscWritesNothing) {
    ExportInstallation inst({papadopoulos()});
    // Two names contain a separator and one is the parent directory. "nul" has none of these
    // characters but is a reserved device name on Windows.
    for (const char* name : {"..", "a\\b", "x/y", "nul"}) {
        ScriptedSession t;
        t.chooseService(1);
        // The first Enter after the name closes the field, the second asks to continue and is
        // refused. The snapshot then shows the dialog still open.
        EXPECT_TRUE(t.run(std::string("<Down><Enter>1<Enter><Up><Enter>") + name + "<Enter><Enter><Snap><Esc>",
                          exportFiles))
            << name;
        // Still in the dialog after " Συνέχεια.." (the bell rang, the status
        // line says why), Esc abandons.
        EXPECT_NE(t.terminal.snapshotText().find(" Συνέχεια.."), std::string::npos) << name;
        EXPECT_NE(t.terminal.snapshotText().find(" Λάθος όνομα αρχείου (χωρίς \\ / : ή ..)"), std::string::npos)
            << name;
    }
    // The whole installation is searched, so a year export written to a different directory under
    // the root would be counted too.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inst.root()))
        if (entry.path().extension() == ".txt") ++files;
    EXPECT_EQ(files, 0u);
}

TEST(ExportsMenu, EscInTheMenuOrTheServiceChoiceDoesNothing) {
    ExportInstallation inst({papadopoulos()});
    // Esc at three depths: in the menu, in the service choice, and in the dialog after service 1
    // was chosen.
    for (const char* keys : {"<Esc>", "<Down><Down><Enter><Esc>", "<Down><Down><Enter>1<Enter><Esc>"}) {
        ScriptedSession t;
        t.chooseService(1);
        EXPECT_TRUE(t.run(keys, exportFiles)) << keys;
        EXPECT_FALSE(std::filesystem::exists(inst.root() / "SXOL1.fmy")) << keys;
    }
}

}  // namespace
}  // namespace misthos
