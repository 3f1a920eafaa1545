/*
 * Turns the parsed arguments of a batch command into run options, answers to the computation's
 * questions and an opened, locked service. Text that does not fit is thrown as a UsageError naming
 * the option, which the command catches to print its usage. Options and answers come from the
 * arguments alone, while opening the service also sets the start directory, the settings and the
 * current directory that later file access relies on. Some options are read twice: their presence
 * sets a run option and their value becomes an answer, so both functions have to see the same
 * arguments.
 */
#include "cli/run_args.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/exit_messages.h"
#include "frame/keywords.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "session/run_adapters.h"
#include "platform/failure.h"
#include "store/file_names.h"

namespace misthos {

namespace {

struct KindName {
    const char* name;
    RunKind kind;
};
// The order here is the order in which a usage error lists the names.
constexpr KindName kKinds[] = {
    {"regular", RunKind::regular},
    {"bonus", RunKind::bonus},
    {"leave-compensation", RunKind::leaveCompensation},
    {"overtime", RunKind::overtime},
    {"special-fee", RunKind::specialFee},
};

struct BonusName {
    const char* name;
    int bonusKind;
};
// The run command adds 12 to these numbers to get the period, so easter is 13, christmas 14 and
// leave-allowance 15, just below the 16 of leave-compensation. Renumbering would move the stored
// periods.
constexpr BonusName kBonuses[] = {{"easter", 1}, {"christmas", 2}, {"leave-allowance", 3}};

// "a, b or c" of the accepted kinds.
std::string kindList(const std::set<RunKind>& accepted) {
    std::vector<std::string> names;
    for (const KindName& k : kKinds)
        if (accepted.empty() || accepted.count(k.kind)) names.emplace_back(k.name);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "or": regular and overtime give "regular or overtime", and
        // with bonus between them "regular, bonus or overtime".
        if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
        list += names[i];
    }
    return list;
}

// An operator answer given on the command line: a number.
std::optional<double> answer(const BatchArgs& args, const std::string& name) {
    auto text = args.value(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    // strtod stops at the first character it cannot use, so "5x" leaves end on the x. Empty text
    // leaves end on the terminator and would pass as 0, hence its own test; isfinite turns away
    // "nan", "inf" and overflow such as 1e999.
    if (text->empty() || *end != '\0' || !std::isfinite(value))
        throw UsageError{name + " takes a number, not '" + *text + "'"};
    return value;
}

}  // namespace

std::set<std::string> withRunValueOptions(std::set<std::string> own) {
    own.insert({"--root", "--service", "--kind", "--month", "--year", "--bonus", "--days", "--allowance-days",
                "--strike-days", "--hours"});
    return own;
}

std::set<std::string> withRunFlagOptions(std::set<std::string> own) {
    own.insert({"--admin", "--allowances-whole", "--quarterly"});
    return own;
}

RunKind runKindNamed(const std::string& name, const std::set<RunKind>& accepted) {
    for (const KindName& k : kKinds) {
        // A known kind that the command does not accept falls through to the same error as an
        // unknown name.
        if (name == k.name && (accepted.empty() || accepted.count(k.kind))) return k.kind;
    }
    throw UsageError{"--kind takes " + kindList(accepted) + ", not '" + name + "'"};
}

int bonusKindNamed(const std::string& name) {
    for (const BonusName& b : kBonuses)
        if (name == b.name) return b.bonusKind;
    // The names are written out here rather than taken from kBonuses, so a new row needs this text
    // changed too.
    throw UsageError{"--bonus takes easter, christmas or leave-allowance, not '" + name + "'"};
}

RunOptions batchRunOptions(const BatchArgs& args, Date today) {
    RunOptions o;
    applyStartupKeywords(o, args.words, today);
    if (args.has("--admin")) o.staffCategory = StaffCategory::administrative;
    // Without the option, the month left by the keywords and the date stays.
    if (args.value("--month")) {
        long month = args.integer("--month", o.payrollMonth);
        // The range is checked on the long, before the cast: 65541 would otherwise shrink to 5 and
        // pass as May.
        if (month < 1 || month > 12) throw UsageError{"--month takes 1..12"};
        o.payrollMonth = static_cast<std::uint16_t>(month);
    }
    if (args.value("--year")) {
        long year = args.integer("--year", o.payrollYear);
        if (year < 1 || year > 9999) throw UsageError{"--year takes a four-digit year"};
        o.payrollYear = static_cast<std::uint16_t>(year);
        // The year is held as a number and as text, and the two have to change together.
        o.payrollYearText = yearText(o.payrollYear);
    }
    // Comes after the month and year are final and before the choices below, so that a default
    // cannot replace what the command line asks for.
    applyRunsMenuDefaults(o);
    if (auto bonus = args.value("--bonus")) o.bonusKind = bonusKindNamed(*bonus);
    // Only the presence counts here; the number of days itself is read by batchAnswers.
    if (args.value("--days")) o.wholePeriod = false;
    if (args.value("--strike-days")) o.strikesHappened = true;
    if (args.has("--allowances-whole")) o.allowancesWhole = true;
    if (args.has("--quarterly")) o.quarterlyEarnings = true;
    return o;
}

// An option not given leaves its answer empty, which differs from a given 0: "--days 0" is an
// answer.
BatchQuestions batchAnswers(const BatchArgs& args) {
    BatchQuestions questions;
    questions.workingDays = answer(args, "--days");
    questions.allowanceDays = answer(args, "--allowance-days");
    questions.strikeDays = answer(args, "--strike-days");
    questions.overtimeHours = answer(args, "--hours");
    return questions;
}

BatchService openBatchService(const BatchArgs& args, LockMode lock) {
    setStartDirectory(args.value("--root").value_or("."));
    // The settings file is looked for under the start directory, so that has to be set first.
    setConfig(loadConfig(startDirectory() / kConfigFileName));
    changeDirectoryOrStop(dataDirectoryName(args.staffCategory()));
    BatchService service;
    // The lock is given no path, so the change to the data directory comes before it, and the
    // table is read only once it is held. The shared pointer keeps it for as long as a copy of the
    // returned service lives.
    service.readLock = std::make_shared<FolderLock>(lock);
    service.table = loadServiceTable();
    long number = args.requiredInteger("--service");
    // Services count from 1: with three in the table, 0 and 4 are both refused. The test on the
    // long comes before the cast to int.
    if (number < 1 || number > service.table.serviceCount())
        throw UsageError{"--service " + std::to_string(number) + ": the service table has services 1.." +
                         std::to_string(service.table.serviceCount())};
    service.number = static_cast<int>(number);
    service.fileBase = serviceFileBase(service.table, service.number);
    return service;
}

std::optional<Date> calendarDateOption(const BatchArgs& args, const std::string& name) {
    auto text = args.value(name);
    if (!text) return std::nullopt;
    Date date;
    if (readTypedCalendarDate(*text, "", date) != TypedDate::Valid)
        throw UsageError{name + " takes a calendar date dd/mm/yyyy, not '" + *text + "'"};
    return date;
}

std::optional<Date> dateOption(const BatchArgs& args, const std::string& name) {
    auto text = args.value(name);
    if (!text) return std::nullopt;
    Date date;
    if (!parseDate(*text, date)) throw UsageError{name + " takes a date dd/mm/yyyy, not '" + *text + "'"};
    return date;
}

namespace {

// Same tests as for an operator answer, but the value is already at hand, and the error names
// option and field, as in "--entitled step".
double numberOf(const std::string& value, const std::string& what) {
    char* end = nullptr;
    double x = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(x)) throw UsageError{what + " takes a number, not '" + value + "'"};
    return x;
}

}  // namespace

