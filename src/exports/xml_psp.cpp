/*
 * Writes the payroll as an XML submission in two forms, 2.3 and the ns:-prefixed 2.2 for overtime,
 * and builds the names of the submissions. The calls must follow the document: the header leaves
 * its list of employees open, the employee writer opens an employee and a payment, the income
 * blocks go inside, the net writer closes both, and the totals writer closes the rest. Nothing is
 * remembered between these calls, so their order is up to the caller. Payroll texts come in CP737
 * and become escaped UTF-8 through a table with one entry per byte.
 */
#include "exports/xml_psp.h"

#include <algorithm>
#include <cstring>

#include "pay/pay_items.h"
#include "platform/cp737.h"
#include "store/file_names.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// An array and not a pointer, so that put takes the form for fixed pieces and needs no search for
// the end.
constexpr char NL[] = "\r\n";

// Base of the rank code by scale step 0..8.
constexpr std::array<int, 9> kRankBase = {681, 686, 691, 696, 701, 706, 710, 713, 715};

// An amount as the document writes it: two decimals, no blanks.
std::string amount(double x) { return amountText(x, 0, 2); }

std::string number(long n) { return std::to_string(n); }

std::string isoDate(Date d) { return formatIsoDate(d); }

// ---- Building an element ----------------------------------------------------------------
// A writer forms its element in one buffer, piece by piece in document
// order, and hands it to the sink whole.

// Room for an employee's income block (a dozen lines) without growing.
constexpr std::size_t kElementBytes = 1024;

std::string elementBuffer() {
    std::string s;
    s.reserve(kElementBytes);
    return s;
}

// A text of the payroll (CP737) as it enters the document (xmlText).
struct Text {
    // Only a view: a temporary string given here lives until the append call around it has ended,
    // so a Text must not be kept longer.
    std::string_view cp737;
    // Set for a text inside a quoted attribute value, where a double quote has to be escaped too.
    bool attribute = false;
};
struct Amount {
    double value;
};
struct Number {
    long value;
};

// The bytes go in as they are, neither converted nor escaped. This suits codes, dates and ready
// markup; a payroll text must be wrapped in Text.
void put(std::string& s, std::string_view bytes) { s.append(bytes); }
// A fixed piece of the document: its length is known, not counted again.
template <std::size_t N>
void put(std::string& s, const char (&bytes)[N]) {
    // N counts the terminating zero of the literal, which must stay out of the document: NL has N
    // = 3 and adds 2 bytes.
    s.append(bytes, N - 1);
}
void put(std::string& s, Text text) { appendXmlText(s, text.cp737, text.attribute); }
void put(std::string& s, Amount a) { s += amount(a.value); }
void put(std::string& s, Number n) { s += number(n.value); }

// Calls put once per piece, from left to right; the type of the piece selects the overload and
// with it the conversion.
template <class... Pieces>
void append(std::string& s, const Pieces&... pieces) {
    (put(s, pieces), ...);
}

// The registry number, or the tax number when the card has none; as stored.
std::string_view ammOf(const EmployeeRecord& card) {
    // A registry number of blanks counts as none. The trimming serves the test only, and the
    // result is a view that must not outlive the card.
    return trimRight(card.registryNumber).empty() ? card.taxNumber : card.registryNumber;
}

// The staff category of the card: the first two characters of the branch.
std::string categoryOf(const EmployeeRecord& card) { return trimRight(card.branch).substr(0, 2); }

// Settings given in the context take the place of config().
const Config& settingsOf(const XmlContext& ctx) { return ctx.settings ? *ctx.settings : config(); }

const ServiceRecord& serviceOf(const XmlContext& ctx) {
    // Static because a reference to it is returned. Without a service the writers use the default
    // fields of this record.
    static const ServiceRecord none;
    return ctx.service ? *ctx.service : none;
}

bool teachers(const XmlContext& ctx) { return ctx.staffCategory == StaffCategory::teachers; }

// Items 0..12: the earnings (with their partial sum).
bool isEarning(int k) { return k >= item::kBasicSalary && k <= item::kIncentive; }

// The working budget code of an item as the run set it up.
std::string runBudgetCode(const XmlContext& ctx, int item) {
    // An item past the end of the run's table gives an empty code, not an error.
    return std::size_t(item) < ctx.budgetCodes.size() ? ctx.budgetCodes[item] : std::string();
}

// Characters 2 to 5 of an income code: the budget code of a deduction line.
std::string deductionKae(const std::string& code) { return code.size() > 1 ? code.substr(1, 4) : std::string(); }

