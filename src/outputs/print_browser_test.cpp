#include "outputs/print_browser.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include <gtest/gtest.h>

#include "session/menu_actions.h"
#include "util/clock.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "print/pdf_test_support.h"
#include "outputs/print_browser_test_support.h"
#include "exports/deposit_list_parser.h"
#include "util/amounts.h"
#include "util/dates.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;
using testing::lineOf;
using testing::readBytes;
using testing::snaps;
namespace fs = std::filesystem;

const std::string kBase = "SCHOOLA";

// The browser without the month check (the menu item's browseWithoutActions has
// it; the browser's key test is in print_browser_month_check_test.cpp).
void browseWithoutActions(Session& session) { browsePrintFilesWith(session, {}); }

fs::path golden(const std::string& name) { return testing::bankGolden(name); }

// Sets a file's modification time to the local date and time given.
void setFileTime(const fs::path& p, Date d, int hour, int minute) {
    std::tm t{};
    t.tm_mday = d.day;
    t.tm_mon = d.month - 1;
    t.tm_year = d.year - 1900;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    std::time_t seconds = std::mktime(&t);
    struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimes(p.c_str(), times);
}

// A service with bank codes, its print files, today 20/5/2024 (a Monday).
struct BrowserFixture : ::testing::Test {
    Installation inst;
    fs::path diskette;
    Config previousConfig = config();
    BrowserFixture() {
        setSystemDateOverride(Date{20, 5, 2024});
        setCurrentYearTwoDigits(24);
        inst.addService("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, kBase);
        ServiceTable table = loadServiceTable();
        ServiceRecord s = table.service(1);
        s.customerCode = "1234567";
        s.debitAccount = "12345678901234567890";
        s.contractNumber = "0042";
        writeService(table, 1, s);
        Config c = config();
        c.piraeusDebitAccount = "1111111111111";
        c.piraeusCustomerCode = "2222";
        c.piraeusChargesAccount = "3333333333333";
        c.alphaPayerCode = "4444444";
        c.alphaDebitAccount = "555555555555555";
        c.eurobankPayerCode = "666";
        c.driveA.clear();
        setConfig(c);
        t.chooseService(1);
    }
    ~BrowserFixture() override {
        setConfig(previousConfig);
        setSystemDateOverride(std::nullopt);
    }
    fs::path prints() const { return inst.data() / "PRINTS"; }
    void copyList(const std::string& from, const std::string& to, Date d, int hour, int minute) {
        fs::copy_file(golden(from), prints() / to, fs::copy_options::overwrite_existing);
        setFileTime(prints() / to, d, hour, minute);
    }
    void useDiskette() {
        diskette = inst.root() / "floppy";
        fs::create_directories(diskette);
        Config c = config();
        c.driveA = diskette.string();
        setConfig(c);
    }
    ScriptedSession t;
};

TEST_F(BrowserFixture, ListsNewestFirstWithAgeAndMarks) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 5);
    copyList("may.el2", "SCHOOLA.el2", Date{19, 5, 2024}, 14, 30);
    std::ofstream(prints() / "SCHOOLA.mis") << "statement\r\n";
    setFileTime(prints() / "SCHOOLA.mis", Date{16, 5, 2024}, 8, 0);
    copyList("may.el1", "SCHOOLA.KRA", Date{21, 5, 2024}, 7, 0);  // the clock was set back
    std::ofstream(prints() / "SCHOOLA.sta") << "x\r\n";
    setFileTime(prints() / "SCHOOLA.sta", Date{2, 3, 2024}, 12, 45);
    std::ofstream(prints() / "OTHER.mis") << "not this service\r\n";

    // Enter twice on line 2 marks the second list "με κράτηση".
    EXPECT_TRUE(t.run("1<Enter><Down><Enter><Enter><Down><Enter><Snap><Esc><Esc>", browseWithoutActions));
    std::string screen = snaps(t);
    // Frame on rows 2..8 (5 entries), entry i on row 2 + i, newest first.
    EXPECT_NE(t.row(2).find("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"), std::string::npos);
    auto rowOf = [&](int r) { return lineOf(screen, r); };
    // Title from column 9, age from column 42, the mark from column 60 or
    // the stars from column 63.
    EXPECT_EQ(rowOf(3), "      ║ ΜΑΪΟΣ 2024(κρατ)                 Μέλλον !!!  07:00               ║      ");
    EXPECT_EQ(rowOf(4), "      ║ ΜΑΪΟΣ 2024                         Σήμερα    09:05   με κράτηση  ║      ");
    EXPECT_EQ(rowOf(5), "      ║ ΕΙΔΙΚΕΣ ΑΜΟΙΒΕΣ                     Χθές     14:30 χωρίς κράτηση ║      ");
    EXPECT_EQ(rowOf(6), "      ║ ** SCHOOLA.mis **                  Πέμπτη    08:00    *******    ║      ");
    EXPECT_EQ(rowOf(7), "      ║ ** SCHOOLA.sta **                02-03-2024  12:45    *******    ║      ");
    EXPECT_NE(rowOf(8).find("╚"), std::string::npos);
    EXPECT_NE(rowOf(25).find("=Εμφάνιση"), std::string::npos);
}

