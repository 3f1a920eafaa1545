/*
 * Runs the print-file browser on scripted keys and checks that "Σ" on a May statement opens that
 * month's check in the viewer, rings no bell and adds no file. A first run only finds the
 * statement's place in the list; the second opens the browser afresh and moves the bar there. A
 * last run presses the key on another file, which must ring once and open nothing.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "outputs/print_browser.h"
#include "platform/dos_path.h"
#include "records/records_test_support.h"
#include "statements/month_check.h"
#include "statements/month_check_test_support.h"

namespace misthos {
namespace {

using namespace month_check_testing;

// ---- The browser's key -----------------------------------------------------------

TEST_F(RecordedApril, BrowserKeyShowsTheCheckOfTheStatementsMonth) {
    service.useAsDataDirectory();
    // A statement of May (its title block) beside April's deposit list.
    testing::writeBytes(service.printFile("mis"), "\r\n" + std::string(40, ' ') + "ΜΑΙΟΣ 2024\r\n"_cp);
    const auto printsBefore = std::distance(fs::directory_iterator(service.data() / "PRINTS"), fs::directory_iterator());

    testing::ScriptedSession t;
    t.chooseService(1);
    // The entries newest first: find the statement's line.
    const std::string keys = "1<Enter><Snap>";
    ASSERT_TRUE(t.run(keys + "<Esc><Esc>", [](Session& s) { browsePrintFilesWith(s, {showMonthCheck}); }));
    const std::string list = t.terminal.snapshots().back();
    EXPECT_NE(lineOf(list, 24).find("Σ =Σύγκριση με τον προηγούμενο μήνα"), std::string::npos);
    int statementLine = 0;
    for (int r = 3; r <= 8; ++r)
        if (lineOf(list, r).find("CHECKSX.mis") != std::string::npos) statementLine = r - 2;
    // Zero means the name was not found; the later runs would then press the key on the wrong
    // entry.
    ASSERT_GT(statementLine, 0) << list;

    std::string down;
    for (int i = 1; i < statementLine; ++i) down += "<Down>";
    const int beeps = t.terminal.beepCount();
    ASSERT_TRUE(t.run("1<Enter>" + down + "Σ<Snap><PgDn><Snap><Esc><Snap><Esc><Esc>",
                      [](Session& s) { browsePrintFilesWith(s, {showMonthCheck}); }));
    const auto& shots = t.terminal.snapshots();
    ASSERT_GE(shots.size(), 4u);
    // The second run takes three snapshots, indexed from the end: the first page, the page after
    // PgDn, then the list after Esc.
    const std::string& first = shots[shots.size() - 3];
    EXPECT_NE(first.find("Ελεγχος μισθοδοσίας ΜΑΙΟΣ 2024 - προηγούμενος μήνας ΑΠΡΙΛΙΟΣ 2024"), std::string::npos)
        << first;
    EXPECT_NE(first.find("   2  ΒΑΣΙΛΕΙΟΥ ΓΕΩΡΓΙΟΣ"), std::string::npos);
    EXPECT_NE(first.find("- δεν πληρώνεται πια: έληξε η υπηρεσία"), std::string::npos);
    EXPECT_NE(shots[shots.size() - 2].find("Ελεγχος ΑΦΜ, ΑΜΚΑ και IBAN"), std::string::npos) << shots[shots.size() - 2];
    // Esc leaves the viewer for the list again.
    EXPECT_NE(shots.back().find("CHECKSX.mis"), std::string::npos);
    EXPECT_EQ(t.terminal.beepCount(), beeps);
    // Nothing was written, and the browser stands where it stood.
    EXPECT_EQ(std::distance(fs::directory_iterator(service.data() / "PRINTS"), fs::directory_iterator()), printsBefore);
    // The month check works inside "PRINTS", so leaving the browser must restore the data
    // directory as the current one.
    EXPECT_EQ(fs::canonical(currentDirectory()), fs::canonical(service.data()));

    // "Σ" on a file that is not a monthly statement only rings.
    ASSERT_TRUE(t.run("1<Enter>" + std::string(statementLine == 1 ? "<Down>" : "") + "Σ<Snap><Esc><Esc>",
                      [](Session& s) { browsePrintFilesWith(s, {showMonthCheck}); }));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 1);
    EXPECT_EQ(t.terminal.snapshots().back().find("Ελεγχος μισθοδοσίας"), std::string::npos);
}

}  // namespace
}  // namespace misthos
