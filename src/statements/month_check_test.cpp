// The month check: a service whose April was recorded by a regular run and
// whose May differs in each way the check flags, through `misthos check`
// (JSON field by field, the print file against its golden file), the
// comparison's own edges, the endings, and the browser's key.
#include "statements/month_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pay/computation.h"
#include "pay/run_kinds.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/shell_test_support.h"
#include "records/records_test_support.h"
#include "statements/month_check_test_support.h"
#include "statements/statement_test_support.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"
#include "util/check_digits.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using namespace month_check_testing;

// Tests the month check from both ends: as a whole command, whose JSON, print file and exit code
// are read back, and as library calls on cards and stored slots built in memory. The command tests
// start from a service whose April was run and recorded and whose cards were then replaced by
// May's, so that what April paid and what the cards now say differ in known ways. Most expected
// amounts are taken from the `compute` command, not written out. Tests that open the registry in
// this process must first make the service's directory the data directory. A disabled benchmark at
// the end times both routes.
std::vector<std::string> reasonNames(const Json& employee) {
    std::vector<std::string> names;
    for (const Json& r : employee["reasons"].items) names.push_back(r["reason"].str);
    return names;
}

std::vector<std::string> strings(const Json& array) {
    std::vector<std::string> out;
    for (const Json& x : array.items) out.push_back(x.str);
    return out;
}

