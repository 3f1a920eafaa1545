#include "session/run_adapters.h"
#include "statements/statement.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "pay/run_kinds.h"
#include "statements/hourly_statements.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "store/data_files.h"
#include "store/file_names.h"
#include "util/amounts.h"
#include "util/greek_text.h"
#include "util/slices.h"

namespace misthos {

namespace {

// The pay analyses' XML goes nowhere.
class NullSink final : public ByteSink {
public:
    void write(std::string_view) override {}
};

bool sameCents(double a, double b) { return std::llround(roundCents(a) * 100) == std::llround(roundCents(b) * 100); }

std::string withoutTrailingBlanks(std::string text) {
    std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Rounded to one decimal as the stored periods are: whole part of ten times
// the value plus 0.5, divided by ten.
double roundOneDecimal(double x) { return std::trunc(x * 10 + 0.5) / 10; }

}  // namespace

ProgramStop employeeStop(const EmployeeRecord& card, int code) {
    return ProgramStop(code, false,
                       cp737ToUtf8(employeeFullName(card.surname, card.firstName)) + ", α/α " +
                           std::to_string(card.statementOrder));
}

PayItems totalsWithFundsMerged(const PayItems& columnTotals) {
    PayItems merged = columnTotals;
    merged[item::kFundPension] += merged[item::kFundSpecial] + merged[item::kFundLumpSum];
    return merged;
}

int pageSizeForAll(int employeeCount, int employeesPerPage) {
    if (employeesPerPage < 1) employeesPerPage = 14;
    if (employeeCount <= 1) return employeesPerPage;
    for (int n = employeesPerPage; n >= 1; --n) {
        int last = employeeCount % n;
        if (last >= 1 && last <= 11) return n;
    }
    // Only possible with fewer than 12 per page: keep the configured size.
    return employeesPerPage;
}

double rebuiltStrikeDays(const PayItems& items, double daysWorked) {
    double s = sumOfItems(items, item::kShareFund, item::kFundSupplementary) + items[item::kInsuranceTotal] +
               items[item::kEmployerFunds];
    double base = items[item::kGross] - s;
    if (sameCents(items[item::kGross], s) || base == 0) return 0;
    return roundOneDecimal(daysWorked * items[item::kStrike] / (1.2 * base));
}

Statement::Statement(StatementSetup setup, RunContext context, std::string printExtension,
                     std::string statementTitle)
    : setup_(std::move(setup)),
      context_(context),
      printExtension_(std::move(printExtension)),
      statementTitle_(std::move(statementTitle)),
      tables_(loadPayItemCatalogue(*setup_.options)) {
    for (std::size_t i = 0; i < headings_.size(); ++i) headings_[i] = tables_.headings[i];
}

Statement::~Statement() = default;

// ---- The run driver ---------------------------------------------------------------

StatementOutcome Statement::run() {
    // A run that writes (statements to the printer or a file) holds the data
    // folder alone and changes it as one transaction: its print file,
    // deposit list, submission and registry periods are put in place
    // together at the end, or not at all. Analyses and the screen only read.
    const bool writes = statementsMode() && (setup_.openedOutput || setup_.outputDestination != Destination::Screen);
    std::optional<WriteTransaction> transaction;
    std::optional<FolderLock> readLock;
    // Analyses to a print file write that file alone: the folder is held
    // alone from the start (a shared lock is never made exclusive).
    const bool writesFile = setup_.outputDestination == Destination::File;
    if (writes) transaction.emplace(); else readLock.emplace(writesFile ? LockMode::Exclusive : LockMode::Shared);

    payroll_ = PayrollFile::openForReading(setup_.fileBase);
    registryWriting_ = RegistryWriting{true, !allEmployees()};
    depositTotalAmount_ = depositSecondTotal_ = 0;
    pageNumber_ = onPage_ = serialNumber_ = 0;
    setup_.host->showProgress(statementTitle_, options().recordInRegistry && statementsMode());

    // Everything that could stop the run is met before any output opens:
    // the registry's fit to the cards, then each employee's computation.
    openRegistryIfNeeded();
    const bool printsAll = (setup_.openedOutput || setup_.outputDestination != Destination::Screen) && runsOverAll();
    if (printsAll) computeEveryEmployee();
    // Each employee's registry period is read before it is written: those
    // of a run over all are read at once.
    if (printsAll && options().recordInRegistry && setup_.inPayrollMenu) registry_.preloadSlot(registrySlot());

    // The output comes first: a run given up at the printer wait creates no
    // deposit list and leaves the period's earlier XML submission as it was.
    if (openOutput()) {
        if (statementsMode()) openDepositList();
        openXml();
        const bool analyses = !statementsMode();
        if (!setup_.openedOutput && setup_.outputDestination == Destination::Screen) {
            screenLoop();
        } else if (runsOverAll()) {
            if (analyses) printAnalysesAll(); else runAll();
        } else {
            selectedEmployeesLoop(analyses);
        }
    }
    // A run that printed nobody keeps the period's earlier submission.
    const bool keepsXml = xmlToFile_ && serialNumber_ > 0;
    if (xmlToFile_ && !keepsXml) xmlFile_.discard();
    closeAll();
    if (transaction) transaction->commit();

    StatementOutcome outcome;
    outcome.printFile = printFileName_;
    outcome.depositList = depositListName_;
    outcome.xmlFile = keepsXml ? xmlFile_.name() : std::string();
    outcome.employees = statementsMode() ? serialNumber_ : analysesPrinted_;
    outcome.totals = columnTotals_;
    return outcome;
}

void Statement::computeEveryEmployee() {
    ordered_ = cardsInStatementOrder();
    const bool atOnce = setup_.inPayrollMenu && questions() && !questions()->asksTheOperator() &&
                        computesEachEmployeeAlone();
    if (atOnce) computeOrderedAtOnce(); else computeOrderedOneByOne();
    nextPrecomputed_ = 0;
    usePrecomputed_ = true;
}

void Statement::computeOrderedOneByOne() {
    serialNumbers_.clear();
    formedWindow_.clear();
    precomputed_.clear();
    precomputed_.reserve(ordered_.size());
    for (auto& [card, position] : ordered_) {
        card_ = &card;
        currentRecord_ = position;
        displayName_ = employeeFullName(card_->surname, card_->firstName);
        try {
            if (setup_.inPayrollMenu) pay_ = computeEmployee(*card_); else reloadStoredPeriod();
        } catch (const ProgramStop& stop) {
            stopAtCurrentEmployee(stop);
        }
        checkComputedEmployee();
        precomputed_.push_back(pay_);
    }
}

void Statement::computeOrderedAtOnce() {
    const std::size_t count = ordered_.size();
    precomputed_.assign(count, PayResult{});
    // What stopped each employee's computation; a slice goes no further
    // than its first, as the run stops there or before.
    std::vector<std::exception_ptr> stops(count);
    constexpr std::size_t kEmployeesPerSlice = 512;
    forEachSlice(count, kEmployeesPerSlice, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            try {
                precomputed_[i] = computeEmployee(ordered_[i].first);
            } catch (...) {
                stops[i] = std::current_exception();
                return;
            }
        }
    });
    // In statement order, as one by one: the first employee stopped by the
    // computation or by a negative amount stops the run. The paid ones are
    // counted for the serial numbers the print pass gives them; their texts
    // are formed ahead of it.
    serialNumbers_.assign(count, 0);
    int paid = 0;
    for (std::size_t i = 0; i < count; ++i) {
        card_ = &ordered_[i].first;
        currentRecord_ = ordered_[i].second;
        if (stops[i]) {
            displayName_ = employeeFullName(card_->surname, card_->firstName);
            try {
                std::rethrow_exception(stops[i]);
            } catch (const ProgramStop& stop) {
                stopAtCurrentEmployee(stop);
            }
        }
        pay_ = precomputed_[i];
        checkComputedEmployee();
        if (pay_.items[item::kGross] > 0) serialNumbers_[i] = ++paid;
    }
    constexpr std::size_t kFormedAhead = 2048;
    formedWindow_.assign(statementsMode() ? std::min(count, kFormedAhead) : 0, FormedEmployee{});
    formedFrom_ = count;  // nothing formed yet
}

