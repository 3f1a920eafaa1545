// `misthos run` against `misthos compute` and `misthos dump` on a small
// service: the same computation, the files of the interactive run, the
// registry slots and the endings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/shell_test_support.h"
#include "platform/tree_test_support.h"
#include "statements/statement_test_support.h"

namespace misthos {
namespace {

using testing::ServiceFixture;
using testing::TestCard;

using CommandResult = testing::ShellResult;

// The fixed date makes date-dependent results repeatable: submission names end in 10052024, and a
// run without --year falls in 2024. Since 2>&1 merges stderr into the captured text, a test can
// look for JSON and error messages in the same out. The arguments reach the shell unquoted, so a
// value with a blank or a shell character would need its own quotes.
CommandResult runCommand(const std::string& arguments) {
    return testing::runShell("MISTHOS_TODAY=2024-05-10 " + std::string(MISTHOS_BINARY) + " " + arguments + " 2>&1");
}

// The numbers of a JSON array that follows `key`.
std::vector<double> numbersAfter(const std::string& json, const std::string& key, std::size_t from = 0) {
    // An absent key gives an empty vector, which the callers' size checks report as a missing
    // array.
    std::vector<double> values;
    // The search starts at from, so a caller can skip the arrays of earlier registry slots by
    // passing the position of the slot it wants.
    std::size_t at = json.find(key, from);
    if (at == std::string::npos) return values;
    // The key is expected to end with the opening bracket, so that p stands on the first number.
    // For "totals":[1.50,2.00] strtod reads 1.50 and stops at the comma, the comma is skipped,
    // 2.00 is read and the closing bracket ends the loop.
    const char* p = json.c_str() + at + key.size();
    while (*p && *p != ']') {
        char* end = nullptr;
        values.push_back(std::strtod(p, &end));
        // When strtod consumes nothing, end equals p; without this exit the loop would stay on the
        // same character for good.
        if (end == p) break;
        p = end;
        if (*p == ',') ++p;
    }
    return values;
}

// Real cards: branch ΠΕ70, grade Α, step 3, in service the whole year.
std::vector<TestCard> realCards(bool withUnpaidLeave) {
    // The surnames are in alphabetical order and the card numbers follow it, so card 3 is also row
    // 3 of the statement, which the negative-amount test relies on.
    std::vector<TestCard> cards = {
        {1, "ΑΝΤΩΝΙΟΥ", "ΜΑΡΙΑ"},
        {2, "ΒΑΣΙΛΕΙΟΥ", "ΓΕΩΡΓΙΟΣ"},
        {3, "ΓΚΙΚΑΣ", "ΠΕΤΡΟΣ"},
    };
    // Index 2 is card 3, since the vector counts from zero. The flag gives that card the leave
    // that turns its pay negative.
    cards[2].unpaidLeave = withUnpaidLeave;
    return cards;
}

// Runs cards 1 and 3 with --record, then rebuilds the run's totals from a separate compute for
// each card and compares each computation with what the registry now holds. Card 2 is left out on
// purpose, to show that --cards limits the recording too.
TEST(RunCommand, SelectedRunAgreesWithComputeAndRecordsTheMonth) {
    ServiceFixture fixture("cli_selected");
    fixture.write(realCards(false));
    std::string root = fixture.root().string();
    CommandResult run = runCommand("run --root " + root + " --service 1 --kind regular --month 5 --year 2024 --cards 1,3 --record");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("\"printFile\":\"PRINTS/TESTSX.mis\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"depositList\":\"PRINTS/TESTSX.el1\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"xml\":\"../xml/TESTSX ΜΑΙΟΣ 2024 ΙΚΑ.xml\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"employees\":2"), std::string::npos) << run.out;
    std::vector<double> totals = numbersAfter(run.out, "\"totals\":[");
    // This has to be an assertion that stops the test, because the loops below index 39 items
    // without checking.
    ASSERT_EQ(totals.size(), 39u);

