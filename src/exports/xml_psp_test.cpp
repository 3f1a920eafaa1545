/*
 * Tests the writers of the PSP payroll XML, versions 2.3 and 2.2, mostly by building documents in
 * memory and comparing them with stored files or searching them for fragments. Small builders
 * supply the settings, service, budget codes, cards and 39-amount arrays, and a fixture ties the
 * first three to the context that the writers read. The writers append to a StringSink, so the
 * order of calls is the order of the document: header, then employee, income and net for each
 * person, then totals. Texts go in as CP737 and are expected out as UTF-8. The external tool
 * xmllint confirms well-formedness, while the byte and fragment checks do without it.
 */
#include "exports/xml_psp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/cp737.h"
#include "platform/failure.h"
#include "platform/shell_test_support.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using Items = std::array<double, 39>;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string golden(const char* name) { return readFile(std::filesystem::path(MISTHOS_TESTDATA) / "xml" / name); }

// The installation settings of the documents under testdata/xml.
Config testSettings() {
    Config c = Config::defaults();
    c.pspNamespace23 = "http://psp.test/psp/2.3";
    c.pspNamespace22 = "http://psp.test/psp/2.2";
    c.pspNamespaceBase = "http://psp.test/psp";
    c.xsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
    c.editorTelephone = "2101234567";
    c.editorEmail = "editor@psp.test";
    // Each number ends in its own item index, so item 0 gets 11000000 and item 13 gets 11000013. A
    // commitment taken from the wrong item therefore shows up as a differing line.
    for (int k = 0; k < 15; ++k) {
        // Two digits and the terminating NUL fill the three bytes exactly; an index of 100 or more
        // would be cut short by snprintf.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02d", k);
        c.commitmentNumbers[std::size_t(k)] = std::string("110000") + digits;
    }
    // Teachers' documents carry commitments of their own instead of the per-item ones; the prefix
    // 22 makes the source visible in the output.
    c.teachersEarningsCommitment = "22000011";
    c.teachersEmployerCommitment = "22000013";
    return c;
}

ServiceRecord testService() {
    ServiceRecord s;
    s.title = "1ο ΔΗΜΟΤΙΚΟ ΣΧΟΛΕΙΟ"_cp;
    s.eapCode = "123456789";
    s.city = "ΑΘΗΝΑ"_cp;
    s.liquidatorName = "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΕΩΡΓΙΟΣ"_cp;
    s.fileName = "SXOLEIO1";
    return s;
}

// The run's working budget codes as the catalogue gives them for each staff
// category (teachers: earnings "0344", employer "0354").
std::array<std::string, 39> budgetCodes(bool teachers) {
    std::array<std::string, 39> k;
    // Items that the table below does not name keep a code of four blanks.
    k.fill("    ");
    const std::pair<int, const char*> admin[] = {
        {0, "0211"},   {1, "0213"},   {3, "0221"},   {4, "0218"},   {5, "0228"},   {7, "0215"},
        {13, "0291"},  {14, "0292"},  {16, "0113"},  {17, "82419"}, {18, "82619"}, {20, "82637"},
        {21, "82637"}, {23, "82637"}, {24, "82302"}, {25, "82302"}, {28, "82642"}, {29, "82625"},
        {30, "82627"}};
    for (auto [item, code] : admin) k[std::size_t(item)] = code;
    // For teachers items 0 to 12 all become 0344 and items 13 and 14 become 0354, replacing both
    // codes and blanks there. Later items keep the table's codes, so item 16 is 0113 for both
    // categories.
    if (teachers) {
        for (int i = 0; i <= 12; ++i) k[std::size_t(i)] = "0344";
        k[13] = k[14] = "0354";
    }
    return k;
}

// Owns everything the context refers to. ctx holds the addresses of the members settings and
// service, so a test may change them after construction and the writers see the change. A copied
// Fixture would still point at the members of its source, so build a new one and assign its
// members instead.
struct Fixture {
    Config settings = testSettings();
    ServiceRecord service = testService();
    std::array<std::string, 39> codes;
    XmlContext ctx;
    // The month and the period index need not agree: the Easter bonus test passes month 4 with
    // period 13, the overtime test month 2 with period 19.
    Fixture(bool teachers, RunKind runKind, int month, int periodIndex) : codes(budgetCodes(teachers)) {
        ctx.payrollMonth = std::uint16_t(month);
        ctx.payrollYear = 2024;
        ctx.periodIndex = periodIndex;
        ctx.staffCategory = teachers ? StaffCategory::teachers : StaffCategory::administrative;
        ctx.runKind = runKind;
        ctx.service = &service;
        ctx.budgetCodes = codes;
        ctx.settings = &settings;
    }
};

// One printed employee: the card and its 39 amounts.
struct Paid {
    EmployeeRecord card;
    Items items;
};

// A card with the fields the documents carry (CP737 texts).
EmployeeRecord makeCard(const std::string& surname, const std::string& firstName, const char* taxNumber,
                        const char* amka, const char* registryNumber, const std::string& branch, std::uint8_t grade,
                        int scaleStep, int deductionCategory, const char* iban) {
    EmployeeRecord c;
    c.statementOrder = 1;
    c.surname = surname;
    c.firstName = firstName;
    c.taxNumber = taxNumber;
    // Identifiers stay text because leading zeros count: 01018012345 and 004567 must reach the
    // document whole.
    c.amka = amka;
    c.registryNumber = registryNumber;
    c.branch = branch;
    // The grade is the CP737 byte of a capital Greek letter, 0x80 for Α, 0x81 for Β, 0x84 for Ε.
    // The rank code is worked out from this byte and the scale step.
    c.grade = grade;
    c.scaleStep = std::int8_t(scaleStep);
    c.deductionCategory = std::uint8_t(deductionCategory);
    c.iban = iban;
    return c;
}

EmployeeRecord teacherCard() {  // grade Β, step 3
    return makeCard("ΠΑΠΑΔΑΚΗ      "_cp, "ΜΑΡΙΑ "_cp, "123456789", "01018012345", "", "ΠΕ70"_cp, 0x81, 3, 2,
                    "1601101250000000012300695");
}

