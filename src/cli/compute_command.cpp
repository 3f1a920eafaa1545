// misthos compute: the pay of one card under one run kind, as JSON. Shares
// the keywords, the runs menu defaults, the set-up of the run kinds and the
// computation with the interactive program.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/batch_args.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "frame/exit_messages.h"
#include "frame/keywords.h"
#include "pay/run_kinds.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/service_table.h"

namespace misthos {

namespace {

const char* const kUsage =
    "usage: misthos compute --root DIR [--admin] --service N --card S --kind KIND\n"
    "                       [--month M] [--year Y] [--bonus easter|christmas|leave-allowance]\n"
    "                       [--days D] [--allowance-days D] [--strike-days D] [--hours H]\n"
    "                       [--allowances-whole] [--quarterly] [KEYWORD ...]\n"
    "       KIND: regular, bonus, leave-compensation, overtime, special-fee\n";

struct KindName {
    const char* name;
    RunKind kind;
};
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
constexpr BonusName kBonuses[] = {{"easter", 1}, {"christmas", 2}, {"leave-allowance", 3}};

RunKind kindOf(const std::string& name) {
    for (const KindName& k : kKinds)
        if (name == k.name) return k.kind;
    throw UsageError{"unknown kind '" + name + "'"};
}

int bonusKindOf(const std::string& name) {
    for (const BonusName& b : kBonuses)
        if (name == b.name) return b.bonusKind;
    throw UsageError{"unknown bonus '" + name + "'"};
}

// An operator answer given on the command line: a number.
std::optional<double> answer(const BatchArgs& args, const std::string& name) {
    auto text = args.value(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    if (text->empty() || *end != '\0' || !std::isfinite(value))
        throw UsageError{name + " takes a number, not '" + *text + "'"};
    return value;
}

// The run options as the interactive program has them when the runs menu
// has just been entered, then the options of the command line.
RunOptions runOptionsFor(const BatchArgs& args) {
    RunOptions options;
    applyStartupKeywords(options, args.words, systemDate());
    if (args.has("--admin")) options.staffCategory = 1;
    if (args.value("--month")) {
        long month = args.integer("--month", options.payrollMonth);
        if (month < 1 || month > 12) throw UsageError{"--month takes 1..12"};
        options.payrollMonth = static_cast<std::uint16_t>(month);
    }
    if (args.value("--year")) {
        long year = args.integer("--year", options.payrollYear);
        if (year < 1 || year > 9999) throw UsageError{"--year takes a four-digit year"};
        options.payrollYear = static_cast<std::uint16_t>(year);
        options.payrollYearText = yearText(options.payrollYear);
    }
    applyRunsMenuDefaults(options);
    if (auto bonus = args.value("--bonus")) options.bonusKind = bonusKindOf(*bonus);
    if (args.value("--days")) options.wholePeriod = false;
    if (args.value("--strike-days")) options.strikesHappened = true;
    if (args.has("--allowances-whole")) options.allowancesWhole = true;
    if (args.has("--quarterly")) options.quarterlyEarnings = true;
    return options;
}

BatchQuestions answersFor(const BatchArgs& args) {
    BatchQuestions questions;
    questions.workingDays = answer(args, "--days");
    questions.allowanceDays = answer(args, "--allowance-days");
    questions.strikeDays = answer(args, "--strike-days");
    questions.overtimeHours = answer(args, "--hours");
    return questions;
}

EmployeeRecord readCard(const BatchArgs& args) {
    std::string root = args.value("--root").value_or(".");
    setStartDirectory(root);
    setConfig(loadConfig(startDirectory() / kConfigFileName));
    changeDirectoryOrStop(dataDirectoryName(args.has("--admin") ? 1 : 0));
    ServiceTable table = loadServiceTable();
    long service = args.requiredInteger("--service");
    if (service < 1 || service > table.serviceCount())
        throw UsageError{"--service " + std::to_string(service) + ": the service table has services 1.." +
                         std::to_string(table.serviceCount())};
    PayrollFile file = PayrollFile::openForReading(serviceFileBase(table, static_cast<int>(service)));
    long card = args.requiredInteger("--card");
    if (card < 1 || card > file.cardCount())
        throw UsageError{"--card " + std::to_string(card) + ": the payroll file has cards 1.." +
                         std::to_string(file.cardCount())};
    return file.readCard(static_cast<int>(card));
}

int compute(const BatchArgs& args) {
    const std::string kindName = args.required("--kind");
    const RunKind kind = kindOf(kindName);
    RunOptions options = runOptionsFor(args);
    BatchQuestions questions = answersFor(args);
    const long cardNumber = args.requiredInteger("--card");
    EmployeeRecord card = readCard(args);

    RunContext run = setUpRun(kind, options);
    PayResult pay = computeForRun(card, run, questions);

    JsonWriter json;
    json.beginObject();
    json.key("card").integer(cardNumber);
    json.key("kind").string(kindName);
    json.key("month").integer(options.payrollMonth);
    json.key("year").integer(options.payrollYear);
    json.key("items").beginArray();
    for (double amount : pay.items) json.amount(amount);
    json.endArray();
    json.key("daysWorked").number(pay.daysWorked);
    json.key("insuranceDays").number(pay.insuranceDays);
    json.key("strikeDays").number(pay.strikeDays);
    json.endObject();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

int runComputeCommand(int argc, char** argv) {
    try {
        BatchArgs args = parseBatchArgs(
            argc, argv, 1,
            {"--root", "--service", "--card", "--kind", "--month", "--year", "--bonus", "--days", "--allowance-days",
             "--strike-days", "--hours"},
            {"--admin", "--allowances-whole", "--quarterly"});
        return compute(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos compute: %s\n%s", error.message.c_str(), kUsage);
        return 2;
    } catch (const ProgramStop& stop) {
        std::string message = cp737ToUtf8(exitMessage(stop.code, stop.ioError));
        if (!stop.detail.empty()) message += " (" + stop.detail + ")";
        std::fprintf(stderr, "%s\n", message.c_str());
        return stop.code;
    }
}

}  // namespace misthos
