/*
 * Builds the fixed-width text of the payroll statement and its companion listings: box lines, page
 * header, employee lines, totals block, deposit list, receipts, certification, cash-book lines and
 * pay analyses. The functions keep no changing state; they pad values into fields and return the
 * text or append it to the caller's buffer, leaving output to the caller. Box lines share one
 * geometry from kColumnWidths: the column widths add up to 111 and the 17 bars bring each line to
 * 128 characters. A changed width must therefore be followed through the hand-written field widths
 * here as well.
 */
#include "statements/statement_layout.h"

#include "pay/pay_items.h"
#include "platform/cp737.h"
#include "store/employee_record.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos::layout {

namespace {

// Every line of the box is this long.
constexpr std::size_t kBoxLineLength = 128;

const std::string& bar() {
    // Converted on first use and then shared. The language initialises a local static once even
    // when several threads arrive together, which matters because employee lines can be formed on
    // several processors.
    static const std::string text = "│"_cp;
    return text;
}

std::string amount(double x, int width) { return amountText(x, width, 2); }

// A row of the totals block: "│", the lead (blanks or the centred text),
// the totals of the items k with k mod 6 = remainder, item remainder in a
// field of firstWidth, each later one ending under the right edge of its own
// column, then a bar closing the row in a field of closingWidth
// (closingWidth - 1 blanks, then "│").
std::string totalsRow(std::string_view lead, const Amounts& totals, int remainder, int firstWidth,
                      int closingWidth) {
    // Lead and first field must end at the right edge of the first item's column. For remainder 0
    // that is 1 + 29 + 9 = 39, the edge of column 4; for remainder 3 it is 1 + 37 + 8 = 46, the
    // edge of column 5.
    std::string row;
    row.reserve(kBoxLineLength);
    row += bar();
    row += lead;
    appendAmountText(row, totals[std::size_t(remainder)], firstWidth, 2);
    for (int k = remainder + 6; k < kItemCount; k += 6) {
        int c = itemColumn(k);
        // Stepping by 6 items skips one column, so a total gets two columns plus the places of the
        // two bars before them. Item 6 is in column 6: 6 + 6 + 2 = 14 characters, from 39 to that
        // column's edge at 53.
        appendAmountText(row, totals[k], kColumnWidths[c - 1] + kColumnWidths[c] + 2, 2);
    }
    appendBlanks(row, closingWidth - 1);
    row += bar();
    return row;
}

// Employee cells go blank for zero or less, whereas totalsRow uses the plain amount form for its
// totals.
void appendItemCell(std::string& line, const Amounts& items, int item) {
    appendAmountTextOrBlank(line, items[item], kColumnWidths[itemColumn(item)], 2);
}

// The cells of the items k with k mod 3 = line, each followed by "│".
void appendItemCells(std::string& text, const Amounts& items, int line) {
    const std::string& closing = bar();
    for (int k = line; k < kItemCount; k += 3) {
        appendItemCell(text, items, k);
        text += closing;
    }
}

// The part of the branch before its first "/", at most 4 characters.
std::string_view branchPrefixView(std::string_view branch) {
    // Without a "/" find gives npos and the whole text goes on to the cut: "AB/3" gives "AB",
    // "ABCDEF" gives "ABCD". The result points into the caller's text and must not outlive it.
    return branch.substr(0, branch.find('/')).substr(0, 4);
}

// A value-returning form of an append function, in a buffer of a box line's room.
template <typename Append, typename... Args>
std::string boxLineOf(Append append, const Args&... args) {
    std::string line;
    line.reserve(kBoxLineLength);
    append(line, args...);
    return line;
}

}  // namespace

std::string boxLine(std::string_view left, std::string_view mid, std::string_view right) {
    static const std::string dash = "─"_cp;
    std::string line;
    line.reserve(kBoxLineLength);
    line += left;
    for (int c = 1; c <= kColumnCount; ++c) {
        if (c > 1) line += mid;
        // dash[0] stands for the whole character because CP737 uses one byte per character; the
        // lengths counted in this code rest on the same fact.
        line.append(static_cast<std::size_t>(kColumnWidths[c]), dash[0]);
    }
    line += right;
    return line;
}