// A missing entry gives an empty text here too; the Commitment attribute is then written with an
// empty value.
std::string commitmentOfItem(const Config& s, int item) {
    return std::size_t(item) < s.commitmentNumbers.size() ? s.commitmentNumbers[std::size_t(item)] : std::string();
}

// The employer shares of the 2.3 block and the deduction amounts that remain
// once they are taken out of items 20, 24 and 25.
PayItems withoutEmployerShares(XmlItems items, const EmployerShares& e) {
    // All items are copied and three of them lowered. With 100.00 in item 20 and a pension share
    // of 66.67, 33.33 remains as the employee's deduction.
    PayItems a{};
    for (int k = 0; k < kPayItemCount; ++k) a[k] = items[k];
    a[item::kFundPension] -= e.pension;
    a[item::kFundHealth] -= e.health;
    a[item::kFundSupplementary] -= e.supplementary;
    return a;
}

void appendEmployerShareLines(std::string& s, std::string_view prefix, const std::string& kae14,
                              const EmployerShares& e) {
    const std::pair<const char*, double> lines[] = {
        {"4033500", e.pension}, {"4033800", e.supplementary}, {"4034000", e.health}};
    for (const auto& [code, value] : lines)
        if (value > 0)
            append(s, "<", prefix, "et code=\"", code, "\" kae=\"", Text{kae14, true}, "\" amount=\"", Amount{value},
                   "\"/>", NL);
}

// A null commitment leaves the attribute out, while a pointer to an empty text still writes it.
void appendKae(std::string& s, const std::string& kae, double value, const std::string* commitment) {
    append(s, "<KAE value=\"", Text{kae, true}, "\" amount=\"", Amount{value}, "\"");
    if (commitment) append(s, " Commitment=\"", Text{*commitment, true}, "\"");
    append(s, "/>", NL);
}

// The fixed lines of the overtime declaration in the 2.2 header.
const std::array<std::string, 5>& affirmLines() {
    // Made once and kept in CP737, so they must pass through xmlText like any payroll text.
    static const std::array<std::string, 5> lines = {
        "Υπεύθυνη Δήλωση"_cp,
        "Οι υπάλληλοι που υπογράφουμε την κατάσταση αυτή δηλώνουμε ότι"_cp,
        "εργαστήκαμε υπερωριακά κατά το χρονικό διάστημα που αναγραφεται στην"_cp,
        "κατάσταση, τις ώρες που αναγράφονται πλάι στον καθένα μας και το"_cp,
        "ωρομίσθιο του κλιμακίου μας"_cp};
    return lines;
}

// The hours of an overtime employee: one decimal, a final ".0" removed.
std::string unitsText(double hours) {
    // 12.0 becomes 12 and 12.5 stays. The size test comes first because the position size - 2
    // would wrap around for a shorter text.
    std::string text = amountText(hours, 0, 1);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return text;
}

}  // namespace

// ---- Shares, totals, codes ---------------------------------------------------------

EmployerShares& EmployerShares::operator+=(const EmployerShares& other) {
    // Adds shares that are already rounded, which can differ from the share of a sum: two pension
    // items of 100.00 give 66.67 twice, 133.34, while one of 200.00 gives 133.33.
    pension += other.pension;
    supplementary += other.supplementary;
    health += other.health;
    return *this;
}

// The employer's part is two thirds of the pension and health items and half of the supplementary
// one. Only this part is rounded; the employee's part is later taken as the remainder, so both add
// up to the item: 50.00 of pension splits into 33.33 and 16.67.
EmployerShares employerShares23(XmlItems items) {
    EmployerShares e;
    e.pension = roundCents(items[item::kFundPension] * 2 / 3);
    e.supplementary = roundCents(items[item::kFundSupplementary] / 2);
    e.health = roundCents(items[item::kFundHealth] * 2 / 3);
    return e;
}

// Moves the employer's money out of gross and deductions into a figure of its own. With gross
// 1500, employer funds 200, employer insurance 100, deductions 500 and employee insurance 50,
// gross becomes 1200, the deductions 500 - 200 + 50 = 350 and the employer's figure 300.
XmlTotals xmlTotalsFromColumns(XmlItems t) {
    using namespace item;
    XmlTotals x;
    x.gross = t[kGross] - t[kEmployerFunds] - t[kInsuranceEmployer];
    x.deduction = t[kDeductionsTotal] - t[kEmployerFunds] + t[kInsuranceEmployee];
    x.employerTax = t[kEmployerFunds] + t[kInsuranceEmployer];
    x.netAmount1 = t[kFirstHalf];
    x.netAmount2 = t[kSecondHalf];
    return x;
}