TEST_F(RecordedApril, CheckFlagsEachChangeAndEveryIdentifier) {
    CommandResult r = service.command("check --service 1 --month 5 --year 2024");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json check = parseJson(r.out);
    EXPECT_EQ(check["service"].num, 1);
    EXPECT_EQ(check["month"].num, 5);
    EXPECT_EQ(check["year"].num, 2024);
    EXPECT_EQ(check["previous"]["month"].num, 4);
    EXPECT_EQ(check["previous"]["year"].num, 2024);
    // No --threshold is given above, so this is the default of 10 percent.
    EXPECT_EQ(check["threshold"].num, 10);
    EXPECT_TRUE(check["printFile"].isNull());  // nothing written without --to
    EXPECT_TRUE(check["pdf"].isNull());
    EXPECT_FALSE(fs::exists(service.printFile("chk")));

    // Statement order: cards 1..7, the new card 12 in the deleted card's
    // place (order 8), 9..11; the deleted card 8 after them.
    const Json& employees = check["employees"];
    std::vector<int> order;
    for (const Json& e : employees.items) order.push_back(static_cast<int>(e["card"].num));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 12, 9, 10, 11, 8}));

    // `reasons` is compared as a whole list, so the order of the reasons matters as well as which
    // are there. The two flags decide which month's amounts are expected to be zero.
    struct Expected {
        int card;
        const char* name;
        bool paidBefore, paidNow;
        std::vector<std::string> reasons;
    };
    const std::vector<Expected> expected = {
        {1, "ΑΝΤΩΝΙΟΥ ΜΑΡΙΑ", true, true, {}},
        // The cards as April paid them were kept by its run: each change
        // made on them since is named, and so is each amount that moved.
        {2, "ΒΑΣΙΛΕΙΟΥ ΓΕΩΡΓΙΟΣ", true, true, {"net-change", "item-change", "card-change"}},
        {3, "ΓΚΙΚΑΣ ΠΕΤΡΟΣ", true, true, {"item-appears", "item-change", "card-change"}},
        {4, "ΔΗΜΟΥ ΕΛΕΝΗ", true, false, {"gone"}},
        {5, "ΘΕΟΔΩΡΟΥ ΑΝΝΑ", true, true, {}},
        {6, "ΙΩΑΝΝΟΥ ΚΩΣΤΑΣ", true, true, {"card-change"}},
        {7, "ΚΑΡΑΛΗΣ ΝΙΚΟΣ", true, true, {"card-change"}},
        {12, "ΠΑΠΑΔΑΚΗ ΡΑΝΙΑ", false, true, {"new"}},
        {9, "ΜΑΝΟΥ ΔΗΜΗΤΡΗΣ", true, false, {"gone", "card-change", "negative-amount"}},
        {10, "ΞΕΝΟΥ ΧΡΥΣΑ", true, true, {"net-change", "days-change", "item-change"}},
        {11, "ΟΙΚΟΝΟΜΟΥ ΠΑΥΛΟΣ", true, true, {"item-disappears", "item-change", "card-change"}},
        {8, "ΛΑΜΠΡΟΥ ΣΟΦΙΑ", true, false, {"gone"}},
    };
    // Must stop the test on a mismatch, because the loop below pairs the rows by index: row i here
    // with employee i of the output.
    ASSERT_EQ(employees.items.size(), expected.size());
    // Summed over the paid cards while the loop runs and compared with the totals at the end. A
    // card that is gone adds to April's sums alone, the new card to May's alone.
    double grossNow = 0, netNow = 0, deductionsNow = 0, grossThen = 0, netThen = 0, deductionsThen = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& x = expected[i];
        const Json& e = employees[i];
        SCOPED_TRACE("card " + std::to_string(x.card));
        EXPECT_EQ(e["name"].str, x.name);
        EXPECT_EQ(reasonNames(e), x.reasons);
        // Both months as the regular run computes them: April is what the
        // run recorded, May what it would pay now.
        std::vector<double> april = x.paidBefore ? aprilItems.at(x.card) : std::vector<double>(39),
                            may = computed(x.card, 5);
        // Positions in the item list of `compute`, counted from 0: 15 is the gross, 31 the
        // deductions, 32 the net. An unpaid month is expected as 0, whatever `compute` gives for
        // that card. Card 12 has no April entry, and `aprilItems.at(12)` would throw, so it gets a
        // list of zeros instead.
        const double gross = x.paidNow ? may[15] : 0, net = x.paidNow ? may[32] : 0;
        const double previousGross = x.paidBefore ? april[15] : 0, previousNet = x.paidBefore ? april[32] : 0;
        EXPECT_NEAR(e["gross"].num, gross, 0.001);
        EXPECT_NEAR(e["net"].num, net, 0.001);
        EXPECT_NEAR(e["previousGross"].num, previousGross, 0.001);
        EXPECT_NEAR(e["previousNet"].num, previousNet, 0.001);
        EXPECT_NEAR(e["grossChange"].num, gross - previousGross, 0.001);
        EXPECT_NEAR(e["netChange"].num, net - previousNet, 0.001);
        EXPECT_EQ(e["days"].num, x.paidNow ? 30 : 0);
        // Card 10 began on 16 April, which leaves 15 days of a 30-day month; the other cards paid
        // in April have the full 30.
        EXPECT_EQ(e["previousDays"].num, x.paidBefore ? (x.card == 10 ? 15 : 30) : 0);
        if (x.paidNow) grossNow += gross, netNow += net, deductionsNow += may[31];
        if (x.paidBefore) grossThen += previousGross, netThen += previousNet, deductionsThen += april[31];
        if (x.card == 2) {
            // The fall is beyond the default threshold of 10. The percentage is taken of April's
            // net, and the tolerance of 0.006 accepts a figure rounded to two decimals, which can
            // be off by 0.005.
            EXPECT_LT(e["reasons"][0]["percent"].num, -10);
            EXPECT_NEAR(e["reasons"][0]["percent"].num, (net - previousNet) / previousNet * 100, 0.006);
        }
    }
    // The reasons' details.
    EXPECT_EQ(strings(employees[2]["reasons"][0]["items"]), (std::vector<std::string>{"ΟΙΚΟΓΕΝ. ΠΑΡΟΧΗ"}));
    // The indexes are places in the order checked above, not card numbers: 3 is card 4, 8 is card
    // 9, 9 is card 10, 10 is card 11, and 11 is the deleted card 8, listed last.
    EXPECT_EQ(employees[3]["reasons"][0]["why"].str, "ended");
    EXPECT_EQ(employees[8]["reasons"][0]["why"].str, "unpaid-leave");
    EXPECT_FALSE(employees[8]["reasons"][2]["items"].items.empty());  // the run would stop on them (exit 5)
    EXPECT_EQ(employees[11]["reasons"][0]["why"].str, "deleted");
    EXPECT_EQ(employees[9]["reasons"][1]["days"].num, 30);
    EXPECT_EQ(employees[9]["reasons"][1]["previousDays"].num, 15);
    EXPECT_EQ(strings(employees[10]["reasons"][0]["items"]), (std::vector<std::string>{"ΕΠΙΔΟΜΑ ΘΕΣΗΣ"}));
    // The fields named, with both values as the card screen has them.
    auto fields = [](const Json& reason) {
        // Joins field, old value and new value with blanks, so that one comparison checks the
        // values and also that no further field is named.
        std::vector<std::string> out;
        for (const Json& f : reason["fields"].items) out.push_back(f["field"].str + " " + f["before"].str + " " + f["now"].str);
        return out;
    };
    EXPECT_EQ(fields(employees[1]["reasons"][2]), (std::vector<std::string>{"scaleStep 7 0"}));
    EXPECT_EQ(fields(employees[2]["reasons"][2]), (std::vector<std::string>{"children 0 1"}));
    EXPECT_EQ(fields(employees[6]["reasons"][0]), (std::vector<std::string>{"amka " + validAmka(7) + " 15038012349"}));
    EXPECT_EQ(fields(employees[8]["reasons"][1]), (std::vector<std::string>{"unpaidLeave οχι ναι"}));
    EXPECT_EQ(fields(employees[10]["reasons"][2]), (std::vector<std::string>{"positionAllowance 100.00 0.00"}));
    // The family allowance of the child: 0 before, so it appears; the tax
    // it moves is an item that changed, both amounts given.
    const Json& changes = employees[2]["reasons"][1]["items"];
    ASSERT_FALSE(changes.items.empty());
    for (const Json& c : changes.items) {
        // `number` is the item's position counted from 0, so it can index the lists of `compute`
        // directly.
        const int k = static_cast<int>(c["number"].num);
        EXPECT_NEAR(c["before"].num, aprilItems.at(3)[static_cast<std::size_t>(k)], 0.001) << c["item"].str;
        EXPECT_NEAR(c["now"].num, computed(3, 5)[static_cast<std::size_t>(k)], 0.001) << c["item"].str;
        // The allowance rose from 0 and was already named under item-appears; it must not be
        // reported a second time as a changed item.
        EXPECT_NE(c["item"].str, "ΟΙΚΟΓΕΝ. ΠΑΡΟΧΗ");
    }

    // The identifiers: the wrong ΑΜΚΑ, the new card's missing IBAN, the IBAN of two cards.
    const Json& ids = check["identifiers"];
    ASSERT_EQ(ids.items.size(), 3u) << r.out;
    EXPECT_EQ(ids[0]["check"].str, "invalid");
    EXPECT_EQ(ids[0]["identifier"].str, "amka");
    EXPECT_EQ(ids[0]["value"].str, "15038012349");
    ASSERT_EQ(ids[0]["cards"].items.size(), 1u);
    EXPECT_EQ(ids[0]["cards"][0]["card"].num, 7);
    EXPECT_EQ(ids[0]["cards"][0]["name"].str, "ΚΑΡΑΛΗΣ ΝΙΚΟΣ");
    EXPECT_EQ(ids[1]["check"].str, "missing");
    EXPECT_EQ(ids[1]["identifier"].str, "iban");
    // A missing identifier has no value to show, so the finding is told apart by its card alone.
    EXPECT_EQ(ids[1]["value"].str, "");
    EXPECT_EQ(ids[1]["cards"][0]["card"].num, 12);
    EXPECT_EQ(ids[2]["check"].str, "shared");
    EXPECT_EQ(ids[2]["identifier"].str, "iban");
    // Card 6 took over the IBAN of card 5, so the shared value is the one built for 5, and both
    // cards are listed, the lower number first.
    EXPECT_EQ(ids[2]["value"].str, validIban(5));
    ASSERT_EQ(ids[2]["cards"].items.size(), 2u);
    EXPECT_EQ(ids[2]["cards"][0]["card"].num, 5);
    EXPECT_EQ(ids[2]["cards"][1]["card"].num, 6);
    EXPECT_EQ(ids[2]["cards"][1]["name"].str, "ΙΩΑΝΝΟΥ ΚΩΣΤΑΣ");

    const Json& totals = check["totals"];
    EXPECT_NEAR(totals["current"]["gross"].num, grossNow, 0.001);
    EXPECT_NEAR(totals["current"]["deductions"].num, deductionsNow, 0.001);
    EXPECT_NEAR(totals["current"]["net"].num, netNow, 0.001);
    // Twelve cards are listed, and 4, 8 and 9 are not paid in May, which leaves nine. April paid
    // the eleven cards it had; card 12 did not exist yet.
    EXPECT_EQ(totals["current"]["employees"].num, 9);
    EXPECT_NEAR(totals["previous"]["gross"].num, grossThen, 0.001);
    EXPECT_NEAR(totals["previous"]["deductions"].num, deductionsThen, 0.001);
    EXPECT_NEAR(totals["previous"]["net"].num, netThen, 0.001);
    EXPECT_EQ(totals["previous"]["employees"].num, 11);
    // The twelve listed less cards 1 and 5, which have no reasons. Card 5 shares its IBAN with
    // card 6, but an identifier finding does not make an employee flagged; the two are counted
    // apart.
    EXPECT_EQ(check["flagged"]["employees"].num, 10);
    EXPECT_EQ(check["flagged"]["identifiers"].num, 3);
}

