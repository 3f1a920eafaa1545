// The runs menu on the screen: one pay analysis per run kind, its amounts on
// the pay-items screen compared with `misthos compute` for the same card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "session/menu_actions.h"
#include "session/session.h"
#include "util/clock.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/headless_terminal.h"
#include "platform/shell_test_support.h"
#include "screen/ui.h"
#include "statements/statement_test_support.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"

namespace misthos {
namespace {

// The service table of the current data directory and the payroll month a
// test's runs are made in.
void loadServicesForMonth(Session& session, int month, int year) {
    session.serviceTable = loadServiceTable();
    session.options.payrollMonth = static_cast<std::uint16_t>(month);
    session.options.payrollYear = static_cast<std::uint16_t>(year);
    session.options.payrollYearText = std::to_string(year);
}

namespace fs = std::filesystem;

// The 39 numbers of "items":[...] in a compute answer.
std::vector<double> computedItems(const std::string& json) {
    std::vector<double> items;
    std::size_t at = json.find("\"items\":[");
    if (at == std::string::npos) return items;
    const char* p = json.c_str() + at + 9;
    while (*p && *p != ']') {
        char* end = nullptr;
        items.push_back(std::strtod(p, &end));
        p = end;
        if (*p == ',') ++p;
    }
    return items;
}

// Where the pay-items screen shows item k: (data column, row).
std::pair<int, int> payItemCell(int k) {
    if (k <= 15) return {30, k + 3};
    if (k <= 31) return {69, k - 13};
    if (k == 32) return {69, 20};
    if (k <= 35) return {30, k - 13};
    return {69, k - 15};
}

class ScreenAnalyses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("misthos_statements_screen_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        std::string demo = std::string(MISTHOS_BINARY) + " demo " + root_.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(demo.c_str()), 0) << demo;
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }
    static fs::path root_;
};
fs::path ScreenAnalyses::root_;

struct KindCase {
    const char* name;
    int menuItem;           // in the kinds pull-down
    const char* dialogKeys; // the kind's dialog
    const char* answerKeys; // the operator questions of the computation
    const char* computeArgs;
};

TEST_F(ScreenAnalyses, EachRunKindShowsWhatTheComputationGives) {
    const KindCase cases[] = {
        {"regular", 1, "<Enter>", "", "--kind regular"},
        {"christmas bonus", 2, "<Down><Enter><Enter>", "", "--kind bonus --bonus christmas"},
        {"leave compensation", 3, "<Enter>", "", "--kind leave-compensation"},
        {"overtime", 4, "<Enter>", "7.5<Enter>", "--kind overtime --hours 7.5"},
        {"special fee", 5, "", "", "--kind special-fee"},
    };
    for (const KindCase& c : cases) {
        setSystemDateOverride(Date{10, 5, 2024});
        setConfig(loadConfig(root_ / kConfigFileName));
        setStartDirectory(root_);
        changeDirectoryOrStop("anapl");
        std::string kindKeys = "<Home>";
        for (int i = 1; i < c.menuItem; ++i) kindKeys += "<Down>";
        std::string script = std::string("<Enter><Enter>") + kindKeys + "<Enter>" + c.dialogKeys + "1<Enter>" +
                             "2<Enter>" + c.answerKeys + "<Snap><Esc>" + "<Esc>";
        HeadlessTerminal terminal(script);
        Ui ui(terminal);
        Session session(ui);
        loadServicesForMonth(session, 5, 2024);
        try {
            enterRunsMenu(session);
        } catch (const ProgramStop& stop) {
            FAIL() << c.name << ": the run ended with " << stop.code << " " << stop.detail;
        }
        ASSERT_EQ(terminal.snapshots().size(), 1u) << c.name;
        EXPECT_EQ(terminal.stepsLeft(), 0u) << c.name;

        std::string json = testing::runShell("MISTHOS_TODAY=2024-05-10 " + std::string(MISTHOS_BINARY) +
                                             " compute --root " + root_.string() +
                                             " --service 1 --card 2 --month 5 --year 2024 " + c.computeArgs)
                               .out;
        std::vector<double> expected = computedItems(json);
        ASSERT_EQ(expected.size(), 39u) << c.name << ": " << json;
        const CellScreen& shown = terminal.shownScreen();
        (void)shown;
        const std::string& snap = terminal.snapshots()[0];
        std::vector<std::u32string> rows;
        {
            std::size_t start = 0;
            for (int r = 0; r < 25; ++r) {
                std::size_t end = snap.find('\n', start);
                std::string row = snap.substr(start, end - start);
                std::u32string wide;
                for (std::size_t pos = 0; pos < row.size();) wide.push_back(nextUtf8(row, pos));
                rows.push_back(wide);
                start = end + 1;
            }
        }
        EXPECT_NE(rows[0].find(U"ΒΑΣΙΛΕΙΟΥ ΧΡΙΣΤΙΝΑ"), std::u32string::npos) << c.name;
        for (int k = 0; k <= 37; ++k) {
            auto [column, row] = payItemCell(k);
            std::u32string cell = rows[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1), 7);
            std::string text;
            for (char32_t ch : cell) appendUtf8(text, ch);
            double shownValue = std::strtod(text.c_str(), nullptr);
            EXPECT_NEAR(shownValue, expected[static_cast<std::size_t>(k)], 0.005)
                << c.name << " item " << k << " shows '" << text << "'";
        }
    }
    setSystemDateOverride(std::nullopt);
}