// The quotes are part of the result, because the income writers put it unescaped right after
// "type=". Quarterly earnings are tested first: a leave compensation run that has them gives 02,
// not 04.
std::string incomeTypeText(RunKind runKind, bool quarterlyEarnings) {
    if (quarterlyEarnings) return "\"02\"";
    if (runKind == RunKind::leaveCompensation) return "\"04\"";
    return "\"00\"";
}

// Holds the type and the attributes that follow it, so the writers can place it like the result of
// incomeTypeText. Month and year come from the end of the piece: one that runs from December into
// January counts as month 1 of the later year.
std::string differencesIncomeTypeText(Date pieceStart, Date pieceEnd) {
    return "\"01\" startDate= \"" + isoDate(pieceStart) + "\" endDate= \"" + isoDate(pieceEnd) +
           "\" month= \"" + number(pieceEnd.month) + "\" year= \"" + fixedDigits(pieceEnd.year, 4) + "\"";
}

// Grade kGradeSt has one code whatever the step, so it is tested before the step is. A step
// outside the table gives 0.
int xmlRankCode(const EmployeeRecord& card) {
    if (card.grade == EmployeeRecord::kGradeSt) return 548;
    if (card.scaleStep < 0 || card.scaleStep >= int(kRankBase.size())) return 0;
    // A higher grade value lowers the code: step 2 with a grade of value 3 gives 691 - 3 = 688.
    return kRankBase[std::size_t(card.scaleStep)] - int(card.grade);
}

// An item outside the catalogue gives an empty code, which keeps the index below within the table.
std::string xmlDefaultIncomeCode(int item) {
    // The export codes of the pay-item catalogue.
    if (item < 0 || item >= kPayItemCount) return std::string();
    return std::string(payItemCatalogue()[std::size_t(item)].exportCode);
}

// The order of the tests matters: the basic salary of a bonus run is 149 for teachers as well, and
// only after that do the teachers' earnings share 166.
std::string xmlIncomeCode23(int item, StaffCategory staffCategory, RunKind runKind) {
    if (item == item::kBasicSalary && runKind == RunKind::bonus) return "149";
    if (staffCategory == StaffCategory::teachers && isEarning(item)) return "166";
    return xmlDefaultIncomeCode(item);
}

// For teachers the fixed codes take precedence over what the run set up: one for items 0 to 12,
// one for the two employer items. Their other items, and all items of other staff, keep the run's
// code.
std::string xmlBudgetCode23(const XmlContext& ctx, int item) {
    if (teachers(ctx) && isEarning(item)) return "0344";
    if (teachers(ctx) && (item == item::kEmployerInsurance || item == item::kEmployerFunds)) return "0354";
    return runBudgetCode(ctx, item);
}

// ---- Texts ------------------------------------------------------------------------------

std::string xmlEscaped(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                // A double quote may stand in the text of an element but would end an attribute
                // value.
                if (attribute) out += "&quot;";
                else out += c;
                break;
            default: out += c;
        }
    }
    return out;
}

namespace {

// What each CP737 byte becomes in the document, from the one conversion
// (toUtf8) and the one escaping: every step works byte by byte, so a text
// is the concatenation of the forms of its bytes. `plain` marks the bytes
// that stay as they are (printable ASCII that XML does not reserve).
constexpr std::size_t kLongestForm = 6;  // "&quot;"

struct XmlByteForm {
    // Zero marks a byte that is left out of the document.
    std::uint8_t size = 0;
    char bytes[kLongestForm] = {};
};

// The forms of all 256 byte values for one use, element text or attribute value.
struct XmlByteForms {
    std::array<XmlByteForm, 256> form;
    std::array<bool, 256> plain{};
};

XmlByteForms makeXmlByteForms(bool attribute) {
    XmlByteForms forms;
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        // A control character (a stray byte of a hand-edited record) has no
        // place in an XML document: it is left out.
        const std::string form =
            code < 0x20 ? std::string() : xmlEscaped(toUtf8(std::string_view(&c, 1)), attribute);
        // copy returns the number of bytes it wrote, at most kLongestForm, and adds no terminating
        // zero, so size is what marks the end of the form.
        forms.form[code].size = static_cast<std::uint8_t>(form.copy(forms.form[code].bytes, kLongestForm));
        // "A" is plain and "&" is not. A double quote is plain in element text but not in an
        // attribute. A control character is not plain, since its form is empty; otherwise the
        // short path of appendXmlText would let it through.
        forms.plain[code] = form == std::string_view(&c, 1);
    }
    return forms;
}