std::string headingLine(int line, const std::array<std::string, kHeadingCount>& headings) {
    std::string text;
    text.reserve(kBoxLineLength);
    for (int c = 1; c <= kColumnCount; ++c) {
        text += bar();
        appendAligned(text, headings[static_cast<std::size_t>((c - 1) * 3 + line)], kColumnWidths[c], 'L');
    }
    text += bar();
    return text;
}

std::array<std::string, 4> pageHeaderLines(const PageHeader& h) {
    static const std::string ministry = "ΥΠΟΥΡΓΕΙΟ ΠΑΙΔΕΙΑΣ"_cp, codeLabel = "ΑΡΙΘ.ΚΩΔ. "_cp, year = "Ετος "_cp,
                             number = "  Αρ."_cp, central = "ΚΕΝΤΡΙΚΗ ΥΠΗΡΕΣΙΑ"_cp,
                             primary = "ΠΡΩΤΟΒΑΘΜΙΑ ΕΚΠΑΙΔΕΥΣΗ"_cp, liquidator = "Εκκαθαριστής:"_cp,
                             page = "  Σελίδα  "_cp;
    // In the first three lines a left field of w1, a label of 10 characters and a field of 3 come
    // before the gap, so their right-hand parts start together: after 50 + 13 + 40 = 103
    // characters on wide paper, after 30 + 13 + 11 = 54 otherwise.
    const int w1 = h.wide ? 50 : 30;
    const int gap = h.wide ? 40 : 11;
    std::string_view code = h.administrative ? "110" : "210";
    // Code 690 takes precedence over both staff codes, so this test has to come after the choice
    // between them.
    if (h.code690) code = "690";
    std::array<std::string, 4> lines;
    std::string& first = lines[0];
    appendAligned(first, ministry, w1, 'L');
    first += codeLabel;
    appendAligned(first, "19", 3, 'R');
    appendBlanks(first, gap);
    first += year;
    first += h.yearText;
    first += number;
    std::string& second = lines[1];
    appendAligned(second, h.administrative ? central : primary, w1, 'L');
    second += "     >>   ";
    appendAligned(second, code, 3, 'R');
    appendBlanks(second, gap);
    second += liquidator;
    std::string& third = lines[2];
    appendAligned(third, h.serviceTitle, w1, 'L');
    third += page;
    appendIntText(third, static_cast<std::int16_t>(h.pageNumber), 3);
    appendBlanks(third, gap);
    // Takes at most 26 characters; a shorter name is appended whole.
    third.append(h.liquidatorName, 0, 26);
    lines[3] = h.eapCode;
    return lines;
}

std::string branchPrefix(std::string_view branch) { return std::string(branchPrefixView(branch)); }

EmployeeValues employeeValues(const EmployeeRecord& card, int serialNumber, double daysWorked,
                              double insuranceDays, double strikeDays) {
    // The texts are copied out of the card, so the result stays valid after the card is replaced
    // by the next employee's.
    EmployeeValues v;
    v.serialNumber = serialNumber;
    v.displayName = employeeFullName(card.surname, card.firstName);
    v.amtNumberText = intText(static_cast<std::int16_t>(card.amtNumber), 3);
    v.branch = card.branch;
    v.oldScaleStep = card.oldScaleStep;
    v.registryNumber = card.registryNumber;
    v.bankAccount = card.bankAccount;
    v.daysWorked = daysWorked;
    v.insuranceDays = insuranceDays;
    v.strikeDays = strikeDays;
    return v;
}

std::string itemCell(const Amounts& items, int item) {
    std::string cell;
    appendItemCell(cell, items, item);
    return cell;
}