// The amounts agree with each other, so keep the sums when changing one. Items 0 and 2 give item
// 11 (1250.50); adding items 13 and 14 gives 1600.50 in item 15. Items 16 to 25 sum to 392.51 in
// item 31, which leaves 1207.99 in item 32. Taking off item 35 (100.00 + 55.25) gives the net
// 1052.74 in item 36, here paid in one sum as item 37.
Items teacherItems() {
    Items a{};
    a[0] = 1200.00; a[2] = 50.50; a[11] = 1250.50;
    a[13] = 100.00; a[14] = 250.00; a[15] = 1600.50;
    a[16] = 80.00; a[18] = 60.00; a[20] = 150.00; a[21] = 10.00; a[22] = 12.51; a[23] = 5.00;
    a[24] = 30.00; a[25] = 45.00; a[31] = 392.51; a[32] = 1207.99;
    a[33] = 100.00; a[34] = 55.25; a[35] = 155.25; a[36] = 1052.74; a[37] = 1052.74;
    return a;
}

EmployeeRecord adminCard() {  // grade ΣΤ
    return makeCard("ΑΛΕΞΙΟΥ & ΠΕΤΡΟΥ"_cp, "ΝΙΚΟΣ"_cp, "987654321", "02029012345", "004567", "ΔΕ1/Β"_cp,
                    EmployeeRecord::kGradeSt, 2, 0, "7201721230005123012345678");
}

// Small enough to follow by hand: 400.00 + 100.00 = 500.00 earned, 25.00 + 5.00 = 30.00 withheld,
// 470.00 net, split into two payments of 235.00. The items not set stay zero.
Items adminBonusItems() {
    Items a{};
    a[0] = 400.00; a[4] = 100.00; a[11] = 500.00; a[15] = 500.00;
    a[16] = 25.00; a[22] = 5.00; a[31] = 30.00; a[32] = 470.00; a[36] = 470.00;
    a[37] = 235.00; a[38] = 235.00;
    return a;
}

// An engineer of the administrative staff paid in advance (two half-month
// payments), with an incentive (item 12), the union fee (item 19) and the
// engineers' fund with its employer shares.
Paid adminEngineer() {  // grade Α, step 0
    Paid p{makeCard("ΚΩΝΣΤΑΝΤΙΝΟΥ"_cp, "ΕΛΕΝΗ"_cp, "111111111", "12127012345", "", "ΠΕ3/Β"_cp, 0x80, 0, 2,
                    "0000000000000000000000001"),
           {}};
    Items& a = p.items;
    // Item 12 stands outside the sums: item 11 is 1500.00 + 50.00 + 120.00 = 1670.00 and item 15
    // adds only items 13 and 14 to reach 2170.00. The deductions from item 16 to 25 make 310.03,
    // and the net 1439.97 is split unevenly into 700.00 and 739.97, so swapped payments would be
    // noticed.
    a[0] = 1500.00; a[1] = 50.00; a[7] = 120.00; a[11] = 1670.00; a[12] = 30.00;
    a[13] = 300.00; a[14] = 200.00; a[15] = 2170.00;
    a[16] = 100.00; a[17] = 16.70; a[19] = 5.00; a[20] = 90.00; a[21] = 8.00; a[23] = 12.00;
    a[24] = 45.00; a[25] = 33.33;  // 33.33 / 2 = 16.665: the share rounds up to 16.67
    a[31] = 310.03; a[32] = 1859.97; a[33] = 300.00; a[34] = 120.00; a[35] = 420.00;
    a[36] = 1439.97; a[37] = 700.00; a[38] = 739.97;
    return p;
}

Paid adminClerk() {  // grade Δ, step 5
    Paid p{makeCard("ΔΗΜΗΤΡΙΟΥ"_cp, "Γιώργος"_cp, "222222222", "01017512345", "000777", "ΥΕ16"_cp, 0x83, 5, 1,
                    "0000000000000000000000002"),
           {}};
    Items& a = p.items;
    // Uses other items than the engineer does (3, 18 and 22 are set only here), so the statement
    // totals mix columns filled by one employee with columns filled by both. The net 827.67 is
    // again the sum of items 37 and 38.
    a[0] = 900.00; a[3] = 45.50; a[11] = 945.50; a[13] = 150.00; a[14] = 20.00; a[15] = 1115.50;
    a[16] = 40.00; a[18] = 28.37; a[22] = 9.46; a[31] = 77.83; a[32] = 1037.67;
    a[33] = 150.00; a[34] = 60.00; a[35] = 210.00; a[36] = 827.67; a[37] = 400.00; a[38] = 427.67;
    return p;
}

EmployeeRecord overtimeCard() {  // grade Ε, step 8
    return makeCard("ΙΩΑΝΝΙΔΗΣ"_cp, "ΚΩΣΤΑΣ"_cp, "111222333", "03039012345", "123456", "ΠΕ11"_cp, 0x84, 8, 4,
                    "1601101250000000012300695");
}

// In an overtime run items 0 and 1 are not money earned: item 0 holds the hours and item 1 the
// rate, and 12.0 x 10.50 gives the 126.00 in item 2. Item 15 is then 126.00 + 20.00 + 20.40 =
// 166.40.
Items overtimeItems() {
    Items a{};
    a[0] = 12.0; a[1] = 10.50; a[2] = 126.00; a[11] = 126.00;
    a[13] = 20.00; a[14] = 20.40; a[15] = 166.40;
    a[16] = 20.00; a[17] = 1.26; a[19] = 2.00; a[20] = 25.20; a[23] = 5.04; a[24] = 8.13; a[25] = 7.56;
    a[31] = 69.19; a[32] = 97.21; a[33] = 20.00; a[34] = 8.33; a[35] = 28.33; a[36] = 68.88; a[37] = 68.88;
    return a;
}

// The statement's part of the end: item 20 merged with 21 and 23 in the
// totals that reach the budget-code lines.
Items afterCashBook(Items totals) {
    // The array arrives by value, so the caller's totals stay unmerged. Items 21 and 23 keep their
    // own amounts as well; for teacherItems item 20 becomes 150.00 + 10.00 + 5.00 = 165.00.
    totals[20] += totals[21] + totals[23];
    return totals;
}

