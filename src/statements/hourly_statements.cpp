/*
 * Prints the payroll statements for overtime and for the special employment allowance, with two
 * table lines for each employee. The layout functions turn a card and its pay items into
 * fixed-width text, and the statement classes decide when that text goes out. HourlyPaidStatement
 * holds the shared course: compute, print, write the deposit line and XML, add to the column
 * totals, then close with totals and certification. The two derived classes supply titles, lines,
 * registry slot and certification, and only overtime fills the XML steps. The current employee's
 * results stay in pay_ and the sums in columnTotals_, so totals may be printed only after the
 * employees were added.
 */
#include "session/run_adapters.h"
#include "statements/hourly_statements.h"

#include "pay/run_kinds.h"
#include "platform/cp737.h"
#include "store/employee_record.h"
#include "store/service_record.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace layout {

namespace {

// Converted once, at the first use, and kept for the life of the program, so the returned
// reference stays valid. In code page 737 the bar is one byte, which lets the width sums below
// count it as one column.
const std::string& bar() {
    static const std::string text = "│"_cp;
    return text;
}

// An amount cell: blanks for zero or less, else 2 decimals.
std::string cell(const Amounts& items, int k, int width) { return amountTextOrBlank(items[k], width, 2) + bar(); }

// A column total with 2 decimals.
std::string total(const Amounts& totals, int k, int width) { return amountText(totals[k], width, 2); }

std::string oldStep(const EmployeeRecord& card) { return intText(static_cast<std::int16_t>(card.oldScaleStep), 2); }

// Takes 5 columns: bar, 3 for the number, bar. The second line of an employee leaves the same 5
// with blanks between the bars.
std::string serial(int serialNumber) { return bar() + intText(static_cast<std::int16_t>(serialNumber), 3) + bar(); }

}  // namespace

// The amounts begin after 38 columns: 5 for the number, 22 + 1 + 2 for name and step, a bar, 6 for
// the hours and a bar. The cells add 53 more, giving 91. A change of width here also has to be
// made in the heading and in the totals.
std::string overtimeLine1(int serialNumber, const EmployeeRecord& card, double hours, const Amounts& items) {
    using namespace item;
    return serial(serialNumber) + align(employeeFullName(card.surname, card.firstName), 22, 'L') + " " +
           oldStep(card) + bar() + amountText(hours, 6, 2) + bar() + cell(items, kPartialSum, 7) +
           cell(items, kEmployerInsurance, 7) + cell(items, kShareFund, 6) + cell(items, kFundHealth, 6) +
           cell(items, kNet, 7) + cell(items, kInsuranceEmployer, 6) + cell(items, kPayable, 7);
}

// Lies under the first line column for column up to the amounts: 10 + 10 + 5 fills the 25 of name
// and step, and the rate stands under the hours. The blank last cell stands below the payable
// amount.
std::string overtimeLine2(const EmployeeRecord& card, double rate, const Amounts& items) {
    using namespace item;
    return bar() + blanks(3) + bar() + align(card.fatherName, 10, 'L') + align(card.taxNumber, 10, 'R') +
           align(branchPrefix(card.branch), 5, 'R') + bar() + amountText(rate, 6, 2) + bar() +
           cell(items, kEmployerFunds, 7) + cell(items, kGross, 7) + cell(items, kIncomeTax, 6) +
           cell(items, kDeductionsTotal, 6) + cell(items, kInsuranceEmployee, 7) + cell(items, kInsuranceTotal, 6) +
           blanks(7) + bar();
}

// Without an hours column the name gets 25 characters, and the amounts begin after 5 + 25 + 1 + 2
// + 1 = 34 columns. With 53 for the cells the line is 87 wide.
std::string specialFeeLine1(int serialNumber, const EmployeeRecord& card, const Amounts& items) {
    using namespace item;
    return serial(serialNumber) + align(employeeFullName(card.surname, card.firstName), 25, 'L') + " " +
           oldStep(card) + bar() + cell(items, kPartialSum, 7) + cell(items, kEmployerInsurance, 7) +
           cell(items, kShareFund, 6) + cell(items, kFundHealth, 6) + cell(items, kDeductionsTotal, 7) +
           cell(items, kInsuranceEmployer, 6) + cell(items, kInsuranceTotal, 7);
}