// A demo installation of 10 May 2024 as the program's data, after the
// batch commands given (run on it first); given back at the end.
struct DemoData {
    fs::path root;
    explicit DemoData(const std::string& name, const std::vector<std::string>& commands = {}) {
        root = fs::temp_directory_path() / (name + std::to_string(::getpid()));
        fs::remove_all(root);
        const std::string misthos = "MISTHOS_TODAY=2024-05-10 " + std::string(MISTHOS_BINARY) + " ";
        made = std::system((misthos + "demo " + root.string() + " >/dev/null 2>&1").c_str()) == 0;
        for (const std::string& command : commands) {
            const std::string line = misthos + command + " --root " + root.string() + " >/dev/null 2>&1";
            made = made && std::system(line.c_str()) == 0;
        }
        setSystemDateOverride(Date{10, 5, 2024});
        setConfig(loadConfig(root / kConfigFileName));
        setStartDirectory(root);
        changeDirectoryOrStop("anapl");
    }
    ~DemoData() {
        returnToStartDirectory();
        setConfig(Config::defaults());
        setSystemDateOverride(std::nullopt);
        fs::remove_all(root);
    }
    bool made = false;
};

// A card whose allowances are paid in part (special case κ) is asked the
// days of allowances once; the registry then holds the pay of those days,
// as `misthos compute --allowance-days` gives it.
TEST(RunsMenu, TheDaysOfAllowancesAreAskedOnceAndPaid) {
    DemoData demo("misthos_allowance_days_");
    ASSERT_TRUE(demo.made);
    const fs::path& root = demo.root;
    // Statements of every card to a file, into the registry; the regular
    // month; service 1, where card 8 (ΣΤΑΥΡΟΠΟΥΛΟΥ) has the special case κ;
    // 15 days; out of the menu.
    HeadlessTerminal terminal("<Down><Enter><Home><Enter><Home><Down><Enter><Enter><Home><Enter><Enter>1<Enter>"
                              "<Snap>15<Enter><Snap><Esc>");
    Ui ui(terminal);
    Session session(ui);
    loadServicesForMonth(session, 5, 2024);
    enterRunsMenu(session);
    EXPECT_EQ(terminal.stepsLeft(), 0u);
    ASSERT_EQ(terminal.snapshots().size(), 2u);
    EXPECT_NE(terminal.snapshots()[0].find("ΣΤΑΥΡΟΠΟΥΛΟΥ ΚΩΝΣΤΑΝΤΙΝΑ Μέρες υπολ. επιδομάτων;"), std::string::npos)
        << terminal.snapshots()[0];
    EXPECT_EQ(terminal.snapshots()[1].find("Μέρες υπολ. επιδομάτων"), std::string::npos) << terminal.snapshots()[1];
    // The status line names the registry and the cards the month kept among
    // the files written.
    EXPECT_NE(terminal.snapshots()[1].find("MHTR\\SXOL1.mtr, MHTR\\2024\\SXOL1.05.eap"), std::string::npos)
        << terminal.snapshots()[1];
    const RegistrySlot may = RegistryFile::openForReading("SXOL1").readSlot(7, 5);
    const std::vector<double> computed = computedItems(
        testing::runShell("MISTHOS_TODAY=2024-05-10 " + std::string(MISTHOS_BINARY) + " compute --root " +
                          root.string() + " --service 1 --card 8 --month 5 --year 2024 --kind regular --allowance-days 15")
            .out);
    ASSERT_EQ(computed.size(), 39u);
    for (int k = 0; k < 39; ++k)
        EXPECT_NEAR(may.amounts[static_cast<std::size_t>(k)], computed[static_cast<std::size_t>(k)], 0.005) << "item " << k;
}

