// The payroll statement of one run: the object whose operations the run
// driver calls in a fixed order, the page mechanics (header, title, box,
// employees per page, carried-forward block, totals block, closing pages),
// the bank deposit list, the registry write and the XML submission calls.
// The regular, bonus and leave-compensation statements are its kinds.
//
// Its parts: statement.cpp the run driver, its loops and the kinds;
// precomputed_employees.h the computation of a run over all ahead of the
// print pass; statement_pages.cpp the page mechanics; pay_analyses.cpp the
// analyses; cash_book.cpp and deposit_list_writer.cpp the two writers.
//
// The driver serves the interactive runs menu and `misthos run` alike; what
// differs between them (picking employees, the registry overwrite question,
// the printer wait, the screen branch) comes through StatementHost.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exports/xml_psp.h"
#include "session/run_adapters.h"
#include "session/run_options.h"
#include "pay/computation.h"
#include "pay/pay_items.h"
#include "pay/run_context.h"
#include "print/output.h"
#include "print/printer.h"
#include "statements/precomputed_employees.h"
#include "statements/statement_layout.h"
#include "store/employee_record.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_record.h"
#include "util/dates.h"

namespace misthos {

// The operator's side of a run.
class StatementHost {
public:
    virtual ~StatementHost() = default;
    // The next employee of a run over selected employees (sequence number),
    // nullopt when the operator ends the picking (Esc).
    virtual std::optional<int> pickEmployee(const PayrollFile& payroll) = 0;
    // The registry overwrite question.
    virtual OverwriteQuestion& overwriteQuestion() = 0;
    // The printer, after the wait for it; escapePressed when the wait ended with Esc.
    virtual TextOutput openPrinter(const PrinterControl& control, bool& escapePressed) = 0;
    // The screen destination: one computed employee on the pay-items screen.
    virtual void showOnScreen(const EmployeeRecord& card, const PayResult& pay, const std::string& statementTitle,
                              RunKind runKind) = 0;
    // Before a run ends on an employee (a negative amount, exit 5; a branch
    // or grade the scales do not know, 7 and 10): the employee named.
    virtual void announceStoppingEmployee(const EmployeeRecord& card, int cardNumber, int code) = 0;
    // The progress line of the run.
    virtual void showProgress(const std::string& statementTitle, bool writesRegistry) = 0;
};

// Everything a statement run reads from outside.
struct StatementSetup {
    RunOptions* options = nullptr;   // run options; the kind's set-up changes a few
    Destination outputDestination = Destination::File;
    bool inPayrollMenu = true;       // false: reprinting stored periods from the registry menu
    const ServiceRecord* service = nullptr;
    std::string fileBase;            // currentFileBase
    PrinterControl printer;
    int employeesPerPage = 14;
    Date today;                      // the system date (XML file name of overtime)
    Questions* questions = nullptr;
    StatementHost* host = nullptr;
    // A run that opens its own submission file (the differences runs): the
    // statement writes its XML there and opens none of its own.
    ByteSink* xmlOutput = nullptr;
    // A run that opened its printer or print file already and printed on it
    // (the differences analyses): the statement continues on it and closes it.
    TextOutput* openedOutput = nullptr;
    std::string openedOutputName;    // its DOS name, empty for the printer
};

// Why a run was not made at all; it then wrote nothing.
enum class RunNotMade {
    no,
    printerGivenUp,     // Esc at the printer wait
    noDepositListName,  // every ".el" name of the service is taken
    noMonthPaidYet,     // the annual increase before any month of the year was paid
    yearKept,           // recorded in the registry, but its year is closed and kept
};

// What the clerk is told when a run was not made (CP737; rows 24 and 25 of
// the status line break it after ", ").
std::string runNotMadeMessage(RunNotMade why, const RunOptions& options, const std::string& fileBase);

// A run that would record its periods into the registry of the service
// while their year is already closed and kept: the open registry is the
// next year's, and the kept year is never written again.
bool recordsIntoKeptYear(const RunOptions& options, const std::string& fileBase);

// What a run leaves behind (DOS names relative to the data directory; empty
// when the file was not created).
struct StatementOutcome {
    std::string printFile;
    std::string depositList;
    std::string xmlFile;
    std::string registryFile;        // "MHTR" + base + ".mtr" when a period was written into it
    std::string paidCardsFile;       // "MHTR\<year>\<base>.<mm>.eap" when a recorded month kept its cards
    int employees = 0;               // employees printed (the last serial number, or the analyses)
    PayItems totals{};               // the column totals
    RunNotMade notMade = RunNotMade::no;
};

class Statement {
public:
    virtual ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Slot 16, the run driver: opens the destination's output, then (unless
    // the printer wait was given up) the registry, the deposit list and the
    // XML file, runs the destination's loop, closes everything.
    StatementOutcome run();