const Statement::FormedEmployee* Statement::formedCurrent() {
    if (!usePrecomputed_ || nextPrecomputed_ == 0 || formedWindow_.empty()) return nullptr;
    const std::size_t current = nextPrecomputed_ - 1;  // computeCurrent took it
    if (current >= serialNumbers_.size() || serialNumbers_[current] == 0) return nullptr;
    if (current < formedFrom_ || current >= formedFrom_ + formedWindow_.size()) formWindowFrom(current);
    const FormedEmployee& formed = formedWindow_[current - formedFrom_];
    return formed.serialNumber == serialNumber_ ? &formed : nullptr;
}

void Statement::formWindowFrom(std::size_t first) {
    // A sink that appends to a kept string: the window's room serves again.
    class Appending final : public ByteSink {
    public:
        explicit Appending(std::string& text) : text_(text) {}
        void write(std::string_view bytes) override { text_.append(bytes); }

    private:
        std::string& text_;
    };
    formedFrom_ = first;
    const std::size_t count = std::min(formedWindow_.size(), ordered_.size() - first);
    const bool formsXml = writesEmployeeXml();
    constexpr std::size_t kEmployeesPerSlice = 256;
    forEachSlice(count, kEmployeesPerSlice, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const std::size_t i = first + k;
            FormedEmployee& formed = formedWindow_[k];
            formed.serialNumber = serialNumbers_[i];
            formed.xml.clear();
            if (formed.serialNumber == 0) continue;
            formEmployeeLines(formed.lines, ordered_[i].first, precomputed_[i], formed.serialNumber);
            if (formsXml) {
                Appending element(formed.xml);
                formEmployeeXml(element, ordered_[i].first, precomputed_[i].items);
            }
        }
    });
    for (std::size_t k = count; k < formedWindow_.size(); ++k) formedWindow_[k].serialNumber = 0;
}