TEST_F(BrowserFixture, MoreThanTwentyFilesShowTheWarning) {
    for (int i = 0; i < 22; ++i) {
        std::string ext = ".m" + std::string(1, static_cast<char>('a' + i / 10)) + std::to_string(i % 10);
        std::ofstream(prints() / (kBase + ext)) << "x\r\n";
    }
    EXPECT_TRUE(t.run("1<Enter><Snap><Esc><Esc>", browseWithoutActions));
    std::string screen = snaps(t);
    EXPECT_NE(screen.find("ΠΡΟΣΟΧΗ : Υπάρχουν και άλλα αρχεία"), std::string::npos);
    EXPECT_NE(screen.find("║ ** SCHOOLA.mb9 **"), std::string::npos);
    EXPECT_EQ(screen.find("SCHOOLA.mc0"), std::string::npos);  // the first 20 by name
}

TEST_F(BrowserFixture, DeleteAsksAndTheEntryLeavesEitherWay) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    copyList("may.el2", "SCHOOLA.el2", Date{20, 5, 2024}, 8, 0);
    // "no" on the first: the file stays but leaves the list; "yes" on the
    // other: erased, and the browser goes back to the service choice.
    EXPECT_TRUE(t.run("1<Enter>DO<Snap>ΔΝ<Esc>", browseWithoutActions));
    EXPECT_TRUE(fs::exists(prints() / "SCHOOLA.el1"));
    EXPECT_FALSE(fs::exists(prints() / "SCHOOLA.el2"));
    std::string screen = snaps(t);
    EXPECT_EQ(screen.find("ΜΑΪΟΣ 2024"), std::string::npos);
    EXPECT_NE(screen.find("ΕΙΔΙΚΕΣ ΑΜΟΙΒΕΣ"), std::string::npos);
}

TEST_F(BrowserFixture, ViewerPagesShiftsAndShowsBold) {
    // Epson strings: ESC "E" bold on, ESC "F" off, SO wide.
    std::string text = "\x1b" "EBOLD\x1b" "F plain\r\n" + std::string(100, 'x') + "Z\r\n\f";
    for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    std::ofstream(prints() / "SCHOOLA.mis", std::ios::binary) << text;
    EXPECT_TRUE(t.run("1<Enter>E<Snap><Right><Right><Snap><Left><Left><PgDn><Snap><Home><End><Snap><Home><Snap><Esc><Esc><Esc>",
                      browseWithoutActions));
    const std::vector<std::string>& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 5u);
    auto line = [](const std::string& shot, int r) { return lineOf(shot, r); };
    EXPECT_EQ(line(shots[0], 1).substr(0, 10), "BOLD plain");
    EXPECT_EQ(line(shots[0], 1).substr(74), "  1  0");
    EXPECT_NE(line(shots[0], 3).find("────────"), std::string::npos);
    EXPECT_EQ(line(shots[0], 4).substr(0, 7), "line 1 ");
    EXPECT_EQ(line(shots[0], 24).substr(0, 8), "line 21 ");
    // Right twice: offset 80, the 101st character (Z) in column 21.
    EXPECT_EQ(line(shots[1], 2).substr(19, 2), "xZ");
    EXPECT_EQ(line(shots[1], 1).substr(74), "  1  2");
    // PgDn: page 2 starts after 24 line ends.
    EXPECT_EQ(line(shots[2], 1).substr(0, 8), "line 22 ");
    EXPECT_EQ(line(shots[2], 1).substr(74), "  2  0");
    EXPECT_EQ(line(shots[2], 19).substr(0, 8), "line 40 ");
    // End: the last page; Home: page 1, offset 0.
    EXPECT_EQ(line(shots[3], 1).substr(74), "  2  0");
    EXPECT_EQ(line(shots[4], 1).substr(74), "  1  0");
}

TEST_F(BrowserFixture, EmptyFileAndLongFileInTheViewer) {
    std::ofstream(prints() / "SCHOOLA.mis");
    EXPECT_TRUE(t.run("1<Enter>E<Snap><Enter><Esc><Esc>", browseWithoutActions));
    EXPECT_NE(snaps(t).find("Το αρχείο είναι ΑΔΕΙΟ"), std::string::npos);
}

// Esc at the printer wait prints nothing and says so; the wait names the port.
TEST_F(BrowserFixture, APrintGivenUpAtThePrinterSaysSo) {
    Config c = config();
    c.printerPorts[0] = (inst.root() / "no-port" / "lpt1").string();  // never ready
    setConfig(c);
    copyList("may.el2", "SCHOOLA.el2", Date{20, 5, 2024}, 9, 0);
    EXPECT_TRUE(t.run("1<Enter>Τ<Snap><Esc><Snap><Esc><Esc>", browseWithoutActions));
    const auto& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(lineOf(shots[0], 24).find("LPT1: ο εκτυπωτής δεν είναι έτοιμος"), std::string::npos) << lineOf(shots[0], 24);
    EXPECT_NE(lineOf(shots[1], 24).find("Η εκτύπωση ακυρώθηκε στο LPT1, δεν γράφτηκε τίποτα"), std::string::npos)
        << lineOf(shots[1], 24);
    EXPECT_FALSE(fs::exists(inst.root() / "no-port"));
}

