/*
 * Pins the exact text of the printed statements: the ruled employee box, its totals, the deposit
 * list, the page header and the pay analysis. The layout functions take plain values and return
 * strings, so each test builds its own input and compares characters, sharing no state with the
 * others. Greek text goes through _cp into single-byte code page 737, so one byte is one printed
 * position and size() and substr() count columns. columnAt and columnEnd work such positions out
 * from kColumnWidths.
 */
#include "statements/statement_layout.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"
#include "store/employee_record.h"
#include "util/greek_text.h"

namespace misthos::layout {
namespace {

// The column of the box (1..16) that character position `pos` (0-based) of a
// box line falls in, 0 for a bar.
int columnAt(std::size_t pos) {
    // edge runs along the line bar by bar and column by column. With a first column 3 wide,
    // position 0 is a bar, 1 to 3 give column 1 and 4 is a bar again.
    std::size_t edge = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        edge += 1;  // the bar before column c
        if (pos < edge) return 0;
        if (pos < edge + static_cast<std::size_t>(kColumnWidths[c])) return c;
        edge += static_cast<std::size_t>(kColumnWidths[c]);
    }
    // The closing bar, and any position beyond it, comes out here.
    return 0;
}

// The position just after the right edge of column c.
std::size_t columnEnd(int c) {
    // The result is also the index of the bar that closes column c, so column c + 1 starts one
    // further on. Widths 3, 20 and 5 give 4 + 21 + 6 = 31 for c = 3, and column 4 starts at 32.
    std::size_t end = 0;
    for (int i = 1; i <= c; ++i) end += 1 + static_cast<std::size_t>(kColumnWidths[i]);
    return end;
}

std::array<std::string, kHeadingCount> plainHeadings() {
    std::array<std::string, kHeadingCount> h;
    for (int k = 0; k < kHeadingCount; ++k) h[k] = "H" + std::to_string(k);
    return h;
}

TEST(StatementLayout, EveryBoxLineIs128Characters) {
    Amounts items{};
    for (int k = 0; k < kItemCount; ++k) items[k] = 100 + k + 0.25;
    EmployeeRecord card;
    // Surname, blank and first name make 12 + 1 + 8 = 21 characters for a column of 20, so the
    // line keeps its length only if the name is cut.
    card.surname = "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp;
    card.firstName = "ΓΕΩΡΓΙΟΣ"_cp;
    card.branch = "ΠΕ70/Α"_cp;
    card.oldScaleStep = 12;
    card.registryNumber = "123456";
    card.bankAccount = "1234567890";
    card.amtNumber = 7;
    auto v = employeeValues(card, 1, 30, 25, 2.5);
    std::vector<std::string> lines = {
        boxLine("┌"_cp, "┬"_cp, "┐"_cp), headingLine(0, plainHeadings()), headingLine(1, plainHeadings()),
        headingLine(2, plainHeadings()), employeeLine1(v, items), employeeLine2(v, items), employeeLine3(v, items),
    };
    for (const auto& l : totalsBlockLines("Σ Υ Ν Ο Λ Α"_cp, items)) lines.push_back(l);
    for (const auto& l : lines) EXPECT_EQ(l.size(), 128u) << cp737ToUtf8(l);
}

TEST(StatementLayout, EmployeeLinesPutEachItemInItsColumn) {
    Amounts items{};
    items[0] = 1234.56;   // line 1, column 4
    items[13] = 99.5;     // line 2, column 8
    items[38] = 500.5;    // line 3, column 16
    items[20] = -3;       // negative: blank cell
    EmployeeRecord card;
    card.surname = "ΝΙΚΟΛΑΟΥ"_cp;
    card.firstName = "ΜΑΡΙΑ"_cp;
    card.branch = "ΠΕ70"_cp;
    card.registryNumber = "55";
    card.bankAccount = "987";
    card.amtNumber = 3;
    auto v = employeeValues(card, 12, 15, 12.6, 0);
    std::string l1 = employeeLine1(v, items), l2 = employeeLine2(v, items), l3 = employeeLine3(v, items);
    std::string bar = "│"_cp;
    std::string head1 = bar + " 12" + bar + "ΝΙΚΟΛΑΟΥ ΜΑΡΙΑ"_cp + std::string(6, ' ') + bar + " 15.0" + bar;
    EXPECT_EQ(l1.substr(0, head1.size()), head1);
    EXPECT_EQ(l1.substr(columnEnd(3) + 1, 7), "1234.56");
    EXPECT_EQ(l2.substr(columnEnd(7) + 1, 6), " 99.50");
    EXPECT_EQ(l3.substr(columnEnd(15) + 1, 7), " 500.50");
    EXPECT_EQ(l1.substr(columnEnd(9) + 1, 6), std::string(6, ' '));  // item 18 zero
    EXPECT_EQ(l3.substr(columnEnd(9) + 1, 6), std::string(6, ' '));  // item 20 negative
    // ΑΜΤ, branch centred in 7, no old step: three blanks, registry number.
    std::string head2 = bar + "  3" + bar + " ΠΕ70  "_cp + "   " + "55        " + bar + "   13" + bar;
    EXPECT_EQ(l2.substr(0, head2.size()), head2);
    // No strike days: four blanks before the account.
    std::string head3 = bar + "   " + bar + std::string(4 + 13, ' ') + "987" + bar + "     " + bar;
    EXPECT_EQ(l3.substr(0, head3.size()), head3);
}

TEST(StatementLayout, TotalsEndUnderTheRightEdgeOfTheirColumn) {
    Amounts t{};
    for (int k = 0; k < kItemCount; ++k) t[k] = 10000 + k;  // "100kk.00", 8 characters
    auto block = totalsBlockLines("ΣΕ  ΜΕΤΑΦΟΡΑ"_cp, t);
    // line index by k mod 6: remainders 0,3,1,4,2,5 on lines 1..6.
    const int lineOfRemainder[6] = {1, 3, 5, 2, 4, 6};
    for (int k = 0; k < kItemCount; ++k) {
        int line = k < 6 ? lineOfRemainder[k] : lineOfRemainder[k % 6];
        int c = itemColumn(k);
        std::string text = std::to_string(10000 + k) + ".00";
        std::size_t end = columnEnd(c);
        // The sizes are unsigned, so a text longer than end would make the subtraction below wrap
        // round; the assertion ends the test first.
        ASSERT_GE(end, text.size());
        EXPECT_EQ(block[line].substr(end - text.size(), text.size()), text) << "item " << k;
        EXPECT_EQ(columnAt(end), 0);
    }
    EXPECT_EQ(block[2].substr(1, 37), "            ΣΕ  ΜΕΤΑΦΟΡΑ             "_cp);
    EXPECT_EQ(block[0].substr(0, 1), "├"_cp);
    EXPECT_EQ(block[7], "└"_cp + std::string(126, "─"_cp[0]) + "┘"_cp);
}

TEST(StatementLayout, DepositListChargeAndLines) {
    // The charge is the amount itself up to 0.30 and stays 0.30 above that, so a payment of 0.20
    // ends at 0.00 and not below zero.
    EXPECT_DOUBLE_EQ(depositCharge(0.20), 0.20);
    EXPECT_DOUBLE_EQ(depositCharge(0.30), 0.30);
    EXPECT_DOUBLE_EQ(depositCharge(1200), 0.30);
    std::string line = depositListLine("ΠΑΠΑΣ ΓΙΑΝΝΗΣ"_cp, "12345", 0.20, 0, 0.20);
    EXPECT_EQ(line, "ΠΑΠΑΣ ΓΙΑΝΝΗΣ     "_cp + "      " + "12345          " + "       0.20" + "     0.00" +
                        "    0.20" + "      0.00");
    // The first two totals end at characters 50 and 59, as the same figures do in a list line. The
    // third is their difference, 1000 - 150 = 850, and no charge is printed between.
    auto totals = depositListTotals(1000, 150);
    EXPECT_EQ(totals[0], std::string(74, '-'));
    EXPECT_EQ(totals[1], "   Σ Υ Ν Ο Λ Α"_cp + std::string(23, ' ') + "      1000.00" + "   150.00" + "    850.00");
}

TEST(StatementLayout, TreasuryPlaceInTheNominative) {
    EXPECT_EQ(treasuryPlace("ΑΘΗΝΩΝ ΚΕΝΤΡΟΥ"_cp), "ΑΘΗΝΑ"_cp);
    // The blank at the end is enough to mark the first word, whose ending then changes.
    EXPECT_EQ(treasuryPlace("ΠΑΤΡΩΝ "_cp), "ΠΑΤΡΑ"_cp);
    // No blank: the text whole.
    EXPECT_EQ(treasuryPlace("ΛΑΡΙΣΑΣ"_cp), "ΛΑΡΙΣΑΣ"_cp);
    EXPECT_EQ(treasuryPlace(""), "");
}

TEST(StatementLayout, PageHeaderNarrowAndWide) {
    PageHeader h;
    h.yearText = "2024";
    h.pageNumber = 2;
    h.serviceTitle = "1ο ΔΗΜΟΤΙΚΟ ΣΧΟΛΕΙΟ ΑΘΗΝΩΝ"_cp;
    h.liquidatorName = "ΙΩΑΝΝΟΥ ΙΩΑΝΝΗΣ ΤΟΥ ΓΕΩΡΓΙΟΥ ΚΑΙ ΤΗΣ"_cp;
    h.eapCode = "12345";
    auto narrow = pageHeaderLines(h);
    // A narrow line is 30 characters on the left, 13 in the middle, this gap of 11 and 26 on the
    // right, 80 in all; the longer liquidator name is cut to those 26.
    const std::string gap(11, ' ');
    EXPECT_EQ(narrow[0], "ΥΠΟΥΡΓΕΙΟ ΠΑΙΔΕΙΑΣ"_cp + std::string(12, ' ') + "ΑΡΙΘ.ΚΩΔ.  19"_cp + gap + "Ετος 2024  Αρ."_cp);
    EXPECT_EQ(narrow[1], "ΠΡΩΤΟΒΑΘΜΙΑ ΕΚΠΑΙΔΕΥΣΗ"_cp + std::string(8, ' ') + "     >>   210" + gap + "Εκκαθαριστής:"_cp);
    EXPECT_EQ(narrow[2], "1ο ΔΗΜΟΤΙΚΟ ΣΧΟΛΕΙΟ ΑΘΗΝΩΝ"_cp + std::string(4, ' ') + "  Σελίδα    2"_cp + gap +
                             "ΙΩΑΝΝΟΥ ΙΩΑΝΝΗΣ ΤΟΥ ΓΕΩΡΓΙ"_cp);
    EXPECT_EQ(narrow[3], "12345");
    h.wide = true;
    h.administrative = true;
    auto wide = pageHeaderLines(h);
    EXPECT_EQ(wide[1].substr(50, 13), "     >>   110");
    // The wide form has 50 characters on the left and a gap of 40; the middle part keeps its 13.
    EXPECT_EQ(wide[1].size(), 50u + 13 + 40 + 13);
    // administrative is still set, so this shows that code690 takes precedence over it.
    h.code690 = true;
    EXPECT_EQ(pageHeaderLines(h)[1].substr(60, 3), "690");
}

TEST(StatementLayout, PayAnalysisPutsThreeItemsALine) {
    Amounts items{};
    items[0] = 1500;
    std::array<std::string, kItemCount> names;
    for (int k = 0; k < kItemCount; ++k) names[k] = "N" + std::to_string(k);
    EmployeeRecord card;
    card.surname = "ΑΒ"_cp;
    card.firstName = "ΓΔ"_cp;
    // 0x80 is the letter Α in code page 737; with the step padded to two digits it gives the "Α05"
    // expected in the title.
    card.grade = 0x80;
    card.scaleStep = 5;
    auto lines = payAnalysisLines("ΣΧΟΛΕΙΟ  "_cp, "ΜΑΙΟΣ 2024"_cp, card, items, names, "<u>", "</u>");
    EXPECT_EQ(lines[1], misthos::align("ΑΒ ΓΔ(ΜΚΑ05)"_cp, 78, 'C'));
    EXPECT_EQ(lines[2], "<u>Α Π Ο Λ Α Β Ε Σ</u>"_cp);
    // A cell is 17 characters of name and 7 of amount, so three cells with two gaps of 3 fill the
    // 78 of the title. Longer texts must not be passed, as the unsigned subtractions would wrap.
    auto cell = [](const std::string& name, const std::string& amount) {
        return name + std::string(17 - name.size(), ' ') + std::string(7 - amount.size(), ' ') + amount;
    };
    EXPECT_EQ(lines[3], cell("N0", "1500.00") + "   " + cell("N1", "0.00") + "   " + cell("N2", "0.00"));
    // Item 15 stands alone before the deductions heading.
    EXPECT_EQ(lines[8], cell("N15", "0.00") + "   " + "<u>Κ Ρ Α Τ Η Σ Ε Ι Σ</u>"_cp);
    // Items 16 to 38 follow the deductions heading, 23 in number: seven full lines and then two
    // cells, the second still followed by its gap.
    EXPECT_EQ(lines.back(), cell("N37", "0.00") + "   " + cell("N38", "0.00") + "   ");
}

}  // namespace
}  // namespace misthos::layout