const XmlByteForms& xmlByteForms(bool attribute) {
    // Both tables are built on the first call, whichever is asked for, and serve every later one.
    static const XmlByteForms text = makeXmlByteForms(false);
    static const XmlByteForms inAttribute = makeXmlByteForms(true);
    return attribute ? inAttribute : text;
}

}  // namespace

// Adds to what out already holds. cp737 must not be a view into out, because growing out can move
// its bytes.
void appendXmlText(std::string& out, std::string_view cp737, bool attribute) {
    const XmlByteForms& forms = xmlByteForms(attribute);
    // Greek bytes lie above 127 and can be negative as char, which would index before the start of
    // the table.
    auto code = [](char c) { return static_cast<unsigned char>(c); };
    // Identifiers, amounts and Latin texts are plain throughout: they go in whole.
    if (std::all_of(cp737.begin(), cp737.end(), [&](char c) { return forms.plain[code(c)]; })) {
        out.append(cp737);
        return;
    }
    // Room for the longest form of every byte, cut back to what was written.
    const std::size_t start = out.size();
    // For the three bytes "A&B" this adds 18 and the loop fills 1 + 5 + 1 = 7, so the last resize
    // drops 11. The write pointer is taken after this line, since the resize can move the buffer.
    out.resize(start + cp737.size() * kLongestForm);
    char* end = out.data() + start;
    for (char c : cp737) {
        const XmlByteForm& form = forms.form[code(c)];
        std::memcpy(end, form.bytes, form.size);
        end += form.size;
    }
    out.resize(std::size_t(end - out.data()));
}

// For lines built with "+"; in an append call, Text gives the same bytes without a string in
// between.
std::string xmlText(std::string_view cp737, bool attribute) {
    std::string out;
    out.reserve(cp737.size());
    appendXmlText(out, cp737, attribute);
    return out;
}

namespace {
// "..\xml\" and the service's base name; a base that would leave the data
// directories ends the run as every other file of the service does.
std::string xmlDirectoryAndBase(std::string_view fileBase) {
    // Trimmed before the check, so that the name tested is the name used.
    std::string base = trimRight(fileBase);
    checkBaseName(base);
    return kXmlDirectory + base;
}

// Both suffixes can appear together, the staff category first. Categories other than the
// administrative one add nothing.
std::string staffSuffixes(StaffCategory staffCategory, bool quarterlyEarnings) {
    std::string s;
    if (staffCategory == StaffCategory::administrative) s += "  Διοικ"_cp;
    if (quarterlyEarnings) s += "  Τρίμ Αποδ"_cp;
    return s;
}
}  // namespace

// An overtime run is named after today's date and ignores the period and the payroll year; other
// runs do the reverse. No extension is added.
std::string xmlSubmissionName(std::string_view fileBase, RunKind runKind, int periodIndex, std::uint16_t payrollYear,
                              Date today, StaffCategory staffCategory, bool quarterlyEarnings) {
    std::string name = xmlDirectoryAndBase(fileBase) + " ";
    if (runKind == RunKind::overtime) {
        name += "Υπερωρίες "_cp + fixedDigits(today.day, 2) + fixedDigits(today.month, 2) +
                fixedDigits(today.year, 4) + " ΙΚΑ"_cp;
    } else {
        name += periodName(periodIndex) + " " + fixedDigits(payrollYear, 4) + " ΙΚΑ"_cp;
    }
    return name + staffSuffixes(staffCategory, quarterlyEarnings);
}

std::string xmlDifferencesSubmissionName(std::string_view fileBase, Date today, StaffCategory staffCategory,
                                         bool quarterlyEarnings) {
    // The date without its "/", which a file name cannot hold.
    return xmlDirectoryAndBase(fileBase) + " Διαφορές "_cp + stripSlashes(formatDate(today)) +
           staffSuffixes(staffCategory, quarterlyEarnings);
}

// ---- Version 2.3 ---------------------------------------------------------------------