std::string specialFeeLine2(const EmployeeRecord& card, const Amounts& items) {
    using namespace item;
    return bar() + blanks(3) + bar() + align(card.fatherName, 12, 'L') + align(card.taxNumber, 10, 'C') +
           align(branchPrefix(card.branch), 6, 'R') + bar() + cell(items, kGross, 7) + cell(items, kIncomeTax, 6) +
           cell(items, kNet, 7) + cell(items, kInsuranceEmployee, 6) + cell(items, kPayable, 7);
}

// Totals have no bars, so in the first line each width is one more than its cell and the text
// takes 37 columns, not 38. The first total ends at 37 + 8 = 45, just where the cell above ends
// with 38 + 7. The extra column leaves room for larger sums.
std::array<std::string, 2> overtimeTotalsLines(std::string_view text, const Amounts& t) {
    using namespace item;
    return {align(text, 37, 'C') + total(t, kPartialSum, 8) + total(t, kEmployerInsurance, 8) +
                total(t, kShareFund, 7) + total(t, kFundHealth, 7) + total(t, kNet, 8) +
                total(t, kInsuranceEmployer, 7) + total(t, kPayable, 8),
            blanks(37) + total(t, kEmployerFunds, 8) + total(t, kGross, 8) + total(t, kIncomeTax, 7) +
                total(t, kDeductionsTotal, 8) + total(t, kInsuranceEmployee, 7) + total(t, kInsuranceTotal, 7)};
}

// The text takes 33 columns, one less than the 34 before the amounts of an employee, so the first
// total ends at 33 + 8 = 41, under the cell that ends at 34 + 7.
std::array<std::string, 2> specialFeeTotalsLines(std::string_view text, const Amounts& t) {
    using namespace item;
    return {align(text, 33, 'C') + total(t, kPartialSum, 8) + total(t, kEmployerInsurance, 8) +
                total(t, kShareFund, 7) + total(t, kFundHealth, 7) + total(t, kDeductionsTotal, 8) +
                total(t, kInsuranceEmployer, 7) + total(t, kInsuranceTotal, 8),
            blanks(33) + total(t, kGross, 8) + total(t, kIncomeTax, 7) + total(t, kNet, 8) +
                total(t, kInsuranceEmployee, 7) + total(t, kPayable, 8)};
}

}  // namespace layout

namespace {

// What the two kinds share: the three-line page header, 20 employees per
// page, the deposit list paying item 36 with the charges as its second
// total, totals without employer shares, the hourly-paid registry slot.
class HourlyPaidStatement : public Statement {
protected:
    HourlyPaidStatement(StatementSetup setup, RunContext context, const char* extension, std::string title)
        : Statement(std::move(setup), context, extension, std::move(title)) {}

    PayResult computeEmployee(const EmployeeRecord& card) override {
        return computeForRun(card, context(), *questions());
    }

    // The optional empty line comes on top of the one openPage() writes first, so with the option
    // set the header stands two lines down.
    void printPageHeader() override {
        if (options().blankLineBeforeHeader) line();
        layout::PageHeader header;
        header.wide = wide();
        header.administrative = options().staffCategory == StaffCategory::administrative;
        header.code690 = false;  // these statements keep the category's code
        header.yearText = options().payrollYearText;
        header.pageNumber = pageNumber_;
        header.serviceTitle = service().title;
        header.liquidatorName = service().liquidatorName;
        header.eapCode = service().eapCode;
        auto lines = layout::pageHeaderLines(header);
        for (int i = 0; i < 3; ++i) line(lines[i]);
    }

    void choosePageSize() override { perPage_ = 20; }