TEST_F(RecordedApril, PrintFileMatchesItsGoldenFile) {
    // Read after the fixture has recorded April, so that a difference found later can come from
    // the check alone.
    const std::string registryBefore = testing::readBytes(service.registryPath());
    CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to file");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(parseJson(r.out)["printFile"].str, "PRINTS/CHECKSX.chk");
    // The whole file is compared, so a change in layout, wording or amounts of the report needs a
    // new golden file.
    testing::expectGoldenFile(testing::readBytes(service.printFile("chk")),
                              fs::path(MISTHOS_TESTDATA) / "month_check" / "may.chk");
    // The check writes its report and nothing else.
    EXPECT_EQ(testing::readBytes(service.registryPath()), registryBefore);
    EXPECT_FALSE(fs::exists(service.printFile("el2")));
}

TEST_F(RecordedApril, ThresholdDecidesTheNetChange) {
    // Card 2's fall is some 11 %: flagged below it, not above.
    Json low = parseJson(service.command("check --service 1 --month 5 --year 2024 --threshold 5").out);
    Json high = parseJson(service.command("check --service 1 --month 5 --year 2024 --threshold 90").out);
    EXPECT_EQ(reasonNames(low["employees"][1]), (std::vector<std::string>{"net-change", "item-change", "card-change"}));
    // The threshold governs the net-change reason alone: at 90 it drops out, while the item and
    // card changes of the same employee stay.
    EXPECT_EQ(reasonNames(high["employees"][1]), (std::vector<std::string>{"item-change", "card-change"}));
    EXPECT_EQ(high["threshold"].num, 90);
}