void writeHeader23(ByteSink& out, const XmlContext& ctx) {
    const Config& set = settingsOf(ctx);
    long month = ctx.payrollMonth;
    long periodType = ctx.advancePayMode ? 1 : 11;
    // The holiday bonuses have period numbers of their own.
    if (ctx.periodIndex == 13) month = 13, periodType = 11;
    // Periods 14 and 15 are crossed: 14 is sent as month 15 and 15 as month 14. The comma keeps
    // both assignments under the if, so a bonus has period type 11 even in advance pay mode.
    if (ctx.periodIndex == 14) month = 15, periodType = 11;
    if (ctx.periodIndex == 15) month = 14, periodType = 11;

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psp xmlns=\"" + xmlText(set.pspNamespace23, true) + "\" ";
    s += "xmlns:xsi=\"" + xmlText(set.xsiNamespace, true);
    s += "\" xsi:schemaLocation=\"" + xmlText(set.pspNamespaceBase, true);
    // The sum starts with a std::string because two character arrays cannot be joined with "+".
    s += std::string(" psp-2.3.xsd\">") + NL;
    s += "<header><schemaVersion value=\"2.3\"/><transaction>";
    s += "<period month=\"" + number(month) + "\" year=\"" + number(ctx.payrollYear) +
         "\"/><periodType value=\"" + number(periodType) + "\"/>";
    s += std::string("<appType>initial</appType></transaction></header>") + NL;
    // The service code is trimmed because blanks inside the quotes would become part of the id.
    s += "<body><organizations><organization id=\"" + xmlText(trimRight(serviceOf(ctx).eapCode), true) +
         "\"><employees>" + NL;
    out.write(s);
}

// The names and the tax number are trimmed; amka, the registry number and the IBAN go in as
// stored.
void writeEmployee23(ByteSink& out, const XmlContext& ctx, const EmployeeRecord& card) {
    std::string s = elementBuffer();
    append(s, NL);
    append(s, "<employee><identification><lastName>", Text{trimRight(card.surname)}, "</lastName>");
    append(s, "<firstName>", Text{trimRight(card.firstName)}, "</firstName>", NL);
    append(s, "<policeId></policeId><tin>", Text{trimRight(card.taxNumber)}, "</tin>", NL);
    append(s, "<amka>", Text{card.amka}, "</amka>");
    append(s, "<amm>", Text{ammOf(card)}, "</amm>", NL);
    append(s, "<category value=\"", Text{categoryOf(card), true}, "\" />");
    append(s, "<scale> <rank>", Number{xmlRankCode(card)}, "</rank> </scale>");
    // The element is empty, so its presence alone carries the information.
    if (card.deductionCategory == 2) append(s, "<newInsured/>");
    // The country letters are added here and do not come from the card.
    append(s, "<bankAccount iban=\"GR", Text{card.iban, true}, "\" /></identification>");
    append(s, "<payment contractType=\"22\" >", NL);
    out.write(s);
}

// Writes one income block in the order earnings, employer lines, deductions. incomeType goes in
// unescaped and must bring its own quotes, as the texts of incomeTypeText and
// differencesIncomeTypeText do.
void writeIncome23(ByteSink& out, const XmlContext& ctx, std::string_view incomeType, XmlItems items) {
    auto code = [&](int k) { return xmlIncomeCode23(k, ctx.staffCategory, ctx.runKind); };
    auto kae = [&](int k) { return xmlBudgetCode23(ctx, k); };
    std::string s = elementBuffer();
    append(s, "<income type=", incomeType, ">");
    auto earning = [&](int k) {
        // Zero and negative amounts give no line.
        if (items[k] > 0)
            append(s, " <gr code=\"", code(k), "\" kae=\"", Text{kae(k), true}, "\"  amount=\"", Amount{items[k]},
                   "\"/>", NL);
    };
    for (int k = item::kBasicSalary; k <= item::kTeachersAllowance; ++k) earning(k);
    // Called apart from the loop, so an item numbered between kTeachersAllowance and kIncentive
    // gets no line.
    earning(item::kIncentive);
    if (items[item::kEmployerInsurance] > 0)
        append(s, "<et code=\"", code(item::kEmployerInsurance), "\" kae=\"", Text{kae(item::kEmployerInsurance), true},
               "\" amount=\"", Amount{items[item::kEmployerInsurance]}, "\"/>", NL);
    // Taken from the full items, before withoutEmployerShares lowers them; from the lowered
    // amounts the shares would come out too small.
    EmployerShares shares = employerShares23(items);
    appendEmployerShareLines(s, "", kae(item::kEmployerFunds), shares);
    auto deduction = [&](int k, double value) {
        append(s, "<de code=\"", code(k), "\" amount=\"", Amount{value}, "\"/>", NL);
    };
    // These items hold no employer share, so they are read directly from items.
    for (int k = item::kIncomeTax; k <= item::kTeax; ++k)
        if (items[k] > 0) deduction(k, items[k]);
    PayItems a = withoutEmployerShares(items, shares);
    // Read from the lowered amounts: a pension item of 90.00 appears as 60.00 among the employer
    // lines and as 30.00 here.
    for (int k = item::kFundPension; k <= item::kProvidentFund; ++k)  // the union fee (19) is not submitted
        if (a[k] > 0) deduction(k, a[k]);
    if (a[item::kInsuranceEmployer] > 0) deduction(item::kInsuranceEmployee, a[item::kInsuranceEmployee]);
    append(s, "</income>", NL);
    out.write(s);
}