// One 2.3 statement, written as the run driver does: the header, each
// employee (adding to the column totals and the employer shares), the totals.
std::string document23(const Fixture& f, const std::vector<Paid>& employees, bool quarterly = false) {
    // writeEmployee23 leaves its element open and writeNet23 closes it, so the income blocks must
    // come between the two. The header and the totals enclose the employees in the same way.
    StringSink out;
    writeHeader23(out, f.ctx);
    Items totals{};
    EmployerShares shares;
    for (const Paid& e : employees) {
        for (int k = 0; k < 39; ++k) totals[std::size_t(k)] += e.items[std::size_t(k)];
        // The shares are rounded for each employee and then added, not worked out from the column
        // totals. Two employees with 33.33 in item 25 give 16.67 + 16.67 = 33.34, whereas half of
        // the total 66.66 would be 33.33.
        shares += employerShares23(e.items);
        writeEmployee23(out, f.ctx, e.card);
        writeIncome23(out, f.ctx, incomeTypeText(f.ctx.runKind, quarterly), e.items);
        writeNet23(out, e.items);
    }
    // The document totals need the columns as they were summed, while the budget-code lines need
    // item 20 after the merge, so the two arguments differ on purpose.
    writeTotals23(out, f.ctx, xmlTotalsFromColumns(totals), afterCashBook(totals), shares);
    return out.text;
}
// Form for a single employee, whose own items then serve as the column totals.
std::string document23(const Fixture& f, const EmployeeRecord& card, const Items& items, bool quarterly = false) {
    return document23(f, {Paid{card, items}}, quarterly);
}

const std::string kOvertimeTitle = "ΦΕΒΡΟΥΑΡΙΟΣ"_cp;
const Date kOvertimeStart{1, 2, 2024};
const Date kOvertimeEnd{30, 2, 2024};  // written as February 28
// The three shares add up to item 14 of overtimeItems: 11.20 + 3.78 + 5.42 = 20.40. They are
// handed to the 2.2 writer ready-made, so changing that item means changing them too.
const EmployerShares kOvertimeShares{11.20, 3.78, 5.42};

// The title and the dates go to both the header and the income block, and must be the same in both
// calls. With one employee the totals come straight from that employee's items.
std::string document22(const Fixture& f, const EmployeeRecord& card, const Items& items) {
    StringSink out;
    writeHeader22(out, f.ctx, kOvertimeTitle, kOvertimeStart, kOvertimeEnd);
    writeEmployee22(out, card);
    writeIncome22(out, f.ctx, kOvertimeTitle, kOvertimeStart, kOvertimeEnd, items, kOvertimeShares);
    writeNet22(out, items);
    writeTotals22(out, xmlTotalsFromColumns(items));
    return out.text;
}

// Compares line by line so that a failure names the first differing line.
void expectSameDocument(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    int line = 0;
    while (true) {
        // Both streams are read before anything is tested, so they advance together and a missing
        // line on either side is noticed. getline removes the \n but leaves the \r, so a lost
        // carriage return counts as a difference.
        bool moreE = bool(std::getline(e, le)), moreA = bool(std::getline(a, la));
        ++line;
        if (!moreE && !moreA) break;
        ASSERT_EQ(moreE, moreA) << "documents differ in length at line " << line;
        ASSERT_EQ(le, la) << "line " << line;
    }
    // Catches what the loop cannot see: a text with and one without the final line end split into
    // the same lines. A failed ASSERT above leaves only this function, not the test that called
    // it.
    EXPECT_EQ(expected, actual);
}

using testing::haveTool;
using testing::xmllint;

// Returns the result of xmllint, where the tests take 0 as well-formed. The process id in the name
// keeps test programs running side by side from overwriting each other's file; calls within one
// process share the name and must follow one another.
int xmllintText(const std::string& text) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("misthos_xml_" + std::to_string(::getpid()) + ".xml");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written out and closed before xmllint opens it.
    std::ofstream(path, std::ios::binary) << text;
    int rc = xmllint(path);
    std::filesystem::remove(path);
    return rc;
}

TEST(XmlPspGolden, TeacherRegularMonth) {
    Fixture f(true, RunKind::regular, 3, 3);
    expectSameDocument(golden("teacher_23.xml"), document23(f, teacherCard(), teacherItems()));
}

TEST(XmlPspGolden, AdministrativeEasterBonus) {
    Fixture f(false, RunKind::bonus, 4, 13);
    f.ctx.advancePayMode = true;  // the bonus periods keep period type 11
    expectSameDocument(golden("admin_bonus_23.xml"), document23(f, adminCard(), adminBonusItems()));
}

// Two employees: the totals and the employer shares add up over the
// statement, item 12 follows items 0..10, the union fee appears only per
// budget code, and the advance payment gives period type 1.
TEST(XmlPspGolden, AdministrativeRegularMonthOfTwoEmployees) {
    Fixture f(false, RunKind::regular, 5, 5);
    f.ctx.advancePayMode = true;
    expectSameDocument(golden("admin_regular_23.xml"), document23(f, {adminEngineer(), adminClerk()}));
}

TEST(XmlPspGolden, OvertimeVersion22) {
    Fixture f(true, RunKind::overtime, 2, 19);
    expectSameDocument(golden("overtime_22.xml"), document22(f, overtimeCard(), overtimeItems()));
}

TEST(XmlPspGolden, GoldenDocumentsAreWellFormed) {
    MISTHOS_NEED_TOOL("xmllint");
    for (const char* name : {"teacher_23.xml", "admin_bonus_23.xml", "admin_regular_23.xml", "overtime_22.xml"})
        EXPECT_EQ(0, xmllint(std::filesystem::path(MISTHOS_TESTDATA) / "xml" / name)) << name;
}