void Statement::stopAtCurrentEmployee(const ProgramStop& stop) {
    if (stop.ioError || stop.code == kExitCtrlBreak) throw;  // the ending as it is
    setup_.host->announceStoppingEmployee(*card_, stop.code);
    throw employeeStop(*card_, stop.code);
}

void Statement::checkComputedEmployee() {
    if (pay_.items[item::kGross] > 0) stopOnNegativeAmount();
}

bool Statement::openOutput() {
    if (setup_.openedOutput) {
        out_ = std::move(*setup_.openedOutput);
        printFileName_ = setup_.openedOutputName;
        return true;
    }
    switch (setup_.outputDestination) {
        case Destination::Screen: return true;  // each employee shown on the pay-items screen
        case Destination::Printer: {
            bool escape = false;
            out_ = setup_.host->openPrinter(printer(), escape);
            return !escape;
        }
        default:
            printFileName_ = printFileName(setup_.fileBase, printExtension_);
            out_ = openPrintFile(printFileName_, printer());
            return true;
    }
}

void Statement::openRegistryIfNeeded() {
    if (options().recordInRegistry || !setup_.inPayrollMenu) {
        registry_ = RegistryFile::openFor(setup_.fileBase, payroll_.cardCount());
    }
}

void Statement::openDepositList() {
    NumberedListFile list = openNumberedListFile(setup_.fileBase);
    depositList_ = std::move(list.stream);
    depositListName_ = list.dosName;
}

void Statement::openXml() {
    if (!statementsMode()) return;  // pay analyses: the XML output is discarded
    if (setup_.xmlOutput) return;   // the differences runs write into their own file
    // Special fees submit nothing, and no dialog of that run sets the period:
    // a file of the previous run's name would empty that run's submission.
    if (context_.runKind == RunKind::specialFee) return;
    std::string name = xmlSubmissionName(setup_.fileBase, runKind(), options().periodIndex, options().payrollYear,
                                         setup_.today, options().staffCategory, options().quarterlyEarnings);
    xmlFile_.assign(withoutTrailingBlanks(name) + ".xml");
    xmlFile_.openWrite();
    xmlToFile_ = true;
}

void Statement::closeAll() {
    out_.close();
    xmlFile_.close();
    depositList_.close();
    registry_.close();
    payroll_.close();
}

ByteSink& Statement::xml() {
    static NullSink discard;
    if (setup_.xmlOutput && statementsMode()) return *setup_.xmlOutput;
    if (xmlToFile_) return xmlFile_;
    return discard;
}

XmlContext Statement::xmlContext() const {
    return misthos::xmlContext(options(), runKind(), service(), XmlBudgetCodes(tables_.codes.data(), tables_.codes.size()));
}

// ---- The loops ----------------------------------------------------------------------

void Statement::loadOrderedCards() {
    if (!usePrecomputed_) ordered_ = cardsInStatementOrder();
}