// An income block with the income tax as its only possible line. Without tax the element is still
// written, with its type and no content.
void writeTaxIncome23(ByteSink& out, const XmlContext& ctx, std::string_view incomeType, XmlItems items) {
    std::string s = elementBuffer();
    append(s, "<income type=", incomeType, ">");
    if (items[item::kIncomeTax] > 0)
        append(s, "<de code=\"", xmlIncomeCode23(item::kIncomeTax, ctx.staffCategory, ctx.runKind), "\" amount=\"",
               Amount{items[item::kIncomeTax]}, "\"/>", NL);
    append(s, "</income>", NL);
    out.write(s);
}

// Comes once per employee, after the last income block, as it ends the payment and the employee
// that writeEmployee23 opened.
void writeNet23(ByteSink& out, XmlItems items) {
    std::string s = elementBuffer();
    append(s, "<netAmount1 value=\"", Amount{items[item::kFirstHalf]}, "\"/>", "<netAmount2 value=\"",
           Amount{items[item::kSecondHalf]}, "\"/>", "</payment>", "</employee>", NL);
    out.write(s);
}

// The shares come from the caller and are not worked out from columnTotals, where the rounding of
// a sum could differ by cents from the sum of rounded shares.
void writeTotals23(ByteSink& out, const XmlContext& ctx, const XmlTotals& totals, XmlItems columnTotals,
                   const EmployerShares& shares) {
    const Config& set = settingsOf(ctx);
    using namespace item;
    // A working copy, because three of the fund items are lowered further down.
    PayItems a{};
    for (int k = 0; k < kPayItemCount; ++k) a[k] = columnTotals[k];
    auto kae = [&](int k) { return xmlBudgetCode23(ctx, k); };

    std::string s = std::string("</employees>") + NL + NL;
    s += "<totals gross=\"" + amount(totals.gross) + "\" deduction=\"" + amount(totals.deduction) +
         "\" employerTax=\"" + amount(totals.employerTax) + "\" netAmount1=\"" + amount(totals.netAmount1) +
         "\" netAmount2=\"" + amount(totals.netAmount2) + "\"/>" + NL;
    s += std::string("<totalsKAE>") + NL + "<grKAE>" + NL;
    if (teachers(ctx)) {
        // The teachers' earnings have a single budget code, so the partial sum and the incentive
        // go into one line with one commitment number.
        if (a[kPartialSum] + a[kIncentive] > 0)
            appendKae(s, kae(kPartialSum), a[kPartialSum] + a[kIncentive], &set.teachersEarningsCommitment);
    } else {
        for (int k = kBasicSalary; k <= kIncentive; ++k) {
            // The partial sum repeats amounts that have lines of their own and would count them
            // twice.
            if (k == kPartialSum || !(a[k] > 0)) continue;
            std::string commitment = commitmentOfItem(set, k);
            appendKae(s, kae(k), a[k], &commitment);
        }
    }
    s += std::string("</grKAE>") + NL + "<deKAE>" + NL;
    // Item 20 comes merged with 21 and 23 from the cash book; the deduction
    // line keeps only the employees' pension part.
    a[kFundPension] = a[kFundPension] - shares.pension - a[kFundSpecial] - a[kFundLumpSum];
    // Health and supplementary lose only the employer's share, while item 20 also loses items 21
    // and 23, which have lines of their own below. A merged 300 with a share of 180 and 20 and 10
    // in those items leaves 90.
    a[kFundHealth] -= shares.health;
    a[kFundSupplementary] -= shares.supplementary;
    auto code = [&](int k) { return xmlIncomeCode23(k, ctx.staffCategory, ctx.runKind); };
    // The budget code of a deduction is cut out of its income code, as 0335 would be out of
    // 4033500. Deduction lines carry no commitment number, hence the null.
    if (a[kInsuranceEmployee] > 0)
        appendKae(s, deductionKae(code(kInsuranceEmployee)), a[kInsuranceEmployee], nullptr);
    for (int k = kIncomeTax; k <= kProvidentFund; ++k)
        if (a[k] > 0) appendKae(s, deductionKae(code(k)), a[k], nullptr);
    s += std::string("</deKAE>") + NL + "<etKAE>" + NL;
    if (teachers(ctx)) {
        // The employer lines are written even at zero, unlike the lines above. For teachers both
        // items share one budget code and are added up; other staff get one line for each.
        appendKae(s, kae(kEmployerFunds), a[kEmployerInsurance] + a[kEmployerFunds], &set.teachersEmployerCommitment);
    } else {
        appendKae(s, kae(kEmployerInsurance), a[kEmployerInsurance], &set.commitmentNumbers[kEmployerInsurance]);
        appendKae(s, kae(kEmployerFunds), a[kEmployerFunds], &set.commitmentNumbers[kEmployerFunds]);
    }
    // Closes, innermost first, what writeHeader23 opened; a level added there needs its closing
    // tag here.
    s += std::string("</etKAE>") + NL + "</totalsKAE>" + NL + "</organization>" + NL + "</organizations>" + NL +
         "</body>" + NL + "</psp>" + NL;
    out.write(s);
}