// Quotes are treated by place: inside an element they stay as they are, inside an attribute they
// become &quot;. The ampersand and the angle brackets are escaped in both. The card's texts
// therefore include quotes in the first name, an element, and in the branch, an attribute.
TEST(XmlPsp, ReservedCharactersInEveryTextStayWellFormed) {
    Fixture f(false, RunKind::regular, 5, 5);
    f.service.title = "ΣΧΟΛΗ <Α> & \"Β\""_cp;
    f.service.city = "Α&Β"_cp;
    f.service.liquidatorName = "Ο'ΝΙΛ <ΚΑΙ> ΣΙΑ"_cp;
    f.service.eapCode = "12&\"3";
    EmployeeRecord card = adminCard();
    card.surname = "Α&Ω <ΜΙΚΡΟΣ>"_cp;
    card.firstName = "\"ΝΙΚΟΣ\" &"_cp;
    card.branch = "\"&"_cp;
    card.iban = "12\"&<";
    std::string doc23 = document23(f, card, adminBonusItems());
    EXPECT_NE(doc23.find("<lastName>Α&amp;Ω &lt;ΜΙΚΡΟΣ&gt;</lastName>"), std::string::npos);
    EXPECT_NE(doc23.find("<firstName>\"ΝΙΚΟΣ\" &amp;</firstName>"), std::string::npos);
    EXPECT_NE(doc23.find("<category value=\"&quot;&amp;\" />"), std::string::npos);
    EXPECT_NE(doc23.find("<organization id=\"12&amp;&quot;3\">"), std::string::npos);

    std::string title = "ΓΙΑ \"Α\" & <Β>"_cp;
    StringSink out;
    writeHeader22(out, f.ctx, title, kOvertimeStart, kOvertimeEnd);
    writeEmployee22(out, card);
    writeIncome22(out, f.ctx, title, kOvertimeStart, kOvertimeEnd, overtimeItems(), kOvertimeShares);
    writeNet22(out, overtimeItems());
    writeTotals22(out, xmlTotalsFromColumns(overtimeItems()));
    EXPECT_NE(out.text.find("description=\"ΓΙΑ &quot;Α&quot; &amp; &lt;Β&gt;\""), std::string::npos);
    // The title element starts with a word that the writer itself adds, and the caller's title
    // follows it with its quotes left alone, unlike in the description attribute above.
    EXPECT_NE(out.text.find("<ns:title>Υπερωρίες ΓΙΑ \"Α\" &amp; &lt;Β&gt;</ns:title>"), std::string::npos);

    // Placed after the fragment checks so that these have run whether or not the tool is
    // installed.
    MISTHOS_NEED_TOOL("xmllint");
    EXPECT_EQ(0, xmllintText(doc23));
    EXPECT_EQ(0, xmllintText(out.text));
}

// Texts an operator or a hand-edited record can hold; each goes into every
// text a document takes from a card, the service, the run and the settings.
struct Hostile {
    const char* what;
    std::string text;  // CP737
};
std::vector<Hostile> hostileTexts() {
    return {
        {"start of heading", std::string("ΠΑΠ") + '\x01' + "ΑΣ"_cp},
        {"escape", std::string("\x1B[31m") + "ΚΟΚΚΙΝΟΣ"_cp},
        {"form feed", std::string("ΑΒ\x0C"_cp)},
        {"NUL, tab, CR, LF", std::string("Α\0Β\tΓ\rΔ\nΕ"_cp, 9)},
        {"Greek in an identifier", "Α12345Ω"_cp},
        {"box drawing and shades", std::string("Α") + char(0xB0) + char(0xC9) + char(0xDB) + "Β"_cp},
        {"every byte from 128", [] {
             std::string all;
             // The counter is an int because an unsigned char could never reach 256 and the loop
             // would not end.
             for (int c = 128; c < 256; ++c) all += char(c);
             return all;
         }()},
        {"markup", "<a href=\"x\">&amp;]]></a> '\""},
        {"DEL", "A\x7F" "B"},
    };
}

// One employee through each writer: the 2.3 month, the differences blocks
// and the 2.2 overtime document, with `text` in every text they take.
std::vector<std::string> hostileDocuments(const std::string& text) {
    Fixture f(false, RunKind::regular, 3, 3);
    // Assigning to the fixture's members after construction is enough for the service and the
    // settings, since the context reaches both by pointer.
    f.service.title = f.service.eapCode = f.service.city = f.service.liquidatorName = text;
    f.settings.editorTelephone = f.settings.editorEmail = text;
    f.settings.teachersEarningsCommitment = text;
    for (auto& commitment : f.settings.commitmentNumbers) commitment = text;
    for (auto& code : f.codes) code = text;
    EmployeeRecord card = adminEngineer().card;
    card.surname = card.firstName = card.taxNumber = card.amka = card.branch = card.iban = text;
    card.registryNumber = text;
    std::vector<std::string> docs;
    docs.push_back(document23(f, card, adminEngineer().items));

    StringSink differences;
    writeHeader23(differences, f.ctx);
    // A differences document needs the dated form of the income type; the same piece text serves
    // both the earnings block and the tax block that follows it.
    const std::string piece = differencesIncomeTypeText({1, 1, 2024}, {30, 1, 2024});
    writeEmployee23(differences, f.ctx, card);
    writeIncome23(differences, f.ctx, piece, adminEngineer().items);
    writeTaxIncome23(differences, f.ctx, piece, adminEngineer().items);
    writeNet23(differences, adminEngineer().items);
    writeTotals23(differences, f.ctx, xmlTotalsFromColumns(adminEngineer().items), adminEngineer().items,
                  employerShares23(adminEngineer().items));
    docs.push_back(differences.text);

    Fixture overtime(false, RunKind::overtime, 2, 19);
    // Copies the values into the second fixture's own members, so its context keeps pointing at
    // them and needs no further change.
    overtime.service = f.service;
    overtime.settings = f.settings;
    StringSink out;
    writeHeader22(out, overtime.ctx, text, kOvertimeStart, kOvertimeEnd);
    writeEmployee22(out, card);
    writeIncome22(out, overtime.ctx, text, kOvertimeStart, kOvertimeEnd, overtimeItems(), kOvertimeShares);
    writeNet22(out, overtimeItems());
    writeTotals22(out, xmlTotalsFromColumns(overtimeItems()));
    docs.push_back(out.text);
    return docs;
}