std::vector<std::pair<EmployeeRecord, int>> Statement::cardsInStatementOrder() {
    // Live cards in statement order; a repeated statementOrder keeps the card read first.
    PayrollFile::OrderedCards ordered = payroll_.readCardsInStatementOrder(setup_.inPayrollMenu);
    employeeCount_ = ordered.considered;
    return std::move(ordered.cards);
}

void Statement::runAll() {
    loadOrderedCards();
    choosePageSize();
    onPage_ = serialNumber_ = 0;
    for (const auto& [card, position] : ordered_) {
        card_ = &card;
        processEmployee(position, false);
    }
    finishStatement();
}

void Statement::printAnalysesAll() {
    loadOrderedCards();
    for (const auto& [card, position] : ordered_) {
        card_ = &card;
        processEmployee(position, true);
    }
    finishAnalyses();
}

void Statement::selectedEmployeesLoop(bool analyses) {
    pageNumber_ = 0;
    choosePageSize();
    onPage_ = serialNumber_ = 0;
    while (auto sequenceNumber = setup_.host->pickEmployee(payroll_)) {
        registryWriting_.enabled = true;  // each answer governs its own employee
        holdCard(payroll_.readCard(*sequenceNumber));
        processEmployee(*sequenceNumber - 1, analyses);
    }
    if (analyses) {
        finishAnalyses();
    } else if (serialNumber_ > 0) {
        finishStatement();
    }
}

void Statement::screenLoop() {
    while (auto sequenceNumber = setup_.host->pickEmployee(payroll_)) {
        holdCard(payroll_.readCard(*sequenceNumber));
        currentRecord_ = *sequenceNumber - 1;
        displayName_ = employeeFullName(card_->surname, card_->firstName);
        computeCurrent();
        setup_.host->showOnScreen(*card_, pay_, statementTitle_, runKind());
    }
}

void Statement::processEmployee(int position, bool analyses) {
    currentRecord_ = position;
    displayName_ = employeeFullName(card_->surname, card_->firstName);
    computeCurrent();
    if (!(pay_.items[item::kGross] > 0)) return;
    if (analyses) {
        printAnalysis();
        return;
    }
    // A negative amount stops the run before the employee reaches the
    // registry, the page or the bank deposit list.
    stopOnNegativeAmount();
    if (options().recordInRegistry) writeToRegistry();
    printEmployee();
}

void Statement::stopOnNegativeAmount() {
    for (double x : pay_.items) {
        if (isNegativeAmount(x)) {
            setup_.host->announceStoppingEmployee(*card_, 5);
            throw employeeStop(*card_, kExitNegativeAmount);
        }
    }
}

void Statement::computeCurrent() {
    if (usePrecomputed_ && nextPrecomputed_ < precomputed_.size()) {
        pay_ = precomputed_[nextPrecomputed_++];
    } else if (setup_.inPayrollMenu) {
        pay_ = computeEmployee(*card_);
    } else {
        reloadStoredPeriod();
    }
    if (pay_.items[item::kGross] > 0) anyEmployeePaid_ = true;
}

void Statement::reloadStoredPeriod() {
    RegistryRecord record = registry_.read(currentRecord_);
    int slot = options().periodIndex;
    if (slot < 1 || slot > RegistryRecord::kSlotCount) slot = options().payrollMonth;
    pay_ = payResultFromSlot(record.slot(slot), context_.runKind, options().bonusKind);
    pay_.strikeDays = rebuiltStrikeDays(pay_.items, pay_.daysWorked);
    if (context_.runKind == RunKind::overtime) {
        const double rate = pay_.items[item::kOvertimeRate];
        pay_.hourlyRate = rate;
        pay_.daysWorked = rate != 0 ? roundOneDecimal(pay_.items[item::kOvertimeAmount] / rate) : 0;
    }
}

// ---- Page mechanics ----------------------------------------------------------------

void Statement::choosePageSize() {
    perPage_ = allEmployees() ? pageSizeForAll(employeeCount_, setup_.employeesPerPage) : 11;
}

void Statement::printEmployeeOnPage() {
    if (onPage_ == 0) {
        if (serialNumber_ > 0) carryForward();
        ++pageNumber_;
        printTitle();
    }
    ++onPage_;
    ++serialNumber_;
    printEmployeeLines();
}

void Statement::endEmployeeOnPage() {
    if (onPage_ == perPage_) onPage_ = 0;
}

