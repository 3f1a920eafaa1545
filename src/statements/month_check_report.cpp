// The printed month check: the lists' page frame, a line per flagged
// employee with its reasons in words, the identifier findings and the
// totals of both months.
#include <cmath>

#include "platform/cp737.h"
#include "statements/employee_lists.h"
#include "statements/month_check.h"
#include "statements/statement_layout.h"
#include "store/file_names.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The columns of a page: wrapped text, centred titles and rules all take this width. Text here is
// CP737, one byte a letter, so a string's size is its width in columns.
constexpr int kWidth = 80;
constexpr int kPageLines = 55;  // lines under the header, as the printed lists have them
constexpr int kIndent = 6;      // the reasons under the employee's line
// Shared by the employee line, the findings and the column headings, so that they line up. An
// employee line takes 4 + 2 + 30 + 3 x 13 = 75 columns.
constexpr int kNameWidth = 30, kAmountWidth = 13;

std::string periodText(PayrollPeriod p) { return periodName(p.month) + " " + fixedDigits(static_cast<std::uint32_t>(p.year), 4); }

// A signed amount: "+" before a rise.
std::string signedAmount(double x, int decimals) {
    std::string text = amountText(x, 0, decimals);
    // The sign follows the rounded amount, not the raw one: with two decimals 0.004 rounds to 0
    // and gets no plus, while 12.5 gives 1250 and does.
    if (std::llround(x * std::pow(10.0, decimals)) > 0) text = "+" + text;
    return text;
}