TEST_F(RecordedApril, ToPdfWritesTheReportAndItsPdf) {
    CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to pdf");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Asking for a PDF still leaves the print file, and the JSON names both.
    EXPECT_TRUE(fs::exists(service.printFile("chk")));
    Json check = parseJson(r.out);
    EXPECT_EQ(check["printFile"].str, "PRINTS/CHECKSX.chk");
    ASSERT_FALSE(check["pdf"].isNull());
    EXPECT_EQ(check["pdf"].str, "PDF/CHECKSX.chk.pdf");
    // Two levels up from the print file is the data directory, so PDF stands beside PRINTS.
    EXPECT_TRUE(fs::exists(service.printFile("chk").parent_path().parent_path() / "PDF" / "CHECKSX.chk.pdf"));
}

TEST_F(RecordedApril, BadCommandLinesAreUsageErrors) {
    // One thing is wrong in each line: no month, no year, a month past 12, a negative threshold,
    // one that is not a number, an unknown destination, a service the table does not hold (it has
    // one record), and an option `check` does not take.
    for (const char* arguments : {"check --service 1 --year 2024", "check --service 1 --month 5",
                                  "check --service 1 --month 13 --year 2024",
                                  "check --service 1 --month 5 --year 2024 --threshold -1",
                                  "check --service 1 --month 5 --year 2024 --threshold ten",
                                  "check --service 1 --month 5 --year 2024 --to printer",
                                  "check --service 2 --month 5 --year 2024",
                                  "check --service 1 --month 5 --year 2024 --days 20"}) {
        CommandResult r = service.command(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        EXPECT_NE(r.err.find("usage: misthos check"), std::string::npos) << arguments << ": " << r.err;
        EXPECT_EQ(r.out, "") << arguments;
    }
    EXPECT_FALSE(fs::exists(service.printFile("chk")));
}

TEST_F(RecordedApril, DamagedFilesEndWithErrorHundredAndWriteNothing) {
    // Both files are kept whole, because each case overwrites one of them and the loop puts both
    // back. Without that, the second case would also meet the damage of the first.
    const std::string registry = testing::readBytes(service.registryPath());
    const std::string payroll = testing::readBytes(service.data() / "CHECKSX.eap");
    // Two kinds of damage are covered: a file whose size is not a multiple of its record, and a
    // registry of whole records that has 11 of them for 12 cards.
    struct Case {
        const char* what;
        fs::path file;
        std::string bytes;
    } cases[] = {
        {"registry not whole records", service.registryPath(), registry + "xyz"},
        {"registry without the last card's record", service.registryPath(),
         registry.substr(0, registry.size() - RegistryRecord::kSize)},
        {"payroll not whole records", service.data() / "CHECKSX.eap", payroll + "x"},
    };
    for (const Case& c : cases) {
        testing::writeBytes(c.file, c.bytes);
        // With --to file a good run would leave a print file, so its absence below shows that the
        // check stopped before writing.
        CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to file");
        EXPECT_EQ(r.exitCode, 100) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_FALSE(fs::exists(service.printFile("chk"))) << c.what;
        testing::writeBytes(service.registryPath(), registry);
        testing::writeBytes(service.data() / "CHECKSX.eap", payroll);
    }
}

TEST_F(RecordedApril, WithoutThePreviousMonthEveryoneIsNew) {
    // June: May was never recorded.
    CommandResult r = service.command("check --service 1 --month 6 --year 2024 --to file");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json check = parseJson(r.out);
    EXPECT_TRUE(check["previous"].isNull());
    EXPECT_TRUE(check["totals"]["previous"].isNull());
    // The nine paid in June, and card 9 on unpaid leave, on which the run would stop.
    ASSERT_EQ(check["employees"].items.size(), 10u);
    // Card 4, whose service ended in April, and the deleted card 8 are not in this list: with no
    // month before there is nothing they could be gone from.
    for (const Json& e : check["employees"].items) {
        const bool onLeave = e["card"].num == 9;
        EXPECT_EQ(reasonNames(e), (std::vector<std::string>{onLeave ? "negative-amount" : "new"})) << e["card"].num;
        EXPECT_EQ(e["previousNet"].num, 0);
    }
    // The print file is in code page 737, so it is converted before being searched for the UTF-8
    // literals of this source.
    std::string report = cp737ToUtf8(testing::readBytes(service.printFile("chk")));
    EXPECT_NE(report.find("Ελεγχος μισθοδοσίας ΙΟΥΝΙΟΣ 2024 - δεν υπάρχει προηγούμενος μήνας"), std::string::npos);
    EXPECT_NE(report.find("Δεν υπάρχει προηγούμενος μήνας στο ΜΗΤΡΩΟ"), std::string::npos) << report;
}

// ---- The comparison's own edges ----------------------------------------------------

RunOptions optionsOf(int month, int year) {
    // The year is held both as a number and as text, and both must come from the same value. The
    // menu's defaults are applied once the period is set.
    RunOptions o;
    o.payrollMonth = static_cast<std::uint16_t>(month);
    o.payrollYear = static_cast<std::uint16_t>(year);
    o.payrollYearText = std::to_string(year);
    applyRunsMenuDefaults(o);
    return o;
}

// The month before as the run stored it: these items, with another net.
RegistrySlot storedSlot(const PayItems& items, double net) {
    // The net alone is replaced, so the slot differs from `items` in nothing else. 30 is a full
    // month, which keeps a change of days out of tests that are about the net.
    RegistrySlot slot;
    slot.quantity = 30;
    slot.amounts = items;
    slot.amounts[item::kNet] = net;
    return slot;
}

TEST(MonthCheck, ThePreviousMonthOfJanuaryIsDecember) {
    EXPECT_EQ(previousPeriod({1, 2025}), (PayrollPeriod{12, 2024}));
    EXPECT_EQ(previousPeriod({5, 2024}), (PayrollPeriod{4, 2024}));
}

TEST(MonthCheck, NetChangeIsFlaggedOnlyBeyondTheThreshold) {
    const RunOptions options = optionsOf(5, 2024);
    std::vector<EmployeeRecord> cards = {teacher(1, 1, "ΑΛΦΑ", "Α")};
    BatchQuestions q;
    // The run is set up from a copy, so the options later given to compareMonths stay as optionsOf
    // built them.
    RunOptions o = options;
    const PayResult pay = computeEmployeePay(cards[0], setUpRegularRun(o), q);
    const double net = pay.items[item::kNet];
    // A month before 100.00 lower: the rise in percent of it.
    const double before = net - 100, percent = 100 / before * 100;
    // The percentage is of the earlier month. With a net of 1100.00, for example, the month before
    // has 1000.00 and the rise is 10 %, not the 9.09 % it would be of the new net.
    auto flagged = [&](double threshold) {
        MonthCheck c = compareMonths(cards, {storedSlot(pay.items, before)}, options, q, threshold);
        EXPECT_EQ(c.employees.size(), 1u);
        return c.employees.at(0).netChange;
    };
    EXPECT_FALSE(flagged(percent));          // exactly the threshold is not beyond it
    EXPECT_TRUE(flagged(percent - 0.001));
    EXPECT_FALSE(flagged(percent + 0.001));
    // The same net both months, and a threshold of 0: nothing changed.
    MonthCheck same = compareMonths(cards, {storedSlot(pay.items, net)}, options, q, 0);
    // A change of 0 % is not beyond a threshold of 0, so an unchanged net stays unflagged even at
    // the lowest threshold. The next line shows that no other reason was raised either.
    EXPECT_FALSE(same.employees.at(0).netChange);
    EXPECT_FALSE(same.employees.at(0).flagged());
}

TEST(MonthCheck, SharedIdentifiersCountLiveCardsOnlyAndNoBlanks) {
    std::vector<EmployeeRecord> cards;
    // teacher() gives each number its own identifiers, so whatever is shared below comes from the
    // assignments that follow. The indexes are one less than the card numbers: cards[4] is card 5.
    for (int n = 1; n <= 6; ++n) cards.push_back(teacher(n, static_cast<std::uint16_t>(n), "ΚΑΡΤΑ", "Α"));
    cards[1].taxNumber = cards[0].taxNumber;  // three cards, one ΑΦΜ (trailing blanks do not count)
    cards[4].taxNumber = cards[0].taxNumber + "  ";
    cards[2].amka = cards[3].amka;            // shared with a deleted card only
    // A statement order of 0 marks the card as deleted, which leaves card 3 as the one live holder
    // of that ΑΜΚΑ.
    cards[3].statementOrder = 0;
    cards[1].iban = "   ";                    // blanks are no IBAN to share
    cards[2].iban = "";
    BatchQuestions q;
    // No stored slots are passed: the identifiers are checked on the cards as they are now, with
    // or without a month before.
    MonthCheck c = compareMonths(cards, {}, optionsOf(5, 2024), q, 10);
    std::vector<IdentifierFinding> shared;
    // The list also holds findings of other kinds, here the missing IBANs, so the shared ones are
    // picked out first.
    for (const IdentifierFinding& f : c.identifiers)
        if (f.kind == IdentifierFinding::Kind::shared) shared.push_back(f);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].identifier, Identifier::taxNumber);
    EXPECT_EQ(shared[0].cards, (std::vector<int>{1, 2, 5}));
    // The two blank IBANs are missing, not shared.
    int missing = 0;
    for (const IdentifierFinding& f : c.identifiers) missing += f.kind == IdentifierFinding::Kind::missing;
    EXPECT_EQ(missing, 2);
}