// No control byte but the line ends, and every byte from 128 part of a
// two-byte Greek letter (CE or CF, then 80..BF).
bool onlyPrintableUtf8(const std::string& doc) {
    for (std::size_t i = 0; i < doc.size(); ++i) {
        // A plain char may be signed, in which case bytes from 128 on would compare as negative
        // and be taken for control characters.
        unsigned char c = static_cast<unsigned char>(doc[i]);
        if (c < 0x20 && c != '\r' && c != '\n') return false;
        if (c >= 0x80) {
            // CE and CF lead the code points U+0380 to U+03FF, so Α passes as CE 91. A lead byte
            // at the very end of the document is refused here, before the next byte is read.
            if ((c != 0xCE && c != 0xCF) || i + 1 >= doc.size()) return false;
            // Steps over the second byte, so that the loop does not meet it again and refuse it as
            // a lead byte.
            unsigned char next = static_cast<unsigned char>(doc[++i]);
            if (next < 0x80 || next > 0xBF) return false;
        }
    }
    return true;
}

TEST(XmlPsp, HostileTextsInEveryFieldGiveWellFormedDocuments) {
    // The tool is looked up once, and the byte checks run for each text even without it.
    const bool lint = haveTool("xmllint");
    for (const Hostile& h : hostileTexts()) {
        const std::vector<std::string> docs = hostileDocuments(h.text);
        // These names follow the order in which hostileDocuments adds its documents; a new
        // document there needs a name here.
        const char* kinds[] = {"2.3 month", "2.3 differences", "2.2 overtime"};
        for (std::size_t d = 0; d < docs.size(); ++d) {
            SCOPED_TRACE(std::string(h.what) + " in the " + kinds[d] + " document");
            EXPECT_TRUE(onlyPrintableUtf8(docs[d]));
            if (lint) {
                EXPECT_EQ(0, xmllintText(docs[d]));
            }
        }
    }
    MISTHOS_NEED_TOOL("xmllint");  // the documents were not linted
}

// Identifiers get the same conversion as names: Greek letters become UTF-8 and control bytes
// vanish without a blank in their place, so the surname comes out as one unbroken word.
TEST(XmlPsp, IdentifiersAreConvertedAndControlCharactersLeftOut) {
    Fixture f(false, RunKind::regular, 3, 3);
    // The literal is split because a hex escape takes in every hex digit that follows, and the 3
    // would become part of it. The suffix applies to the joined literal as a whole.
    f.service.eapCode = "12Α\x01" "3"_cp;
    EmployeeRecord card = adminClerk().card;
    card.registryNumber = "Μ\x1B" "77"_cp;
    card.taxNumber = "Τ1\x0C"_cp;
    card.amka = "ΑΜ1"_cp;
    card.iban = "Ω9"_cp;
    card.surname = "ΠΑΠ\x01ΑΣ"_cp;
    const std::string doc = document23(f, card, adminClerk().items);
    EXPECT_NE(doc.find("<organization id=\"12Α3\">"), std::string::npos);
    EXPECT_NE(doc.find("<amm>Μ77</amm>"), std::string::npos);
    EXPECT_NE(doc.find("<tin>Τ1</tin>"), std::string::npos);
    EXPECT_NE(doc.find("<amka>ΑΜ1</amka>"), std::string::npos);
    // The record holds the account number without its country code; the writer puts GR in front.
    EXPECT_NE(doc.find("iban=\"GRΩ9\""), std::string::npos);
    EXPECT_NE(doc.find("<lastName>ΠΑΠΑΣ</lastName>"), std::string::npos);
    // DEL (0x7F) is kept: only bytes below 0x20 count as control characters here, and XML 1.0
    // allows DEL.
    EXPECT_EQ(xmlText("Α\x01\x1F\x7F" "B"_cp), "Α\x7F" "B");
}

TEST(XmlPsp, GreekTextIsUtf8AndOtherCharactersAreDropped) {
    // The expected bytes are spelled out so that the check does not depend on how this source is
    // encoded: Α is CE 91, β is CE B2 and the final ς is CF 82. The digit 1 starts a new literal
    // to keep it out of the hex escape.
    EXPECT_EQ(xmlText("Αβ1 ς"_cp), "\xCE\x91\xCE\xB2" "1 \xCF\x82");
    // Box drawing (CP737 0xDA) has no place in a name: dropped.
    EXPECT_EQ(xmlText(std::string("A") + char(0xDA) + "B"), "AB");
    EXPECT_EQ(xmlEscaped("a\"b&", false), "a\"b&amp;");
}

// The writers append texts byte by byte from a table, with plain ASCII runs
// copied whole; the result must be what the three steps give on the whole
// text: control characters out, the letters to UTF-8, XML's characters escaped.
TEST(XmlPsp, AppendedTextsEqualTheStepByStepConversion) {
    // The slow but plain reference for the comparison. Control bytes must go first, while the text
    // is still one byte per character, and escaping must come last, so that it works on the
    // finished UTF-8.
    auto stepByStep = [](std::string_view cp737, bool attribute) {
        std::string printable;
        for (char c : cp737)
            if (static_cast<unsigned char>(c) >= 0x20) printable += c;
        return xmlEscaped(toUtf8(printable), attribute);
    };
    std::vector<std::string> texts = {"", "ABC 123", "&", "<>\"&", "a&&b", "\"quoted\"", "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp,
                                      "Ο'Νιλ & Υιοί <ΑΕ>"_cp, "\x01\x1F\x7F\x20", std::string(200, '&')};
    std::string everyByte;
    for (int code = 0; code < 256; ++code) {
        // Building from a count and a char also covers the zero byte, which a C string would end
        // at.
        texts.push_back(std::string(1, char(code)));
        // With x and y around it, each byte interrupts a run of plain ASCII, which tests that the
        // copying stops and resumes at the right places.
        texts.push_back("x" + std::string(1, char(code)) + "y");
        everyByte += char(code);
    }
    texts.push_back(everyByte);
    // Positions 32 to 126 of everyByte are the printable ASCII characters, giving one long run
    // after the mixed bytes and before Greek letters.
    texts.push_back(everyByte + everyByte.substr(32, 95) + "ΑΒ"_cp);
    for (bool attribute : {false, true}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(::testing::PrintToString(text) + (attribute ? " in an attribute" : ""));
            const std::string expected = stepByStep(text, attribute);
            EXPECT_EQ(xmlText(text, attribute), expected);
            // Starts from a string that already has content, to prove that appendXmlText adds to
            // it and does not replace it.
            std::string element = "<e a=\"";
            appendXmlText(element, text, attribute);
            EXPECT_EQ(element, "<e a=\"" + expected);
        }
    }
}