// Once the year is closed and kept, a run recorded into the registry would
// put its month into the next year's: it is not made, and says so.
TEST(RunsMenu, ARunRecordedIntoAClosedYearIsNotMade) {
    DemoData demo("misthos_closed_year_run_", {"close-year --service 1 --year 2024 --code KALYPO"});
    ASSERT_TRUE(demo.made);
    // Statements to a file, into the registry; the regular month; service 1.
    HeadlessTerminal terminal("<Down><Enter><Home><Enter><Home><Down><Enter><Enter><Home><Enter><Enter>1<Enter>"
                              "<Snap><Esc>");
    Ui ui(terminal);
    Session session(ui);
    loadServicesForMonth(session, 5, 2024);
    enterRunsMenu(session);
    ASSERT_EQ(terminal.snapshots().size(), 1u);
    EXPECT_NE(terminal.snapshots()[0].find(" Το 2024 έχει κλείσει (MHTR\\2024\\SXOL1.mtr) και δεν καταχωρείται,"),
              std::string::npos)
        << terminal.snapshots()[0];
    EXPECT_TRUE(fs::is_empty(demo.root / "anapl" / "PRINTS"));
}

// After an analysis on the screen the next choice opens over the menu's
// background: the pay-items screen, the picker's hints and the progress line
// are gone.
TEST_F(ScreenAnalyses, NextChoiceOpensOverACleanScreen) {
    setSystemDateOverride(Date{10, 5, 2024});
    setConfig(loadConfig(root_ / kConfigFileName));
    setStartDirectory(root_);
    changeDirectoryOrStop("anapl");
    HeadlessTerminal terminal("<Enter><Enter><Home><Enter><Enter>1<Enter>2<Enter><Snap><Esc><Snap><Esc><Esc>");
    Ui ui(terminal);
    Session session(ui);
    loadServicesForMonth(session, 5, 2024);
    enterRunsMenu(session);
    setSystemDateOverride(std::nullopt);
    ASSERT_EQ(terminal.snapshots().size(), 2u);
    const std::string& shown = terminal.snapshots()[0];
    const std::string& next = terminal.snapshots()[1];
    EXPECT_NE(shown.find("Α Π Ο Λ Α Β Ε Σ"), std::string::npos);
    EXPECT_EQ(next.find("Α Π Ο Λ Α Β Ε Σ"), std::string::npos) << next;
    EXPECT_EQ(next.find("Δώσε τον α/α"), std::string::npos) << next;
    EXPECT_NE(next.find(" Καταστάσεις "), std::string::npos) << next;
    EXPECT_NE(next.find("Μ Ι Σ Θ Ο Δ Ο Σ Ι Α"), std::string::npos) << next;
}