// ---- Version 2.2 ---------------------------------------------------------------------

void writeHeader22(ByteSink& out, const XmlContext& ctx, std::string_view statementTitle, Date start, Date end) {
    const Config& set = settingsOf(ctx);
    const ServiceRecord& service = serviceOf(ctx);
    std::string s;
    // Ends every piece with CR LF, even inside an open element: the department name, the end date
    // and the city therefore have a line break before their closing tag.
    auto line = [&](std::string_view text) { s.append(text).append(NL); };
    // The period type is fixed here, and the month is the payroll month as it stands, without the
    // bonus numbers of writeHeader23.
    line("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:psp xmlns:ns=\"" + xmlText(set.pspNamespace22, true) + "\">" +
         "<ns:header><ns:schemaVersion value=\"2.2\"/><ns:transaction>" + "<ns:period month=\"" +
         number(ctx.payrollMonth) + "\" year=\"" + number(ctx.payrollYear) + "\"/><ns:periodType value=\"3\"/>" +
         "<ns:appType>initial</ns:appType>");
    line("<ns:orders><ns:type>1</ns:type><ns:deptName>" + xmlText(service.title));
    line("</ns:deptName><ns:startDate>" + isoDate(start) + "</ns:startDate><ns:endDate>" + isoDate(end));
    line("</ns:endDate><ns:decisionNo>" + xmlText("Αρ Απόφασης"_cp) + "</ns:decisionNo>");
    line("<ns:editor><ns:editorName>" + xmlText("ονομα Συντάκτη"_cp) + "</ns:editorName><ns:editorTel>" +
         xmlText(set.editorTelephone) + "</ns:editorTel>");
    line("<ns:editorEmail>" + xmlText(set.editorEmail) + "</ns:editorEmail></ns:editor>");
    // The two parts are joined in CP737 and converted together, so statementTitle must be CP737 as
    // well.
    line(" <ns:orderAdditionalData><ns:title>" + xmlText("Υπερωρίες "_cp + std::string(statementTitle)) +
         "</ns:title><ns:city>" + xmlText(service.city));
    line("</ns:city><ns:affirmText>");
    // The affirmation is free text laid out by its line breaks. The empty and dotted lines that
    // follow are part of what is submitted, so their order and number show in the result.
    for (const std::string& text : affirmLines()) line(xmlText(text));
    line("");
    line(xmlText("Εξουσιοδότηση"_cp));
    line("");
    line(xmlText("Εξουσιοδοτείται ο υπάλληλος .............................. για την είσπραξη του"_cp));
    line(xmlText("πληρωτέου ποσού ............ Ευρώ."_cp));
    line("");
    line(xmlText(service.city) + "..../..../.......");
    line(xmlText("Ο Διευθυντής"_cp));
    line("");
    line("");
    line("");
    line(xmlText(service.liquidatorName));
    line("</ns:affirmText><ns:listNo>1");
    line("</ns:listNo></ns:orderAdditionalData>");
    line(" </ns:orders></ns:transaction></ns:header>");
    line("<ns:body><ns:organizations><ns:organization id=\"" + xmlText(trimRight(service.eapCode), true) +
         "\"><ns:employees>");
    out.write(s);
}

