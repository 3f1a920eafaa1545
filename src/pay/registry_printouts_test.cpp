/*
 * Checks the year sums, the grouped columns and the printed forms by running them on small
 * hand-built records. slotWith, smallService and smallCard build the input, CapturedPrintout
 * stands in for the printer and keeps the output as lines, and stopCode turns a ProgramStop into a
 * number to compare. The layout tests read lines by position, so a line added to or dropped from a
 * printout shifts their indexes. A negative amount in a slot in use is expected to end the work
 * with code 5.
 */
#include "pay/registry_printouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/cp737.h"
#include "platform/failure.h"

namespace misthos {
namespace {

// Captures a printout as UTF-8 lines; control strings appear as <name>,
// form feeds as <FF>.
class CapturedPrintout : public PrintoutWriter {
public:
    // Text is appended, so a line written in several pieces compares as one string. Converting
    // from CP737 lets the expected strings be plain UTF-8 literals.
    void text(std::string_view cp737) override { current_ += cp737ToUtf8(cp737); }
    void lineEnd() override {
        lines.push_back(current_);
        current_.clear();
    }
    void code(PrintoutCode code) override {
        // Indexed by the value of the PrintoutCode, so the names must stay in the order of its
        // enumerators and a new code needs a name here.
        static const char* names[] = {"<cond>", "<normal>", "<large>", "</large>", "<elite>", "<pica>"};
        current_ += names[static_cast<int>(code)];
    }
    void formFeed() override { current_ += "<FF>"; }
    // The text after the last line end.
    const std::string& rest() const { return current_; }

    std::vector<std::string> lines;

private:
    // Emptied by lineEnd, so a form feed that closes a printout is found in rest() and not in
    // lines.
    std::string current_;
};

// Items not named keep the value a fresh RegistrySlot has. A quantity of 0 marks the slot as not
// in use, except for slot 20.
RegistrySlot slotWith(std::uint8_t quantity, std::initializer_list<std::pair<int, double>> amounts) {
    RegistrySlot slot;
    slot.quantity = quantity;
    for (auto [k, x] : amounts) slot.amounts[std::size_t(k)] = x;
    return slot;
}

// Gives -1 when the action returns normally, so a test can tell a completed call from a stop.
// Other exceptions pass through.
int stopCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramStop& stop) {
        return stop.code;
    }
    return -1;
}

ServiceRecord smallService() {
    ServiceRecord s;
    s.title = "ΣΧΟΛΕΙΟ"_cp;
    s.city = "ΒΟΛΟΣ"_cp;
    s.liquidatorName = "ΚΩΣΤΑΣ"_cp;
    return s;
}

// The name prints as "ΑΒ ΓΔ", five characters, so the expected lines pad it with 26 blanks to 31
// columns or with 23 to 28.
EmployeeRecord smallCard() {
    EmployeeRecord card;
    card.statementOrder = 1;
    card.surname = "ΑΒ"_cp;
    card.firstName = "ΓΔ"_cp;
    return card;
}

TEST(RegistryPrintouts, SumYearCountsTheSlotsInUseAndAlwaysSlot20) {
    RegistryRecord record;
    record.slot(1) = slotWith(30, {{15, 100.10}, {16, 2.5}});
    record.slot(2) = slotWith(0, {{15, 999}});      // not in use: its amounts do not count
    record.slot(20) = slotWith(0, {{15, 0.20}});    // always in use
    record.slot(25) = slotWith(4, {{15, 10}, {16, -0.001}});  // a residue, not a negative amount
    PayItems totals = sumYear(record);
    // 100.10 + 0.20 + 10 from slots 1, 20 and 25. For item 16 the -0.001 must count as zero:
    // adding it would give 2.499 and miss the tolerance.
    EXPECT_DOUBLE_EQ(totals[15], 110.30);
    EXPECT_NEAR(totals[16], 2.5, 1e-9);

    // One cent below zero is enough to stop, while the tenth of a cent in slot 25 was not.
    record.slot(3) = slotWith(1, {{27, -0.01}});
    EXPECT_EQ(stopCode([&] { sumYear(record); }), 5);
    record.slot(2).amounts[27] = -50;  // a slot not in use is never looked at
    // With slot 3 cleared, the -50 of slot 2 is the only real negative left, so -1 proves that
    // slot 2 was skipped.
    record.slot(3) = RegistrySlot{};
    EXPECT_EQ(stopCode([&] { sumYear(record); }), -1);
}

