// The run options and operator answers that the batch commands `misthos run`
// and `misthos compute` share: the kind and bonus names, the payroll month
// and year, the runs-menu defaults with the dialogs' choices of the command
// line, the answers to the computation's questions, and the service of the
// data directory.
#pragma once
#include "platform/file_commit.h"
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "cli/batch_args.h"
#include "session/run_options.h"
#include "pay/questions.h"
#include "pay/run_kinds.h"
#include "store/employee_record.h"
#include "store/service_table.h"
#include "util/dates.h"

namespace misthos {

struct ProgramStop;

// The "--name value" options and the flags of the run options and answers
// (--month --year --bonus --days --allowance-days --strike-days --hours,
// --admin --allowances-whole --quarterly), joined with a command's own.
std::set<std::string> withRunValueOptions(std::set<std::string> own);
std::set<std::string> withRunFlagOptions(std::set<std::string> own);

// The run kind named on the command line ("regular", "bonus",
// "leave-compensation", "overtime", "special-fee"); a name outside
// `accepted` (all five when empty) is a usage error.
RunKind runKindNamed(const std::string& name, const std::set<RunKind>& accepted = {});

// "easter" 1, "christmas" 2, "leave-allowance" 3; anything else a usage error.
int bonusKindNamed(const std::string& name);

// The run options as the interactive program has them when the runs menu
// has just been entered (start-up keywords, --admin, --month, --year), then
// the dialogs' choices of the command line (--bonus, --days, --strike-days,
// --allowances-whole, --quarterly).
RunOptions batchRunOptions(const BatchArgs& args, Date today);

// The answers to the computation's questions (--days, --allowance-days,
// --strike-days, --hours); an answer that is not a number is a usage error.
BatchQuestions batchAnswers(const BatchArgs& args);

// The service of --service in the data directory of --root (and --admin),
// made current with the installation's settings loaded.
struct BatchService {
    // Held for the command: another program does not write the folder while
    // this one reads it; a command that writes holds it alone (`lock`).
    std::shared_ptr<FolderLock> readLock;
    ServiceTable table;
    int number = 0;
    std::string fileBase;
    const ServiceRecord& record() const { return table.service(number); }
};
BatchService openBatchService(const BatchArgs& args, LockMode lock = LockMode::Shared);

// A date option (dd/mm/yyyy) in the 30-day calendar of the payroll (31/4 is
// day 30); nullopt when absent, a usage error when it is not a date.
std::optional<Date> dateOption(const BatchArgs& args, const std::string& name);
// A real calendar date (the overtime period, as its dialog takes it): a day
// the month does not have is a usage error naming it.
std::optional<Date> calendarDateOption(const BatchArgs& args, const std::string& name);

// The changes of a differences image given on the command line as
// "field=value,...": branch, grade (a letter, or ΣΤ), step, children,
// deductions (deductionCategory), reduction, remote, unhealthy, position
// (the four allowances of the differences screen). `option` names the
// option in the usage error.
void applyCardChanges(EmployeeRecord& card, const std::string& changes, const std::string& option);

// The ending of a batch command on a stop: the exit handler's message (with
// the stop's detail) on stderr; returns the exit code.
int reportProgramStop(const ProgramStop& stop);

}  // namespace misthos