TEST(XmlPsp, IncomeCodesAndBudgetCodesByStaffAndRun) {
    Fixture teachers(true, RunKind::regular, 3, 3);
    Fixture admin(false, RunKind::regular, 3, 3);
    constexpr StaffCategory teacherStaff = StaffCategory::teachers, adminStaff = StaffCategory::administrative;
    struct Case { int item; StaffCategory staff; RunKind runKind; const char* code; };
    constexpr RunKind regular = RunKind::regular, bonus = RunKind::bonus;
    // The income code depends on item, staff category and run together. Item 0 is 166 for teachers
    // in a regular month but 149 in a bonus run, whereas their item 2 stays 166 in the bonus run.
    // Item 11, the sum of the earnings, has no real code and gives two dashes.
    const Case cases[] = {
        {0, teacherStaff, regular, "166"},  {12, teacherStaff, regular, "166"},   {13, teacherStaff, regular, "4002100"},
        {0, teacherStaff, bonus, "149"},    {2, teacherStaff, bonus, "166"},      {0, adminStaff, bonus, "149"},
        {4, adminStaff, bonus, "41"},       {0, adminStaff, regular, "1"},        {34, adminStaff, regular, "4002100"},
        {19, adminStaff, regular, "4999901"}, {11, adminStaff, regular, "--"}};
    for (const Case& c : cases)
        EXPECT_EQ(xmlIncomeCode23(c.item, c.staff, c.runKind), c.code) << c.item << "/" << int(c.staff);
    EXPECT_EQ(xmlDefaultIncomeCode(0), "1");
    EXPECT_EQ(xmlDefaultIncomeCode(12), "5");

    // Teachers get "0344"/"0354" from the writer even when the run set up
    // the alternative expenditure codes.
    std::array<std::string, 39> epoxi = budgetCodes(true);
    for (int i = 0; i <= 12; ++i) epoxi[std::size_t(i)] = "0342";
    epoxi[13] = epoxi[14] = "0352";
    teachers.ctx.budgetCodes = epoxi;
    EXPECT_EQ(xmlBudgetCode23(teachers.ctx, 0), "0344");
    EXPECT_EQ(xmlBudgetCode23(teachers.ctx, 14), "0354");
    // Administrative staff get the code the run supplies, unchanged; only the teachers' codes are
    // fixed by the writer.
    EXPECT_EQ(xmlBudgetCode23(admin.ctx, 0), "0211");
    EXPECT_EQ(xmlBudgetCode23(admin.ctx, 13), "0291");
}

// Only the two earnings become lines; item 11, their sum, must not appear or the amount would
// count twice. The first line follows the opening tag directly, and each later one starts with a
// blank after the line end.
TEST(XmlPsp, TeacherWithTwoEarningsWritesTwoGrLines) {
    Fixture f(true, RunKind::regular, 3, 3);
    Items a{};
    a[0] = 1000.00; a[2] = 20.00; a[11] = 1020.00;
    StringSink out;
    writeIncome23(out, f.ctx, incomeTypeText(RunKind::regular, false), a);
    EXPECT_EQ(out.text,
              "<income type=\"00\"> <gr code=\"166\" kae=\"0344\"  amount=\"1000.00\"/>\r\n"
              " <gr code=\"166\" kae=\"0344\"  amount=\"20.00\"/>\r\n"
              "</income>\r\n");
}

TEST(XmlPsp, HeaderPeriodByPeriodIndex) {
    struct Case { int periodIndex; bool advance; const char* period; };
    // Indexes 14 and 15 change places: 14 is written as month 15 and 15 as month 14. Index 16
    // falls back to the payroll month, 6 here. Period type 1 needs advance payment outside the
    // bonus periods, so index 14 keeps type 11 although advance is set.
    const Case cases[] = {
        {13, false, "<period month=\"13\" year=\"2024\"/><periodType value=\"11\"/>"},
        {14, true, "<period month=\"15\" year=\"2024\"/><periodType value=\"11\"/>"},
        {15, false, "<period month=\"14\" year=\"2024\"/><periodType value=\"11\"/>"},
        {6, false, "<period month=\"6\" year=\"2024\"/><periodType value=\"11\"/>"},
        {6, true, "<period month=\"6\" year=\"2024\"/><periodType value=\"1\"/>"},
        {16, true, "<period month=\"6\" year=\"2024\"/><periodType value=\"1\"/>"},
    };
    for (const Case& c : cases) {
        Fixture f(false, RunKind::regular, 6, c.periodIndex);
        f.ctx.advancePayMode = c.advance;
        StringSink out;
        writeHeader23(out, f.ctx);
        EXPECT_NE(out.text.find(c.period), std::string::npos) << c.periodIndex << " " << out.text;
    }
}

// The returned text begins with the quoted value of the type attribute, and for differences it
// goes on with further attributes. The writer puts it directly after type=, so the quotes belong
// to the text. An end on 30 February is expected as the 28th, in the leap year 2024 too.
TEST(XmlPsp, IncomeTypeTexts) {
    EXPECT_EQ(incomeTypeText(RunKind::regular, false), "\"00\"");
    EXPECT_EQ(incomeTypeText(RunKind::bonus, false), "\"00\"");
    EXPECT_EQ(incomeTypeText(RunKind::leaveCompensation, false), "\"04\"");
    EXPECT_EQ(incomeTypeText(RunKind::regular, true), "\"02\"");
    EXPECT_EQ(differencesIncomeTypeText({1, 1, 2024}, {30, 1, 2024}),
              "\"01\" startDate= \"2024-01-01\" endDate= \"2024-01-30\" month= \"1\" year= \"2024\"");
    EXPECT_EQ(differencesIncomeTypeText({15, 2, 2024}, {30, 2, 2024}),
              "\"01\" startDate= \"2024-02-15\" endDate= \"2024-02-28\" month= \"2\" year= \"2024\"");
}