TEST(RegistryPrintouts, GroupedColumnsOfThePageAndTheCertificate) {
    PayItems t{};
    t[15] = 1000;
    t[16] = 98.50;
    t[17] = 10;
    t[18] = 1;
    t[20] = 2;
    t[21] = 3;
    t[22] = 500;  // the employment fund is in neither column
    t[23] = 4;
    t[24] = 5;
    t[26] = 6;
    t[27] = 7;
    t[28] = 8;
    t[29] = 9;
    t[30] = 10;
    t[35] = 100;
    std::array<double, 12> page = registryLineValues(t);
    EXPECT_DOUBLE_EQ(page[3], 15);  // 20 + 21 + 23 + 24 + 18
    EXPECT_DOUBLE_EQ(page[6], 27);  // 28 + 29 + 30
    std::array<double, 9> certificate = yearCertificateValues(t);
    EXPECT_DOUBLE_EQ(certificate[3], 15);
    EXPECT_DOUBLE_EQ(certificate[4], 13);           // 26 + 27
    EXPECT_DOUBLE_EQ(certificate[5], 138);          // 100 + 10 + 15 + 13
    EXPECT_DOUBLE_EQ(certificate[6], 862);          // 1000 - 138
    EXPECT_DOUBLE_EQ(certificate[7], 100.00);       // 98.50 * 100 / 98.5
    EXPECT_DOUBLE_EQ(certificate[8], 98.50);
}

TEST(RegistryPrintouts, EmptyRecordGivesTheSlot20LineAndBlankTotals) {
    CapturedPrintout out;
    PrintoutOptions options;
    options.verticalBars = false;
    writeRegistryPage(out, options, smallService(), smallCard(), RegistryRecord{});
    // line end, header, empty top edge, two headings, empty edge, slot 20,
    // empty edge, totals, empty bottom edge, two line ends, signature...
    ASSERT_GE(out.lines.size(), 11u);
    EXPECT_EQ(out.lines[0], "");
    // The title fills 32 columns (7 + 25) and the name 31 (5 + 26) before the year. On narrow
    // paper <cond> goes out before the line end.
    EXPECT_EQ(out.lines[1], "ΣΧΟΛΕΙΟ" + std::string(25, ' ') + "ΑΒ ΓΔ" + std::string(26, ' ') + "1999<cond>");
    EXPECT_EQ(out.lines[6], " ΕΚΤΑΚΤΕΣ ΑΜΟΙΒ" + std::string(90, ' '));  // cut to 14, cells blank
    // Label and cells take 15 + 90 columns, the same width as the line of slot 20.
    EXPECT_EQ(out.lines[8], " ΣΥΝΟΛΑ        " + std::string(90, ' '));
    EXPECT_EQ(out.lines[9], "");
    EXPECT_EQ(out.lines[10], "<normal>");
    EXPECT_EQ(out.rest(), "<FF>");
}

TEST(RegistryPrintouts, WidePaperSwitchesToEliteOnALineOfItsOwn) {
    CapturedPrintout out;
    PrintoutOptions options;
    options.narrowPaper = false;
    options.verticalBars = true;
    writeRegistryPage(out, options, smallService(), smallCard(), RegistryRecord{});
    // No <cond> follows the year here, since the switch to elite comes on the next line.
    EXPECT_EQ(out.lines[1].substr(out.lines[1].size() - 4), "1999");
    EXPECT_EQ(out.lines[2], "<elite>");
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(out.lines[3].rfind("┌──────────────┬────────┬", 0), 0u) << out.lines[3];
    // After the bottom edge: pica with its line end, then two line ends.
    auto bottom = std::find_if(out.lines.begin(), out.lines.end(), [](const std::string& l) { return l.rfind("└", 0) == 0; });
    ASSERT_NE(bottom, out.lines.end());
    EXPECT_EQ(*(bottom + 1), "<pica>");
    EXPECT_EQ(*(bottom + 2), "");
    EXPECT_EQ(*(bottom + 3), "");
}