// The pieces after `lead`, separated by ", ", wrapped at 80 columns; the
// lines after the first start `indent` columns in (under the first piece
// when it is 0).
std::vector<std::string> wrapped(const std::string& lead, const std::vector<std::string>& pieces, int indent = 0,
                                 const std::string& tail = {}) {
    // Fills lines greedily and never splits a piece. With no pieces the result is the lead alone,
    // and the tail is not printed.
    std::vector<std::string> lines;
    std::string current = lead;
    // True only until the first piece is placed. That piece stays beside the lead whatever its
    // length, so a lead is not left alone on a line.
    bool lineEmpty = true;
    // The joining space comes on top of this. With indent 0 and a lead of 14 columns, later lines
    // get 14 blanks and a space, which puts their first piece exactly under the one beside the
    // lead.
    const std::string continuation = blanks(indent > 0 ? indent : static_cast<int>(lead.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The comma or the tail is joined on before measuring, so it counts towards the width and
        // cannot wrap away from its piece.
        const std::string piece = pieces[i] + (i + 1 < pieces.size() ? "," : tail);
        // The 1 is the joining space: at 70 columns a piece of 9 still fits (80), and one of 10
        // moves to the next line.
        if (!lineEmpty && current.size() + 1 + piece.size() > static_cast<std::size_t>(kWidth)) {
            lines.push_back(current);
            current = continuation;
        }
        current += " " + piece;
        lineEmpty = false;
    }
    lines.push_back(current.substr(0, kWidth));
    return lines;
}

std::string reasonLead(std::string_view words) { return blanks(kIndent) + "- "_cp + std::string(words); }

// The item numbers index the name table directly and unchecked, so each must be from 0 to
// kPayItemCount - 1.
std::vector<std::string> itemNamesOf(const MonthCheck& check, const std::vector<int>& items) {
    std::vector<std::string> names;
    for (int k : items) names.push_back(check.itemNames[static_cast<std::size_t>(k)]);
    return names;
}

// A month's net in its column: blank for a month without pay.
std::string netCell(bool paid, double net) { return paid ? amountText(net, kAmountWidth, 2) : blanks(kAmountWidth); }

std::string employeeLine(const CheckedEmployee& e) {
    // The change is given only for someone paid in both months; otherwise a new employee's whole
    // net would read as a rise. From 1000 to 1050 the column shows the 50 with a plus.
    std::string change = e.paidNow && e.paidBefore ? signedAmount(e.netDifference(), 2) : std::string();
    return trimRight(longText(e.card, 4) + "  " + align(e.name, kNameWidth, 'L') + netCell(e.paidBefore, e.previousNet) +
                     netCell(e.paidNow, e.net) + align(change, kAmountWidth, 'R'));
}

// The employee's line and a line per reason.
std::vector<std::string> employeeLines(const MonthCheck& check, const CheckedEmployee& e) {
    // The reasons are independent, so several can follow one employee line. The caller hands the
    // whole list to ReportPages::group as one block.
    std::vector<std::string> lines{employeeLine(e)};
    auto add = [&](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    if (e.isNew) lines.push_back(reasonLead("νέος: πληρώνεται τώρα, όχι τον προηγούμενο μήνα"_cp));
    if (e.gone) lines.push_back(reasonLead("δεν πληρώνεται πια: "_cp + goneReasonText(*e.gone)));
    if (e.netChange) {
        // There is no percentage when the previous net was 0, so the line then gives the new net
        // itself. The threshold follows in both cases.
        std::string words = e.netChangePercent
                                ? "μεταβολή καθαρών "_cp + signedAmount(*e.netChangePercent, 2) + " %"
                                : "καθαρά από μηδέν σε "_cp + amountText(e.net, 0, 2);
        lines.push_back(reasonLead(words + " (όριο "_cp + amountText(check.thresholdPercent, 0, 2) + " %)"));
    }
    if (!e.itemsAppearing.empty()) add(wrapped(reasonLead("νέα ποσά:"_cp), itemNamesOf(check, e.itemsAppearing)));
    if (!e.itemsDisappearing.empty())
        add(wrapped(reasonLead("δεν υπάρχουν πια:"_cp), itemNamesOf(check, e.itemsDisappearing)));
    if (e.daysChange)
        lines.push_back(reasonLead("μέρες "_cp + std::to_string(e.days) + " (πριν "_cp + std::to_string(e.previousDays) +
                                   ")"));
    // Each piece is a name with both amounts and stays whole when wrapped. These pieces are long,
    // so later lines start from the reason's text instead of from under the first piece.
    if (!e.itemChanges.empty()) {
        std::vector<std::string> changes;
        for (const ItemChange& c : e.itemChanges)
            changes.push_back(check.itemNames[static_cast<std::size_t>(c.item)] + " " + amountText(c.before, 0, 2) +
                              " -> " + amountText(c.now, 0, 2));
        add(wrapped(reasonLead("άλλα ποσά:"_cp), changes, kIndent + 2));
    }
    if (!e.fieldChanges.empty()) {
        std::vector<std::string> changes;
        // An empty value prints as a dash so that the arrow has something on both sides: an end
        // date set for the first time reads "- -> 30/6/2024".
        for (const FieldChange& c : e.fieldChanges)
            changes.push_back(cardFieldLabel(c.field) + " " + (c.before.empty() ? "-" : c.before) + " -> " +
                              (c.now.empty() ? "-" : c.now));
        add(wrapped(reasonLead("στην κάρτα:"_cp), changes, kIndent + 2));
    }
    if (!e.negativeItems.empty())
        add(wrapped(reasonLead("αρνητικά ποσά:"_cp), itemNamesOf(check, e.negativeItems), 0,
                    " (η μισθοδοσία θα σταματήσει)"_cp));
    return lines;
}

// The invalid and missing kinds read the first card and name, so a finding must hold at least one
// of each.
std::vector<std::string> findingLines(const IdentifierFinding& f) {
    const std::string id = identifierName(f.identifier);
    switch (f.kind) {
        case IdentifierFinding::Kind::invalid:
            return {longText(f.cards.front(), 4) + "  " + align(f.names.front(), kNameWidth, 'L') + "λάθος "_cp + id + " " +
                    (f.value.empty() ? "(κενό)"_cp : f.value)};
        case IdentifierFinding::Kind::missing:
            return {longText(f.cards.front(), 4) + "  " + align(f.names.front(), kNameWidth, 'L') + "χωρίς "_cp + id};
        case IdentifierFinding::Kind::shared: {
            std::vector<std::string> holders;
            // Cards and names are parallel lists: names must be at least as long as cards.
            for (std::size_t i = 0; i < f.cards.size(); ++i) holders.push_back(std::to_string(f.cards[i]) + " " + f.names[i]);
            return wrapped(blanks(kIndent) + "κοινό "_cp + id + " " + f.value + " σε "_cp + std::to_string(f.cards.size()) +
                               " κάρτες:"_cp,
                           holders, kIndent + 2);
        }
    }
    // Reached only with a value outside the enumeration; each kind returns from its own case.
    return {};
}

// The three columns fill the page exactly: 40 + 20 + 20 = 80.
std::string totalsLine(const std::string& label, const std::string& before, const std::string& now) {
    return align(label, 40, 'L') + align(before, 20, 'R') + align(now, 20, 'R');
}

// The report's pages: each opens with the statement's page header and the
// lists' title; a group of lines (an employee with its reasons) is kept on
// one page when it fits.
class ReportPages {
public:
    // Only references are kept, so the check and the header must outlive this object.
    ReportPages(const MonthCheck& check, const CheckReportHeader& header) : check_(check), header_(header) {}

    void group(const std::vector<std::string>& lines) {
        const bool fits = lines.size() <= static_cast<std::size_t>(kPageLines);
        // With 50 lines on the page, a group of 5 fills it to 55 and a group of 6 opens a new one.
        // A group longer than a page starts where the last one ended, since moving it would not
        // keep it whole.
        if (page_ == 0 || (fits && onPage_ > 0 && onPage_ + static_cast<int>(lines.size()) > kPageLines)) newPage();
        for (const std::string& l : lines) {
            // The break comes before the line that needs it, not after the 55th, so a text ending
            // on a full page leaves no empty page behind it.
            if (onPage_ == kPageLines) newPage();
            text_ += l + "\r\n";
            ++onPage_;
        }
    }
    void line(const std::string& l = {}) { group({l}); }

    // Call it once, after the last group: it moves the text out. A report without any lines still
    // gets one page with its header.
    std::string finish() {
        if (page_ == 0) newPage();
        text_ += '\f';
        return std::move(text_);
    }

private:
    void newPage() {
        // The form feed closes the page before, so the first page has none in front of it; finish
        // writes the one after the last page.
        if (page_ > 0) text_ += '\f';
        ++page_;
        // Counts body lines only. The header and titles below go straight into the text and use up
        // none of the 55.
        onPage_ = 0;
        const RunOptions& o = header_.options;
        if (o.blankLineBeforeHeader) text_ += "\r\n";
        layout::PageHeader h;
        h.wide = o.paperWidth == PaperWidth::wide;
        h.administrative = o.staffCategory == StaffCategory::administrative;
        h.code690 = o.headerCode690;
        h.yearText = fixedDigits(static_cast<std::uint32_t>(check_.period.year), 4);
        h.pageNumber = page_;
        h.serviceTitle = header_.service.title;
        h.liquidatorName = header_.service.liquidatorName;
        h.eapCode = header_.service.eapCode;
        for (const std::string& l : layout::pageHeaderLines(h)) text_ += l + "\r\n";
        text_ += "\n\n";
        std::string subtitle = "Ελεγχος μισθοδοσίας "_cp + periodText(check_.period);
        subtitle += check_.previous ? " - προηγούμενος μήνας "_cp + periodText(*check_.previous)
                                    : " - δεν υπάρχει προηγούμενος μήνας"_cp;
        for (const std::string& l : {printedListTitle(), align(subtitle, kWidth, 'C'), std::string(), columnHeadings(),
                                     std::string(kWidth, '-')})
            text_ += l + "\r\n";
    }

    // Built to the widths of employeeLine: 6 columns for the number and its gap, then the name's
    // 30 split into 20 and 10 so that the word for net pay stands next to the amounts. Without a
    // previous month its heading is blank but keeps its 13 columns.
    std::string columnHeadings() const {
        std::string before = check_.previous ? periodName(check_.previous->month) : std::string();
        // The two months' net pay and its change.
        return " α/α  "_cp + align("ΟΝΟΜΑΤΕΠΩΝΥΜΟ"_cp, kNameWidth - 10, 'L') + align("ΚΑΘΑΡΑ:"_cp, 10, 'R') +
               align(before, kAmountWidth, 'R') + align(periodName(check_.period.month), kAmountWidth, 'R') +
               align("ΜΕΤΑΒΟΛΗ"_cp, kAmountWidth, 'R');
    }

    const MonthCheck& check_;
    const CheckReportHeader& header_;
    std::string text_;
    // 0 means that no page has been opened yet; the first group or finish opens it.
    int page_ = 0;
    int onPage_ = 0;
};

void writeEmployees(ReportPages& pages, const MonthCheck& check) {
    if (!check.previous)
        pages.line("Δεν υπάρχει προηγούμενος μήνας στο ΜΗΤΡΩΟ: όλοι οι πληρωμένοι είναι νέοι."_cp);
    bool any = false;
    for (const CheckedEmployee& e : check.employees) {
        // Employees without a reason are left out here, yet they still count in the totals, which
        // are taken from the check ready-made.
        if (!e.flagged()) continue;
        pages.group(employeeLines(check, e));
        any = true;
    }
    if (!any) pages.line("Κανένας εργαζόμενος δεν επισημαίνεται."_cp);
}

void writeIdentifiers(ReportPages& pages, const MonthCheck& check) {
    pages.group({std::string(), "Ελεγχος ΑΦΜ, ΑΜΚΑ και IBAN"_cp, std::string(kWidth, '-')});
    // Each finding is its own group, so the cards sharing an identifier stay on one page when they
    // fit.
    for (const IdentifierFinding& f : check.identifiers) pages.group(findingLines(f));
    if (check.identifiers.empty()) pages.line("Κανένα πρόβλημα στα ΑΦΜ, ΑΜΚΑ και IBAN."_cp);
}

void writeTotals(ReportPages& pages, const MonthCheck& check) {
    const bool before = check.previous.has_value();
    auto amounts = [&](const std::string& label, double then, double now) {
        // Without a previous month the column stays blank, as zeros would read as a month with no
        // pay.
        return totalsLine(label, before ? amountText(then, 0, 2) : std::string(), amountText(now, 0, 2));
    };
    // One group of nine lines, so the totals are not split between two pages.
    pages.group({
        std::string(),
        totalsLine("Σύνολα"_cp, before ? periodText(*check.previous) : std::string(), periodText(check.period)),
        std::string(kWidth, '-'),
        amounts(check.itemNames[item::kGross], check.before.gross, check.current.gross),
        amounts(check.itemNames[item::kDeductionsTotal], check.before.deductions, check.current.deductions),
        amounts(check.itemNames[item::kNet], check.before.net, check.current.net),
        totalsLine("ΠΛΗΘΟΣ ΕΡΓΑΖΟΜΕΝΩΝ"_cp, before ? std::to_string(check.before.employees) : std::string(),
                   std::to_string(check.current.employees)),
        std::string(),
        "Επισημάνθηκαν "_cp + std::to_string(check.flaggedEmployees()) + " εργαζόμενοι και "_cp +
            std::to_string(check.identifiers.size()) + " ευρήματα σε ΑΦΜ, ΑΜΚΑ και IBAN"_cp,
    });
}

}  // namespace

std::string goneReasonText(GoneReason reason) {
    switch (reason) {
        case GoneReason::deleted: return "διαγραμμένη κάρτα"_cp;
        case GoneReason::ended: return "έληξε η υπηρεσία"_cp;
        case GoneReason::unpaidLeave: return "άδεια άνευ αποδοχών"_cp;
        case GoneReason::noPay: return "χωρίς αποδοχές"_cp;
    }
    return {};
}

std::string identifierName(Identifier identifier) {
    switch (identifier) {
        case Identifier::taxNumber: return "ΑΦΜ"_cp;
        case Identifier::amka: return "ΑΜΚΑ"_cp;
        // Latin letters have the same bytes in CP737, so this one needs no conversion.
        case Identifier::iban: return "IBAN";
    }
    return {};
}

std::string checkPrintFileName(std::string_view fileBase) { return printFileName(fileBase, "chk"); }

// The order of the calls is the order on paper. All three writers share one ReportPages, so the
// sections run on from each other on the same page and page numbers continue; finish must come
// last.
std::string checkReportText(const MonthCheck& check, const CheckReportHeader& header) {
    ReportPages pages(check, header);
    writeEmployees(pages, check);
    writeIdentifiers(pages, check);
    writeTotals(pages, check);
    return pages.finish();
}

}  // namespace misthos