// Statements to a print file from the menu; an employee on unpaid leave ends
// the run with exit code 5 after the status line has named the card.
TEST(RunsMenu, NegativeAmountNamesTheEmployeeBeforeTheEnding) {
    testing::ServiceFixture fixture("menu_negative");
    // A deleted card before it: card 3 is second in the statement.
    std::vector<testing::TestCard> cards = {{1, "ΑΝΤΩΝΙΟΥ", "ΜΑΡΙΑ"}, {0, "ΔΕΛΗΣ", "ΝΙΚΟΣ"}, {2, "ΓΚΙΚΑΣ", "ΠΕΤΡΟΣ"}};
    cards[2].unpaidLeave = true;
    fixture.write(cards);
    HeadlessTerminal terminal("<Down><Enter><Home><Enter><Enter><Enter><Enter>1<Enter><Snap><Enter>");
    Ui ui(terminal);
    Session session(ui);
    loadServicesForMonth(session, 5, 2024);
    int code = 0;
    try {
        enterRunsMenu(session);
    } catch (const ProgramStop& stop) {
        code = stop.code;
    }
    EXPECT_EQ(code, 5);
    ASSERT_EQ(terminal.snapshots().size(), 1u);
    const std::string& snap = terminal.snapshots()[0];
    EXPECT_NE(snap.find(" Αρνητικά ποσά: ΓΚΙΚΑΣ ΠΕΤΡΟΣ (κάρτα 3, σειρά κατάστασης 2)"), std::string::npos) << snap;
    // The run stopped before it printed anyone: no statement, no deposit list.
    EXPECT_FALSE(std::filesystem::exists(fixture.root() / "anapl" / "PRINTS" / "SXOL5PIR.mis"));
    EXPECT_TRUE(std::filesystem::is_empty(fixture.root() / "anapl" / "PRINTS"));
}

// Statements to the printer from the menu, given up with Esc while the
// printer is not ready: the period's earlier submission and the deposit
// lists stay as they were, and no new list is created.
TEST(RunsMenu, EscAtThePrinterWaitWritesNothing) {
    testing::ServiceFixture fixture("menu_printer_esc");
    fixture.write({{1, "ΑΝΤΩΝΙΟΥ", "ΜΑΡΙΑ"}, {2, "ΓΚΙΚΑΣ", "ΠΕΤΡΟΣ"}});
    Config settings = Config::defaults();
    settings.printerPorts[0] = (fixture.root() / "no-port" / "lpt1").string();  // never ready
    setConfig(settings);
    const fs::path xml = fixture.root() / "xml" / "TESTSX ΜΑΙΟΣ 2024 ΙΚΑ.xml";
    testing::writeBytes(xml, "<earlier submission/>");
    testing::writeBytes(fixture.data() / "PRINTS" / "TESTSX.el1", "earlier list");
    // Καταστάσεις to the printer, Κανονική, the month, service 1, Esc at the wait, out of the menu.
    HeadlessTerminal terminal("<Down><Enter><Enter><Enter><Enter>1<Enter><Snap><Esc><Snap><Esc>");
    Ui ui(terminal);
    Session session(ui);
    loadServicesForMonth(session, 5, 2024);
    enterRunsMenu(session);
    EXPECT_EQ(terminal.stepsLeft(), 0u);
    ASSERT_EQ(terminal.snapshots().size(), 2u);
    EXPECT_NE(terminal.snapshots()[0].find("Ετοιμάστε τον εκτυπωτή"), std::string::npos) << terminal.snapshots()[0];
    // The wait names the port and the way out; after Esc the run says it was given up.
    EXPECT_NE(terminal.snapshots()[0].find("LPT1: ο εκτυπωτής δεν είναι έτοιμος   Esc = ακύρωση, δεν γράφεται τίποτα"),
              std::string::npos)
        << terminal.snapshots()[0];
    EXPECT_NE(terminal.snapshots()[1].find("Η εκτύπωση ακυρώθηκε στο LPT1, δεν γράφτηκε τίποτα"), std::string::npos)
        << terminal.snapshots()[1];
    EXPECT_EQ(terminal.snapshots()[1].find("Κανείς δεν πληρώθηκε"), std::string::npos);
    EXPECT_EQ(testing::readBytes(xml), "<earlier submission/>");
    EXPECT_EQ(fixture.printFile("el1"), "earlier list");
    EXPECT_FALSE(fs::exists(fixture.data() / "PRINTS" / "TESTSX.el2"));
    EXPECT_FALSE(fs::exists(fixture.data() / "PRINTS" / "TESTSX.mis"));
}


