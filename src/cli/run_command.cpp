// misthos run: a payroll run of one service without a terminal. It takes the
// same statement, computation and writers as the interactive runs menu and
// writes the same files (print file, bank deposit list, XML submission,
// registry slots), then prints a JSON summary.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_args.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/run_args.h"
#include "cli/usage.h"
#include "frame/exit_messages.h"
#include "pay/run_kinds.h"
#include "util/clock.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "print/pdf_writer.h"
#include "print/printer.h"
#include "statements/differences_run.h"
#include "statements/statement.h"

namespace misthos {

namespace {

// Ends the command without a run: the printer did not become ready.
struct PrinterNotReady {};

// The run options of the shared batch options, then the statement dialog's
// choices of the command line and the period the kind's dialog sets.
RunOptions runOptionsFor(const BatchArgs& args, RunKind kind, Date today) {
    RunOptions o = batchRunOptions(args, today);
    o.statementsMode = args.has("--analyses") ? StatementsMode::analyses : StatementsMode::statements;
    o.statementScope = args.value("--cards") ? StatementScope::selected : StatementScope::all;
    o.recordInRegistry = args.has("--record");
    switch (kind) {
        case RunKind::bonus: o.periodIndex = o.bonusKind + 12; break;
        case RunKind::leaveCompensation: o.periodIndex = 16; break;
        case RunKind::overtime: o.periodIndex = 19; break;
        default: o.periodIndex = o.payrollMonth; break;
    }
    if (kind == RunKind::overtime) {
        if (!args.value("--cards")) throw UsageError{"an overtime run is over the cards given with --cards"};
        if (auto title = args.value("--title")) o.overtimeTitle = utf8ToCp737(*title).substr(0, 80);
        if (auto start = calendarDateOption(args, "--overtime-start")) o.overtimeStart = *start;
        if (auto end = calendarDateOption(args, "--overtime-end")) o.overtimeEnd = *end;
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
    bool confirm(int) override { return true; }  // --record: the stored month is replaced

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
    void showOnScreen(const EmployeeRecord&, const PayResult&, const std::string&, RunKind) override {}
    void announceStoppingEmployee(const EmployeeRecord&, int, int) override {}
    void showProgress(const std::string&, bool) override {}

    int port_ = 1;

private:
    std::vector<int> cards_;
    std::size_t next_ = 0;
};

// The differences as the command line states them: the period, the changes
// of the two images, "Ο" (accept) at every continuation question.
class BatchDifferencesHost : public DifferencesHost {
public:
    BatchDifferencesHost(BatchHost& host, Date start, Date end, std::string entitled, std::string received)
        : host_(host), start_(start), end_(end), entitled_(std::move(entitled)), received_(std::move(received)) {}
    StatementHost& statementHost() override { return host_; }
    bool editDifferences(int, const EmployeeRecord&, Date& periodStart, Date& periodEnd, EmployeeRecord& entitled,
                         EmployeeRecord& received, bool) override {
        periodStart = start_;
        periodEnd = end_;
        if (!entitled_.empty()) applyCardChanges(entitled, entitled_, "--entitled");
        if (!received_.empty()) applyCardChanges(received, received_, "--received");
        return true;
    }
    Continuation askToContinue() override { return Continuation::accept; }
    void showAnalysis(const DifferencesAnalysis&, const std::array<std::string, 39>&,
                      const std::array<std::string, 39>&) override {}
    void reviewDifferences(const EmployeeRecord&, const PayResult&, const std::string&) override {}

private:
    BatchHost& host_;
    Date start_, end_;
    std::string entitled_, received_;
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

// The run's outcome on stdout as one JSON object: the files written (paths
// relative to the data directory, or null), the employees, the totals and
// the PDF of the print file (--to pdf).
void printOutcome(const StatementOutcome& outcome, const std::optional<std::filesystem::path>& pdf) {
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
    json.key("pdf");
    if (pdf) json.string(pdf->lexically_relative(currentDirectory()).generic_string());
    else json.null();
    json.endObject();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    std::fputc('\n', stdout);
}

int run(const BatchArgs& args) {
    const std::string kindName = args.required("--kind");
    const bool retroactive = kindName == "differences";
    const bool increase = kindName == "annual-increase";
    const RunKind kind = retroactive || increase ? RunKind::regular : runKindNamed(kindName);
    const std::string destination = args.value("--to").value_or("file");
    if (destination != "file" && destination != "printer" && destination != "pdf")
        throw UsageError{"--to takes file, printer or pdf"};
    // The print file is the statement's own: analyses there would replace the
    // printed statement, and the program never writes analyses to a file.
    if (args.has("--analyses") && destination != "printer")
        throw UsageError{"--analyses prints to the printer only: give --to printer"};
    const Date today = systemDate();
    RunOptions options = runOptionsFor(args, kind, today);
    BatchQuestions questions = batchAnswers(args);
    BatchHost host(cardList(args));
    host.port_ = printerPort(options);
    // A run that writes takes the folder alone before it reads anything.
    BatchService service = openBatchService(args, args.has("--analyses") ? LockMode::Shared : LockMode::Exclusive);

    StatementSetup setup;
    setup.options = &options;
    setup.outputDestination = destination == "printer" ? Destination::Printer : Destination::File;
    setup.inPayrollMenu = true;
    setup.service = &service.record();
    setup.fileBase = service.fileBase;
    setup.printer = buildPrinterControl(options.printerModel);
    const PrinterControl printer = setup.printer;
    setup.employeesPerPage = config().employeesPerPage;
    setup.today = today;
    setup.questions = &questions;
    setup.host = &host;
    StatementOutcome outcome;
    std::string differencesXml;
    if (retroactive || increase) {
        if (retroactive && !args.value("--cards"))
            throw UsageError{"a differences run is over the cards given with --cards"};
        std::optional<Date> from = dateOption(args, "--from"), until = dateOption(args, "--until");
        if (retroactive && (!from || !until)) throw UsageError{"a differences run needs --from and --until"};
        BatchDifferencesHost differencesHost(host, from.value_or(Date{}), until.value_or(Date{}),
                                             args.value("--entitled").value_or(""),
                                             args.value("--received").value_or(""));
        DifferencesOutcome result =
            runDifferences(retroactive ? DifferencesKind::retroactive : DifferencesKind::increase, std::move(setup),
                           differencesHost);
        outcome = result.statement;
        outcome.xmlFile = result.xmlFile;
    } else {
        std::unique_ptr<Statement> statement = makeStatement(kind, std::move(setup));
        outcome = statement->run();
    }
    // --to pdf: the print file as --to file writes it, and its PDF beside.
    std::optional<std::filesystem::path> pdf;
    if (destination == "pdf" && !outcome.printFile.empty())
        pdf = writePrintFilePdf(resolveDosPath(outcome.printFile), printer, pdfPaperOf(options.paperWidth));
    if (outcome.notMade != RunNotMade::no) {
        // Nothing was written: the reason on stderr, a code of its own.
        std::fprintf(stderr, "misthos run: %s\n",
                     cp737ToUtf8(runNotMadeMessage(outcome.notMade, options, service.fileBase)).c_str());
        switch (outcome.notMade) {
            case RunNotMade::noMonthPaidYet: return kExitNoMonthPaidYet;
            case RunNotMade::noDepositListName: return kExitNoDepositListName;
            case RunNotMade::yearKept: return kExitUsage;
            default: return kExitPrinterNotReady;
        }
    }
    printOutcome(outcome, pdf);
    return kExitNormal;
}

}  // namespace

int runRunCommand(int argc, char** argv) {
    try {
        BatchArgs args = parseBatchArgs(argc, argv, 1,
                                        withRunValueOptions({"--to", "--cards", "--title", "--overtime-start",
                                                             "--overtime-end", "--from", "--until", "--entitled",
                                                             "--received"}),
                                        withRunFlagOptions({"--analyses", "--record"}));
        return run(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos run: %s\n%s", error.message.c_str(), commandUsage("run").c_str());
        return kExitUsage;
    } catch (const PrinterNotReady&) {
        std::fprintf(stderr, "%s\n", cp737ToUtf8(printerNotReadyText()).c_str());
        return kExitPrinterNotReady;
    } catch (const ProgramStop& stop) {
        return reportProgramStop(stop);
    }
}

}  // namespace misthos
