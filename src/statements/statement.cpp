// The run driver of a statement: the outputs opened, the employees computed
// (all ahead of the print pass in a run over all), the destination's loop,
// everything closed and committed together; and the boxed kinds.
#include "session/run_adapters.h"
#include "statements/statement.h"

#include <cmath>
#include <exception>

#include "pay/run_kinds.h"
#include "statements/hourly_statements.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "screen/written_files.h"
#include "store/data_files.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The pay analyses' XML goes nowhere.
class NullSink final : public ByteSink {
public:
    void write(std::string_view) override {}
};

// For text of nothing but blanks the search finds no end, and the whole text is erased.
std::string withoutTrailingBlanks(std::string text) {
    std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Rounded to one decimal as the stored periods are: whole part of ten times
// the value plus 0.5, divided by ten.
double roundOneDecimal(double x) { return std::trunc(x * 10 + 0.5) / 10; }

}  // namespace

std::string stoppingEmployeePlace(const EmployeeRecord& card, int cardNumber) {
    return "κάρτα "_cp + std::to_string(cardNumber) + ", σειρά κατάστασης "_cp + std::to_string(card.statementOrder);
}

ProgramStop employeeStop(const EmployeeRecord& card, int cardNumber, int code) {
    return ProgramStop(code, false, cp737ToUtf8(employeeFullName(card.surname, card.firstName) + ", " +
                                                stoppingEmployeePlace(card, cardNumber)));
}

std::string runNotMadeMessage(RunNotMade why, const RunOptions& options, const std::string& fileBase) {
    switch (why) {
        case RunNotMade::no: break;
        case RunNotMade::printerGivenUp: return printerGivenUpMessage(printerPort(options));
        case RunNotMade::noDepositListName:
            return "Όλα τα ονόματα λιστών "_cp + printFileName(fileBase, "el") + "? είναι πιασμένα, "_cp +
                   "διαγράψτε παλιές λίστες στο Αρχείο Καταστάσεων (Δ)· δεν γράφτηκε τίποτα"_cp;
        case RunNotMade::noMonthPaidYet:
            return "Αύξηση Έτους: κανένας μήνας του "_cp + options.payrollYearText +
                   " δεν έχει πληρωθεί ακόμη, δεν γράφτηκε τίποτα"_cp;
        case RunNotMade::yearKept:
            return "Το "_cp + options.payrollYearText + " έχει κλείσει ("_cp +
                   keptRegistryFileName(fileBase, options.payrollYear) +
                   ") και δεν καταχωρείται, δεν γράφτηκε τίποτα (Καταχ. σε Μητρώο : οχι)"_cp;
    }
    return {};
}

bool recordsIntoKeptYear(const RunOptions& options, const std::string& fileBase) {
    return options.statementsMode == StatementsMode::statements && options.recordInRegistry &&
           isYearKept(fileBase, options.payrollYear);
}

// Works the strike days back from the strike amount, taking as base the gross less the funds,
// insurance and employer items. With gross 1320, those items 120, 24 days worked and a strike
// amount of 60, the result is 24 * 60 / (1.2 * 1200) = 1.0.
double rebuiltStrikeDays(const PayItems& items, double daysWorked) {
    double s = sumOfItems(items, item::kShareFund, item::kFundSupplementary) + items[item::kInsuranceTotal] +
               items[item::kEmployerFunds];
    double base = items[item::kGross] - s;
    // The comparison in cents also catches a base that is only rounding residue; dividing by it
    // would give an enormous number of days.
    if (sameCents(items[item::kGross], s) || base == 0) return 0;
    return roundOneDecimal(daysWorked * items[item::kStrike] / (1.2 * base));
}

// The catalogue is loaded through the member setup_, since the parameter's contents have been
// moved into it. The options must be set before a statement is built, as they are dereferenced
// here.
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

    // A statement run needs a deposit list name: without one it is not made,
    // and nobody is asked anything.
    StatementOutcome outcome;
    if (writes && setup_.inPayrollMenu && recordsIntoKeptYear(options(), setup_.fileBase)) {
        outcome.notMade = RunNotMade::yearKept;
        return outcome;
    }
    if (statementsMode() && !freeNumberedListName(setup_.fileBase)) {
        outcome.notMade = RunNotMade::noDepositListName;
        return outcome;
    }

    payroll_ = PayrollFile::openForReading(setup_.fileBase);
    registryWriting_ = RegistryWriting{true, !allEmployees()};
    recordedInRegistry_ = false;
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
    const bool outputOpen = openOutput();
    if (outputOpen) {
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
    // A recorded month keeps the cards it was paid from, with the rest.
    std::string paidCardsFile;
    if (recordedInRegistry_) paidCardsFile = keepPaidCards(setup_.fileBase, options().payrollYear, registrySlot());
    if (transaction) transaction->commit();

    if (!outputOpen) outcome.notMade = RunNotMade::printerGivenUp;
    outcome.printFile = printFileName_;
    outcome.depositList = depositListName_;
    outcome.xmlFile = keepsXml ? xmlFile_.name() : std::string();
    if (recordedInRegistry_) outcome.registryFile = registryFileName(setup_.fileBase);
    outcome.paidCardsFile = paidCardsFile;
    outcome.employees = statementsMode() ? serialNumber_ : analysesPrinted_;
    outcome.totals = columnTotals_;
    return outcome;
}