// The printed runs driven from the menu with keys, over the statement tests'
// service: the files they write are those of the runs made directly (the
// same goldens), the registry slots are filled, and the next choice opens
// over the menu's background.
class PrintedRunsFromTheMenu : public ::testing::Test {
protected:
    void SetUp() override { setSystemDateOverride(Date{10, 5, 2024}); }
    void TearDown() override { setSystemDateOverride(std::nullopt); }

    // Runs the menu on the script with the payroll period and the keyword
    // switches the test sets in `options`.
    void runMenu(const std::string& script, const std::function<void(RunOptions&)>& keywords = {}) {
        terminal_ = std::make_unique<HeadlessTerminal>(script);
        ui_ = std::make_unique<Ui>(*terminal_);
        Session session(*ui_);
        loadServicesForMonth(session, month, year);
        if (keywords) keywords(session.options);
        try {
            enterRunsMenu(session);
        } catch (const ProgramStop& stop) {
            FAIL() << "the run ended with " << stop.code << " " << stop.detail;
        }
        EXPECT_EQ(terminal_->stepsLeft(), 0u);
    }
    const std::vector<std::string>& snapshots() const { return terminal_->snapshots(); }
    static std::string golden(const std::string& name) {
        return testing::readBytes(fs::path(MISTHOS_TESTDATA) / "statements" / name);
    }

    std::uint16_t month = 10;
    std::uint16_t year = 2023;
    std::unique_ptr<HeadlessTerminal> terminal_;
    std::unique_ptr<Ui> ui_;
};

// Statements, to a file, into the registry: the keys of the options dialog.
const std::string kStatementsToFileIntoRegistry = "<Down><Enter><Home><Enter><Home><Down><Enter><Enter>";
// The kinds pull-down on item n.
std::string kindKeys(int n) {
    std::string keys = "<Home>";
    for (int i = 1; i < n; ++i) keys += "<Down>";
    return keys + "<Enter>";
}
// Leaving the menu after a run: Esc on the mode choice.
const std::string kLeave = "<Esc>";

TEST_F(PrintedRunsFromTheMenu, OvertimeDialogPickingAndHours) {
    testing::ServiceFixture fixture("menu_overtime");
    fixture.write(testing::threeCards());
    const std::string dialog =
        "<Home><Enter>ΣΕΠΤ-ΟΚΤ<Enter><Home><Down><Enter>01/09/23<Enter><Home><Down><Down><Enter>30/10/23<Enter>"
        "<Snap><Enter>";
    // (the date field holds 8 characters: a two-digit year)
    // Service 1; cards 3 and 1 with 7.5 hours each; Esc ends the picking.
    runMenu(kStatementsToFileIntoRegistry + kindKeys(4) + dialog + "1<Enter>" + "3<Enter>7.5<Enter>1<Enter>7.5<Enter>" +
                "<Esc><Snap>" + kLeave,
            [](RunOptions& o) { o.halfOvertimeRate = true; });  // MISH
    ASSERT_EQ(snapshots().size(), 2u);
    EXPECT_NE(snapshots()[0].find(" Τίτλος     : ΣΕΠΤ-ΟΚΤ"), std::string::npos) << snapshots()[0];
    EXPECT_NE(snapshots()[0].find(" Ημ. Αρχής  : 01/09/23"), std::string::npos) << snapshots()[0];
    EXPECT_NE(snapshots()[0].find(" Ημ. Τέλους : 30/10/23"), std::string::npos) << snapshots()[0];
    // The next choice opens over the background, not over the run's dialogs.
    EXPECT_EQ(snapshots()[1].find("Τίτλος"), std::string::npos) << snapshots()[1];
    EXPECT_NE(snapshots()[1].find(" Καταστάσεις "), std::string::npos) << snapshots()[1];

    EXPECT_EQ(fixture.printFile("ype"), golden("overtime_mish.ype"));
    EXPECT_EQ(fixture.printFile("el1"), golden("overtime_mish.el1"));
    EXPECT_EQ(testing::readBytes(fixture.root() / "xml" / "TESTSX Υπερωρίες 10052024 ΙΚΑ.xml"),
              golden("overtime_mish.xml"));
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    EXPECT_EQ(registry.read(2).slot(19).quantity, 1);
    EXPECT_DOUBLE_EQ(registry.read(2).slot(19).amounts[2], 37.50);
    EXPECT_EQ(registry.read(0).slot(19).quantity, 1);
    EXPECT_EQ(registry.read(1).slot(19).quantity, 0);  // not picked
}