TEST_F(BrowserFixture, PrintingAListAndCopyingAFile) {
    Config c = config();
    c.printerPorts[0] = (inst.root() / "lpt1.out").string();
    setConfig(c);
    copyList("may.el2", "SCHOOLA.el2", Date{20, 5, 2024}, 9, 0);
    std::ofstream(prints() / "SCHOOLA.mis", std::ios::binary) << "page 1\r\n\f\r\npage 2\r\n";
    setFileTime(prints() / "SCHOOLA.mis", Date{19, 5, 2024}, 9, 0);
    const std::string list = readBytes(golden("may.el2"));
    // The port keeps what it was sent: each print is what was added.
    std::size_t printed = 0;
    auto lastPrint = [&] {
        std::string all = readBytes(inst.root() / "lpt1.out");
        std::string added = all.substr(printed);
        printed = all.size();
        return added;
    };
    // "T" on the list: the lines as they are, a form feed at the end.
    EXPECT_TRUE(t.run("1<Enter>Τ<Esc><Esc>", browseWithoutActions));
    EXPECT_EQ(lastPrint(), list + "\f");
    // "2": double spacing after the fifth line.
    EXPECT_TRUE(t.run("1<Enter>2<Esc><Esc>", browseWithoutActions));
    std::vector<std::string> lines = splitTextLines(list);
    std::string spaced;
    for (std::size_t i = 0; i < lines.size(); ++i) spaced += lines[i] + (i >= 4 ? "\r\n\r\n" : "\r\n");
    EXPECT_EQ(lastPrint(), spaced + "\f");
    // "T" on another file: a line that is only a form feed becomes one.
    EXPECT_TRUE(t.run("1<Enter><Down>T<Esc><Esc>", browseWithoutActions));
    EXPECT_EQ(lastPrint(), "page 1\r\n\fpage 2\r\n");
}

// ---- The bank files, end to end through the browser ---------------------------------

struct BankCase {
    const char* keys;        // after the bar is on the list
    const char* outputName;  // relative to the start directory
    const char* goldenName;
    bool diskette;
};

TEST_F(BrowserFixture, BankFilesThroughTheBankCommand) {
    const BankCase cases[] = {
        // EuroBank: payroll number 12, debit date 16/4/2024, charge 0.30.
        {"B<Enter>112<Enter>216/4/24<Enter>4.3<Enter>5", "floppy/F0000012.606", "eurobank.606", true},
        // Πειραιώς: debit date 16/4/2024, charge 0.30 (default), file "pay05", diskette 3.
        {"B<Down><Enter>116/4/24<Enter>4pay05<Enter>53<Enter>6", "anapl/PRINTS/pay05.pir", "piraeus.pir",
         false},
        // Alpha Bank: diskette 7, description, charge 0; no diskette: euro\bank.
        {"B<Down><Down><Enter>17<Enter>216/4/24<Enter>3ΜΙΣΘΟΔΟΣΙΑ ΜΑΙΟΥ<Enter>5", "euro/bank", "alpha.bank",
         false},
        // Αγροτική: debit date 26/5/2024 (the default after the 13th), euro\pay.dat.
        {"B<Up><Enter>3", "euro/pay.dat", "agrotiki.dat", false},
    };
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    fs::create_directories(inst.root() / "euro");
    for (const BankCase& c : cases) {
        SCOPED_TRACE(c.goldenName);
        Config plain = config();
        if (c.diskette) useDiskette();
        EXPECT_TRUE(t.run(std::string("1<Enter>") + c.keys + "<Snap><Enter><Esc><Esc>", browseWithoutActions));
        fs::path out = inst.root() / c.outputName;
        ASSERT_TRUE(fs::exists(out)) << out;
        EXPECT_EQ(readBytes(out), readBytes(golden(c.goldenName)));
        setConfig(plain);
    }
    // The summary after the EuroBank file.
    std::string screen = snaps(t);
    EXPECT_NE(screen.find(" Ατομα : 3"), std::string::npos);
    EXPECT_NE(screen.find(" Συνολικό Ποσό : 2214.25"), std::string::npos);
    EXPECT_NE(screen.find(" Κρατήσεις : 0.60"), std::string::npos);
    EXPECT_NE(screen.find(" Συνολικό Ποσό : 2214.85"), std::string::npos);  // Αγροτική: no charge
}

// A message names only what was just written: the next bank's summary does
// not stand under the file written before.
TEST_F(BrowserFixture, TheNextBanksSummaryIsNotUnderTheFileBefore) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    fs::create_directories(inst.root() / "euro");
    EXPECT_TRUE(t.run("1<Enter>B<Down><Down><Enter>17<Enter>216/4/24<Enter>3ΜΙΣΘΟΔΟΣΙΑ ΜΑΙΟΥ<Enter>5<Enter><Snap>"
                      "B<Up><Enter>3<Snap><Enter><Snap><Esc><Esc>",
                      browsePrintFiles));
    const auto& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NE(lineOf(shots[0], 24).find("Γράφτηκαν: C:\\euro\\bank"), std::string::npos) << lineOf(shots[0], 24);
    EXPECT_EQ(lineOf(shots[1], 24).find("Γράφτηκαν"), std::string::npos) << lineOf(shots[1], 24);
    EXPECT_NE(shots[1].find(" Συνολικό Ποσό : 2214.85"), std::string::npos);
    EXPECT_NE(lineOf(shots[2], 24).find("Γράφτηκαν: C:\\euro\\pay.dat"), std::string::npos) << lineOf(shots[2], 24);
}