TEST(RegistryPrintouts, NegativeAmountStopsThePageAtItsPeriod) {
    RegistryRecord record;
    record.slot(1) = slotWith(30, {{15, 100}});
    record.slot(3) = slotWith(30, {{15, 100}, {26, -4}});
    CapturedPrintout out;
    EXPECT_EQ(stopCode([&] { writeRegistryPage(out, PrintoutOptions{}, smallService(), smallCard(), record); }), 5);
    // January's line stands; March's never came.
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(out.lines[6].rfind(" ΙΑΝΟΥΑΡΙΟΣ ", 0), 0u) << out.lines[6];
    EXPECT_EQ(out.lines.size(), 8u);

    CapturedPrintout certificate;
    EXPECT_EQ(stopCode([&] { writeYearCertificate(certificate, PrintoutOptions{}, smallService(), smallCard(), record); }),
              5);
    PayItems items{};
    items[3] = -1;
    CapturedPrintout period;
    std::array<std::string, kPayItemCount> names;
    EXPECT_EQ(stopCode([&] { writePeriodCertificate(period, PrintoutOptions{}, smallService(), smallCard(), 1, items, names); }),
              5);
    // Unlike the page, the period certificate stops before its first line is ended.
    EXPECT_TRUE(period.lines.empty());
}

// Each line shows its own employee's gross and extra fees with their cents;
// the totals sum them and read as the amounts they are.
TEST(RegistryPrintouts, StatisticsLinesShowEachEmployeesOwnAmounts) {
    CapturedPrintout out;
    PrintoutOptions options;
    options.verticalBars = true;
    StatisticsPrintout statistics(out, options, smallService());
    RegistryRecord first;
    first.slot(1) = slotWith(30, {{13, 100}, {14, 20}, {15, 1200}});
    first.slot(19) = slotWith(2, {{15, 150}});
    RegistryRecord second;
    second.slot(2) = slotWith(30, {{13, 50}, {15, 800}});
    // Quantity 0 does not keep slot 20 out: its 50 is part of this employee's 850 and of the extra
    // fees.
    second.slot(20) = slotWith(0, {{15, 50}});
    statistics.addEmployee(smallCard(), first);
    statistics.addEmployee(smallCard(), second);
    statistics.finish();
    EXPECT_DOUBLE_EQ(statistics.totalGross(), 2200);
    EXPECT_DOUBLE_EQ(statistics.extraFees(), 200);
    // Items 13 and 14 of both employees: 100 + 20 + 50. The extra fees are item 15 of slots 19 and
    // 20, 150 + 50, and are also part of the gross.
    EXPECT_DOUBLE_EQ(statistics.employerContributions(), 170);
    ASSERT_EQ(out.lines.size(), 10u);
    EXPECT_EQ(out.lines[2], "Στατιστικά αναπληρωτών  ");
    EXPECT_EQ(out.lines[3], "");
    EXPECT_EQ(out.lines[4], "│ΑΒ ΓΔ" + std::string(23, ' ') + "   1350.00│    150.00");
    EXPECT_EQ(out.lines[5], "│ΑΒ ΓΔ" + std::string(23, ' ') + "    850.00│     50.00");  // its own, not a running sum
    EXPECT_EQ(out.lines[6], "Σύνολο Ακαθάριστα  2200.00");
    EXPECT_EQ(out.lines[7], "Εκτακτες Αμοιβές  200.00");
    // The gross without the extra fees, 2200 - 200.
    EXPECT_EQ(out.lines[8], "Λοιπές Αμοιβές  2000.00");
    EXPECT_EQ(out.lines[9], "Εργοδοτικές Εισφορές  170.00");
    EXPECT_EQ(out.rest(), "<FF>");
}

}  // namespace
}  // namespace misthos