// The three append functions add to whatever the buffer holds, so a caller reusing one buffer has
// to clear it between lines. Their identity fields must fill columns 1 to 3 exactly (3, 20 and 5
// characters), or the item cells after them no longer meet the box's bars.
void appendEmployeeLine1(std::string& line, const EmployeeValues& v, const Amounts& items) {
    const std::string& b = bar();
    line += b;
    appendIntText(line, static_cast<std::int16_t>(v.serialNumber), 3);
    line += b;
    appendAligned(line, v.displayName, 20, 'L');
    line += b;
    appendAmountText(line, v.daysWorked, 5, 1);
    line += b;
    appendItemCells(line, items, 0);
}

void appendEmployeeLine2(std::string& line, const EmployeeValues& v, const Amounts& items) {
    const std::string& b = bar();
    line += b;
    // Appended without padding: employeeValues has already formatted it to the column's 3
    // characters, and values filled in another way must do the same.
    line += v.amtNumberText;
    line += b;
    // Column 2 is shared by three fields here: branch 7, scale step 3 and registry number 10 make
    // its 20 characters.
    appendAligned(line, branchPrefixView(v.branch), 7, 'C');
    // A step of 0 is left blank, with its 3 characters kept so that the registry number stays in
    // place.
    if (v.oldScaleStep == 0) appendBlanks(line, 3);
    else appendIntText(line, static_cast<std::int16_t>(v.oldScaleStep), 3);
    appendAligned(line, v.registryNumber, 10, 'L');
    line += b;
    appendAmountText(line, v.insuranceDays, 5, 0);
    line += b;
    appendItemCells(line, items, 1);
}

void appendEmployeeLine3(std::string& line, const EmployeeValues& v, const Amounts& items) {
    const std::string& b = bar();
    line += b;
    appendBlanks(line, 3);
    line += b;
    // Strike days in 4 and the bank account in 16 again fill the 20 characters of column 2;
    // without strike days the 4 stay blank.
    appendAmountTextOrBlank(line, v.strikeDays, 4, 1);
    appendAligned(line, v.bankAccount, 16, 'R');
    line += b;
    appendBlanks(line, 5);
    line += b;
    appendItemCells(line, items, 2);
}

std::string employeeLine1(const EmployeeValues& v, const Amounts& items) {
    return boxLineOf(appendEmployeeLine1, v, items);
}

std::string employeeLine2(const EmployeeValues& v, const Amounts& items) {
    return boxLineOf(appendEmployeeLine2, v, items);
}

std::string employeeLine3(const EmployeeValues& v, const Amounts& items) {
    return boxLineOf(appendEmployeeLine3, v, items);
}

std::array<std::string, 8> totalsBlockLines(std::string_view text, const Amounts& t) {
    // The top line closes the item columns with "┴", and the bottom is a plain rule of 1 + 126 + 1
    // = 128 characters, because the totals rows between them have no inner bars.
    static const std::string top = boxLine("├"_cp, "┴"_cp, "┤"_cp),
                             bottom = "└"_cp + std::string(126, "─"_cp[0]) + "┘"_cp;
    std::string cut(text.substr(0, 80));
    return {
        top,
        totalsRow(blanks(29), t, 0, 9, 1),
        totalsRow(align(cut, 37, 'C'), t, 3, 8, 9),
        totalsRow(blanks(30), t, 1, 8, 1),
        totalsRow(blanks(37), t, 4, 8, 9),
        totalsRow(blanks(30), t, 2, 8, 1),
        totalsRow(blanks(37), t, 5, 8, 9),
        bottom,
    };
}

// With this charge the deposit, amount less charge, does not fall below zero: 100.00 leaves 99.70,
// while 0.20 is charged 0.20 and leaves 0.
double depositCharge(double amount) { return amount < 0.30 ? amount : 0.30; }

std::array<std::string, 4> depositListHeader(std::string_view serviceTitle, std::string_view statementTitle) {
    return {
        align(serviceTitle, 29, 'L') + align(statementTitle, 40, 'R'),
        "",
        "  ΟΝΟΜΑΤΕΠΩΝΥΜΟ         ΑΡ.ΛΟΓΑΡΙΑΣΜΟΥ      ΠΟΣΟ    ΙΚΑ   ΚΡΑΤΗΣΗ  ΚΑΤΑΘΕΣΗ"_cp,
        std::string(74, '-'),
    };
}