    RunKind runKind() const { return context_.runKind; }
    const std::string& statementTitle() const { return statementTitle_; }
    const std::string& printExtension() const { return printExtension_; }
    const RunContext& context() const { return context_; }
    int perPage() const { return perPage_; }
    int employeeCount() const { return employeeCount_; }
    const PayItems& columnTotals() const { return columnTotals_; }

protected:
    // The kind's constructor makes its set-up (run_kinds.h) and sets the
    // extension and the title.
    Statement(StatementSetup setup, RunContext context, std::string printExtension, std::string statementTitle);

    // ---- The operations, in slot order --------------------------------------------
    virtual void printPageHeader();                              // 0
    virtual void printTitle();                                   // 1
    virtual PayResult computeEmployee(const EmployeeRecord& card) = 0;  // 2
    virtual void printEmployeeLines();                           // 3
    virtual void choosePageSize();                               // 4
    virtual void addToTotals();                                  // 5
    virtual void carryForward();                                 // 6
    virtual void printEmployee();                                // 7
    virtual void finishStatement();                              // 8
    virtual void printCertification();                           // 9
    virtual void printTotalsBlock(const std::string& text);      // 10
    virtual void printCashBook();                                // 11
    virtual void printFortnightPayments();                       // 12
    virtual void writeToRegistry();                              // 13: the slot of the kind
    void runAll();                                               // 14
    void printAnalysesAll();                                     // 15

    // Whether the run goes over every card in statement order ("Ολων"); a
    // kind printing from a list of its own takes its employees one by one.
    virtual bool runsOverAll() const { return allEmployees(); }

    // The registry slot the kind's writeToRegistry fills.
    virtual int registrySlot() const = 0;
    // True when computeEmployee depends on the card, the run and the answers
    // only (no state of the statement), so that employees may be computed
    // several at once.
    virtual bool computesEachEmployeeAlone() const { return false; }

    // ---- Helpers of the kinds ---------------------------------------------------
    bool wide() const { return options().paperWidth == PaperWidth::wide; }
    bool statementsMode() const { return options().statementsMode == StatementsMode::statements; }
    bool allEmployees() const { return options().statementScope == StatementScope::all; }
    const RunOptions& options() const { return *setup_.options; }
    const PrinterControl& printer() const { return setup_.printer; }
    const ServiceRecord& service() const { return *setup_.service; }
    const PayItemTables& tables() const { return tables_; }
    Questions* questions() const { return setup_.questions; }
    StatementHost& host() const { return *setup_.host; }
    int configuredPerPage() const { return setup_.employeesPerPage; }
    RegistryFile& registry() { return registry_; }
    TextOutput& out() { return out_; }
    void line(std::string_view text = {}) { out_.writeLine(text); }
    void control(PrinterSlot slot) { out_.control(slot); }
    void formFeed();
    // The bank deposit list: header (first page), one line per employee
    // (the amount paid and what the list's second total adds), totals.
    void writeDepositListHeader();
    void writeDepositLine(double amount, double secondTotalAddend);
    void writeDepositListTotals();
    // The XML submission of the run ("Αναλύσεις": a sink that keeps nothing).
    ByteSink& xml();
    XmlContext xmlContext() const;
    // Exit code 5 when an amount of the current employee is negative; the
    // host names the employee first.
    void stopOnNegativeAmount();
    // The page mechanics around one employee of printEmployee: a new page
    // (the carry-forward, then the title) when the last one is full, the
    // counters and the employee's lines; afterwards the page counted full
    // after perPage_ employees.
    void printEmployeeOnPage();
    void endEmployeeOnPage();

    // The current employee: a card of the run's ordered list (ordered_), or
    // the one read for it alone (holdCard).
    const EmployeeRecord& card() const { return *card_; }
    void holdCard(EmployeeRecord card) {
        heldCard_ = std::move(card);
        card_ = &heldCard_;
    }
    EmployeeRecord heldCard_;
    const EmployeeRecord* card_ = &heldCard_;
    int currentRecord_ = 0;          // 0-based position in the payroll file
    PayResult pay_;
    std::string displayName_;
    // The employee or deposit line being built; its room is kept from line to line.
    std::string lineText_;
    std::array<std::string, 3> employeeLines_;