// A differences employee: one income block per month piece, then the tax
// block with the type of the last piece; the result is well-formed.
TEST(XmlPsp, DifferencesEmployeeBlocks) {
    Fixture f(true, RunKind::regular, 3, 21);
    Items piece1{}, piece2{}, total{};
    piece1[0] = 30.00; piece1[11] = 30.00; piece1[15] = 30.00;
    piece2[0] = 15.50; piece2[11] = 15.50; piece2[15] = 15.50;
    // The total is the sum of the pieces, 30.00 + 15.50 = 45.50. Tax appears only here: 45.50 -
    // 6.83 leaves the net 38.67. The pieces carry no tax, so their blocks hold earnings alone.
    total[0] = 45.50; total[11] = 45.50; total[15] = 45.50; total[16] = 6.83;
    total[31] = 6.83; total[32] = 38.67; total[36] = 38.67; total[37] = 38.67;
    std::string last = differencesIncomeTypeText({1, 2, 2024}, {15, 2, 2024});
    StringSink out;
    writeEmployee23(out, f.ctx, teacherCard());
    writeIncome23(out, f.ctx, differencesIncomeTypeText({1, 1, 2024}, {30, 1, 2024}), piece1);
    writeIncome23(out, f.ctx, last, piece2);
    writeTaxIncome23(out, f.ctx, last, total);
    writeNet23(out, total);
    const std::string expectedTail =
        "<income type=\"01\" startDate= \"2024-01-01\" endDate= \"2024-01-30\" month= \"1\" year= \"2024\">"
        " <gr code=\"166\" kae=\"0344\"  amount=\"30.00\"/>\r\n</income>\r\n"
        "<income type=\"01\" startDate= \"2024-02-01\" endDate= \"2024-02-15\" month= \"2\" year= \"2024\">"
        " <gr code=\"166\" kae=\"0344\"  amount=\"15.50\"/>\r\n</income>\r\n"
        "<income type=\"01\" startDate= \"2024-02-01\" endDate= \"2024-02-15\" month= \"2\" year= \"2024\">"
        "<de code=\"3011300\" amount=\"6.83\"/>\r\n</income>\r\n"
        "<netAmount1 value=\"38.67\"/><netAmount2 value=\"0.00\"/></payment></employee>\r\n";
    // Must stop the test when the output is too short: the subtraction in the next line would wrap
    // round to a huge position and substr would throw.
    ASSERT_GE(out.text.size(), expectedTail.size());
    EXPECT_EQ(out.text.substr(out.text.size() - expectedTail.size()), expectedTail);

    MISTHOS_NEED_TOOL("xmllint");
    // The employee's text has no root element of its own, so it is placed between a header and
    // totals before xmllint sees it.
    StringSink doc;
    writeHeader23(doc, f.ctx);
    doc.write(out.text);
    writeTotals23(doc, f.ctx, xmlTotalsFromColumns(total), total, EmployerShares{});
    EXPECT_EQ(0, xmllintText(doc.text));
}

// The block is written even when there is no tax to report; leaving out the whole element would be
// a change of format.
TEST(XmlPsp, TaxIncomeWithoutTaxIsAnEmptyBlock) {
    Fixture f(false, RunKind::regular, 3, 3);
    StringSink out;
    writeTaxIncome23(out, f.ctx, "\"00\"", Items{});
    EXPECT_EQ(out.text, "<income type=\"00\"></income>\r\n");
}

TEST(XmlPsp, RankCodes) {
    struct Case { std::uint8_t grade; int step; int rank; };
    // Step 0 counts down from 681, step 5 from 706 and step 8 from 715, less the grade byte: grade
    // 0x82 at step 5 gives 706 - 130 = 576. Grade 0x91 gives 548 at any step tried, even 12. For
    // other grades a step outside the scale, such as 9 or -1, gives 0.
    const Case cases[] = {{0x91, 0, 548}, {0x91, 12, 548}, {0x80, 0, 681 - 0x80}, {0x84, 0, 681 - 0x84},
                          {0x82, 5, 706 - 0x82}, {0x80, 8, 715 - 0x80}, {0x81, 9, 0}, {0x81, -1, 0}};
    for (const Case& c : cases) {
        EmployeeRecord card;
        card.grade = c.grade;
        card.scaleStep = std::int8_t(c.step);
        EXPECT_EQ(xmlRankCode(card), c.rank) << int(c.grade) << "/" << c.step;
    }
}

TEST(XmlPsp, NewInsuredOnlyForDeductionCategoryTwoAndAmmFallsBackToTaxNumber) {
    Fixture f(false, RunKind::regular, 3, 3);
    EmployeeRecord card = adminCard();
    for (int category : {0, 1, 2, 3}) {
        card.deductionCategory = std::uint8_t(category);
        StringSink out;
        writeEmployee23(out, f.ctx, card);
        EXPECT_EQ(out.text.find("<newInsured/>") != std::string::npos, category == 2) << category;
        EXPECT_NE(out.text.find("<amm>004567</amm>"), std::string::npos);
    }
    // Without a registry number the element must still have a value, so the tax number takes its
    // place.
    card.registryNumber.clear();
    StringSink out;
    writeEmployee22(out, card);
    EXPECT_NE(out.text.find("<ns:amm>987654321</ns:amm>"), std::string::npos);
}

TEST(XmlPsp, OvertimeUnitsDropOnlyAFinalPointZero) {
    Fixture f(true, RunKind::overtime, 2, 19);
    // Units have at most one decimal. 10.0 must give 10 and not 1, so only the final point and
    // zero may go, not every trailing zero. 0.25 must round up to 0.3, where rounding half to even
    // would give 0.2.
    for (auto [hours, units] : {std::pair{12.0, "12"}, {7.5, "7.5"}, {10.0, "10"}, {0.25, "0.3"}}) {
        Items a = overtimeItems();
        a[0] = hours;
        StringSink out;
        writeIncome22(out, f.ctx, kOvertimeTitle, kOvertimeStart, kOvertimeEnd, a, kOvertimeShares);
        EXPECT_NE(out.text.find(std::string("\" units=\"") + units + "\" payPerUnit="), std::string::npos) << hours;
    }
}

// The callers hand the same amounts on to the net and totals writers, so an adjustment made inside
// the income writer must stay there.
TEST(XmlPsp, WritersLeaveTheCallersAmountsAlone) {
    Fixture f(true, RunKind::regular, 3, 3);
    const Items before = teacherItems();
    Items items = before;
    StringSink out;
    writeIncome23(out, f.ctx, "\"00\"", items);
    EXPECT_EQ(items, before);
}

