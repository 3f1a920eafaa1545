// misthos run: a payroll run of one service without a terminal. It takes the
// same statement, computation and writers as the interactive runs menu and
// writes the same files (print file, bank deposit list, XML submission,
// registry slots), then prints a JSON summary.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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
#include "print/printer.h"
#include "statements/statement.h"
#include "store/file_names.h"
#include "store/service_table.h"

namespace misthos {

namespace {

const char* const kUsage =
    "usage: misthos run --root DIR [--admin] --service N --kind regular|bonus|leave-compensation\n"
    "                   [--month M] [--year Y] [--bonus easter|christmas|leave-allowance]\n"
    "                   [--analyses] [--to file|printer] [--record] [--cards S,S,...]\n"
    "                   [--days D] [--allowance-days D] [--strike-days D]\n"
    "                   [--allowances-whole] [--quarterly] [KEYWORD ...]\n";

// Ends the command without a run: the printer did not become ready.
struct PrinterNotReady {};

RunKind kindOf(const std::string& name) {
    if (name == "regular") return RunKind::regular;
    if (name == "bonus") return RunKind::bonus;
    if (name == "leave-compensation") return RunKind::leaveCompensation;
    throw UsageError{"--kind takes regular, bonus or leave-compensation, not '" + name + "'"};
}

int bonusKindOf(const std::string& name) {
    if (name == "easter") return 1;
    if (name == "christmas") return 2;
    if (name == "leave-allowance") return 3;
    throw UsageError{"--bonus takes easter, christmas or leave-allowance, not '" + name + "'"};
}

std::optional<double> answer(const BatchArgs& args, const std::string& name) {
    auto text = args.value(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    if (text->empty() || *end != '\0' || !std::isfinite(value))
        throw UsageError{name + " takes a number, not '" + *text + "'"};
    return value;
}

// The run options as the runs menu has them on entry, then the dialogs'
// choices the command line makes.
RunOptions runOptionsFor(const BatchArgs& args, RunKind kind, Date today) {
    RunOptions o;
    applyStartupKeywords(o, args.words, today);
    if (args.has("--admin")) o.staffCategory = 1;
    if (args.value("--month")) {
        long month = args.integer("--month", o.payrollMonth);
        if (month < 1 || month > 12) throw UsageError{"--month takes 1..12"};
        o.payrollMonth = static_cast<std::uint16_t>(month);
    }
    if (args.value("--year")) {
        long year = args.integer("--year", o.payrollYear);
        if (year < 1 || year > 9999) throw UsageError{"--year takes a four-digit year"};
        o.payrollYear = static_cast<std::uint16_t>(year);
        o.payrollYearText = yearText(o.payrollYear);
    }
    applyRunsMenuDefaults(o);
    o.statementsMode = args.has("--analyses") ? 0 : 1;
    o.statementScope = args.value("--cards") ? 0 : 1;
    o.recordInRegistry = args.has("--record");
    if (auto bonus = args.value("--bonus")) o.bonusKind = bonusKindOf(*bonus);
    if (args.value("--days")) o.wholePeriod = false;
    if (args.value("--strike-days")) o.strikesHappened = true;
    if (args.has("--allowances-whole")) o.allowancesWhole = true;
    if (args.has("--quarterly")) o.quarterlyEarnings = true;
    switch (kind) {
        case RunKind::bonus: o.periodIndex = o.bonusKind + 12; break;
        case RunKind::leaveCompensation: o.periodIndex = 16; break;
        default: o.periodIndex = o.payrollMonth; break;
    }
    return o;
}

std::vector<int> cardList(const BatchArgs& args) {
    std::vector<int> cards;
    auto text = args.value("--cards");
    if (!text) return cards;
    std::stringstream list(*text);
    std::string item;
    while (std::getline(list, item, ',')) {
        char* end = nullptr;
        long n = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n < 1) throw UsageError{"--cards takes card numbers S,S,..."};
        cards.push_back(static_cast<int>(n));
    }
    return cards;
}

// The command line's side of the run: the cards given, yes to the registry
// question, the printer without a wait.
class BatchHost : public StatementHost, public OverwriteQuestion {
public:
    explicit BatchHost(std::vector<int> cards) : cards_(std::move(cards)) {}

    std::optional<int> pickEmployee(const PayrollFile& payroll) override {
        if (next_ >= cards_.size()) return std::nullopt;
        int card = cards_[next_++];
        if (card > payroll.cardCount())
            throw UsageError{"--cards " + std::to_string(card) + ": the payroll file has cards 1.." +
                             std::to_string(payroll.cardCount())};
        return card;
    }
    OverwriteQuestion& overwriteQuestion() override { return *this; }
    bool confirm() override { return true; }  // --record: the stored month is replaced