TEST(MonthCheck, TheMonthOfAStatementPrintFile) {
    // The escape is split from the letter after it because E is a hexadecimal digit and "\x1bE"
    // would be read as one number. The month must be found past other lines and blanks, with a
    // control code straight after the year.
    EXPECT_EQ(statementPeriodOf("HEADER\r\n\x1b" "E  TITLE\r\n" + std::string(30, ' ') + "ΜΑΙΟΣ 2024\x0f\r\n"_cp),
              (PayrollPeriod{5, 2024}));
    EXPECT_EQ(statementPeriodOf(std::string(91, ' ') + "ΔΕΚΕΜΒΡΙΟΣ 2023\r\n"_cp), (PayrollPeriod{12, 2023}));
    // Five digits are not a year, so the period is refused rather than cut to 2024. The next case
    // has a proper year, but the word before it is not a month.
    EXPECT_EQ(statementPeriodOf("ΜΑΙΟΣ 20245\r\n"_cp), std::nullopt);
    EXPECT_EQ(statementPeriodOf("ΔΩΡΟ ΠΑΣΧΑ 2024\r\n"_cp), std::nullopt);
    EXPECT_EQ(statementPeriodOf(""), std::nullopt);
}

TEST_F(RecordedApril, TheMonthOfTheRunsOwnStatement) {
    // The print file the April run left.
    EXPECT_EQ(statementPeriodOf(testing::readBytes(service.printFile("mis"))), (PayrollPeriod{4, 2024}));
}