TEST_F(BrowserFixture, EscInTheBankMenuOrDialogWritesNothing) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    fs::create_directories(inst.root() / "euro");
    EXPECT_TRUE(t.run("1<Enter>B<Esc>B<Down><Down><Enter><Esc><Esc><Esc>", browseWithoutActions));
    EXPECT_TRUE(fs::is_empty(inst.root() / "euro"));
    // Bank and deduction commands do nothing on a file that is not a list,
    // and say so.
    std::ofstream(prints() / "SCHOOLA.mis") << "x\r\n";
    setFileTime(prints() / "SCHOOLA.mis", Date{21, 5, 2024}, 9, 0);
    EXPECT_TRUE(t.run("1<Enter>B<Enter><Enter>K<Esc><Esc>", browseWithoutActions));
    EXPECT_TRUE(fs::is_empty(inst.root() / "euro"));
    EXPECT_FALSE(fs::exists(prints() / "SCHOOLA.kra"));
}

// Every key a row refuses says why on the status line, with the bell.
TEST_F(BrowserFixture, EachRefusedKeySaysWhy) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    std::ofstream(prints() / "SCHOOLA.mis") << "x\r\n";
    setFileTime(prints() / "SCHOOLA.mis", Date{21, 5, 2024}, 9, 0);  // newest: line 1
    const struct {
        const char* keys;
        const char* reason;
    } cases[] = {
        {"K", "K: μόνο σε λίστα κατάθεσης"},
        {"Κ", "K: μόνο σε λίστα κατάθεσης"},
        {"B", "B: μόνο σε λίστα κατάθεσης"},
        {"<Enter>", "Enter: μόνο σε λίστα κατάθεσης"},
        {"A", "A: σημείωσε πρώτα λίστες κατάθεσης με Enter"},
        {"<Down>Σ", "Σ: μόνο σε μηνιαία κατάσταση"},
    };
    for (const auto& c : cases) {
        const int beeps = t.terminal.beepCount();
        EXPECT_TRUE(t.run(std::string("1<Enter>") + c.keys + "<Snap><Esc><Esc>",
                          [](Session& s) { browsePrintFilesWith(s, {[](Session&, std::string_view) {}}); }));
        EXPECT_NE(lineOf(t.terminal.snapshots().back(), 24).find(c.reason), std::string::npos)
            << c.keys << ": " << lineOf(t.terminal.snapshots().back(), 24);
        EXPECT_GT(t.terminal.beepCount(), beeps) << c.keys;
    }
    EXPECT_FALSE(fs::exists(prints() / "SCHOOLA.kra"));
}

// The status line's keys give way to a refusal and come back at the next
// key, when the refusal is erased, even a key that only moves the bar.
TEST_F(BrowserFixture, TheStatusLineKeysComeBackWhenARefusalIsErased) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    std::ofstream(prints() / "SCHOOLA.mis") << "x\r\n";
    setFileTime(prints() / "SCHOOLA.mis", Date{21, 5, 2024}, 9, 0);
    EXPECT_TRUE(t.run("1<Enter>K<Snap><Down><Snap><Up><Snap><Esc><Esc>",
                      [](Session& s) { browsePrintFilesWith(s, {[](Session&, std::string_view) {}}); }));
    const std::vector<std::string>& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NE(lineOf(shots[0], 24).find("K: μόνο σε λίστα κατάθεσης"), std::string::npos) << lineOf(shots[0], 24);
    EXPECT_EQ(lineOf(shots[0], 24).find("=PDF"), std::string::npos) << lineOf(shots[0], 24);
    for (std::size_t i : {1u, 2u}) {
        const std::string row = lineOf(shots[i], 24);
        EXPECT_EQ(row.find("μόνο σε"), std::string::npos) << i << ": " << row;
        EXPECT_NE(row.find("Σ =Σύγκριση με τον προηγούμενο μήνα"), std::string::npos) << i << ": " << row;
        EXPECT_EQ(row.substr(row.size() - 9), " Π =PDF ") << i << ": " << row;
        EXPECT_NE(lineOf(shots[i], 25).find("=Κρατήσεις"), std::string::npos) << i;
    }
}

TEST_F(BrowserFixture, DeductionListAndTheKraList) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    // 100 from the first, 0 typed for the second, an empty field for the third.
    EXPECT_TRUE(t.run("1<Enter>K100<Enter>0<Enter><Enter><Esc><Esc>", browseWithoutActions));
    EXPECT_EQ(readBytes(prints() / "SCHOOLA.kra"), readBytes(golden("deductions.kra")));
    // "K" on the ".kra" list itself rewrites it from its own lines.
    setFileTime(prints() / "SCHOOLA.kra", Date{20, 5, 2024}, 10, 0);
    EXPECT_TRUE(t.run("1<Enter>K<Enter><Enter><Enter><Esc><Esc>", browseWithoutActions));
    std::string again = readBytes(prints() / "SCHOOLA.kra");
    EXPECT_NE(again.find("1134.50"), std::string::npos);
    EXPECT_EQ(again.size(), readBytes(golden("deductions.kra")).size());
}

