#include "statements/statement_layout.h"

#include "pay/pay_items.h"
#include "platform/cp737.h"
#include "store/employee_record.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos::layout {

namespace {

const std::string& bar() {
    static const std::string text = "│"_cp;
    return text;
}

std::string amount(double x, int width) { return amountText(x, width, 2); }

// A bar closing a totals row in a field of `width`: width - 1 blanks, then "│".
std::string barInField(int width) { return blanks(width - 1) + bar(); }

// Row r of the totals block: the totals of the items k with k mod 6 = r,
// item r in a field of firstWidth, each later one ending under the right
// edge of its own column.
std::string totalsRow(const Amounts& totals, int remainder, int firstWidth) {
    std::string row = amount(totals[std::size_t(remainder)], firstWidth);
    for (int k = remainder + 6; k < kItemCount; k += 6) {
        int c = itemColumn(k);
        row += amount(totals[k], kColumnWidths[c - 1] + kColumnWidths[c] + 2);
    }
    return row;
}

// The cells of the items k with k mod 3 = line, each followed by "│".
std::string itemCells(const Amounts& items, int line) {
    std::string cells;
    for (int k = line; k < kItemCount; k += 3) cells += itemCell(items, k) + bar();
    return cells;
}

}  // namespace

std::string boxLine(std::string_view left, std::string_view mid, std::string_view right) {
    static const std::string dash = "─"_cp;
    std::string line(left);
    for (int c = 1; c <= kColumnCount; ++c) {
        if (c > 1) line += mid;
        line.append(static_cast<std::size_t>(kColumnWidths[c]), dash[0]);
    }
    line += right;
    return line;
}

std::string headingLine(int line, const std::array<std::string, kHeadingCount>& headings) {
    std::string text;
    for (int c = 1; c <= kColumnCount; ++c) {
        text += bar() + align(headings[static_cast<std::size_t>((c - 1) * 3 + line)], kColumnWidths[c], 'L');
    }
    return text + bar();
}

std::array<std::string, 4> pageHeaderLines(const PageHeader& h) {
    const int w1 = h.wide ? 50 : 30;
    const int gap = h.wide ? 40 : 11;
    std::string code = h.administrative ? "110" : "210";
    if (h.code690) code = "690";
    std::string staff = h.administrative ? "ΚΕΝΤΡΙΚΗ ΥΠΗΡΕΣΙΑ"_cp : "ΠΡΩΤΟΒΑΘΜΙΑ ΕΚΠΑΙΔΕΥΣΗ"_cp;
    return {
        align("ΥΠΟΥΡΓΕΙΟ ΠΑΙΔΕΙΑΣ"_cp, w1, 'L') + "ΑΡΙΘ.ΚΩΔ. "_cp + align("19", 3, 'R') + blanks(gap) +
            "Ετος "_cp + h.yearText + "  Αρ."_cp,
        align(staff, w1, 'L') + "     >>   " + align(code, 3, 'R') + blanks(gap) + "Εκκαθαριστής:"_cp,
        align(h.serviceTitle, w1, 'L') + "  Σελίδα  "_cp + intText(static_cast<std::int16_t>(h.pageNumber), 3) +
            blanks(gap) + h.liquidatorName.substr(0, 26),
        h.eapCode,
    };
}

std::string branchPrefix(std::string_view branch) {
    std::string_view part = branch.substr(0, branch.find('/'));
    return std::string(part.substr(0, 4));
}

EmployeeValues employeeValues(const EmployeeRecord& card, int serialNumber, double daysWorked,
                              double insuranceDays, double strikeDays) {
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
    return amountTextOrBlank(items[item], kColumnWidths[itemColumn(item)], 2);
}

std::string employeeLine1(const EmployeeValues& v, const Amounts& items) {
    return bar() + intText(static_cast<std::int16_t>(v.serialNumber), 3) + bar() + align(v.displayName, 20, 'L') +
           bar() + amountText(v.daysWorked, 5, 1) + bar() + itemCells(items, 0);
}

std::string employeeLine2(const EmployeeValues& v, const Amounts& items) {
    std::string step = v.oldScaleStep == 0 ? blanks(3) : intText(static_cast<std::int16_t>(v.oldScaleStep), 3);
    return bar() + v.amtNumberText + bar() + align(branchPrefix(v.branch), 7, 'C') + step +
           align(v.registryNumber, 10, 'L') + bar() + amountText(v.insuranceDays, 5, 0) + bar() + itemCells(items, 1);
}

std::string employeeLine3(const EmployeeValues& v, const Amounts& items) {
    return bar() + blanks(3) + bar() + amountTextOrBlank(v.strikeDays, 4, 1) + align(v.bankAccount, 16, 'R') +
           bar() + blanks(5) + bar() + itemCells(items, 2);
}

std::array<std::string, 8> totalsBlockLines(std::string_view text, const Amounts& t) {
    std::string cut(text.substr(0, 80));
    return {
        boxLine("├"_cp, "┴"_cp, "┤"_cp),
        bar() + blanks(29) + totalsRow(t, 0, 9) + barInField(1),
        bar() + align(cut, 37, 'C') + totalsRow(t, 3, 8) + barInField(9),
        bar() + blanks(30) + totalsRow(t, 1, 8) + barInField(1),
        bar() + blanks(37) + totalsRow(t, 4, 8) + barInField(9),
        bar() + blanks(30) + totalsRow(t, 2, 8) + barInField(1),
        bar() + blanks(37) + totalsRow(t, 5, 8) + barInField(9),
        "└"_cp + std::string(126, "─"_cp[0]) + "┘"_cp,
    };
}

double depositCharge(double amount) { return amount < 0.30 ? amount : 0.30; }

std::array<std::string, 4> depositListHeader(std::string_view serviceTitle, std::string_view statementTitle) {
    return {
        align(serviceTitle, 29, 'L') + align(statementTitle, 40, 'R'),
        "",
        "  ΟΝΟΜΑΤΕΠΩΝΥΜΟ         ΑΡ.ΛΟΓΑΡΙΑΣΜΟΥ      ΠΟΣΟ    ΙΚΑ   ΚΡΑΤΗΣΗ  ΚΑΤΑΘΕΣΗ"_cp,
        std::string(74, '-'),
    };
}

std::string depositListLine(std::string_view displayName, std::string_view bankAccount, double amountPaid,
                            double insurance, double charge) {
    return align(displayName, 18, 'L') + blanks(6) + align(bankAccount, 15, 'L') + amount(amountPaid, 11) +
           amount(insurance, 9) + amount(charge, 8) + amount(amountPaid - charge, 10);
}

std::array<std::string, 2> depositListTotals(double totalAmount, double secondTotal) {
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
    std::string name = trimRight(liquidatorName);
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
    std::string_view cut = treasuryOffice.substr(0, 80);
    std::size_t blank = cut.find(' ');
    if (blank == std::string_view::npos) return std::string(cut);
    std::string word(cut.substr(0, blank));
    if (word.empty()) return word;
    word.pop_back();
    if (!word.empty()) word.back() = "Α"_cp[0];
    return word;
}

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
    std::string who = employeeFullName(card.surname, card.firstName) + "(ΜΚ"_cp + card.gradeText() +
                      fixedDigits(static_cast<std::uint32_t>(card.scaleStep < 0 ? 0 : card.scaleStep), 2) + ")";
    std::vector<std::string> lines;
    lines.push_back(align(trimRight(serviceTitle), 40, 'L') + align(statementTitle, 38, 'R'));
    lines.push_back(align(who, 78, 'C'));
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
