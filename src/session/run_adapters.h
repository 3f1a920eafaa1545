// What the run options give the lower folders: the pay computation's context
// of each run kind (and the changes a kind makes to the options), the
// pay-item catalogue, the XML submission's context and the printer port.
// The pay, export and printing code take these plain values and never see
// the options themselves.
#pragma once
#include "exports/xml_psp.h"
#include "pay/pay_items.h"
#include "pay/run_context.h"
#include "session/run_options.h"
#include "store/service_record.h"

namespace misthos {

// The options the runs menu sets on entry: bonusKind 1, recordInRegistry no,
// wholePeriod yes, statementScope all, strikesHappened no, quarterlyEarnings
// no, allowancesWhole no, statementsMode pay analyses.
void applyRunsMenuDefaults(RunOptions& options);

// The settings every kind shares (month, keywords, statement options), with
// the period of the payroll month.
RunContext runContextFromOptions(const RunOptions& options);

// The set-up of a run of the given kind. Changes the options the kind sets
// for the rest of the menu (bonus, overtime and special fees: allowancesWhole
// yes; overtime: statementScope selected employees) and returns the context
// of its computations.
RunContext setUpRun(RunKind kind, RunOptions& options);
RunContext setUpRegularRun(RunOptions& options);
RunContext setUpBonusRun(RunOptions& options);
RunContext setUpLeaveCompensationRun(RunOptions& options);
RunContext setUpOvertimeRun(RunOptions& options);
RunContext setUpSpecialFeeRun(RunOptions& options);

// The catalogue for the staff category and the keywords EPOXI and TEADY.
PayItemTables loadPayItemCatalogue(const RunOptions& options);

// The context of a run's submission from its options (payroll month and
// year, periodIndex, advancePayMode, staffCategory), the run kind, the
// current service and the run's working budget codes (PayItemTables::codes);
// the settings are config(). The service and the codes must outlive the run.
XmlContext xmlContext(const RunOptions& options, RunKind runKind, const ServiceRecord& service,
                      XmlBudgetCodes budgetCodes);

// printerPort: 1..4 (lpt1 unless a port keyword was given; LPT4 before LPT3
// before LPT2).
int printerPort(const RunOptions& options);

}  // namespace misthos