TEST(MonthCheck, JanuaryIsComparedWithDecemberWhileTheYearIsOpen) {
    CheckedService service("january");
    std::vector<EmployeeRecord> cards = {teacher(1, 1, "ΑΛΦΑ", "ΒΗΤΑ")};
    service.writeCards(cards);
    // Needed before the calls below, which are given just the name CHECKSX and find the files
    // through this process's data directory.
    service.useAsDataDirectory();
    // December's slot (12) as a run of December left it.
    {
        // The inner block ends the life of this RegistryFile before checkServiceMonth reads the
        // same registry.
        RegistryFile registry = RegistryFile::open("CHECKSX");
        PayItems december{};
        december[item::kGross] = 2000;
        // Record 0 is the first card. The slot is chosen by month number without a year, so
        // December's amounts stay in slot 12 until they are cleared, and a check of January 2025
        // takes them as December 2024.
        registry.writeSlot(0, 12, storedSlot(december, 1500));
    }
    BatchQuestions q;
    MonthCheck january = checkServiceMonth("CHECKSX", optionsOf(1, 2025), q, 10);
    ASSERT_TRUE(january.previous.has_value());
    EXPECT_EQ(*january.previous, (PayrollPeriod{12, 2024}));
    ASSERT_EQ(january.employees.size(), 1u);
    EXPECT_TRUE(january.employees[0].paidBefore);
    EXPECT_EQ(january.employees[0].previousNet, 1500);
    // After the year-end closing the registry is empty: no previous month.
    {
        RegistryFile registry = RegistryFile::open("CHECKSX");
        // Clearing the one filled slot is enough: the check then finds no month before at all, and
        // the employee turns from paid before into new.
        registry.writeSlot(0, 12, RegistrySlot{});
    }
    MonthCheck closed = checkServiceMonth("CHECKSX", optionsOf(1, 2025), q, 10);
    EXPECT_FALSE(closed.previous.has_value());
    EXPECT_TRUE(closed.employees.at(0).isNew);
}

