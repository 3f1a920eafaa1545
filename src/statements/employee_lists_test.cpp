/*
 * Checks the employee lists at two levels. The ListCriteria tests call the matching, the value
 * columns and the sort directly on cards built in memory. The ListsFixture tests write service,
 * payroll and registry files, play a string of keys through a scripted session, and then look at
 * the screen snapshots or at the file that receives lpt1. Snapshots are compared as UTF-8 and
 * printed text as code page 737, so Greek literals carry the _cp suffix only where the bytes of a
 * file or a card are meant. The services are written before one is chosen and the screen is run.
 */
#include "statements/employee_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "session/menu_actions.h"
#include "platform/config.h"
#include "records/records_test_support.h"
#include "statements/statement_test_support.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;
namespace fs = std::filesystem;

// MISTHOS_TESTDATA is a macro that the build has to define; the golden files of the lists stand in
// its "lists" folder.
const fs::path kGoldenDir = fs::path(MISTHOS_TESTDATA) / "lists";

// Row r (1-based) of a snapshot.
std::string lineOf(const std::string& snapshot, int r) {
    // Steps over r - 1 line ends: for r = 3 the search stops just past the second newline. The
    // snapshot must have at least r rows, since a failed find gives npos and npos + 1 wraps to 0.
    // A last row without a newline is still returned whole, because substr clips the length.
    std::size_t from = 0;
    for (int i = 1; i < r; ++i) from = snapshot.find('\n', from) + 1;
    return snapshot.substr(from, snapshot.find('\n', from) - from);
}

void expectGolden(const std::string& actual, const std::string& name) {
    testing::expectGoldenFile(actual, kGoldenDir / name);
}

// lpt1 goes to a file of the installation while the test runs.
class PrinterToFile {
public:
    // The present configuration is copied into saved_ before the port is changed, and only a
    // second copy is edited, so the destructor can put back exactly what was there. Without that,
    // later tests of the same process would print to this file too.
    explicit PrinterToFile(const fs::path& file) : saved_(config()), file_(file) {
        Config printing = saved_;
        printing.printerPorts[0] = file.string();
        setConfig(printing);
    }
    ~PrinterToFile() { setConfig(saved_); }
    std::string printed() const { return testing::readBytes(file_); }

private:
    Config saved_;
    fs::path file_;
};

// Only the title and the file name vary; the other fields are fixed, so that the golden files
// depend on nothing else in the service.
ServiceRecord serviceRecord(const std::string& title, const std::string& fileName) {
    ServiceRecord s;
    s.title = title;
    s.fileName = fileName;
    s.city = "ΑΘΗΝΑ"_cp;
    s.treasuryOffice = "ΔΟΥ Α ΑΘΗΝΩΝ"_cp;
    s.liquidatorName = "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΕΩΡΓΙΟΣ"_cp;
    s.eapCode = "12345"_cp;
    return s;
}

// A live card whose three identifiers pass their checks, which the "valid" rows of the criteria
// table rely on. Order 0 makes a deleted card. Cards made with the default all share statement
// order 1, and the lists are still expected to show each of them.
EmployeeRecord card(const std::string& surname, const std::string& firstName, std::uint16_t order = 1) {
    EmployeeRecord c = newCardDefaults(1, order, 2024);
    c.statementOrder = order;
    c.surname = surname;
    c.firstName = firstName;
    c.fatherName = "ΝΙΚΟΛΑΟΣ"_cp;
    c.registryNumber = "123456";
    c.iban = "1601101250000000012300695";
    // The weights 256, 128 down to 2 over the first eight digits give 1004, and 1004 mod 11 is 3,
    // the last digit. The table's 100005000 gives 296, remainder 10, which counts as check digit
    // 0.
    c.taxNumber = "123456783";
    // The Luhn sum is 40, a multiple of ten, so the number passes; with a last digit of 9 it would
    // be 41.
    c.amka = "15038012348";
    return c;
}