    // The steps all read pay_ of the current employee. The totals are updated before
    // endEmployeeOnPage(), so whatever that call prints for a full page already counts this
    // employee. Outside statements mode no deposit line is written, but the totals still grow.
    void printEmployee() override {
        printEmployeeOnPage();
        if (statementsMode()) {
            double payable = pay_.items[item::kPayable];
            writeDepositLine(payable, layout::depositCharge(payable));
        }
        writeEmployeeXml();
        addToTotals();
        endEmployeeOnPage();
    }

    // The check for negative amounts comes before the sum. All items are added, also those without
    // a printed column, because the XML totals are made from the same array.
    void addToTotals() override {
        stopOnNegativeAmount();
        for (int k = 0; k < kPayItemCount; ++k) columnTotals_[k] += pay_.items[k];
    }

    void printTotalsBlock(const std::string& text) override {
        line();
        // The array returned for the kind lives until the loop ends, so reading its lines by
        // reference is fine.
        for (const auto& l : totalsLines(text)) line(l);
    }

    void finishStatement() override {
        // If nobody was paid, the statement ends without totals, certification or page end.
        if (!anyEmployeePaid_) return;
        printTotalsBlock("Σ Υ Ν Ο Λ Α"_cp);
        // printTitle() switched to condensed pitch for the table. On narrow paper normal pitch
        // returns once the totals are out, before the deposit totals and certification; wide paper
        // stays condensed.
        if (!wide()) control(PrinterSlot::normalPitch);
        if (statementsMode()) writeDepositListTotals();
        writeTotalsXml();
        printCertification();
        formFeed();
    }

    void writeToRegistry() override {
        addToRegistrySlot(registry(), currentRecord_, registrySlot(), pay_.items, runKind());
    }

    // The kind's part.
    virtual std::array<std::string, 2> totalsLines(const std::string& text) const = 0;
    // Empty by default because the XML is optional for a kind: the special allowance overrides
    // none of these steps and so writes none.
    virtual void writeEmployeeXml() {}
    virtual void writeTotalsXml() {}

    // The opening of the first page and of each page: the deposit list
    // header (and the XML header) once, then the page header between empty lines.
    void openPage() {
        // The serial number is still 0 only before the first employee, so later pages repeat just
        // the page header and the deposit list keeps a single heading.
        if (serialNumber_ == 0 && statementsMode()) {
            writeDepositListHeader();
            writeXmlHeader();
        }
        line();
        printPageHeader();
        line();
    }
    virtual void writeXmlHeader() {}

    std::string centredIn75(const std::string& text) { return align(text, 75, 'C'); }
};

class OvertimeStatement final : public HourlyPaidStatement {
public:
    // The setup is copied to the base and not moved, because the other arguments read
    // setup.options and C++ does not fix the order in which arguments are evaluated. A move could
    // empty it before they are read.
    explicit OvertimeStatement(StatementSetup setup)
        : HourlyPaidStatement(setup, setUpOvertimeRun(*setup.options), "ype", setup.options->overtimeTitle) {}

protected:
    // Overtime goes to slot 19 and the special allowance to 18, so the amounts of one kind never
    // land in the slot of the other.
    int registrySlot() const override { return 19; }

    void printTitle() override {
        openPage();
        line(centredIn75("ΜΙΣΘΟΔΟΤΙΚΗ ΚΑΤΑΣΤΑΣΗ ΥΠΕΡΩΡΙΩΝ "_cp + trimRight(statementTitle()) + " " +
                         options().payrollYearText));
        // The titles above are centred for normal pitch; the table, 91 columns and more, needs the
        // narrower letters from here on.
        control(PrinterSlot::condensedPitch);
        line();
        line("│Α/Α│ΟΝΟΜΑΤΕΠΩΝΥΜΟ          ΜΚ│ ΩΡΕΣ │  ΠΟΣΟ │ΙΚΑεργ."_cp +
             "│ ΜΤΠΥ │ΚΥΤασφ│ ΚΑΘΑΡΑ│ΙΚΑεργ│ΔΙΚΑΙΟΥ│ ΥΠΟΓΡΑΦΗ"_cp);
        line("│   │ΠΑΤΡΩΝΥΜΟ    ΑΦΜ   ΚΛΑΔΟΣ│ΑΝΤΙΜΙ│  ΚΥΤ  │ΑΚΑΘΑΡ."_cp +
             "│ ΦΟΡΟΣ│Σ.ΚΡΑΤ│ ΙΚΑασφ│ΙΚΑσυν│       │"_cp);
        // 100 columns cover the 91 of the table and the 9 of the signature heading to its right,
        // which has no closing bar.
        std::string rule;
        for (int i = 0; i < 100; ++i) rule += "═"_cp;
        line(rule);
    }