void appendDepositListLine(std::string& line, std::string_view displayName, std::string_view bankAccount,
                           double amountPaid, double insurance, double charge) {
    appendAligned(line, displayName, 18, 'L');
    appendBlanks(line, 6);
    appendAligned(line, bankAccount, 15, 'L');
    appendAmountText(line, amountPaid, 11, 2);
    appendAmountText(line, insurance, 9, 2);
    appendAmountText(line, charge, 8, 2);
    // Insurance is printed but not subtracted: 500.00 paid with insurance 80.00 and charge 0.30
    // gives a deposit of 499.70. The charge comes from the caller and is not worked out here.
    appendAmountText(line, amountPaid - charge, 10, 2);
}

std::string depositListLine(std::string_view displayName, std::string_view bankAccount, double amountPaid,
                            double insurance, double charge) {
    std::string line;
    line.reserve(80);
    appendDepositListLine(line, displayName, bankAccount, amountPaid, insurance, charge);
    return line;
}

std::array<std::string, 2> depositListTotals(double totalAmount, double secondTotal) {
    // The first total ends at character 3 + 11 + 23 + 13 = 50, the same place where
    // appendDepositListLine ends the amount paid (18 + 6 + 15 + 11).
    return {
        std::string(74, '-'),
        blanks(3) + "Σ Υ Ν Ο Λ Α"_cp + blanks(23) + amount(totalAmount, 13) + amount(secondTotal, 9) +
            amount(totalAmount - secondTotal, 10),
    };
}

std::vector<std::string> fortnightReceiptLines(std::string_view statementTitle, bool wide, double firstAmount,
                                               double secondTotal) {
    const int w2 = wide ? 60 : 40;
    std::string title(statementTitle);
    auto paid = [](double x) { return "Εγινε εξόφληση ποσού "_cp + amountText(x, 10, 2) + " Ευρώ"_cp; };
    std::vector<std::string> lines;
    // A second total of one cent or less counts as no second fortnight, and only the left receipt
    // is printed. Both branches add three lines, so the result has five lines either way and the
    // spacing below does not change.
    if (secondTotal > 0.01) {
        lines.push_back(align(title + " Α'15ήμερο "_cp, w2, 'L') + align(title + " Β'15ήμερο "_cp, w2, 'L'));
        lines.push_back(align(paid(firstAmount), w2, 'L') + align(paid(secondTotal), w2, 'L'));
        lines.push_back(blanks(7) + align("Ο Λαβών"_cp, w2, 'L') + "Ο Λαβών"_cp);
    } else {
        lines.push_back(align(title + " Α'15ήμερο "_cp, w2, 'L'));
        lines.push_back(align(paid(firstAmount), w2, 'L'));
        lines.push_back(blanks(7) + align("Ο Λαβών"_cp, w2, 'L'));
    }
    lines.emplace_back();
    lines.emplace_back();
    return lines;
}

std::vector<std::string> certificationLines(bool strikeLine, std::string_view liquidatorName) {
    // Trailing blanks would count as part of the name and push it off centre under the signature
    // heading.
    std::string name = trimRight(liquidatorName);
    // The left text has 54 characters, and the signature rows keep the same split with 38 + 16.
    // The strike line stays as an empty line when it does not apply, so there are seven lines in
    // both cases.
    return {
        align("Βεβαιώνεται το γνήσιο των υπογραφών"_cp, 54, 'L') +
            "Βεβαιώνεται οτι, δεν υφίσταται θέμα περικοπής των αποδοχών των υπαλλήλων μας"_cp,
        align("και εξουσιοδοτείται για την είσπραξη ο"_cp, 54, 'L') +
            "λόγω συμμετοχής τους σε απεργία ή στάση εργασίας κατά τον προηγούμενο μήνα"_cp,
        strikeLine ? blanks(54) + "εκτός των αναφερομένων στην οικεία στήλη της μισθοδοτικής κατάστασης"_cp
                   : std::string(),
        align("Ο Εκκαθαριστής"_cp, 38, 'C') + blanks(16) + align("Ο Εκκαθαριστής"_cp, 78, 'C'),
        "",
        "",
        align(name, 38, 'C') + blanks(16) + align(name, 78, 'C'),
    };
}