// Follows writeEmployee23 with prefixed names, but writes no police id, no amka and no mark for
// the newly insured.
void writeEmployee22(ByteSink& out, const EmployeeRecord& card) {
    std::string s = elementBuffer();
    append(s, "<ns:employee><ns:identification><ns:lastName>", Text{trimRight(card.surname)}, "</ns:lastName>");
    append(s, "<ns:firstName>", Text{trimRight(card.firstName)}, "</ns:firstName>");
    append(s, "<ns:tin>", Text{trimRight(card.taxNumber)}, "</ns:tin>", NL);
    append(s, "<ns:amm>", Text{ammOf(card)}, "</ns:amm>");
    append(s, "<ns:category value=\"", Text{categoryOf(card), true}, "\" />");
    append(s, "<ns:scale> <ns:rank>", Number{xmlRankCode(card)}, "</ns:rank> </ns:scale>");
    append(s, "<ns:bankAccount iban=\"GR", Text{card.iban, true}, "\" /></ns:identification>");
    append(s, "<ns:payment contractType=\"22\" >", NL);
    out.write(s);
}

// The shares must belong to these items, since they are both listed as employer lines and taken
// off the deductions.
void writeIncome22(ByteSink& out, const XmlContext& ctx, std::string_view statementTitle, Date start, Date end,
                   XmlItems items, const EmployerShares& shares) {
    // Catalogue codes and the run's budget codes, without the replacements that 2.3 makes for
    // teachers and bonus runs.
    auto code = [](int k) { return xmlDefaultIncomeCode(k); };
    auto kae = [&](int k) { return runBudgetCode(ctx, k); };
    using namespace item;
    std::string s = elementBuffer();
    append(s, "<ns:income type=\"0\" startDate=\"", isoDate(start), "\" endDate=\"", isoDate(end), "\">");
    // The overtime line is written whatever its amount. The element is still open at the line
    // break; the description, hours and hourly rate that follow are its attributes.
    append(s, " <ns:gr code=\"155\" kae=\"0511\"  amount=\"", Amount{items[kPartialSum]}, "\"", NL);
    append(s, "description=\"", Text{statementTitle, true}, "\" units=\"", unitsText(items[kOvertimeHours]),
           "\" payPerUnit=\"", Amount{items[kOvertimeRate]}, "\"/>", NL);
    if (items[kIncentive] > 0)
        append(s, " <ns:gr code=\"", code(kIncentive), "\" kae=\"", Text{kae(kIncentive), true}, "\"  amount=\"",
               Amount{items[kIncentive]}, "\"/>", NL);
    append(s, NL);
    if (items[kEmployerInsurance] > 0)
        append(s, "<ns:et code=\"", code(kEmployerInsurance), "\" kae=\"", Text{kae(kEmployerInsurance), true},
               "\" amount=\"", Amount{items[kEmployerInsurance]}, "\"/>", NL);
    appendEmployerShareLines(s, "ns:", kae(kEmployerFunds), shares);
    PayItems a = withoutEmployerShares(items, shares);
    auto deduction = [&](int k, double value) {
        append(s, "<ns:de code=\"", code(k), "\" amount=\"", Amount{value}, "\"/>", NL);
    };
    // One pass over the copy is enough, because withoutEmployerShares leaves everything but the
    // three shared fund items as it was.
    for (int k = kIncomeTax; k <= kProvidentFund; ++k)
        if (a[k] > 0) deduction(k, a[k]);
    if (a[kInsuranceEmployer] > 0) deduction(kInsuranceEmployee, a[kInsuranceEmployee]);
    append(s, NL, "</ns:income>");
    out.write(s);
}

// The counterpart of writeNet23: it ends the payment and the employee that writeEmployee22 opened.
void writeNet22(ByteSink& out, XmlItems items) {
    std::string s = elementBuffer();
    append(s, "<ns:netAmount1 value=\"", Amount{items[item::kFirstHalf]}, "\"/>", "<ns:netAmount2 value=\"",
           Amount{items[item::kSecondHalf]}, "\"/>", "</ns:payment>", "</ns:employee>", NL);
    out.write(s);
}

// Needs no column totals, because this form has no breakdown by budget code. The closing tags
// mirror the elements that writeHeader22 left open.
void writeTotals22(ByteSink& out, const XmlTotals& totals) {
    out.write(std::string("</ns:employees>") + NL + "<ns:totals gross=\"" + amount(totals.gross) +
              "\" deduction=\"" + amount(totals.deduction) + "\" employerTax=\"" + amount(totals.employerTax) +
              "\" netAmount1=\"" + amount(totals.netAmount1) + "\" netAmount2=\"" + amount(totals.netAmount2) +
              "\"/>" + NL + "</ns:organization>" + NL + "</ns:organizations>" + NL + "</ns:body>" + NL +
              "</ns:psp>" + NL);
}

}  // namespace misthos