    std::vector<double> sum(39, 0.0);
    for (int card : {1, 3}) {
        CommandResult compute = runCommand("compute --root " + root + " --service 1 --kind regular --month 5 --year 2024 --card " +
                                           std::to_string(card));
        std::vector<double> items = numbersAfter(compute.out, "\"items\":[");
        ASSERT_EQ(items.size(), 39u) << compute.out;
        // Without this check a service whose items were all zero would pass the comparisons, as
        // zero totals equal a sum of zeros.
        ASSERT_GT(items[15], 0) << "card " << card << " has no pay";
        for (int k = 0; k < 39; ++k) sum[static_cast<std::size_t>(k)] += items[static_cast<std::size_t>(k)];
        // The registry slot of May holds the computation.
        CommandResult dump = runCommand("dump registry --root " + root + " --service 1 --card " + std::to_string(card));
        // A dump lists several slots with the same field names, so the searches below start at
        // slot 5 and cannot match a field of January to April.
        std::size_t slot5 = dump.out.find("\"slot\":5,");
        ASSERT_NE(slot5, std::string::npos) << dump.out;
        EXPECT_NE(dump.out.find("\"quantity\":30", slot5), std::string::npos);
        std::vector<double> stored = numbersAfter(dump.out, "\"amounts\":[", slot5);
        ASSERT_EQ(stored.size(), 39u);
        // Amounts are printed with two decimals, so half a cent accepts floating-point noise yet
        // catches a difference of one cent.
        for (int k = 0; k < 39; ++k) EXPECT_NEAR(stored[k], items[k], 0.005) << "card " << card << " item " << k;
    }
    // The tolerance is needed here as well: adding decimal amounts in binary can leave the sum a
    // tiny fraction away from the printed total.
    for (int k = 0; k < 39; ++k) EXPECT_NEAR(totals[k], sum[k], 0.005) << "item " << k;
    // Card 2 was not picked: its month stays empty.
    CommandResult dump2 = runCommand("dump registry --root " + root + " --service 1 --card 2");
    // A missing slot makes the next check fail too, since a search that starts at npos finds
    // nothing.
    std::size_t slot5 = dump2.out.find("\"slot\":5,");
    EXPECT_NE(dump2.out.find("\"quantity\":0", slot5), std::string::npos);
}

// Printer port 1 of the installation's settings.
void setPrinterPort(const ServiceFixture& fixture, const std::filesystem::path& port) {
    // The path stands in a double-quoted TOML string without escaping, so it must not contain a
    // backslash or a double quote.
    testing::writeBytes(fixture.root() / "misthos.toml", "[printers]\nlpt1 = \"" + port.string() + "\"\n");
}

// Pay analyses go to the printer only: the print file is the statement's,
// which analyses would replace.
TEST(RunCommand, AnalysesGoToThePrinterOnly) {
    ServiceFixture fixture("cli_analyses");
    fixture.write(realCards(false));
    // A recognisable text takes the place of the bonus statement, so that any write to the .dor
    // file would show in the comparison at the end.
    testing::writeBytes(fixture.data() / "PRINTS" / "TESTSX.dor", "the printed statement");
    const std::string analyses = "run --root " + fixture.root().string() +
                                 " --service 1 --kind bonus --bonus easter --year 2024 --analyses --cards 1,3 --record";
    // Leaving --to out means the print file, so both forms must be refused with status 2. This
    // happens before a printer port is configured, so the refusal cannot depend on one.
    for (const char* to : {"", " --to file"}) {
        CommandResult refused = runCommand(analyses + to);
        EXPECT_EQ(refused.exitCode, 2) << to;
        EXPECT_NE(refused.out.find("--analyses prints to the printer only"), std::string::npos) << refused.out;
    }
    // The port is an ordinary file in the fixture's directory, which lets the test read back what
    // was sent to the printer.
    const std::filesystem::path port = fixture.root() / "lpt1.out";
    setPrinterPort(fixture, port);
    CommandResult run = runCommand(analyses + " --to printer");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The three paths are null because an analyses run makes none of these files; employees still
    // counts the two cards picked.
    EXPECT_NE(run.out.find("\"printFile\":null,\"depositList\":null,\"xml\":null,\"employees\":2,"), std::string::npos)
        << run.out;
    std::string printed = testing::readBytes(port);
    // The bytes sent to the port are searched with _cp literals, while the command's own messages
    // are matched with plain ones.
    std::size_t first = printed.find("ΑΝΤΩΝΙΟΥ ΜΑΡΙΑ"_cp), third = printed.find("ΓΚΙΚΑΣ ΠΕΤΡΟΣ"_cp);
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(third, std::string::npos);
    EXPECT_EQ(printed.find("ΒΑΣΙΛΕΙΟΥ"_cp), std::string::npos);
    EXPECT_EQ(fixture.printFile("dor"), "the printed statement");
    // The directory must exist for this check, since is_empty throws on a missing path.
    EXPECT_TRUE(std::filesystem::is_empty(fixture.root() / "xml"));
    EXPECT_FALSE(std::filesystem::exists(fixture.data() / "PRINTS" / "TESTSX.el1"));
}

// A printer command's own output (lp says "request id is ...") stays out of
// the command's JSON on stdout and off stderr; when the command fails, its
// last line is in the message of the ending.
TEST(RunCommand, ThePrinterCommandsOutputStaysOutOfTheJson) {
    ServiceFixture fixture("cli_printer_said");
    fixture.write(realCards(false));
    const std::filesystem::path printed = fixture.root() / "printed";
    // A value that starts with a vertical bar is a command to pipe the statement into, not a path.
    // The command sits inside a double-quoted TOML string, so its own quoting has to use single
    // quotes.
    const auto setCommand = [&](const std::string& command) {
        testing::writeBytes(fixture.root() / "misthos.toml", "[printers]\nlpt1 = \"| " + command + "\"\n");
    };
    const std::string regular =
        "run --root " + fixture.root().string() + " --service 1 --kind regular --month 5 --year 2024 --to printer";
    // The command writes one line to stdout and one to stderr before cat copies its input to a
    // file. That covers both streams and still proves, further down, that the statement arrived.
    setCommand("echo request id is PDF-4; echo lp: a note >&2; cat > '" + printed.string() + "'");
    CommandResult run = runCommand(regular);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // With a start position of 0, rfind can match only at the beginning, so this is a starts-with
    // test: a line printed ahead of the JSON would fail it.
    EXPECT_EQ(run.out.rfind("{\"", 0), 0u) << run.out;  // stdout and stderr hold the JSON alone
    EXPECT_EQ(run.out.find("request id"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("a note"), std::string::npos) << run.out;
    EXPECT_NE(testing::readBytes(printed).find("ΑΝΤΩΝΙΟΥ"_cp), std::string::npos);
    // The expected entries include the file the command itself creates. Comparing the whole set
    // also catches a temporary file left by the capture of the command's output.
    const std::set<std::string> before = {"anapl", "misthos.toml", "printed", "xml"};
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(fixture.root()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, before);  // nothing left beside them

    // The input is read to its end first, so the failure comes from exit 1 and not from a pipe
    // closed early. The stderr line is written last and is the one the message must carry; the
    // PDF-5 line before it must not appear.
    setCommand("cat > /dev/null; echo request id is PDF-5; echo lp: no such queue >&2; exit 1");
    CommandResult failed = runCommand(regular);
    EXPECT_EQ(failed.exitCode, 160) << failed.out;
    EXPECT_NE(failed.out.find("the printer command ended with status 1: lp: no such queue"), std::string::npos)
        << failed.out;
    EXPECT_EQ(failed.out.find("PDF-5"), std::string::npos) << failed.out;
}

// A printer that is not ready ends the run before it writes anything: the
// month's submission keeps its bytes and no deposit list is added.
TEST(RunCommand, PrinterNotReadyLeavesTheEarlierFiles) {
    // A first run to file creates the submission and the deposit list, and their bytes are kept
    // for comparison. That run has no --record, so the registry is still empty for May when the
    // printer runs begin.
    ServiceFixture fixture("cli_printer");
    fixture.write(realCards(false));
    const std::string regular = "run --root " + fixture.root().string() + " --service 1 --kind regular --month 5 --year 2024";
    ASSERT_EQ(runCommand(regular).exitCode, 0);
    const std::filesystem::path xml = fixture.root() / "xml" / "TESTSX ΜΑΙΟΣ 2024 ΙΚΑ.xml";
    const std::string submission = testing::readBytes(xml);
    const std::string list = fixture.printFile("el1");
    ASSERT_GT(submission.size(), 0u);

    // The directory no-port does not exist, so a file under it cannot be opened, which stands for
    // a printer that is not ready.
    setPrinterPort(fixture, fixture.root() / "no-port" / "lpt1");
    // Both forms are tried because --record adds the registry as one more place a run could write
    // to before it notices the printer.
    for (const char* extra : {"", " --record"}) {
        CommandResult run = runCommand(regular + " --to printer" + extra);
        EXPECT_EQ(run.exitCode, 2) << extra;
        EXPECT_NE(run.out.find("Ετοιμάστε τον εκτυπωτή"), std::string::npos) << run.out;
        EXPECT_EQ(testing::readBytes(xml), submission) << extra;
        EXPECT_EQ(fixture.printFile("el1"), list);
        // The name el1 is taken by the first run, so a further list would appear as el2.
        EXPECT_FALSE(std::filesystem::exists(fixture.data() / "PRINTS" / "TESTSX.el2")) << extra;
    }
    // Nothing reached the registry either.
    CommandResult dump = runCommand("dump registry --root " + fixture.root().string() + " --service 1 --card 1");
    // Slot 5 exists but its quantity is 0, where a recorded May would show 30 as in the first
    // test.
    std::size_t slot5 = dump.out.find("\"slot\":5,");
    ASSERT_NE(slot5, std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("\"quantity\":0", slot5), std::string::npos);
}

// The same rule for the differences kind: a first run writes the submission, then the run with an
// unreachable port must end with status 2 and leave those bytes as they were.
TEST(RunCommand, DifferencesPrinterNotReadyLeavesTheEarlierSubmission) {
    ServiceFixture fixture("cli_differences_printer");
    fixture.write(realCards(false));
    // One child more than the card was paid for makes the difference positive, which the first run
    // needs to end with status 0.
    const std::string differences = "run --root " + fixture.root().string() +
                                    " --service 1 --kind differences --cards 1 --from 01/04/2024"
                                    " --until 30/04/2024 --entitled children=1 --month 6 --year 2024";
    ASSERT_EQ(runCommand(differences).exitCode, 0);
    std::filesystem::path xml;
    // The submission is found by a part of its name, so the test does not have to spell out the
    // date in it.
    for (const auto& entry : std::filesystem::directory_iterator(fixture.root() / "xml"))
        if (entry.path().filename().string().find("Διαφορές") != std::string::npos) xml = entry.path();
    ASSERT_FALSE(xml.empty());
    const std::string submission = testing::readBytes(xml);
    ASSERT_GT(submission.size(), 0u);

    setPrinterPort(fixture, fixture.root() / "no-port" / "lpt1");
    EXPECT_EQ(runCommand(differences + " --to printer").exitCode, 2);
    EXPECT_EQ(testing::readBytes(xml), submission);
}

TEST(RunCommand, UnpaidLeaveStopsTheRunNamingTheEmployee) {
    ServiceFixture fixture("cli_negative");
    fixture.write(realCards(true));
    // The snapshot covers the whole tree under the root, so a change to the data, the registry or
    // the settings would show as well as a new print file.
    const auto before = testing::treeContents(fixture.root());
    CommandResult run = runCommand("run --root " + fixture.root().string() + " --service 1 --kind regular --month 5 --year 2024");
    // Status 5 stands for a negative amount. The message must give the name, the card number and
    // the statement row, so that the user can find the card.
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.out.find("Υπάρχουν αρνητικά ποσά (ΓΚΙΚΑΣ ΠΕΤΡΟΣ, κάρτα 3, σειρά κατάστασης 3)"), std::string::npos) << run.out;
    // Every employee is computed first: the stop comes before any file is written.
    EXPECT_EQ(testing::treeContents(fixture.root()), before);
}

// The steps share one fixture and their order matters: the run with children=0 expects the state
// that the differences run before it has left.
TEST(RunCommand, OvertimeAndDifferencesRuns) {
    ServiceFixture fixture("cli_overtime");
    fixture.write(realCards(false));
    std::string root = fixture.root().string();
    // --record takes no value, so MISH is a separate word on the command line. The submission is
    // named after the system date, 10052024, although the overtime period lies in October 2023.
    CommandResult overtime = runCommand("run --root " + root +
                                        " --service 1 --kind overtime --cards 2 --hours 7.5 --title ΟΚΤ"
                                        " --overtime-start 01/10/2023 --overtime-end 30/10/2023 --record MISH");
    ASSERT_EQ(overtime.exitCode, 0) << overtime.out;
    EXPECT_NE(overtime.out.find("\"printFile\":\"PRINTS/TESTSX.ype\""), std::string::npos) << overtime.out;
    EXPECT_NE(overtime.out.find("Υπερωρίες 10052024 ΙΚΑ.xml"), std::string::npos);
    // Item 2 is the overtime pay of the single card: 7.5 hours giving 37.50 is 5.00 an hour.
    EXPECT_EQ(numbersAfter(overtime.out, "\"totals\":[")[2], 37.50);

    CommandResult differences = runCommand("run --root " + root +
                                           " --service 1 --kind differences --cards 1 --from 01/04/2024"
                                           " --until 30/04/2024 --entitled children=1 --month 6 --year 2024");
    ASSERT_EQ(differences.exitCode, 0) << differences.out;
    EXPECT_NE(differences.out.find("Διαφορές 10052024.xml"), std::string::npos) << differences.out;
    // The period is the one month of April and the change is one child, so item 1 holds 50.00, a
    // single month's difference.
    EXPECT_EQ(numbersAfter(differences.out, "\"totals\":[")[1], 50.00);

    CommandResult negative = runCommand("run --root " + root +
                                        " --service 1 --kind differences --cards 1 --from 01/04/2024"
                                        " --until 30/04/2024 --entitled children=0 --month 6 --year 2024");
    EXPECT_EQ(negative.exitCode, 5) << negative.out;  // the card now has one child
    // No --year is given, so the year comes from MISTHOS_TODAY and the increase is computed for
    // March 2024.
    EXPECT_EQ(runCommand("run --root " + root + " --service 1 --kind annual-increase --month 3").exitCode, 0);
}

// A run that cannot be made says why on stderr with a code of its own and
// writes nothing: the annual increase in January (no month of the year paid
// yet), and a service whose every deposit-list name is taken.
TEST(RunCommand, ARunThatCannotBeMadeWritesNothing) {
    ServiceFixture fixture("cli_not_made");
    fixture.write(realCards(false));
    const std::string root = fixture.root().string();
    // Collects the file names in PRINTS and not their contents. The directory must exist, because
    // the iterator throws otherwise.
    const auto prints = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fixture.data() / "PRINTS"))
            names.insert(entry.path().filename().string());
        return names;
    };
    // Only the message separates this ending from other failures for the user, so the test checks
    // the year in it as well as status 11.
    CommandResult january = runCommand("run --root " + root + " --service 1 --kind annual-increase --month 1 --year 2027");
    EXPECT_EQ(january.exitCode, 11) << january.out;
    EXPECT_NE(january.out.find("Αύξηση Έτους: κανένας μήνας του 2027 δεν έχει πληρωθεί ακόμη, δεν γράφτηκε τίποτα"),
              std::string::npos)
        << january.out;
    EXPECT_TRUE(prints().empty());  // no ".die" of zeros, no empty list
    EXPECT_TRUE(std::filesystem::is_empty(fixture.root() / "xml"));
    // With NOALLINCYEAR the payroll month itself is paid: January has a month.
    EXPECT_EQ(runCommand("run --root " + root + " --service 1 --kind annual-increase --month 1 --year 2027 NOALLINCYEAR")
                  .exitCode,
              0);

    // The successful run above may have left files in PRINTS, so the directory is emptied before
    // the names are taken up. It is created again at once, for the old lists written next.
    std::filesystem::remove_all(fixture.data() / "PRINTS");
    std::filesystem::create_directories(fixture.data() / "PRINTS");
    // One character for each deposit-list name a service can have, 42 in all. With a file for each
    // of them no name is free for the next run.
    const std::string chars = "123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~";
    for (char c : chars) testing::writeBytes(fixture.data() / "PRINTS" / (std::string("TESTSX.el") + c), "an old list");
    const std::set<std::string> lists = prints();
    // Both kinds write a deposit list, so both must find out that no name is free before they
    // write their print file or submission.
    for (const char* kind : {"--kind regular --month 5 --year 2024",
                             "--kind differences --cards 1 --from 01/04/2024 --until 30/04/2024 --entitled children=1"}) {
        CommandResult full = runCommand("run --root " + root + " --service 1 " + kind);
        EXPECT_EQ(full.exitCode, 8) << kind << "\n" << full.out;
        EXPECT_NE(full.out.find("Όλα τα ονόματα λιστών PRINTS\\TESTSX.el? είναι πιασμένα, διαγράψτε παλιές λίστες "
                                "στο Αρχείο Καταστάσεων (Δ)"),
                  std::string::npos)
            << full.out;
        EXPECT_EQ(prints(), lists) << kind;  // no print file, no list
        // The xml directory was not emptied with PRINTS, so this also requires that the annual
        // increase made above wrote no submission.
        EXPECT_TRUE(std::filesystem::is_empty(fixture.root() / "xml")) << kind;
    }
}