    void printEmployeeLines() override {
        // For overtime, daysWorked carries the hours, and they are printed in the hours column.
        line(layout::overtimeLine1(serialNumber_, card(), pay_.daysWorked, pay_.items));
        control(PrinterSlot::underlineOn);
        // Written without a line end so that underlining is switched off before the line closes.
        // The underlined second line serves as the rule between two employees.
        out().write(layout::overtimeLine2(card(), pay_.hourlyRate, pay_.items));
        control(PrinterSlot::underlineOff);
        line();
    }

    std::array<std::string, 2> totalsLines(const std::string& text) const override {
        return layout::overtimeTotalsLines(text, columnTotals_);
    }

    void writeXmlHeader() override {
        writeHeader22(xml(), xmlContext(), statementTitle(), options().overtimeStart, options().overtimeEnd);
    }

    // The three records follow one another for each employee: who, what was earned with the
    // employer's shares, and the net amount. They use the overtime period, the same one as the XML
    // header.
    void writeEmployeeXml() override {
        if (!statementsMode()) return;
        XmlContext ctx = xmlContext();
        writeEmployee22(xml(), card());
        writeIncome22(xml(), ctx, statementTitle(), options().overtimeStart, options().overtimeEnd, pay_.items,
                      EmployerShares{pay_.employerFundPensionPart, pay_.employerFundSupplementaryPart,
                                     pay_.employerFundHealthPart});
        writeNet22(xml(), pay_.items);
    }

    void writeTotalsXml() override {
        // Taken from the columns that were printed, so the file and the paper show the same sums.
        if (statementsMode()) writeTotals22(xml(), xmlTotalsFromColumns(columnTotals_));
    }

    void printCertification() override {
        // The signature row is 38 + 16 + 40 = 94 characters wide, so on narrow paper condensed
        // pitch is switched on again for this block and off at its end.
        if (!wide()) control(PrinterSlot::condensedPitch);
        line();
        const std::pair<const char*, const char*> texts[] = {
            {"Βεβαιώνεται το γνήσιο των υπογραφών και", "Βεβαιώνεται οτι οι παραπάνω εκπαιδευτικοί"},
            {"ότι οι εκπαιδευτικοί ίδιας ειδικότητας έχουν", "πραγματοποίησαν τις αναφερόμενες ώρες και"},
            {"συμπληρώσει το υποχρεωτικό τους ωράριο.", "έγιναν πέραν του υποχρεωτικού τους ωραρίου"},
            {"Εξουσιοδοτείται για την είσπραξη ο", ""},
        };
        // Converted before aligning, because a Greek letter is two bytes in UTF-8 and the 54
        // columns of the left half would come out short. The last pair has no right half.
        for (const auto& [left, right] : texts) line(align(utf8ToCp737(left), 54, 'L') + utf8ToCp737(right));
        const std::string signer = "Ο Εκκαθαριστής"_cp;
        line(align(signer, 38, 'C') + blanks(16) + align(signer, 40, 'C'));
        line();
        line();
        const std::string name = trimRight(service().liquidatorName);
        line(align(name, 38, 'C') + blanks(16) + align(name, 40, 'C'));
        if (!wide()) control(PrinterSlot::normalPitch);
    }
};

class SpecialFeeStatement final : public HourlyPaidStatement {
public:
    // The setup is copied here for the same reason as in OvertimeStatement: the title and the run
    // context are read from it in the same call.
    explicit SpecialFeeStatement(StatementSetup setup)
        : HourlyPaidStatement(setup, setUpSpecialFeeRun(*setup.options), "eid",
                              "ΕΙΔΙΚΗ ΑΠΑΣΧΟΛΗΣΗ "_cp + periodName(setup.options->payrollMonth)) {}

protected:
    int registrySlot() const override { return 18; }