TEST_F(BrowserFixture, SummaryOfTheMarkedListsToAFile) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    copyList("may.el2", "SCHOOLA.el2", Date{19, 5, 2024}, 9, 0);
    // el1 "χωρίς κράτηση", el2 "με κράτηση"; destination Αρχείο, title typed.
    EXPECT_TRUE(t.run("1<Enter><Enter><Down><Enter><Enter>A<Up><Up><Up><Enter><Enter><Down><Down>"
                      "<Enter>ΜΑΙΟΣ 2024<Enter><Down><Enter><Snap><Enter><Esc><Esc>",
                      browseWithoutActions));
    ASSERT_TRUE(fs::exists(prints() / "SCHOOLA.sum"));
    EXPECT_EQ(readBytes(prints() / "SCHOOLA.sum"), readBytes(golden("summary.sum")));
    EXPECT_NE(snaps(t).find(" Εγγραφές   : 4"), std::string::npos);
    // The marks were cleared: a second summary outputs nothing.
    fs::remove(prints() / "SCHOOLA.sum");
    EXPECT_TRUE(t.run("1<Enter>A<Enter><Esc><Esc>", browseWithoutActions));
    EXPECT_FALSE(fs::exists(prints() / "SCHOOLA.sum"));
}

// ---- The viewer's read limit, the summary's pages, the title line ---------------------

TEST_F(BrowserFixture, ViewerReadsOnlyTheFirst65530Bytes) {
    // 10000 lines of 7 bytes: byte 65530 falls inside line 9362, whose
    // first three characters are the last shown.
    std::string text;
    char line[16];
    for (int i = 1; i <= 10000; ++i) {
        std::snprintf(line, sizeof line, "%05d\r\n", i);
        text += line;
    }
    ASSERT_EQ(text.size(), 70000u);
    std::ofstream(prints() / "SCHOOLA.mis", std::ios::binary) << text;
    EXPECT_TRUE(t.run("1<Enter>E<End><Snap><PgDn><Snap><Esc><Esc><Esc>", browseWithoutActions));
    const std::vector<std::string>& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 2u);
    // The last page: 9360 line ends make 390 pages of 24 rows before it.
    EXPECT_EQ(lineOf(shots[0], 1), "09361" + std::string(69, ' ') + "391  0");
    EXPECT_EQ(lineOf(shots[0], 2), "093" + std::string(77, ' '));
    EXPECT_EQ(lineOf(shots[0], 3), std::string(80, ' '));
    EXPECT_EQ(shots[0].find("09362"), std::string::npos);
    // Nothing lies after the cut: PgDn stays on the last page.
    EXPECT_EQ(shots[1], shots[0]);
}

TEST_F(BrowserFixture, TheTitleLineIsDrawnAgainAfterTheWholeScreenWasUsed) {
    std::ofstream(prints() / "SCHOOLA.mis", std::ios::binary) << "first line of the file\r\n";
    EXPECT_TRUE(t.run("1<Enter>E<Esc><Snap><Esc><Esc>", browseWithoutActions));
    EXPECT_EQ(lineOf(snaps(t), 1).substr(0, 38), cp737ToUtf8(config().titleLine).substr(0, 38));
    EXPECT_EQ(lineOf(snaps(t), 1).find("first line"), std::string::npos);
}

// A deposit list of `count` persons "ΠΡΟΣΩΠΟ 001".., account 5100200001..,
// amount n + 0.50, in the shape a statement run writes it.
std::string personName(int n) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return "ΠΡΟΣΩΠΟ "_cp + digits;
}
std::string personAccount(int n) { return std::to_string(5100200000LL + n); }
void writePersonsList(const fs::path& path, int count) {
    std::string text = align("1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΘΗΝΩΝ"_cp, 29, 'L') + align("ΜΑΪΟΣ 2024"_cp, 40, 'R') + "\r\n\r\n";
    text += "  ΟΝΟΜΑΤΕΠΩΝΥΜΟ         ΑΡ.ΛΟΓΑΡΙΑΣΜΟΥ      ΠΟΣΟ    ΙΚΑ   ΚΡΑΤΗΣΗ  ΚΑΤΑΘΕΣΗ"_cp + "\r\n";
    text += std::string(74, '-') + "\r\n";
    for (int n = 1; n <= count; ++n)
        text += align(personName(n), 24, 'L') + align(personAccount(n), 15, 'L') + amountText(n + 0.5, 11, 2) +
                "     0.00    0.30" + amountText(n + 0.2, 10, 2) + "\r\n";
    text += std::string(74, '-') + "\r\n" + "   Σ Υ Ν Ο Λ Α"_cp + "\r\n";
    std::ofstream(path, std::ios::binary) << text;
}
// A person's line of the summary on the screen or the printer (CP737): n in
// 3, the 39-character key, amount, charge 0 and deposit in 10 each.
std::string summaryRow(int n) {
    return longText(n, 3) + " " + align(personName(n), 24, 'L') + align(personAccount(n), 15, 'L') +
           amountText(n + 0.5, 10, 2) + amountText(0, 10, 2) + amountText(n + 0.5, 10, 2);
}