void Statement::printEmployee() {
    printEmployeeOnPage();
    if (statementsMode()) writeDepositLine(pay_.items[item::kFirstHalf], pay_.items[item::kInsuranceTotal]);
    addToTotals();
    if (writesEmployeeXml()) {
        const FormedEmployee* formed = formedCurrent();
        if (formed) xml().write(formed->xml); else formEmployeeXml(xml(), *card_, pay_.items);
    }
    endEmployeeOnPage();
}

void Statement::formEmployeeXml(ByteSink& out, const EmployeeRecord& card, const PayItems& items) const {
    XmlContext ctx = xmlContext();
    writeEmployee23(out, ctx, card);
    writeIncome23(out, ctx, incomeTypeText(runKind(), options().quarterlyEarnings), items);
    writeNet23(out, items);
}

void Statement::writeDepositLine(double amount, double secondTotalAddend) {
    double charge = layout::depositCharge(amount);
    lineText_.clear();
    layout::appendDepositListLine(lineText_, displayName_, card_->bankAccount, amount,
                                  pay_.items[item::kInsuranceTotal], charge);
    lineText_ += "\r\n";
    depositList_.write(lineText_);
    depositTotalAmount_ += amount;
    depositSecondTotal_ += secondTotalAddend;
}

void Statement::writeDepositListHeader() {
    for (const auto& text : layout::depositListHeader(service().title, statementTitle_)) {
        depositList_.write(text + "\r\n");
    }
}

void Statement::writeDepositListTotals() {
    for (const auto& text : layout::depositListTotals(depositTotalAmount_, depositSecondTotal_)) {
        depositList_.write(text + "\r\n");
    }
}

void Statement::addToTotals() {
    stopOnNegativeAmount();
    for (int k = 0; k < kPayItemCount; ++k) columnTotals_[k] += pay_.items[k];
    employerShares_ += employerShares23(pay_.items);
}

void Statement::carryForward() {
    printTotalsBlock("ΣΕ  ΜΕΤΑΦΟΡΑ"_cp);
    if (!wide()) control(PrinterSlot::normalPitch);
    formFeed();
}

void Statement::formFeed() { endPage(out_); }

void Statement::printPageHeader() {
    if (options().blankLineBeforeHeader) line();
    layout::PageHeader header;
    header.wide = wide();
    header.administrative = options().staffCategory == StaffCategory::administrative;
    header.code690 = options().headerCode690;
    header.yearText = options().payrollYearText;
    header.pageNumber = pageNumber_;
    header.serviceTitle = service().title;
    header.liquidatorName = service().liquidatorName;
    header.eapCode = service().eapCode;
    for (const auto& text : layout::pageHeaderLines(header)) line(text);
}

void Statement::printTitle() {
    // The texts every page repeats.
    static const std::string upperTitle = upperText("Μισθοδοτική Κατάσταση"_cp);
    static const std::string boxTop = layout::boxLine("┌"_cp, "┬"_cp, "┐"_cp);
    static const std::string boxBelowHeadings = layout::boxLine("├"_cp, "┼"_cp, "┤"_cp);
    std::string title = upperTitle;
    const int w = wide() ? 68 : 40;
    const int w2 = wide() ? 101 : 42;
    if (wide()) title = letterSpaced(title);
    printPageHeader();
    if (serialNumber_ == 0 && statementsMode()) {
        writeDepositListHeader();
        if (!differencesMode_) writeHeader23(xml(), xmlContext());
    }
    out_.write(blanks(w - static_cast<int>(title.size())));
    control(PrinterSlot::largeOn);
    out_.write(title);
    control(PrinterSlot::largeOff);
    line();
    if (options().quarterlyEarnings) {
        out_.write(blanks(w - 33));
        control(PrinterSlot::largeOn);
        out_.write("Τ Ρ Ι Μ Η Ν Ω Ν   Α Π Ο Δ Ο Χ Ω Ν"_cp);
        control(PrinterSlot::largeOff);
        line();
    }
    out_.write(align(statementTitle_, w2, 'R'));
    if (!wide()) control(PrinterSlot::condensedPitch);
    line();
    line(boxTop);
    for (int r = 0; r < 3; ++r) line(layout::headingLine(r, headings_));
    line(boxBelowHeadings);
}