// A service appended to "sxoleia.dat" with its payroll and registry files.
void addService(const ServiceRecord& s, const std::vector<EmployeeRecord>& cards) {
    // The first service of an installation finds no table on disk and starts from an empty one;
    // later calls append to what is stored.
    ServiceTable table = serviceFileExists() ? loadServiceTable() : ServiceTable{};
    appendService(table, s);
    const std::string base = fileBaseOf(s.fileName);
    createServiceFiles(base);
    PayrollFile payroll = PayrollFile::open(base);
    for (const EmployeeRecord& c : cards) {
        // Each card gets its registry record in the same turn, deleted cards included, so a
        // position means the same employee in both files.
        payroll.appendCard(c);
        appendEmptyRegistryRecord(base);
    }
}

// ---- The criteria ------------------------------------------------------------------

TEST(ListCriteria, EachTestSelectsTheCardsItNames) {
    struct Case {
        int criterion;
        const char* typed;  // UTF-8
        int digit;
        // A plain function pointer is enough because the lambdas of the table capture nothing; one
        // with a capture would not convert.
        void (*change)(EmployeeRecord&);
        bool matches;
        const char* why;
    };
    auto none = [](EmployeeRecord&) {};
    const Case cases[] = {
        {0, "ΠΑΠ", 0, none, true, "surname begins with the text"},
        {0, "ΠΑΠ Ν", 0, none, false, "first name does not begin with Ν"},
        {1, "ΠΕ70", 0, [](EmployeeRecord& c) { c.branch = "ΠΕ70/Α"_cp; }, true, "branch cut before /"},
        {1, "ΠΕ70", 0, [](EmployeeRecord& c) { c.branch = "ΠΕ70  "_cp; }, true, "trailing blanks"},
        {1, "ΠΕ7", 0, [](EmployeeRecord& c) { c.branch = "ΠΕ70"_cp; }, false, "a prefix is not the branch"},
        {2, "Α5", 0, [](EmployeeRecord& c) { c.grade = 0x80; c.scaleStep = 5; }, true, "grade and step"},
        {2, "Α6", 0, [](EmployeeRecord& c) { c.grade = 0x80; c.scaleStep = 5; }, false, "another step"},
        {2, "Β5", 0, [](EmployeeRecord& c) { c.grade = 0x80; c.scaleStep = 5; }, false, "another grade"},
        {2, "Α", 0, [](EmployeeRecord& c) { c.grade = 0x80; c.scaleStep = 9; }, true, "no step: any step"},
        {2, "ΣΤ3", 0, [](EmployeeRecord& c) { c.grade = 0x91; c.scaleStep = 3; }, true, "ΣΤ with its Τ"},
        {2, "Σ3", 0, [](EmployeeRecord& c) { c.grade = 0x91; c.scaleStep = 3; }, true, "Σ alone"},
        {2, "3", 0, [](EmployeeRecord& c) { c.grade = 0; c.scaleStep = 3; }, true, "no letter: no grade"},
        {2, "3", 0, [](EmployeeRecord& c) { c.grade = 0x80; c.scaleStep = 3; }, false, "no letter, graded card"},
        {2, "Α", 0, [](EmployeeRecord& c) { c.grade = 0x80; c.scaleStep = -1; }, false, "negative step"},
        {3, "", 2, [](EmployeeRecord& c) { c.deductionCategory = 2; }, true, "category 2"},
        {3, "", 0, [](EmployeeRecord& c) { c.deductionCategory = 2; }, false, "category 0 typed"},
        {4, "", 0, [](EmployeeRecord& c) { c.reductionDifference = 1; }, true, "reduction difference"},
        {4, "", 0, none, false, "no reduction difference"},
        {5, "", 0, [](EmployeeRecord& c) { c.positionAllowance = 1; }, true, "position allowance"},
        {6, "", 0, [](EmployeeRecord& c) { c.remoteAreaAllowance = -2; }, true, "remote area, negative too"},
        {7, "", 0, [](EmployeeRecord& c) { c.teaxMember = true; }, true, "ΤΕΑΧ"},
        {8, "", 0, [](EmployeeRecord& c) { c.tsmedeAmount = 3; }, true, "ΤΣΜΕΔΕ"},
        {9, "", 0, [](EmployeeRecord& c) { c.unpaidLeave = true; }, true, "unpaid leave"},
        {10, "", 0, [](EmployeeRecord& c) { c.reducedContrib12m = true; }, true, "12-month reduction"},
        {11, "", 0, [](EmployeeRecord& c) { c.mtpyMember = false; }, true, "no share fund"},
        {11, "", 0, [](EmployeeRecord& c) { c.mtpyMember = true; }, false, "share fund member"},
        {12, "", 0, [](EmployeeRecord& c) { c.specialCase = 'A'; }, true, "special case"},
        {12, "", 0, [](EmployeeRecord& c) { c.specialCase = ' '; }, false, "blank special case"},
        {12, "", 0, [](EmployeeRecord& c) { c.specialCase = 0; }, false, "no special case"},
        // The identifier checks: a card is listed when its number fails.
        {13, "", 0, none, false, "valid IBAN"},
        {13, "", 0, [](EmployeeRecord& c) { c.iban = "1701101250000000012300695"; }, true, "IBAN check digits"},
        {13, "", 0, [](EmployeeRecord& c) { c.iban = "160110125000000001230069"; }, true, "IBAN of 24"},
        {13, "", 0, [](EmployeeRecord& c) { c.iban = ""; }, true, "no IBAN"},
        {14, "", 0, none, false, "valid ΑΦΜ"},
        {14, "", 0, [](EmployeeRecord& c) { c.taxNumber = "100005000"; }, false, "ΑΦΜ with remainder 10"},
        {14, "", 0, [](EmployeeRecord& c) { c.taxNumber = "123456784"; }, true, "ΑΦΜ check digit"},
        {14, "", 0, [](EmployeeRecord& c) { c.taxNumber = "12345678"; }, true, "ΑΦΜ of 8"},
        {15, "", 0, none, false, "valid ΑΜΚΑ"},
        {15, "", 0, [](EmployeeRecord& c) { c.amka = "15038012349"; }, true, "ΑΜΚΑ Luhn"},
        {15, "", 0, [](EmployeeRecord& c) { c.amka = "15138012347"; }, true, "ΑΜΚΑ month 13"},
    };
    for (const Case& k : cases) {
        // A new card for each case, so that a change made for one row cannot leak into the next.
        // In the month 13 row, 15138012347 still has a Luhn sum of 40, so that row can only be
        // listed through the date part of the number.
        EmployeeRecord c = card("ΠΑΠΑΣ"_cp, "ΓΙΩΡΓΟΣ"_cp);
        k.change(c);
        // The table is typed in UTF-8 but the cards hold code page 737, so the text is converted
        // as it would arrive from the input box. The digit is varied only in the rows of criterion
        // 3.
        CriterionValue value{utf8ToCp737(k.typed), k.digit};
        EXPECT_EQ(cardMatches(k.criterion, value, c), k.matches) << k.criterion << ": " << k.why;
    }
}