TEST_F(PrintedRunsFromTheMenu, SpecialFeesOverEveryCard) {
    testing::ServiceFixture fixture("menu_special_fee");
    fixture.write(testing::threeCards());
    runMenu(kStatementsToFileIntoRegistry + kindKeys(5) + "1<Enter><Snap>" + kLeave,
            [](RunOptions& o) { o.tripleSpecialFee = true; });  // keyword 3
    EXPECT_EQ(fixture.printFile("eid"), golden("special_fee_triple.eid"));
    EXPECT_EQ(fixture.printFile("el1"), golden("special_fee_triple.el1"));
    EXPECT_TRUE(fs::is_empty(fixture.root() / "xml"));  // no submission
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    for (int p = 0; p < 3; ++p) EXPECT_DOUBLE_EQ(registry.read(p).slot(18).amounts[9], 150.00) << p;
    ASSERT_EQ(snapshots().size(), 1u);
    EXPECT_EQ(snapshots()[0].find("Αύξηση Έτους"), std::string::npos) << snapshots()[0];
}

TEST_F(PrintedRunsFromTheMenu, RetroactiveDifferencesScreenAndAcceptance) {
    testing::ServiceFixture fixture("menu_retroactive");
    fixture.write(testing::threeCards());
    month = 6;
    year = 2024;
    // Card 2: the period 15/3 to 14/5 over the proposed end 30/05/2024, two
    // children under " Δικαιούται ", End, then Ο accepts; Esc ends the picking.
    const std::string screen =
        "15/03/2024<Enter>14/05/2024<Enter><Enter><Enter><Enter><Enter>2<Enter><Snap><End><Snap>Ο<Esc><Snap>";
    runMenu(kStatementsToFileIntoRegistry + kindKeys(7) + "1<Enter>" + "2<Enter>" + screen + kLeave);
    ASSERT_EQ(snapshots().size(), 3u);
    const std::string& differences = snapshots()[0];
    EXPECT_NE(differences.find("Δ Ι Α Φ Ο Ρ Ε Σ"), std::string::npos) << differences;
    EXPECT_NE(differences.find("Από   15/03/2024   Μέχρι   14/05/2024"), std::string::npos) << differences;
    EXPECT_NE(snapshots()[1].find(" Θα συνεχίσεις με τον ίδιο; (Ν/Ο)     Esc δεν υπολογίζεται"), std::string::npos)
        << snapshots()[1];
    // The next choice opens over the background, not over the differences screen.
    EXPECT_EQ(snapshots()[2].find("Δικαιούται"), std::string::npos) << snapshots()[2];

    EXPECT_EQ(fixture.printFile("dia"), golden("differences_retroactive.dia"));
    EXPECT_EQ(fixture.printFile("el1"), golden("differences_retroactive.el1"));
    EXPECT_EQ(PayrollFile::openForReading("TESTSX").readCard(2).children, 2);  // the entitled image kept
    RegistryRecord record = RegistryFile::openForReading("TESTSX").read(1);
    EXPECT_EQ(record.slot(25).quantity, 5);
    EXPECT_DOUBLE_EQ(record.slot(25).amounts[1], 140.00);
    std::string xml = testing::readBytes(fixture.root() / "xml" / "TESTSX Διαφορές 10052024.xml");
    EXPECT_NE(xml.find("startDate= \"2024-05-01\" endDate= \"2024-05-14\" month= \"5\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<totals gross=\"140.00\""), std::string::npos) << xml;
}

