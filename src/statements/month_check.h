// The check before a month's submission: the month computed as the regular
// run computes it, with nothing written, set beside what the registry holds
// for the month before, and the identifiers of the service's cards checked
// one by one and across the cards. `misthos check` prints it as JSON and as
// a print file; the print-file browser shows it on a monthly statement.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/run_adapters.h"
#include "session/run_options.h"
#include "pay/pay_items.h"
#include "pay/questions.h"
#include "store/employee_record.h"
#include "store/registry_record.h"
#include "store/service_record.h"

namespace misthos {

// A payroll month and its year.
struct PayrollPeriod {
    int month = 1;
    int year = 2000;
    friend bool operator==(const PayrollPeriod&, const PayrollPeriod&) = default;
};

// The month before: December of the year before for January.
PayrollPeriod previousPeriod(PayrollPeriod period);

// Why an employee paid the month before is not paid now.
enum class GoneReason {
    deleted,      // the card is deleted
    ended,        // the service ended before the month
    unpaidLeave,  // on leave without pay
    noPay,        // anything else that leaves the month without pay
};

// A card field that changed since the month before: the record table's
// field name, and both values as the report shows them (CP737).
struct FieldChange {
    std::string field;
    std::string before, now;
    friend bool operator==(const FieldChange&, const FieldChange&) = default;
};

// A pay item paid in both months with another amount.
struct ItemChange {
    int item = 0;
    double before = 0, now = 0;
};

// The fields of the card as paid the month before that differ on the card
// now (the statement order, which only places the card, is left out).
std::vector<FieldChange> changedCardFields(const EmployeeRecord& before, const EmployeeRecord& now);
// The report's word for a card field (CP737): the card screen's for the
// fields that set the pay, the field's own name for the others.
std::string cardFieldLabel(std::string_view field);

// One employee paid in either month (or stopping this month's run).
struct CheckedEmployee {
    int card = 0;            // sequence number ("α/α")
    std::string name;        // employeeFullName, CP737
    bool paidNow = false;
    bool paidBefore = false;
    // Items 15 and 32 of each month (0 for a month without pay).
    double gross = 0, net = 0;
    double previousGross = 0, previousNet = 0;
    // The days as the registry stores them: the run's daysWorked rounded.
    int days = 0, previousDays = 0;

    // The reasons, each set when it applies.
    bool isNew = false;                  // "new": paid now, not before
    std::optional<GoneReason> gone;      // "gone": paid before, not now
    bool netChange = false;              // "net-change": beyond the threshold
    std::optional<double> netChangePercent;  // of the previous net (none when that was 0)
    std::vector<int> itemsAppearing;     // "item-appears": item numbers
    std::vector<int> itemsDisappearing;  // "item-disappears"
    bool daysChange = false;             // "days-change"
    std::vector<ItemChange> itemChanges;     // "item-change": paid in both, another amount
    std::vector<FieldChange> fieldChanges;   // "card-change": against the card as paid before
    std::vector<int> negativeItems;      // "negative-amount": the run would stop here (exit 5)

    double grossChange() const { return gross - previousGross; }
    double netDifference() const { return net - previousNet; }
    bool flagged() const;
};

// The three identifiers of a card that carry check digits.
enum class Identifier { taxNumber, amka, iban };

// One finding on the identifiers.
struct IdentifierFinding {
    enum class Kind {
        invalid,  // a paid employee's identifier fails its check digits
        missing,  // a paid employee without an IBAN
        shared,   // the same identifier on two or more live cards
    };
    Kind kind = Kind::invalid;
    Identifier identifier = Identifier::taxNumber;
    std::string value;               // as stored, trimmed (CP737)
    std::vector<int> cards;          // one card, or every card sharing it, in statement order
    std::vector<std::string> names;  // their employeeFullName, same order
};

// Totals of one month over the employees paid in it.
struct MonthTotals {
    double gross = 0;       // item 15
    double deductions = 0;  // item 31
    double net = 0;         // item 32
    int employees = 0;
};

struct MonthCheck {
    PayrollPeriod period;
    // The registry's month before; none when no card has it recorded.
    std::optional<PayrollPeriod> previous;
    double thresholdPercent = 10;
    // Every employee paid in either month, in statement order; cards no
    // longer in the run (deleted) follow in card order.
    std::vector<CheckedEmployee> employees;
    std::vector<IdentifierFinding> identifiers;
    MonthTotals current, before;
    // The name of each pay item as the reasons give it (CP737): the
    // catalogue's name, its column heading where the name is blank.
    std::array<std::string, kPayItemCount> itemNames;

    int flaggedEmployees() const;
};

inline constexpr double kDefaultCheckThreshold = 10.0;

// The comparison itself. `cards` are the payroll file's cards in file
// order; `previousSlots` holds the registry slot of the month before of
// each card (same order), or is empty when the registry has no such month.
// `options` are the run options of the regular run of the month (the runs
// menu's defaults); `questions` answers the computation's questions.
// `paidCards` are the cards as the month before was paid from (same
// positions; empty when they were not kept). Ends with exit code 7 or 10 as
// the run does for a branch or grade the scales do not know.
MonthCheck compareMonths(const std::vector<EmployeeRecord>& cards, const std::vector<RegistrySlot>& previousSlots,
                         RunOptions options, Questions& questions, double thresholdPercent,
                         const std::vector<EmployeeRecord>& paidCards = {});

// The month before as the check reads it: each card's registry slot (same
// positions as the cards; empty when no card has the month recorded) and
// the cards as that month paid them (empty when not kept). For January of a
// year whose year before is kept, December comes from the kept year, its
// records moved to where the closing put their cards.
struct PreviousMonth {
    std::vector<RegistrySlot> slots;
    std::vector<EmployeeRecord> paidCards;
};
PreviousMonth readPreviousMonth(const std::string& fileBase, PayrollPeriod period, int cardCount);

// The check of a service of the current data directory: its payroll file
// and the registry's slot of the month before, read only. A damaged payroll
// or registry file (or a registry with fewer records than cards) ends with
// error 100 before anything is written.
MonthCheck checkServiceMonth(const std::string& fileBase, const RunOptions& options, Questions& questions,
                             double thresholdPercent);

// The month of a monthly statement's print file: the period line under its
// title ("ΜΑΙΟΣ 2024" at the right), read from the first lines; none when
// the file holds no such line.
std::optional<PayrollPeriod> statementPeriodOf(std::string_view printFileBytes);

// ---- The printed report -------------------------------------------------------

// What the report's page header names.
struct CheckReportHeader {
    ServiceRecord service;
    RunOptions options;  // paper, staff category, OLYMPIA, KENHGRAM, the year text
};

// The print file's name: "PRINTS\" + base + ".chk".
std::string checkPrintFileName(std::string_view fileBase);

// The report as a print file holds it (CP737, CR LF, a form feed after
// every page): on every page the statement's page header and the lists'
// title; a line per flagged employee with its reasons in words, then the
// identifier findings, then both months' totals.
std::string checkReportText(const MonthCheck& check, const CheckReportHeader& header);

// The texts of the reasons and findings (CP737), as the report prints them.
std::string goneReasonText(GoneReason reason);
std::string identifierName(Identifier identifier);

}  // namespace misthos