TEST(ListCriteria, ValueColumns) {
    EmployeeRecord c = card("ΠΑΠΑΣ"_cp, "ΓΙΩΡΓΟΣ"_cp);
    c.branch = "ΠΕ70/Α"_cp;
    c.grade = 0x91;
    c.scaleStep = 12;
    c.positionAllowance = 1234.5;
    c.specialCase = 'K';
    EXPECT_EQ(criterionValueText(0, c), "ΠΕ70/Α"_cp);
    // The column is six characters wide: two for the grade, two for step 12, and two blanks.
    EXPECT_EQ(criterionValueText(2, c), "ΣΤ12  "_cp);
    // The deduction category has no value column of its own, so its text is empty.
    EXPECT_EQ(criterionValueText(3, c), "");
    EXPECT_EQ(criterionValueText(5, c), "1234.50");
    EXPECT_DOUBLE_EQ(criterionAmount(5, c), 1234.5);
    // A criterion that has no amount adds 0 to the total instead of failing.
    EXPECT_DOUBLE_EQ(criterionAmount(13, c), 0);
    // One character and 13 blanks: this column is padded to 14.
    EXPECT_EQ(criterionValueText(12, c), "K" + std::string(13, ' '));
    EXPECT_EQ(criterionValueText(14, c), "123456783");
    // 1234.5 lies exactly halfway between 1.234E+03 and 1.235E+03, and the total must round up. A
    // formatter that rounds exact ties to even would print 1.234E+03 and fail here.
    EXPECT_EQ(listTotalLine(1234.5), "       Σ Υ Ν Ο Λ Ο "_cp + std::string(50, ' ') + " 1.235E+03");
}