// Each command line here is refused with status 2: a missing card list, a missing period, an
// unknown field, an unknown service and an unknown destination.
TEST(RunCommand, RejectsWhatItCannotRun) {
    ServiceFixture fixture("cli_usage");
    fixture.write(realCards(false));
    std::string root = fixture.root().string();
    EXPECT_EQ(runCommand("run --root " + root + " --service 1 --kind overtime").exitCode, 2);  // no --cards
    EXPECT_EQ(runCommand("run --root " + root + " --service 1 --kind differences --cards 1").exitCode, 2);
    EXPECT_EQ(runCommand("run --root " + root + " --service 1 --kind differences --cards 1 --from 1/4/2024"
                         " --until 30/4/2024 --entitled colour=3").exitCode, 2);
    EXPECT_EQ(runCommand("run --root " + root + " --service 9 --kind regular").exitCode, 2);
    EXPECT_EQ(runCommand("run --root " + root + " --service 1 --kind regular --to screen").exitCode, 2);
    // The overtime period is a real period, as its dialog takes it.
    CommandResult noSuchDay =
        runCommand("run --root " + root + " --service 1 --kind overtime --cards 1 --overtime-end 31/06/2024");
    EXPECT_EQ(noSuchDay.exitCode, 2);
    EXPECT_NE(noSuchDay.out.find("--overtime-end takes a calendar date dd/mm/yyyy, not '31/06/2024'"), std::string::npos)
        << noSuchDay.out;
}

}  // namespace
}  // namespace misthos