// ---- Speed ----------------------------------------------------------------------------

// A service of 10,000 cards with a recorded month before (a benchmark, not a
// test): test_statements --gtest_also_run_disabled_tests --gtest_filter='MonthCheckBench.*'
TEST(MonthCheckBench, DISABLED_TenThousandCards) {
    CheckedService service("bench");
    std::vector<EmployeeRecord> cards;
    for (int n = 1; n <= 10000; ++n) {
        EmployeeRecord card = teacher(n, static_cast<std::uint16_t>(n), "ΕΠΩΝΥΜΟ", "ΟΝΟΜΑ");
        // Steps run from 0 to 8 and children from 0 to 3, so that the cards do not all take the
        // same path through the computation.
        card.scaleStep = static_cast<std::int8_t>(n % 9);
        card.children = static_cast<std::int8_t>(n % 4);
        cards.push_back(card);
    }
    service.writeCards(cards);
    service.useAsDataDirectory();
    {
        // April as the run stores it, with every tenth card a step lower.
        RunOptions april = optionsOf(4, 2024);
        // Set up once and used for all the cards, as the settings of a run do not depend on the
        // card.
        RunContext run = setUpRegularRun(april);
        BatchQuestions q;
        RegistryFile registry = RegistryFile::open("CHECKSX");
        for (int p = 0; p < 10000; ++p) {
            // A copy, because `cards` is what the payroll file already holds for May; the lower
            // step must show in April's stored amounts alone.
            EmployeeRecord card = cards[static_cast<std::size_t>(p)];
            // Step 0 cannot go lower, so a few of the tenth cards stay as they are: position 80 is
            // card 81, whose step is 81 % 9 = 0.
            if (p % 10 == 0 && card.scaleStep > 0) --card.scaleStep;
            PayResult pay = computeEmployeePay(card, run, q);
            RegistrySlot slot;
            slot.quantity = slotQuantity(pay.daysWorked);
            slot.amounts = pay.items;
            registry.writeSlot(p, 4, slot);
        }
    }
    const CheckReportHeader header{service.service, optionsOf(5, 2024)};
    double best = 1e9;
    std::size_t reportSize = 0;
    int flagged = 0;
    // The shortest of the rounds is kept, since other work on the machine can make a round longer
    // but not shorter. Making the report text is inside the measured time.
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        BatchQuestions q;
        MonthCheck check = checkServiceMonth("CHECKSX", optionsOf(5, 2024), q, 10);
        reportSize = checkReportText(check, header).size();
        flagged = check.flaggedEmployees();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("month check: 10000 cards in %.1f ms (best of 5; %d flagged, report %zu bytes)\n", best, flagged,
                reportSize);
    EXPECT_LT(best, 500);

    // The whole command: start, check, JSON of every employee, the print file.
    double command = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to file");
        command = std::min(command, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Stops at once on a failed command, so that one which ended early with an error cannot
        // pass for a fast one.
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::printf("misthos check --to file: 10000 cards in %.1f ms (best of 3)\n", command);
    EXPECT_LT(command, 500);
}

}  // namespace
}  // namespace misthos