void Statement::printEmployeeLines() {
    const FormedEmployee* formed = formedCurrent();
    if (!formed) formEmployeeLines(employeeLines_, *card_, pay_, serialNumber_);
    const std::array<std::string, 3>& lines = formed ? formed->lines : employeeLines_;
    line(lines[0]);
    line(lines[1]);
    control(PrinterSlot::underlineOn);
    out_.write(lines[2]);
    control(PrinterSlot::underlineOff);
    line();
}

void Statement::formEmployeeLines(std::array<std::string, 3>& lines, const EmployeeRecord& card, const PayResult& pay,
                                  int serialNumber) const {
    auto values = layout::employeeValues(card, serialNumber, pay.daysWorked, pay.insuranceDays, pay.strikeDays);
    for (auto& text : lines) text.clear();
    layout::appendEmployeeLine1(lines[0], values, pay.items);
    layout::appendEmployeeLine2(lines[1], values, pay.items);
    layout::appendEmployeeLine3(lines[2], values, pay.items);
}

void Statement::printTotalsBlock(const std::string& text) {
    for (const auto& l : layout::totalsBlockLines(text, columnTotals_)) line(l);
}

void Statement::finishStatement() {
    if (!anyEmployeePaid_) return;
    printTotalsBlock("Σ Υ Ν Ο Λ Α"_cp);
    if (!wide()) control(PrinterSlot::normalPitch);
    if (statementsMode()) writeDepositListTotals();
    XmlTotals totals = xmlTotalsFromColumns(columnTotals_);
    printFortnightPayments();
    printCertification();
    formFeed();
    printCashBook();
    // The totals end the document in every kind of this box, the differences
    // too (they skip only the header and the employee elements).
    if (statementsMode()) writeTotals23(xml(), xmlContext(), totals, totalsWithFundsMerged(columnTotals_), employerShares_);
}

void Statement::printFortnightPayments() {
    const PayItems& t = columnTotals_;
    double first = roundCents(t[item::kFirstHalf] + t[item::kInsuranceTotal] + t[item::kEmploymentFund]);
    if (options().advancePayMode && t[item::kSecondHalf] > 0.01) first = t[item::kFirstHalf];
    for (const auto& text : layout::fortnightReceiptLines(statementTitle_, wide(), first, t[item::kSecondHalf])) {
        line(text);
    }
}

void Statement::printCertification() {
    bool strikes = std::fabs(columnTotals_[item::kStrike]) >= 0.005;
    for (const auto& text : layout::certificationLines(strikes, service().liquidatorName)) line(text);
}

void Statement::printCashBook() {
    pageNumber_ = 0;
    printPageHeader();
    line();
    line(blanks(30) + statementTitle_);
    line();
    printCashBookExpenditure();
    line("Με βάση την παρούσα έχουμε πιστωθεί στη σελίδα .... του βιβλίου"_cp);
    line("ταμείου με τα παρακάτω ποσά"_cp);
    line();
    printCashBookCredits();
    line(blanks(40) + layout::treasuryPlace(service().treasuryOffice) + blanks(15) + options().payrollYearText);
    line(blanks(52) + "Ο Υπόλογος"_cp);
    formFeed();
}

// The expenditure codes of the earnings and employer shares; exit code 1
// when they do not add up to the gross total.
void Statement::printCashBookExpenditure() {
    const PayItems& t = columnTotals_;
    double printed = 0;
    for (int k = item::kBasicSalary; k <= item::kEmployerFunds; ++k) {
        if (k == item::kPartialSum) continue;
        line(layout::cashBookCodeLine(tables_.codes[k], t[k]));
        printed += t[k];
    }
    if (!sameCents(printed, t[item::kGross])) stopProgram(kExitTotalsDisagree);
    line(layout::cashBookLabelLine("Σ Υ Ν Ο Λ Ο"_cp, t[item::kGross]));
    line();
}