TEST_F(BrowserFixture, SummaryToThePrinterBreaksPagesBeforePersons55And110) {
    Config c = config();
    c.printerPorts[0] = (inst.root() / "lpt1.out").string();
    setConfig(c);
    writePersonsList(prints() / "SCHOOLA.el1", 110);
    // Marked "χωρίς κράτηση"; destination Εκτυπωτής; Συνέχεια.
    EXPECT_TRUE(t.run("1<Enter><Enter>A<Up><Up><Up><Enter><Down><Down><Down><Enter><Esc><Esc>", browseWithoutActions));
    std::string printed = readBytes(inst.root() / "lpt1.out");
    std::vector<std::string> pages;
    for (std::size_t start = 0;;) {
        std::size_t ff = printed.find('\f', start);
        pages.push_back(printed.substr(start, ff == std::string::npos ? std::string::npos : ff - start));
        if (ff == std::string::npos) break;
        start = ff + 1;
    }
    // Three form feeds: before 55, before 110 and after the footer.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[3], "");
    const std::string header = "       ΟΝΟΜΑΤΕΠΩΝΥΜΟ       ΑΡ.ΛΟΓΑΡΙΑΣΜΟΥ"_cp;
    EXPECT_NE(pages[0].find(header), std::string::npos);
    EXPECT_EQ(pages[1].find(header), std::string::npos);  // no repeated header
    EXPECT_EQ(pages[2].find(header), std::string::npos);
    EXPECT_NE(pages[0].find(summaryRow(54) + "\r\n"), std::string::npos);
    EXPECT_EQ(pages[0].size() - pages[0].rfind(summaryRow(54) + "\r\n"), summaryRow(54).size() + 2);
    EXPECT_EQ(pages[1].rfind(summaryRow(55) + "\r\n", 0), 0u);
    EXPECT_EQ(pages[2].rfind(summaryRow(110) + "\r\n", 0), 0u);
    EXPECT_NE(pages[2].find("      Σ ύ ν ο λ α "_cp + blanks(25) + "   6160.00      0.00   6160.00\r\n"),
              std::string::npos);
}

TEST_F(BrowserFixture, SummaryOnTheScreenWaitsForAKeyBelowRow23) {
    writePersonsList(prints() / "SCHOOLA.el1", 30);
    EXPECT_TRUE(t.run("1<Enter><Enter>A<Enter><Snap><Enter><Snap><Enter><Esc><Esc>", browseWithoutActions));
    const std::vector<std::string>& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 2u);
    // Header on rows 1..4, persons 1..19 on rows 5..23, then the wait.
    EXPECT_EQ(lineOf(shots[0], 1), cp737ToUtf8(align("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, 29, 'L') + align("ΜΑΪΟΣ 2024"_cp, 40, 'R')) +
                                       std::string(11, ' '));
    EXPECT_EQ(lineOf(shots[0], 4).substr(0, 77), std::string(77, '-'));
    EXPECT_EQ(lineOf(shots[0], 5), cp737ToUtf8(align(summaryRow(1), 80, 'L')));
    EXPECT_EQ(lineOf(shots[0], 23), cp737ToUtf8(align(summaryRow(19), 80, 'L')));
    EXPECT_EQ(lineOf(shots[0], 24), std::string(80, ' '));
    EXPECT_NE(lineOf(shots[0], 25).find("Πάτα"), std::string::npos);
    // The key clears the screen: persons 20..30 from row 1, the footer and
    // the count of records.
    EXPECT_EQ(lineOf(shots[1], 1), cp737ToUtf8(align(summaryRow(20), 80, 'L')));
    EXPECT_EQ(lineOf(shots[1], 11), cp737ToUtf8(align(summaryRow(30), 80, 'L')));
    EXPECT_EQ(lineOf(shots[1], 12).substr(0, 77), std::string(77, '-'));
    EXPECT_EQ(lineOf(shots[1], 13).rfind("      Σ ύ ν ο λ α " + std::string(25, ' ') + "    480.00      0.00    480.00", 0),
              0u);
    EXPECT_EQ(lineOf(shots[1], 14).rfind(" Εγγραφές   : 30", 0), 0u);
    EXPECT_EQ(shots[1].find(cp737ToUtf8(summaryRow(19))), std::string::npos);
}

TEST_F(BrowserFixture, EurobankPayrollNumberTakesAllFiveDigits) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    fs::create_directories(inst.root() / "euro");
    EXPECT_TRUE(t.run("1<Enter>B<Enter>170000<Enter>5<Enter><Esc><Esc>", browseWithoutActions));
    std::string bytes = readBytes(inst.root() / "euro" / "F0070000.606");
    ASSERT_EQ(bytes.size(), 484u);
    EXPECT_EQ(bytes.substr(7, 6), "070000");         // header
    EXPECT_EQ(bytes.substr(139 + 7, 12), "070000000001");  // first detail record
}

// ---- The PDF key ----------------------------------------------------------------------