    // The statement's state.
    PayItems columnTotals_{};
    int pageNumber_ = 0;
    int employeeCount_ = 0;
    int onPage_ = 0;
    int serialNumber_ = 0;
    int perPage_ = 11;
    bool anyEmployeePaid_ = false;
    bool differencesMode_ = false;
    EmployerShares employerShares_;
    double depositTotalAmount_ = 0;  // the bank list totals
    double depositSecondTotal_ = 0;
    PayItems cashBookTotals_{};      // the totals with item 20 merged, for the XML totals

private:
    // One employee of either loop: computed (or reloaded from the registry),
    // then stored and printed when the gross is positive.
    void processEmployee(int position, bool analyses);
    // The live cards (every card in the registry menu) in statement order,
    // with their positions; counts them in employeeCount.
    std::vector<std::pair<EmployeeRecord, int>> cardsInStatementOrder();
    // The cards of the run over all into ordered_: those computed
    // beforehand, or read now.
    void loadOrderedCards();
    // Every employee of a run over all computed before anything is written;
    // an employee that would stop the run stops it here, named.
    void computeEveryEmployee();
    // The computations of computeEveryEmployee: on several processors when
    // nothing is asked and each employee is computed alone, one by one
    // otherwise. The employee that stops the run is the same either way:
    // the first in statement order.
    void computeOrderedAtOnce();
    void computeOrderedOneByOne();
    // The checks after an employee's computation: a negative amount stops.
    void checkComputedEmployee();
    // Inside the handler of a computation's stop: an ending of the program
    // (a file's error, Ctrl+Break) goes on as it is, any other stops the run
    // named after the current employee.
    [[noreturn]] void stopAtCurrentEmployee(const ProgramStop& stop);
    // The texts of a paid employee: the statement's three lines for its
    // serial number, and its element of the submission (version 2.3).
    void formEmployeeLines(std::array<std::string, 3>& lines, const EmployeeRecord& card, const PayResult& pay,
                           int serialNumber) const;
    void formEmployeeXml(ByteSink& out, const EmployeeRecord& card, const PayItems& items) const;
    bool writesEmployeeXml() const { return statementsMode() && !differencesMode_; }
    // The texts formed ahead for the employee being printed (its serial
    // number that of the page), or null.
    const PrecomputedEmployees::FormedEmployee* formedCurrent();
    // Computing one employee: the kind's computation in the payroll menu, the
    // stored period in the registry menu.
    void computeCurrent();
    void reloadStoredPeriod();
    void printCashBookExpenditure();
    void printCashBookCredits();
    void selectedEmployeesLoop(bool analyses);
    void screenLoop();
    void printAnalysis();
    void finishAnalyses();
    // The destination's output (the printer after its wait, the print file,
    // or the output the caller opened); false when the printer wait ended
    // with Esc and the run is given up.
    bool openOutput();
    void openRegistryIfNeeded();
    void openDepositList();
    void openXml();
    void closeAll();

    StatementSetup setup_;
    RunContext context_;
    std::string printExtension_;
    std::string statementTitle_;
    PayItemTables tables_;
    std::array<std::string, layout::kHeadingCount> headings_;

    PayrollFile payroll_;
    RegistryFile registry_;
    RegistryWriting registryWriting_;
    bool recordedInRegistry_ = false;  // some employee's period was written
    TextOutput out_;
    OutputStream depositList_;
    std::string depositListName_;
    LongNameTextFile xmlFile_;
    bool xmlToFile_ = false;         // "Αναλύσεις": nothing reaches the disk
    std::string printFileName_;
    int analysesOnPage_ = 0;
    int analysesPrinted_ = 0;        // the employees of an analyses run
    std::vector<std::pair<EmployeeRecord, int>> ordered_;
    PrecomputedEmployees precomputed_;  // the employees of ordered_ computed before the print pass
};

// The ending of a run on one employee: the code, and the employee's name and
// statement order for the message.
// "κάρτα 29, σειρά κατάστασης 28" (CP737): where the card of an employee
// that stops a run is found, by its number in the file and its statement
// order, each labelled (the two differ once cards have been deleted).
std::string stoppingEmployeePlace(const EmployeeRecord& card, int cardNumber);
ProgramStop employeeStop(const EmployeeRecord& card, int cardNumber, int code);

// The statement of a run kind: regular (with its quarterly-earnings
// variant), bonus, leave compensation, overtime and special fees (the last
// two in hourly_statements.h). The kind's set-up changes setup.options as
// the kind requires.
std::unique_ptr<Statement> makeStatement(RunKind kind, StatementSetup setup);

// The column totals as the cash-book summary leaves them for the XML totals
// per budget code: item 20 increased by items 21 and 23.
PayItems totalsWithFundsMerged(const PayItems& columnTotals);

// choosePageSize for "Ολων": from employeesPerPage down, the first n that
// leaves a last page of 1..11 employees; employeesPerPage itself when the
// count is 1 or less or when no n down to 1 does.
int pageSizeForAll(int employeeCount, int employeesPerPage);

// The strike days of a stored period, rebuilt from its strike deduction.
double rebuiltStrikeDays(const PayItems& items, double daysWorked);

}  // namespace misthos