TEST_F(PrintedRunsFromTheMenu, AnnualIncreaseOverEveryCard) {
    testing::ServiceFixture fixture("menu_increase");
    fixture.write(testing::threeCards());
    {
        PayrollFile payroll = PayrollFile::open("TESTSX");
        EmployeeRecord card = payroll.readCard(2);
        card.reductionDifference = 120.00;
        payroll.writeCard(2, card);
    }
    month = 12;
    year = 2011;
    runMenu(kStatementsToFileIntoRegistry + kindKeys(6) + "1<Enter><Snap>" + kLeave,
            [](RunOptions& o) { o.skipDifferencesAnalysis = true; });  // XA
    EXPECT_EQ(fixture.printFile("die"), golden("annual_increase.die"));
    RegistryFile registry = RegistryFile::openForReading("TESTSX");
    EXPECT_EQ(registry.read(1).slot(25).quantity, 11);
    EXPECT_DOUBLE_EQ(registry.read(1).slot(25).amounts[3], 1320.00);
    EXPECT_EQ(registry.read(0).slot(25).quantity, 0);
    std::string xml = testing::readBytes(fixture.root() / "xml" / "TESTSX Διαφορές 10052024.xml");
    EXPECT_NE(xml.find("startDate= \"2011-01-01\" endDate= \"2011-11-30\" month= \"11\" year= \"2011\""),
              std::string::npos)
        << xml;
}

// With every deposit-list name of the service taken the run is not made: the
// status line says so and points to the print-file browser, before any
// question is asked or any file written.
TEST_F(PrintedRunsFromTheMenu, NoFreeDepositListNameWritesNothing) {
    testing::ServiceFixture fixture("menu_lists_full");
    fixture.write(testing::threeCards());
    for (char c : std::string("123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~"))
        testing::writeBytes(fixture.data() / "PRINTS" / (std::string("TESTSX.el") + c), "an old list");
    const auto before = std::distance(fs::directory_iterator(fixture.data() / "PRINTS"), fs::directory_iterator());
    runMenu(kStatementsToFileIntoRegistry + kindKeys(1) + "<Enter>1<Enter><Snap>" + kLeave);
    ASSERT_EQ(snapshots().size(), 1u);
    EXPECT_NE(snapshots()[0].find(" Όλα τα ονόματα λιστών PRINTS\\TESTSX.el? είναι πιασμένα,"), std::string::npos)
        << snapshots()[0];
    EXPECT_NE(snapshots()[0].find("διαγράψτε παλιές λίστες στο Αρχείο Καταστάσεων (Δ)"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(fixture.data() / "PRINTS"), fs::directory_iterator()), before);
    EXPECT_TRUE(fs::is_empty(fixture.root() / "xml"));
}

// In January no month of the year has been paid: the annual increase is not
// made, the status line says so, and nothing is written (no ".die" of zeros,
// no empty deposit list for the browser to show).
TEST_F(PrintedRunsFromTheMenu, AnnualIncreaseInJanuaryWritesNothing) {
    testing::ServiceFixture fixture("menu_increase_january");
    fixture.write(testing::threeCards());
    month = 1;
    year = 2027;
    runMenu(kStatementsToFileIntoRegistry + kindKeys(6) + "1<Enter><Snap>" + kLeave);
    ASSERT_EQ(snapshots().size(), 1u);
    // On rows 24 and 25.
    EXPECT_NE(snapshots()[0].find(" Αύξηση Έτους: κανένας μήνας του 2027 δεν έχει πληρωθεί ακόμη,"), std::string::npos)
        << snapshots()[0];
    EXPECT_NE(snapshots()[0].find("\n δεν γράφτηκε τίποτα"), std::string::npos) << snapshots()[0];
    EXPECT_TRUE(fs::is_empty(fixture.data() / "PRINTS"));
    EXPECT_TRUE(fs::is_empty(fixture.root() / "xml"));
}

}  // namespace
}  // namespace misthos