std::string treasuryPlace(std::string_view treasuryOffice) {
    // Only the first 80 characters are searched, so a blank further on counts as none and the cut
    // text is returned whole.
    std::string_view cut = treasuryOffice.substr(0, 80);
    std::size_t blank = cut.find(' ');
    if (blank == std::string_view::npos) return std::string(cut);
    std::string word(cut.substr(0, blank));
    // A leading blank gives an empty first word, which must leave here because pop_back on an
    // empty string is undefined. "ΠΑΤΡΩΝ Α" loses its "Ν" and then has "Ω" replaced, giving
    // "ΠΑΤΡΑ"; a word of one letter ends up empty.
    if (word.empty()) return word;
    word.pop_back();
    if (!word.empty()) word.back() = "Α"_cp[0];
    return word;
}

// The three cash-book forms put 37 characters before the amount (20 + 6 + 11 here and in the named
// line, 30 + 7 in the label line), so amounts line up when the forms are mixed on a page.
std::string cashBookCodeLine(std::string_view budgetCode, double x) {
    return "ΑΡΙΘ.ΚΩΔ.ΕΞΟΔΟΥ     "_cp + align(budgetCode, 6, 'R') + "    ΕΥΡΩ   "_cp + amount(x, 12);
}

std::string cashBookNamedLine(std::string_view name, std::string_view budgetCode, double x) {
    return align(name, 20, 'L') + align(budgetCode, 6, 'R') + "    ΕΥΡΩ   "_cp + amount(x, 12);
}

std::string cashBookLabelLine(std::string_view label, double x) {
    return align(label, 30, 'L') + "ΕΥΡΩ   "_cp + amount(x, 12);
}

std::vector<std::string> payAnalysisLines(std::string_view serviceTitle, std::string_view statementTitle,
                                          const EmployeeRecord& card, const Amounts& items,
                                          const std::array<std::string, kItemCount>& itemNames,
                                          std::string_view underlineOn, std::string_view underlineOff) {
    // The scale step is printed in two digits, and a negative one becomes 0 before the conversion
    // to unsigned, which would otherwise turn it into a huge number.
    std::string who = employeeFullName(card.surname, card.firstName) + "(ΜΚ"_cp + card.gradeText() +
                      fixedDigits(static_cast<std::uint32_t>(card.scaleStep < 0 ? 0 : card.scaleStep), 2) + ")";
    std::vector<std::string> lines;
    lines.push_back(align(trimRight(serviceTitle), 40, 'L') + align(statementTitle, 38, 'R'));
    lines.push_back(align(who, 78, 'C'));
    // The switches are joined outside align, so their control characters are not counted as
    // printed width.
    lines.push_back(std::string(underlineOn) + "Α Π Ο Λ Α Β Ε Σ"_cp + std::string(underlineOff));
    std::string line;
    int inLine = 0;
    for (int k = 0; k < kItemCount; ++k) {
        line += align(itemNames[k], 17, 'L') + amountText(items[k], 7, 2);
        if (++inLine == 3) {
            lines.push_back(line);
            line.clear();
            inLine = 0;
        } else {
            line += blanks(3);
        }
        // The heading joins the line still being filled, or stands alone when the gross has just
        // completed a line of three. Clearing the line and the count makes the deductions start on
        // a fresh line.
        if (k == item::kGross) {  // the deductions follow the gross
            lines.push_back(line + std::string(underlineOn) + "Κ Ρ Α Τ Η Σ Ε Ι Σ"_cp + std::string(underlineOff));
            line.clear();
            inLine = 0;
        }
    }
    // The last line stays open (items 37 and 38): the page spacing follows it.
    lines.push_back(line);
    return lines;
}

}  // namespace misthos::layout