    TextOutput openPrinter(const PrinterControl& control, bool& escapePressed) override {
        struct NoWait : PrinterWaitUi {
            void showMessage(const std::string&) override {}
            void bell() override {}
            std::optional<int> pollKey(std::chrono::milliseconds) override { return 27; }  // nobody to wait
        } wait;
        TextOutput out = misthos::openPrinter(port_, control, wait, escapePressed);
        if (escapePressed) throw PrinterNotReady{};
        return out;
    }
    void showOnScreen(const EmployeeRecord&, const PayResult&, const std::string&, int) override {}
    void announceNegativeAmount(const EmployeeRecord&) override {}
    void showProgress(const std::string&, bool) override {}

    int port_ = 1;

private:
    std::vector<int> cards_;
    std::size_t next_ = 0;
};

// A DOS name of the run as a path relative to the data directory (UTF-8),
// or null when the file was not created.
void pathOrNull(JsonWriter& json, const std::string& dosName) {
    if (dosName.empty()) {
        json.null();
        return;
    }
    std::filesystem::path path = resolveDosPath(dosName).lexically_relative(currentDirectory());
    json.string(path.generic_string());
}

int run(const BatchArgs& args) {
    const RunKind kind = kindOf(args.required("--kind"));
    const std::string destination = args.value("--to").value_or("file");
    if (destination != "file" && destination != "printer") throw UsageError{"--to takes file or printer"};
    const Date today = systemDate();
    RunOptions options = runOptionsFor(args, kind, today);
    BatchQuestions questions;
    questions.workingDays = answer(args, "--days");
    questions.allowanceDays = answer(args, "--allowance-days");
    questions.strikeDays = answer(args, "--strike-days");
    BatchHost host(cardList(args));
    host.port_ = printerPort(options);

    setStartDirectory(args.value("--root").value_or("."));
    setConfig(loadConfig(startDirectory() / kConfigFileName));
    changeDirectoryOrStop(dataDirectoryName(args.has("--admin") ? 1 : 0));
    ServiceTable table = loadServiceTable();
    long service = args.requiredInteger("--service");
    if (service < 1 || service > table.serviceCount())
        throw UsageError{"--service " + std::to_string(service) + ": the service table has services 1.." +
                         std::to_string(table.serviceCount())};

    StatementSetup setup;
    setup.options = &options;
    setup.outputDestination = destination == "printer" ? 1 : 2;
    setup.inPayrollMenu = true;
    setup.service = &table.service(static_cast<int>(service));
    setup.fileBase = serviceFileBase(table, static_cast<int>(service));
    setup.printer = buildPrinterControl(options.printerModel);
    setup.employeesPerPage = config().employeesPerPage;
    setup.today = today;
    setup.questions = &questions;
    setup.host = &host;
    std::unique_ptr<Statement> statement = makeStatement(kind, std::move(setup));
    StatementOutcome outcome = statement->run();

    JsonWriter json;
    json.beginObject();
    json.key("printFile");
    pathOrNull(json, outcome.printFile);
    json.key("depositList");
    pathOrNull(json, outcome.depositList);
    json.key("xml");
    pathOrNull(json, outcome.xmlFile);
    json.key("employees").integer(outcome.employees);
    json.key("totals").beginArray();
    for (double amount : outcome.totals) json.amount(amount);
    json.endArray();
    json.endObject();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

int runRunCommand(int argc, char** argv) {
    try {
        BatchArgs args = parseBatchArgs(
            argc, argv, 1,
            {"--root", "--service", "--kind", "--month", "--year", "--bonus", "--to", "--cards", "--days",
             "--allowance-days", "--strike-days"},
            {"--admin", "--analyses", "--record", "--allowances-whole", "--quarterly"});
        return run(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos run: %s\n%s", error.message.c_str(), kUsage);
        return 2;
    } catch (const PrinterNotReady&) {
        std::fprintf(stderr, "%s\n", cp737ToUtf8(printerNotReadyText()).c_str());
        return 2;
    } catch (const ProgramStop& stop) {
        std::string message = cp737ToUtf8(exitMessage(stop.code, stop.ioError));
        if (!stop.detail.empty()) message += " (" + stop.detail + ")";
        std::fprintf(stderr, "%s\n", message.c_str());
        return stop.code;
    }
}

}  // namespace misthos