    void printTitle() override {
        openPage();
        line(centredIn75("ΚΑΤΑΣΤΑΣΗ ΕΠΙΔΟΜΑΤΟΣ ΕΙΔΙΚΗΣ ΑΠΑΣΧΟΛΗΣΗΣ ΥΠΑΛΛΗΛΩΝ"_cp));
        line(centredIn75("ΝΟΜ.ΑΥΤΟΔΙΟΙΚΗΣΗΣ "_cp + periodName(options().payrollMonth) + " " +
                         options().payrollYearText));
        control(PrinterSlot::condensedPitch);
        line();
        line("│Α/Α│ ΟΝΟΜΑΤΕΠΩΝΥΜΟ            ΜΚ│KAE0239│ΙΚΑεργο│"_cp + " ΜΤΠΥ │ΚΥΤασφ│Σ.ΚΡΑΤ.│ΙΚΑεργ│ΙΚΑσυνο│ ΥΠΟΓΡΑΦΗ"_cp);
        line("│   │ΠΑΤΡΩΝΥΜΟ     ΑΦΜ     ΚΛΑΔΟΣ│ΚΥΤεργο│ΑΚΑΘΑΡ.│"_cp + " ΦΟΡΟΣ│ΚΥΤεργ│ ΚΑΘΑΡΑ│ΙΚΑασφ│ΔΙΚΑΙΟΥ│"_cp);
        // 96 columns are the 87 of the table plus 9 for the signature heading.
        std::string rule;
        for (int i = 0; i < 96; ++i) rule += "═"_cp;
        line(rule);
    }

    void printEmployeeLines() override {
        line(layout::specialFeeLine1(serialNumber_, card(), pay_.items));
        control(PrinterSlot::underlineOn);
        out().write(layout::specialFeeLine2(card(), pay_.items));
        control(PrinterSlot::underlineOff);
        line();
    }

    std::array<std::string, 2> totalsLines(const std::string& text) const override {
        return layout::specialFeeTotalsLines(text, columnTotals_);
    }

    void printCertification() override {
        // Each row is built in two steps: write() puts out the left 36 columns and leaves the row
        // open, then this adds the right block of 40 and ends it. Rows with nothing on the left
        // still need blanks(36), or the right block would slide to the margin.
        auto centred = [this](const std::string& text) { line(align(text, 40, 'C')); };
        line();
        out().write(align(statementTitle(), 36, 'L'));
        centred("Βεβαιώνεται το γνήσιο των υπογραφών"_cp);
        // The sum paid is the total of the net column, so this text is right only after the last
        // employee was added.
        out().write(align("Εγινε εξόφληση ποσού "_cp + amountText(columnTotals_[item::kNet], 7, 2) + " ΕΥΡΩ"_cp, 36,
                          'L'));
        centred("και εξουσιοδοτείται για την είσπραξη"_cp);
        out().write(blanks(14) + align("Ο λαβών"_cp, 22, 'L'));
        centred("....................................");
        out().write(blanks(36));
        centred(trimRight(service().city) + " ..../..../" + options().payrollYearText);
        out().write(blanks(36));
        centred("Ο Εκκαθαριστής"_cp);
        line();
        line();
        out().write(blanks(36));
        centred(trimRight(service().liquidatorName));
    }
};

}  // namespace

// The classes are visible only in this source file, so callers work through the Statement
// interface and own the returned object. The setup can be moved here because nothing reads it
// afterwards.
std::unique_ptr<Statement> makeOvertimeStatement(StatementSetup setup) {
    return std::make_unique<OvertimeStatement>(std::move(setup));
}

std::unique_ptr<Statement> makeSpecialFeeStatement(StatementSetup setup) {
    return std::make_unique<SpecialFeeStatement>(std::move(setup));
}

}  // namespace misthos