TEST_F(BrowserFixture, PdfKeyWritesThePdfOfTheHighlightedFile) {
    // The statement (newest) and an empty list below it.
    std::ofstream(prints() / "SCHOOLA.mis", std::ios::binary)
        << "\x1b" "E" + "ΜΙΣΘΟΔΟΤΙΚΗ ΚΑΤΑΣΤΑΣΗ"_cp + "\x1b" "F\r\n" + "ΣΕΛΙΔΑ 1"_cp + "\r\n\f" + "ΣΕΛΙΔΑ 2"_cp + "\r\n\f";
    setFileTime(prints() / "SCHOOLA.mis", Date{20, 5, 2024}, 10, 0);
    std::ofstream(prints() / "SCHOOLA.sta");
    setFileTime(prints() / "SCHOOLA.sta", Date{19, 5, 2024}, 10, 0);

    // Π on the statement, then P (Latin) on the empty file, then the list again.
    EXPECT_TRUE(t.run("1<Enter><Snap>Π<Snap><Down>P<Snap><Esc>1<Enter><Snap><Esc><Esc>", browseWithoutActions));
    const std::vector<std::string>& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 4u);
    // The key on the status line; the key help of the message line as it was.
    EXPECT_EQ(lineOf(shots[0], 24).substr(lineOf(shots[0], 24).size() - 9), " Π =PDF ") << lineOf(shots[0], 24);
    EXPECT_NE(lineOf(shots[0], 25).find("=Κρατήσεις"), std::string::npos);
    EXPECT_NE(lineOf(shots[1], 24).find("Γράφτηκε το PDF\\SCHOOLA.mis.pdf"), std::string::npos) << lineOf(shots[1], 24);
    EXPECT_NE(lineOf(shots[2], 24).find("Το αρχείο είναι ΑΔΕΙΟ"), std::string::npos) << lineOf(shots[2], 24);

    const fs::path pdf = inst.data() / "PDF" / "SCHOOLA.mis.pdf";
    EXPECT_EQ(testing::pdfInfo(pdf, "Pages"), "2");
    const std::string text = testing::pdfLayoutText(pdf);
    EXPECT_EQ(text, "ΜΙΣΘΟΔΟΤΙΚΗ ΚΑΤΑΣΤΑΣΗ\nΣΕΛΙΔΑ 1\n\fΣΕΛΙΔΑ 2\n\f");
    EXPECT_FALSE(fs::exists(inst.data() / "PDF" / "SCHOOLA.sta.pdf"));
    // The PDF stays out of the listing: still the two print files.
    EXPECT_NE(lineOf(shots[3], 3).find("SCHOOLA.mis"), std::string::npos);
    EXPECT_NE(lineOf(shots[3], 4).find("SCHOOLA.sta"), std::string::npos);
    EXPECT_NE(lineOf(shots[3], 5).find("╚"), std::string::npos);
}

// ---- Refusals and the status line --------------------------------------------------

// A deduction above its line's amount (or below zero) is refused at once:
// the line keeps its amount and the deduction is asked again. The new list
// joins the browser at once, with the bar on it.
TEST_F(BrowserFixture, AnOverLargeDeductionIsRefusedAndTheNewListShowsAtOnce) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    EXPECT_TRUE(t.run("1<Enter>K123456<Enter><Snap>-5<Enter><Snap>100<Enter>0<Enter><Enter><Snap>E<Snap><Esc><Esc><Esc>",
                      browseWithoutActions));
    const auto& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(lineOf(shots[0], 24).find(" Η κράτηση ξεπερνά το ποσό της γραμμής (1234.50)  "), 0u);
    // The screen says what it makes, its columns, what to type and how to leave.
    EXPECT_NE(lineOf(shots[0], 1).find("ΚΡΑΤΗΣΕΙΣ ΑΠΟ ΤΗ ΛΙΣΤΑ SCHOOLA.el1  ΜΑΪΟΣ 2024"), std::string::npos)
        << lineOf(shots[0], 1);
    EXPECT_EQ(lineOf(shots[0], 2).rfind("Ονοματεπώνυμο                Ποσό  Κράτηση", 0), 0u) << lineOf(shots[0], 2);
    EXPECT_NE(lineOf(shots[0], 25).find("Δώσε την κράτηση κάθε υπαλλήλου και Enter (κενό = 0)"), std::string::npos)
        << lineOf(shots[0], 25);
    EXPECT_NE(lineOf(shots[0], 25).find(" Esc = Ακύρωση"), std::string::npos) << lineOf(shots[0], 25);
    EXPECT_NE(lineOf(shots[0], 3).find("(1234.50) "), std::string::npos) << lineOf(shots[0], 3);
    EXPECT_EQ(lineOf(shots[0], 3).find("123456"), std::string::npos);  // the refused entry is erased
    EXPECT_NE(lineOf(shots[1], 24).find(" Η κράτηση δεν μπορεί να είναι αρνητική"), std::string::npos);
    EXPECT_EQ(readBytes(prints() / "SCHOOLA.kra"), readBytes(golden("deductions.kra")));
    // Back in the browser: the ".kra" list is there, newest, named on the status line.
    EXPECT_NE(lineOf(shots[2], 3).find("(κρατ)"), std::string::npos);
    EXPECT_NE(lineOf(shots[2], 4).find("ΜΑΪΟΣ 2024"), std::string::npos);
    EXPECT_NE(lineOf(shots[2], 24).find(" Γράφτηκαν: PRINTS\\SCHOOLA.kra"), std::string::npos);
    // The bar is on it: "E" shows the deduction list (its net 1134.50).
    EXPECT_NE(shots[3].find("1134.50"), std::string::npos);
}

