// misthos compute: the pay of one card under one run kind, as JSON. Shares
// the keywords, the runs menu defaults, the set-up of the run kinds and the
// computation with the interactive program.
#include <cstdio>
#include <string>

#include "cli/batch_args.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/run_args.h"
#include "cli/usage.h"
#include "pay/run_kinds.h"
#include "session/run_adapters.h"
#include "util/clock.h"
#include "platform/failure.h"
#include "store/payroll_file.h"

namespace misthos {

namespace {

// Opens the service before the payroll file, whose name comes from the service's fileBase, and
// only then can the card number be held against the number of cards.
EmployeeRecord readCard(const BatchArgs& args) {
    BatchService service = openBatchService(args);
    PayrollFile file = PayrollFile::openForReading(service.fileBase);
    long card = args.requiredInteger("--card");
    // Cards count from 1, so a file without cards refuses every number. The test also keeps the
    // value within int for the cast below.
    if (card < 1 || card > file.cardCount())
        throw UsageError{"--card " + std::to_string(card) + ": the payroll file has cards 1.." +
                         std::to_string(file.cardCount())};
    return file.readCard(static_cast<int>(card));
}

// Kind, run options, answers and card number are read before any file is opened, so a malformed
// one ends as a usage error first.
int compute(const BatchArgs& args) {
    const std::string kindName = args.required("--kind");
    const RunKind kind = runKindNamed(kindName);
    RunOptions options = batchRunOptions(args, systemDate());
    BatchQuestions questions = batchAnswers(args);
    // Kept for the JSON; readCard reads the option again and checks its range.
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
    // Every item is written, zeros included, so the place in the array identifies the item.
    for (double amount : pay.items) json.amount(amount);
    json.endArray();
    // Day counts go through number, not amount: 30 and 7.5 appear without padding, while an item
    // appears as 1250.00.
    json.key("daysWorked").number(pay.daysWorked);
    json.key("insuranceDays").number(pay.insuranceDays);
    json.key("strikeDays").number(pay.strikeDays);
    json.endObject();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    std::fputc('\n', stdout);
    return kExitNormal;
}

}  // namespace

// The run option sets are widened by --card, the one option compute adds to them; everything else
// that is wrong ends in one of the two handlers.
int runComputeCommand(int argc, char** argv) {
    try {
        BatchArgs args = parseBatchArgs(argc, argv, 1, withRunValueOptions({"--card"}), withRunFlagOptions({}));
        return compute(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos compute: %s\n%s", error.message.c_str(), commandUsage("compute").c_str());
        return kExitUsage;
    } catch (const ProgramStop& stop) {
        return reportProgramStop(stop);
    }
}

}  // namespace misthos