void Statement::computeEveryEmployee() {
    ordered_ = cardsInStatementOrder();
    const bool atOnce = setup_.inPayrollMenu && questions() && !questions()->asksTheOperator() &&
                        computesEachEmployeeAlone();
    if (atOnce) computeOrderedAtOnce(); else computeOrderedOneByOne();
    precomputed_.startPrintPass();
}

void Statement::computeOrderedOneByOne() {
    precomputed_.startOneByOne(ordered_.size());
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
        precomputed_.add(pay_);
    }
}

void Statement::computeOrderedAtOnce() {
    std::vector<std::exception_ptr> stops =
        precomputed_.computeAtOnce(ordered_, [this](const EmployeeRecord& card) { return computeEmployee(card); });
    // In statement order, as one by one: the first employee stopped by the
    // computation or by a negative amount stops the run. The paid ones are
    // counted for the serial numbers the print pass gives them; their texts
    // are formed ahead of it.
    for (std::size_t i = 0; i < ordered_.size(); ++i) {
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
        pay_ = precomputed_.result(i);
        checkComputedEmployee();
    }
    PrecomputedEmployees::TextForms forms;
    forms.lines = [this](std::array<std::string, 3>& lines, const EmployeeRecord& card, const PayResult& pay,
                         int serialNumber) { formEmployeeLines(lines, card, pay, serialNumber); };
    if (writesEmployeeXml())
        forms.xml = [this](ByteSink& out, const EmployeeRecord& card, const PayItems& items) {
            formEmployeeXml(out, card, items);
        };
    precomputed_.numberThePaid(statementsMode() ? &forms : nullptr);
}

const PrecomputedEmployees::FormedEmployee* Statement::formedCurrent() { return precomputed_.formedFor(serialNumber_); }

void Statement::stopAtCurrentEmployee(const ProgramStop& stop) {
    if (stop.ioError || stop.code == kExitCtrlBreak) throw;  // the ending as it is
    setup_.host->announceStoppingEmployee(*card_, currentRecord_ + 1, stop.code);
    throw employeeStop(*card_, currentRecord_ + 1, stop.code);
}

// Negative items on a card without gross pay do not stop the run, since that employee is not
// printed; processEmployee tests in the same order.
void Statement::checkComputedEmployee() {
    if (pay_.items[item::kGross] > 0) stopOnNegativeAmount();
}