// A data line holding "-121397.00" in a zero-filled field would pay
// nonsense: a list with an amount that is negative, not a number or blank
// gives no bank file, and the line is named.
TEST_F(BrowserFixture, AHandMadeListWithAnUnpayableAmountGivesNoBankFile) {
    auto line = [](const std::string& name, const std::string& amount) {
        return align(name, 24, 'L') + align("5100200300", 15, 'L') + "  " + align(amount, 10, 'R') + "\r\n";
    };
    const struct {
        const char* amount;
        const char* message;
    } cases[] = {
        {"-121397.00", " Δεν γράφτηκε αρχείο: ποσό \"-121397.00\" στη γραμμή 4 (ΠΑΠΑΣ ΓΙΩΡΓΟΣ)"},
        {"12.3x5", " Δεν γράφτηκε αρχείο: ποσό \"12.3x5\" στη γραμμή 4 (ΠΑΠΑΣ ΓΙΩΡΓΟΣ)"},
        {"", " Δεν γράφτηκε αρχείο: ποσό \"\" στη γραμμή 4 (ΠΑΠΑΣ ΓΙΩΡΓΟΣ)"},
    };
    fs::create_directories(inst.root() / "euro");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        {
            std::ofstream out(prints() / "SCHOOLA.el1", std::ios::binary);
            out << "1" << std::string(38, ' ') << "ΜΑΪΟΣ 2024"_cp << "\r\n\r\n" << std::string(74, '-') << "\r\n"
                << line("ΠΑΠΑΣ ΓΙΩΡΓΟΣ"_cp, c.amount) << line("ΑΛΕΞΙΟΥ ΝΙΚΟΣ"_cp, "100.00")
                << std::string(74, '-') << "\r\n";
        }
        // Refused before the bank menu opens: no bank can be chosen.
        EXPECT_TRUE(t.run("1<Enter>B<Snap><Esc><Esc>", browseWithoutActions));
        EXPECT_EQ(lineOf(t.terminal.snapshots().back(), 24).find(c.message), 0u)
            << lineOf(t.terminal.snapshots().back(), 24);
        EXPECT_EQ(t.terminal.snapshots().back().find("EuroBank"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(inst.root() / "euro"));
        EXPECT_EQ(std::distance(fs::directory_iterator(prints()), fs::directory_iterator()), 1);
    }
}

// Αγροτική and Πειραιώς carry 13 characters of the account: a list with a
// longer one writes neither, names the line and keeps the earlier file.
TEST_F(BrowserFixture, AnAccountLongerThanTheBanksFieldIsRefused) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    {
        std::string list = readBytes(prints() / "SCHOOLA.el1");
        const std::size_t at = list.find("5100200342123  ");
        ASSERT_NE(at, std::string::npos);
        list.replace(at, 15, "355278778859712");
        std::ofstream(prints() / "SCHOOLA.el1", std::ios::binary) << list;
    }
    fs::create_directories(inst.root() / "euro");
    std::ofstream(inst.root() / "euro" / "pay.dat", std::ios::binary) << "earlier";
    struct Case { const char* keys; const char* bank; };
    const Case cases[] = {{"B<Up><Enter>", "Αγροτική"}, {"B<Down><Enter>", "Πειραιώς"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        EXPECT_TRUE(t.run(std::string("1<Enter>") + c.keys + "<Snap><Esc><Esc>", browsePrintFiles));
        EXPECT_EQ(lineOf(t.terminal.snapshots().back(), 24)
                      .find(" Δεν γράφτηκε αρχείο: γραμμή 7, λογαριασμός 355278778859712 πάνω από 13 θέσεις"),
                  0u)
            << lineOf(t.terminal.snapshots().back(), 24);
        EXPECT_EQ(t.terminal.snapshots().back().find("Συνέχεια.."), std::string::npos);  // no dialog
    }
    EXPECT_EQ(readBytes(inst.root() / "euro" / "pay.dat"), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(prints()), fs::directory_iterator()), 1);
}

// A Πειραιώς file name that would leave the working directory (or carry its
// own extension) keeps the dialog open and says why; nothing is written.
TEST_F(BrowserFixture, APiraeusFileNameOutsideTheDirectoryIsRefused) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    EXPECT_TRUE(t.run("1<Enter>B<Down><Enter>4x.y<Enter>6<Snap><Esc><Esc><Esc>", browseWithoutActions));
    EXPECT_NE(lineOf(t.terminal.snapshots().back(), 24).find(" Λάθος όνομα αρχείου (χωρίς \\ / : . ή ..)"),
              std::string::npos);
    EXPECT_NE(t.terminal.snapshots().back().find("Συνέχεια.."), std::string::npos);  // still in the dialog
    EXPECT_EQ(std::distance(fs::directory_iterator(prints()), fs::directory_iterator()), 1);
}

// The debit date is a calendar date typed whole as shown: 31/02 is refused
// with a message, "03/02/2025" is taken with its year; the file's name is
// said on the status line.
TEST_F(BrowserFixture, BankDebitDateIsACalendarDateTypedWhole) {
    copyList("may.el1", "SCHOOLA.el1", Date{20, 5, 2024}, 9, 0);
    fs::create_directories(inst.root() / "euro");
    EXPECT_TRUE(t.run("1<Enter>B<Enter>231/02/2025<Enter><Snap>203/02/2025<Enter><Snap>5<Enter><Snap><Esc><Esc>",
                      browseWithoutActions));
    const auto& shots = t.terminal.snapshots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NE(lineOf(shots[0], 24).find(" Δεν υπάρχει η ημερομηνία 31/02/2025"), std::string::npos);
    EXPECT_NE(shots[0].find("01/05/2024 (Τετάρτη)"), std::string::npos);  // the date kept
    EXPECT_NE(shots[1].find("03/02/2025 (Δευτέρα)"), std::string::npos);
    std::string bytes = readBytes(inst.root() / "euro" / "F0000000.606");
    ASSERT_GT(bytes.size(), 60u);
    EXPECT_EQ(bytes.substr(52, 8), "20250203");
    EXPECT_NE(lineOf(shots[2], 24).find(" Γράφτηκαν: C:\\euro\\F0000000.606"), std::string::npos)
        << lineOf(shots[2], 24);
}

}  // namespace
}  // namespace misthos