// What the cash book is credited with: the payees, each deduction (the
// fund items 20, 21 and 23 as one), the sums; exit code 3 when deductions
// and net pay differ from the gross total.
void Statement::printCashBookCredits() {
    const PayItems& t = columnTotals_;
    line(layout::cashBookLabelLine("ΣΤΟΥΣ ΔΙΚΑΙΟΥΧΟΥΣ"_cp, t[item::kNet] + t[item::kEmploymentFund]));
    line();
    PayItems merged = totalsWithFundsMerged(t);
    for (int k = item::kIncomeTax; k <= item::kProvidentFund; ++k) {
        if (k == item::kFundSpecial || k == item::kEmploymentFund || k == item::kFundLumpSum) continue;
        line(layout::cashBookNamedLine(tables_.names[k], tables_.codes[k], merged[k]));
    }
    if (!sameCents(t[item::kDeductionsTotal] + t[item::kNet], t[item::kGross])) stopProgram(kExitDeductionsDisagree);
    const std::pair<const char*, double> summary[] = {
        {"ΣΥΝΟΛΟ ΚΡΑΤΗΣΕΩΝ", t[item::kDeductionsTotal] - t[item::kEmploymentFund]},
        {"ΣΥΝΟΛΟ ΙΚΑ", t[item::kInsuranceTotal]},
        {"ΣΥΝΟΛΟ ΟΑΕΔ", t[item::kEmploymentFund]},
        {"ΣΥΝΟΛΟ ΠΙΣΤΩΣΕΩΝ", t[item::kGross]},
    };
    for (const auto& [label, amount] : summary) {
        line(layout::cashBookLabelLine(utf8ToCp737(label), amount));
        line();
    }
    cashBookTotals_ = merged;  // the XML totals per budget code read them
}

void Statement::writeToRegistry() {
    writeRegistrySlot(registry_, currentRecord_, registrySlot(), pay_.items, pay_.daysWorked, card_->statementOrder,
                      registryWriting_, setup_.host->overwriteQuestion());
}

// ---- Pay analyses ------------------------------------------------------------------

void Statement::printAnalysis() {
    auto lines = layout::payAnalysisLines(service().title, statementTitle_, *card_, pay_.items, tables_.names,
                                          printer().underlineOn(), printer().underlineOff());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) line(lines[i]);
    out_.write(lines.back());
    ++analysesPrinted_;
    if (++analysesOnPage_ < 3) {
        out_.write("\n\n");
        line();
    } else {
        formFeed();
        analysesOnPage_ = 0;
    }
}

void Statement::finishAnalyses() {
    if (analysesOnPage_ > 0) formFeed();
}

// ---- The kinds ------------------------------------------------------------------------

namespace {

// The kinds printed in the 16-column box (the regular month with its
// quarterly variant, the bonuses, the leave compensation): they differ only
// in their set-up, print file, title, computation and registry slot.
class BoxedStatement final : public Statement {
public:
    using Computation = PayResult (*)(const EmployeeRecord&, const RunContext&, Questions&);
    BoxedStatement(StatementSetup setup, RunContext context, const char* extension, std::string title,
                   Computation computation, int slot)
        : Statement(std::move(setup), context, extension, std::move(title)), computation_(computation), slot_(slot) {}

protected:
    PayResult computeEmployee(const EmployeeRecord& card) override {
        return computation_(card, context(), *questions());
    }
    int registrySlot() const override { return slot_; }
    bool computesEachEmployeeAlone() const override { return true; }  // a function of the card and the run

private:
    Computation computation_;
    int slot_;
};

}  // namespace

std::unique_ptr<Statement> makeStatement(RunKind kind, StatementSetup setup) {
    RunOptions& o = *setup.options;
    switch (kind) {
        case RunKind::regular: {
            RunContext run = setUpRegularRun(o);
            return std::make_unique<BoxedStatement>(std::move(setup), run, "mis",
                                                    periodName(o.payrollMonth) + " " + o.payrollYearText,
                                                    computeEmployeePay, o.payrollMonth);
        }
        case RunKind::bonus: {
            RunContext run = setUpBonusRun(o);
            return std::make_unique<BoxedStatement>(std::move(setup), run, "dor",
                                                    bonusTitle(o.bonusKind) + " " + o.payrollYearText, computeBonus,
                                                    o.periodIndex);
        }
        case RunKind::leaveCompensation: {
            RunContext run = setUpLeaveCompensationRun(o);
            return std::make_unique<BoxedStatement>(std::move(setup), run, "apz",
                                                    "Αποζημίωση Αδείας "_cp + o.payrollYearText,
                                                    computeLeaveCompensation, 16);
        }
        case RunKind::overtime: return makeOvertimeStatement(std::move(setup));
        case RunKind::specialFee: return makeSpecialFeeStatement(std::move(setup));
    }
    return nullptr;
}

}  // namespace misthos