// Returns false only when the operator gives up the printer wait; run() then goes straight to
// closing, with no loop run.
bool Statement::openOutput() {
    if (setup_.openedOutput) {
        // Only the stream inside is moved out. openedOutput itself still tests true, and run()
        // relies on that afterwards when it chooses the loop.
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

// The registry is needed in two cases: a recording run writes to it, and a run outside the payroll
// menu reads its stored amounts from it.
void Statement::openRegistryIfNeeded() {
    if (options().recordInRegistry || !setup_.inPayrollMenu) {
        registry_ = RegistryFile::openFor(setup_.fileBase, payroll_.cardCount());
    }
}

void Statement::openXml() {
    if (!statementsMode()) return;  // pay analyses: the XML output is discarded
    if (setup_.xmlOutput) return;   // the differences runs write into their own file
    // Special fees submit nothing, and no dialog of that run sets the period:
    // a file of the previous run's name would empty that run's submission.
    if (context_.runKind == RunKind::specialFee) return;
    std::string name = xmlSubmissionName(setup_.fileBase, runKind(), options().periodIndex, options().payrollYear,
                                         setup_.today, options().staffCategory, options().quarterlyEarnings);
    // Blanks left at the end of the name would otherwise stand between it and the extension.
    xmlFile_.assign(withoutTrailingBlanks(name) + ".xml");
    xmlFile_.openWrite();
    // Set only after the file has opened, because xml() and run() take it to mean there is a file
    // to write to or discard.
    xmlToFile_ = true;
}

void Statement::closeAll() {
    out_.close();
    xmlFile_.close();
    depositList_.close();
    registry_.close();
    payroll_.close();
}

// Chooses the sink at each call, so the XML writers need not ask whether a submission is wanted.
// Analyses reach the discarding sink even when the setup brings an XML output of its own.
ByteSink& Statement::xml() {
    static NullSink discard;
    if (setup_.xmlOutput && statementsMode()) return *setup_.xmlOutput;
    if (xmlToFile_) return xmlFile_;
    return discard;
}

XmlContext Statement::xmlContext() const {
    // The qualifier is needed: inside the class the plain name finds this member and not the free
    // function.
    return misthos::xmlContext(options(), runKind(), service(), XmlBudgetCodes(tables_.codes.data(), tables_.codes.size()));
}

// ---- The loops ----------------------------------------------------------------------

void Statement::loadOrderedCards() {
    if (!precomputed_.active()) ordered_ = cardsInStatementOrder();
}

std::vector<std::pair<EmployeeRecord, int>> Statement::cardsInStatementOrder() {
    // Live cards in statement order; a repeated statementOrder keeps the card read first.
    PayrollFile::OrderedCards ordered = payroll_.readCardsInStatementOrder(setup_.inPayrollMenu);
    // choosePageSize divides by way of this count, so a run over all has to read the cards before
    // it chooses the page size.
    employeeCount_ = ordered.considered;
    // A member of a local object is copied by a plain return; the move hands over the cards
    // without copying them.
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
        // The pick counts from 1 and the records from 0: sequence number 5 is record 4.
        processEmployee(*sequenceNumber - 1, analyses);
    }
    if (analyses) {
        finishAnalyses();
    } else if (serialNumber_ > 0) {
        // Reached only if somebody was printed; with no pick, or only picks without pay, there is
        // no page to total.
        finishStatement();
    }
}

// Bypasses processEmployee, so an employee without gross pay or with a negative amount is shown
// too, and nothing is added to the totals or the registry. No result is precomputed for the
// screen, so each pick is worked out afresh.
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
    // Comes before the test on the gross because it also moves the cursor on: an employee who is
    // passed over must still use up a precomputed place, or all later ones would get a neighbour's
    // pay.
    computeCurrent();
    // Written as a negation so that a gross that is not a number is passed over as well.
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
            setup_.host->announceStoppingEmployee(*card_, currentRecord_ + 1, 5);
            throw employeeStop(*card_, currentRecord_ + 1, kExitNegativeAmount);
        }
    }
}

void Statement::computeCurrent() {
    if (const PayResult* computed = precomputed_.next()) {
        pay_ = *computed;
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
    // A period index that names no slot falls back to the month: index 0 in month 3 reads slot 3.
    if (slot < 1 || slot > RegistryRecord::kSlotCount) slot = options().payrollMonth;
    pay_ = payResultFromSlot(record.slot(slot), context_.runKind, options().bonusKind);
    pay_.strikeDays = rebuiltStrikeDays(pay_.items, pay_.daysWorked);
    if (context_.runKind == RunKind::overtime) {
        // Done after the strike days, which still need the days as stored. The quantity comes from
        // amount over rate, so 75 at a rate of 10 gives 7.5, and a rate of 0 gives 0 instead of a
        // division by zero.
        const double rate = pay_.items[item::kOvertimeRate];
        pay_.hourlyRate = rate;
        pay_.daysWorked = rate != 0 ? roundOneDecimal(pay_.items[item::kOvertimeAmount] / rate) : 0;
    }
}

void Statement::writeToRegistry() {
    if (writeRegistrySlot(registry_, currentRecord_, registrySlot(), pay_.items, pay_.daysWorked, card_->statementOrder,
                          registryWriting_, setup_.host->overwriteQuestion()))
        recordedInRegistry_ = true;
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
        // The questions are dereferenced without a test, so a setup whose run computes pay must
        // supply them.
        return computation_(card, context(), *questions());
    }
    int registrySlot() const override { return slot_; }
    // This answer lets computeEveryEmployee work in slices; a computation that kept anything from
    // one card to the next would have to answer false.
    bool computesEachEmployeeAlone() const override { return true; }  // a function of the card and the run

private:
    Computation computation_;
    int slot_;
};

}  // namespace

std::unique_ptr<Statement> makeStatement(RunKind kind, StatementSetup setup) {
    // Bound before setup is moved into the statement, since the title and the slot are read from
    // the options in the same call.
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
            // The slot is fixed at 16 here, while the month and the bonuses take theirs from the
            // options.
            return std::make_unique<BoxedStatement>(std::move(setup), run, "apz",
                                                    "Αποζημίωση Αδείας "_cp + o.payrollYearText,
                                                    computeLeaveCompensation, 16);
        }
        case RunKind::overtime: return makeOvertimeStatement(std::move(setup));
        case RunKind::specialFee: return makeSpecialFeeStatement(std::move(setup));
    }
    // Every case above returns, so only a value outside the listed kinds gets here, and the caller
    // receives null.
    return nullptr;
}

}  // namespace misthos