TEST(XmlPsp, TotalsFromColumns) {
    Items t = teacherItems();
    XmlTotals x = xmlTotalsFromColumns(t);
    // The employer's part is taken out of both sides: gross is 1250.50 and deductions 197.76, and
    // their difference is again the net 1052.74.
    EXPECT_DOUBLE_EQ(x.gross, 1600.50 - 250.00 - 100.00);
    EXPECT_DOUBLE_EQ(x.deduction, 392.51 - 250.00 + 55.25);
    EXPECT_DOUBLE_EQ(x.employerTax, 350.00);
    EXPECT_DOUBLE_EQ(x.netAmount1, 1052.74);
    EmployerShares e = employerShares23(t);
    // Pension is two thirds of item 20 (150.00 gives 100.00) and the supplementary share is half
    // of item 25 (45.00 gives 22.50). The expected health share, 20.00, is likewise two thirds of
    // item 24.
    EXPECT_DOUBLE_EQ(e.pension, 100.00);
    EXPECT_DOUBLE_EQ(e.supplementary, 22.50);
    EXPECT_DOUBLE_EQ(e.health, 20.00);
    t[20] = 0.01;  // 0.00667 rounds to 0.01
    EXPECT_DOUBLE_EQ(employerShares23(t).pension, 0.01);
}

// The [xml] settings of misthos.toml are what the documents carry.
TEST(XmlPsp, SettingsFromTheConfigurationFile) {
    Config c = parseConfig(
        "[xml]\npspNamespace23 = \"urn:a/psp/2.3\"\npspNamespaceBase = \"urn:a/psp\"\n"
        "pspNamespace22 = \"urn:a/psp/2.2\"\neditorTelephone = \"2109999999\"\n"
        "editorEmail = \"a@b.gr\"\n[xml.commitments]\nitem0 = \"12345678\"\nitem13 = \"87654321\"\n"
        "teachersEarnings = \"11112222\"\n");
    Fixture admin(false, RunKind::regular, 3, 3);
    // The context keeps only the address, so the configuration must outlive every document written
    // from it.
    admin.ctx.settings = &c;
    std::string doc = document23(admin, adminCard(), adminBonusItems());
    // rfind with position 0 looks at the start alone, so a result of 0 means the document begins
    // with this text. The xsi namespace is not in the parsed text and comes from the defaults.
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><psp xmlns=\"urn:a/psp/2.3\" xmlns:xsi=\""
                        "http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:a/psp psp-2.3.xsd\">",
                        0),
              0u);
    EXPECT_NE(doc.find("<KAE value=\"0211\" amount=\"400.00\" Commitment=\"12345678\"/>"), std::string::npos);
    // An item with a budget code gets its line even when the amount is zero.
    EXPECT_NE(doc.find("<KAE value=\"0291\" amount=\"0.00\" Commitment=\"87654321\"/>"), std::string::npos);
    Fixture teachers(true, RunKind::regular, 3, 3);
    teachers.ctx.settings = &c;
    EXPECT_NE(document23(teachers, teacherCard(), teacherItems()).find("Commitment=\"11112222\""),
              std::string::npos);
    StringSink out;
    writeHeader22(out, admin.ctx, kOvertimeTitle, kOvertimeStart, kOvertimeEnd);
    EXPECT_NE(out.text.find("<ns:psp xmlns:ns=\"urn:a/psp/2.2\">"), std::string::npos);
    EXPECT_NE(out.text.find("<ns:editorTel>2109999999</ns:editorTel>"), std::string::npos);
    EXPECT_NE(out.text.find("<ns:editorEmail>a@b.gr</ns:editorEmail>"), std::string::npos);
    // Built-in defaults: the namespaces end as the schema versions require.
    Config d = Config::defaults();
    EXPECT_TRUE(d.pspNamespace23.ends_with("/psp/2.3"));
    EXPECT_TRUE(d.pspNamespace22.ends_with("/psp/2.2"));
    EXPECT_TRUE(d.pspNamespaceBase.ends_with("/psp"));
    // Index 11 is left out: item 11 is a sum of other items and is not paid under a code of its
    // own.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14})
        EXPECT_EQ(d.commitmentNumbers[std::size_t(k)].size(), 8u) << k;
    EXPECT_EQ(d.teachersEarningsCommitment.size(), 8u);
    EXPECT_EQ(d.teachersEmployerCommitment.size(), 8u);
}

TEST(XmlPsp, SubmissionFileNames) {
    Date today{7, 3, 2024};
    constexpr StaffCategory teachers = StaffCategory::teachers, admin = StaffCategory::administrative;
    // Trailing blanks of the service's file name are dropped, and teachers' names carry no staff
    // mark. The expected names are CP737, unlike the document texts.
    EXPECT_EQ(xmlSubmissionName("SXOL1   ", RunKind::regular, 3, 2024, today, teachers, false),
              "..\\xml\\SXOL1 ΜΑΡΤΙΟΣ 2024 ΙΚΑ"_cp);
    // A bonus period is named by its index, 14 here. Administrative staff and the final flag each
    // add a suffix.
    EXPECT_EQ(xmlSubmissionName("SXOL1", RunKind::bonus, 14, 2024, today, admin, true),
              "..\\xml\\SXOL1 Δ.ΧΡΙΣΤΟΥΓΕΝΝΩΝ 2024 ΙΚΑ  Διοικ  Τρίμ Αποδ"_cp);
    // Overtime names carry the day of writing as ddmmyyyy, so 7 March 2024 gives 07032024, instead
    // of a month name.
    EXPECT_EQ(xmlSubmissionName("SXOL1", RunKind::overtime, 19, 2024, today, teachers, false),
              "..\\xml\\SXOL1 Υπερωρίες 07032024 ΙΚΑ"_cp);
    EXPECT_EQ(xmlDifferencesSubmissionName("SXOL1 ", today, admin, false), "..\\xml\\SXOL1 Διαφορές 07032024  Διοικ"_cp);
    // A file name that would lead out of the xml directory stops the program rather than being
    // altered.
    EXPECT_THROW(xmlSubmissionName("..\\X", RunKind::regular, 3, 2024, today, teachers, false), ProgramStop);
}

}  // namespace
}  // namespace misthos