TEST(ListCriteria, AlphabeticalOrderKeepsEqualNamesInFileOrder) {
    // The value of each entry is its place before the sort, so the joined string shows the new
    // order. Entries 1 and 3 have the same name and must stay in that sequence, which needs a
    // stable sort; entry 4 of service 2 comes before entry 2 of service 1, so the service does not
    // lead the order.
    std::vector<ListEntry> entries = {{1, card("ΒΑΣ"_cp, "Α"_cp), "1"},
                                      {1, card("ΑΛΦΑ"_cp, "Β"_cp), "2"},
                                      {2, card("ΒΑΣ"_cp, "Α"_cp), "3"},
                                      {2, card("ΑΛΦΑ"_cp, "Α"_cp), "4"}};
    sortAlphabetically(entries);
    std::string order;
    for (const auto& e : entries) order += e.value;
    EXPECT_EQ(order, "4213");
}

// ---- Lists through the screens -------------------------------------------------------

class ListsFixture : public ::testing::Test {
protected:
    // Uses inst, which therefore has to be declared before printer. Members are destroyed in
    // reverse, so the configuration is restored while the installation still exists.
    ListsFixture() : printer(inst.root() / "lpt1.out") {}

    // Two services; the cards carry the amounts and flags the lists select.
    void twoServices() {
        // The reduction differences of the live cards are 12.5, 100.25 and 7, together 119.75. The
        // deleted card carries 999 and the ΤΕΑΧ flag, so a list that took it by mistake would
        // differ at once from its golden file.
        EmployeeRecord a = card("ΠΑΠΑΣ"_cp, "ΓΙΩΡΓΟΣ"_cp);
        a.reductionDifference = 12.5;
        a.teaxMember = true;
        a.tsmedeAmount = 20;
        EmployeeRecord b = card("ΑΛΕΞΙΟΥ"_cp, "ΜΑΡΙΑ"_cp);
        b.reductionDifference = 100.25;
        b.registryNumber = "98765";
        b.unpaidLeave = true;
        EmployeeRecord deleted = card("ΔΙΑΓΡΑΜΜΕΝΟΣ"_cp, "ΚΩΣΤΑΣ"_cp, 0);
        deleted.reductionDifference = 999;
        deleted.teaxMember = true;
        EmployeeRecord c = card("ΚΩΣΤΟΠΟΥΛΟΣ"_cp, "ΝΙΚΟΣ"_cp);
        c.teaxMember = true;
        c.tsmedeAmount = 15.75;
        // The deleted card stands between the two live ones, so the running number in a list and
        // the position in the file part ways after the first line.
        addService(serviceRecord("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, "SCHOOLA"), {a, deleted, c});
        EmployeeRecord d = card("ΒΛΑΧΟΣ"_cp, "ΠΕΤΡΟΣ"_cp);
        d.reductionDifference = 7;
        addService(serviceRecord("2ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, "SCHOOLB"), {b, d});
        // SCHOOLA is the chosen service; the tests of lists that walk through several services
        // check that it is chosen again at the end.
        t.chooseService(1);
    }

    Installation inst;
    ScriptedSession t;
    PrinterToFile printer;
};

// The options: printer, alphabetical; criterion 5 (reduction difference) over
// all services: the deleted card is left out, the amounts add up and a
// service without files is passed over.
TEST_F(ListsFixture, PrintedListByCriterionMatchesGolden) {
    twoServices();
    inst.addService("ΧΩΡΙΣ ΑΡΧΕΙΑ"_cp, "NOFILES", false);
    // The session keeps its own service table, so it is loaded again after NOFILES has been added
    // on disk; otherwise the list would never meet the service without files.
    t.session.serviceTable = loadServiceTable();
    const std::string keys = "<Up><Up><Up><Up><Enter><Down><Enter><Down><Down><Down><Enter>"
                             "<Down><Down><Down><Down><Enter>x<Esc>";
    EXPECT_TRUE(t.run(keys, printListsByCriterion));
    expectGolden(printer.printed(), "reduction_difference.prn");
    // The list opens one service after another, and has to leave the session on the one it started
    // from.
    EXPECT_EQ(t.session.currentService(), 1);
    EXPECT_EQ(t.session.currentFileBase(), "SCHOOLA");
}

TEST_F(ListsFixture, ScreenListWaitsAfterTwentyLinesAndEscEndsIt) {
    std::vector<EmployeeRecord> cards;
    // Numbers from 100 keep three digits throughout, so card i + 1 is named 100 + i: the 20th line
    // must show 119.
    for (int i = 0; i < 25; ++i) cards.push_back(card("ΕΠΩΝΥΜΟ"_cp + std::to_string(100 + i), "ΟΝΟΜΑ"_cp));
    addService(serviceRecord("ΣΧΟΛΕΙΟ"_cp, "MANY"), cards);
    t.chooseService(1);
    // Line 12 (no share fund): every card; the screen, file order.
    const std::string pick = "<Enter><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>";
    EXPECT_TRUE(t.run(pick + "<Snap><Esc><Snap><Esc>", printListsByCriterion));
    const auto& snaps = t.terminal.snapshots();
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_NE(snaps[0].find(" 20 ΕΠΩΝΥΜΟ119 ΟΝΟΜΑ"), std::string::npos);
    EXPECT_EQ(snaps[0].find(" 21 "), std::string::npos);
    EXPECT_NE(snaps[0].find("Πάτα ένα πλήκτρο"), std::string::npos);
    EXPECT_NE(snaps[0].find("α/α   ΕΠΩΝΥΜΟ - ΟΝΟΜΑ            ΥΠΗΡΕΣΙΑ"), std::string::npos);
    // Esc at the page wait ends the list: the options come back.
    EXPECT_EQ(snaps[1].find(" 21 "), std::string::npos);
    EXPECT_NE(snaps[1].find("Συνέχεια.."), std::string::npos);
}

// 56 lines on the printer: a page end and the heading again before line 56;
// the list without amounts ends with the page end alone.
TEST_F(ListsFixture, PrintedListBreaksThePageAfter55Lines) {
    std::vector<EmployeeRecord> cards;
    // One card more than the 55 lines of a page, so exactly one line goes over to page 2.
    for (int i = 0; i < 56; ++i) cards.push_back(card("ΕΠΩΝΥΜΟ"_cp + std::to_string(100 + i), "ΟΝΟΜΑ"_cp));
    addService(serviceRecord("ΣΧΟΛΕΙΟ"_cp, "MANY"), cards);
    t.chooseService(1);
    // The printer, then line 12 (no share fund: every card).
    const std::string keys = "<Up><Up><Up><Up><Enter><Down><Down><Down><Down><Enter>"
                             "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>x<Esc>";
    EXPECT_TRUE(t.run(keys, printListsByCriterion));
    const std::string printed = printer.printed();
    const std::string columns = printedListColumns("", false) + "\r\n";
    // The heading has to be found twice and not a third time, which proves one page break and no
    // more.
    const std::size_t first = printed.find(columns);
    const std::size_t second = printed.find(columns, first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(printed.find(columns, second + 1), std::string::npos);
    const std::size_t pageEnd = printed.find('\f');
    EXPECT_LT(pageEnd, second);
    EXPECT_EQ(printed.substr(pageEnd - 2, 4), "\r\n\f\n");  // line 55 is the last of page 1
    EXPECT_EQ(printed.rfind(" 55  ΕΠΩΝΥΜΟ154"_cp, pageEnd), printed.rfind("\r\n", pageEnd - 3) + 2);
    EXPECT_EQ(printed.find(" 56  ΕΠΩΝΥΜΟ155"_cp), second + columns.size() + 82);
    EXPECT_EQ(printed.substr(printed.size() - 3), "\r\n\f");
}

// 41 fund-list lines: the second page has its own statement header, page 2.
TEST_F(ListsFixture, FundListPagesOf40Lines) {
    std::vector<EmployeeRecord> cards;
    // One employee more than the 40 of a page; the flag is set on each card, since without it the
    // card would not belong on the list.
    for (int i = 0; i < 41; ++i) {
        cards.push_back(card("ΕΠΩΝΥΜΟ"_cp + std::to_string(100 + i), "ΟΝΟΜΑ"_cp));
        cards.back().teaxMember = true;
    }
    addService(serviceRecord("ΣΧΟΛΕΙΟ"_cp, "MANY"), cards);
    t.chooseService(1);
    EXPECT_TRUE(t.run("1<Enter><Esc>", printFundLists));
    const std::string printed = printer.printed();
    const std::size_t page2 = printed.find("Σελίδα    2"_cp);
    ASSERT_NE(page2, std::string::npos);
    EXPECT_EQ(printed.find("Σελίδα    3"_cp), std::string::npos);
    EXPECT_LT(printed.find("  40  ΕΠΩΝΥΜΟ139"_cp), page2);
    EXPECT_GT(printed.find("  41  ΕΠΩΝΥΜΟ140"_cp), page2);
    EXPECT_EQ(printed[printed.rfind('\f', page2) - 1], '\n');  // a page end after line 40
}

TEST_F(ListsFixture, TypedValueSelectsAndEmptyValueAsksAgain) {
    twoServices();
    // Criterion 1 "ΑΛ": the name box; an empty Enter shows the criteria again.
    EXPECT_TRUE(t.run("<Enter><Enter><Enter><Snap><Enter>ΑΛ<Enter><Snap>x<Esc>", printListsByCriterion));
    const auto& snaps = t.terminal.snapshots();
    // Checked with ASSERT because the lines below index the snapshots; with fewer of them the test
    // has to stop here.
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_NE(snaps[0].find("Επώνυμο - Ονομα"), std::string::npos);
    EXPECT_NE(snaps[1].find("  1 ΑΛΕΞΙΟΥ ΜΑΡΙΑ"), std::string::npos);
    EXPECT_EQ(snaps[1].find("ΠΑΠΑΣ"), std::string::npos);
}

TEST_F(ListsFixture, FundListsMatchGolden) {
    twoServices();
    EXPECT_TRUE(t.run("1<Enter><Esc>", printFundLists));
    expectGolden(printer.printed(), "fund_lists.prn");
    // Printing the fund lists must leave the chosen service as it was.
    EXPECT_EQ(t.session.currentFileBase(), "SCHOOLA");
}

TEST_F(ListsFixture, ReceiptsMatchGolden) {
    twoServices();
    std::string keys = "1<Enter>";
    // The seven texts in the order in which the screen asks for them; the last is the treasurer's
    // name. Another order would put them in the wrong places of the receipt.
    for (const char* text : {"ΣΥΛΛΟΓΟΣ ΕΚΠΑΙΔΕΥΤΙΚΩΝ", "Π.Ε. ΑΘΗΝΩΝ", "10.00", "συνδρομή 2024", "ΑΘΗΝΑ",
                             "15/05/2024", "ΙΩΑΝΝΟΥ"})
        keys += std::string(text) + "<Enter>";
    // The example on the screen, then yes: every live card of the service.
    EXPECT_TRUE(t.run(keys + "<Snap>Ν<Esc>", printReceipts));
    ASSERT_EQ(t.terminal.snapshots().size(), 1u);
    EXPECT_NE(t.terminal.snapshots()[0].find("κ. ΠΑΠΑΣ ΓΙΩΡΓΟΣ το ποσό των 10.00 ΕΥΡΩ"), std::string::npos);
    EXPECT_NE(t.terminal.snapshots()[0].find("Να συνεχίσω; (Ν/Ο)"), std::string::npos);
    // The example is whole: its two titles and the treasurer's name under the signature.
    const std::string& example = t.terminal.snapshots()[0];
    EXPECT_NE(example.find("\n       ΣΥΛΛΟΓΟΣ ΕΚΠΑΙΔΕΥΤΙΚΩΝ"), std::string::npos) << example;
    EXPECT_NE(example.find("\n       Π.Ε. ΑΘΗΝΩΝ"), std::string::npos) << example;
    // At least forty blanks have to stand before the name, which places it under the signature on
    // the right half of the receipt.
    EXPECT_NE(example.find(std::string(40, ' ') + "ΙΩΑΝΝΟΥ"), std::string::npos) << example;
    expectGolden(printer.printed(), "receipts.prn");
}

// Each text is kept whole however long, and printed exactly as typed.
TEST_F(ListsFixture, ReceiptsKeepATitleOf200Characters) {
    twoServices();
    std::string title;
    while (title.size() < 200) title += "ΣΥΛΛΟΓΟΣ ΕΚΠΑΙΔΕΥΤΙΚΩΝ Π.Ε. "_cp;
    // Cuts by bytes, which is by characters here because code page 737 has one byte per letter.
    // The same cut on UTF-8 text could split a Greek letter.
    title.resize(200);
    // Keys are typed in UTF-8, so the title is converted back. The snapshot comes before Enter,
    // while the row is still being edited.
    std::string keys = "1<Enter>" + cp737ToUtf8(title) + "<Snap><Enter>";
    for (const char* text : {"Π.Ε. ΑΘΗΝΩΝ", "10.00", "συνδρομή 2024", "ΑΘΗΝΑ", "15/05/2024", "ΙΩΑΝΝΟΥ"})
        keys += std::string(text) + "<Enter>";
    EXPECT_TRUE(t.run(keys + "Ν<Snap><Esc>", printReceipts));
    const auto& snaps = t.terminal.snapshots();
    ASSERT_EQ(snaps.size(), 2u);
    // While typing, the row shows the end of the text.
    EXPECT_NE(lineOf(snaps[0], 3).find(cp737ToUtf8(title.substr(200 - 56))), std::string::npos) << lineOf(snaps[0], 3);
    const std::string printed = printer.printed();
    // The whole title has to stand on one printed row after seven blanks; the next check rules out
    // a row that was cut after 57 characters.
    EXPECT_NE(printed.find("\r\n" + std::string(7, ' ') + title + "\r\n"), std::string::npos);
    EXPECT_EQ(printed.find(std::string(7, ' ') + title.substr(0, 57) + "\r\n"), std::string::npos);
    // Printed: said on the status line when the texts are asked again.
    EXPECT_NE(lineOf(snaps[1], 24).find("Στάλθηκε στον εκτυπωτή LPT1"), std::string::npos);
}

TEST_F(ListsFixture, ReceiptsNoGoesBackToTheTexts) {
    twoServices();
    std::string keys = "1<Enter>";
    // As many answers as there are texts, so the next key reaches the yes or no question.
    for (int i = 0; i < 7; ++i) keys += "x<Enter>";
    EXPECT_TRUE(t.run(keys + "Ο<Snap><Esc>", printReceipts));
    EXPECT_NE(t.terminal.snapshots()[0].find("Τίτλος Συλλόγου (1) :"), std::string::npos);
    EXPECT_EQ(t.terminal.snapshots()[0].find("ΑΠΟΔΕΙΞΗ"), std::string::npos);
    // Refusing the example must leave lpt1 without a single byte.
    EXPECT_EQ(printer.printed(), "");
}

}  // namespace
}  // namespace misthos