// Changes go into the card one by one as they are read, so a field given twice keeps its last
// value, and an error in a later pair leaves the earlier ones already made.
void applyCardChanges(EmployeeRecord& card, const std::string& changes, const std::string& option) {
    std::size_t at = 0;
    // The end is included on purpose: for "step=5," the last round starts at 7, the length, finds
    // an empty change and reports it. A last change without a comma sets the position one past the
    // length, which ends the loop.
    while (at <= changes.size()) {
        std::size_t comma = changes.find(',', at);
        std::string change = changes.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? changes.size() + 1 : comma + 1;
        std::size_t equals = change.find('=');
        if (equals == std::string::npos) throw UsageError{option + " takes field=value,..., not '" + change + "'"};
        const std::string field = change.substr(0, equals);
        const std::string value = change.substr(equals + 1);
        const std::string what = option + " " + field;
        if (field == "branch") {
            // Cut after the conversion, where a Greek letter is one byte. In UTF-8 it takes two,
            // and six bytes would hold only three letters.
            card.branch = utf8ToCp737(value).substr(0, 6);
        } else if (field == "grade") {
            std::string letter = utf8ToCp737(value);
            // The grade is kept as one byte. Α to Ε are 0x80 to 0x84 in code page 737, so Β is
            // stored as 0x81, while the two letters ΣΤ need a code of their own. The casts matter
            // where char is signed, since 0x80 would compare as negative. A Latin A is 0x41 and is
            // refused.
            if (letter == utf8ToCp737("ΣΤ")) card.grade = EmployeeRecord::kGradeSt;
            else if (letter.size() == 1 && static_cast<std::uint8_t>(letter[0]) >= 0x80 &&
                     static_cast<std::uint8_t>(letter[0]) <= 0x84)
                card.grade = static_cast<std::uint8_t>(letter[0]);
            else throw UsageError{what + " takes Α, Β, Γ, Δ, Ε or ΣΤ"};
        } else if (field == "step") {
            card.scaleStep = static_cast<std::int8_t>(numberOf(value, what));
        } else if (field == "children") {
            card.children = static_cast<std::int8_t>(numberOf(value, what));
        } else if (field == "deductions") {
            card.deductionCategory = static_cast<std::uint8_t>(numberOf(value, what));
        } else if (field == "reduction") {
            card.reductionDifference = numberOf(value, what);
        } else if (field == "remote") {
            card.remoteAreaAllowance = numberOf(value, what);
        } else if (field == "unhealthy") {
            card.unhealthyAllowance = numberOf(value, what);
        } else if (field == "position") {
            card.positionAllowance = numberOf(value, what);
        } else {
            throw UsageError{option + ": unknown field '" + field + "'"};
        }
    }
}

int reportProgramStop(const ProgramStop& stop) {
    std::string message = cp737ToUtf8(exitMessage(stop.code, stop.ioError));
    // Added after the conversion, so the detail is printed as it stands and only the message is
    // taken as code page 737.
    if (!stop.detail.empty()) message += " (" + stop.detail + ")";
    std::fprintf(stderr, "%s\n", message.c_str());
    return stop.code;
}

}  // namespace misthos
