// misthos check: this month of a service, computed as the regular run
// computes it, against the registry's month before, and the identifiers of
// its cards; JSON on stdout, and with --to file the printed report
// "PRINTS\" + base + ".chk". Nothing else is written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/batch_args.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/run_args.h"
#include "pay/run_kinds.h"
#include "util/clock.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "print/output.h"
#include "print/pdf_writer.h"
#include "print/printer.h"
#include "statements/month_check.h"

namespace misthos {

namespace {

// Printed after the message of a usage error. The option names here have to agree with the two
// sets that runCheckCommand gives the parser.
const char* const kUsage =
    "usage: misthos check --root DIR [--admin] --service N --month M --year Y\n"
    "                     [--threshold PCT] [--to file|pdf] [KEYWORD ...]\n";

// The percentage that the comparison gets as its limit, or the default without the option.
// Decimals are accepted: "2.5" gives 2.5, while "5%" is refused because strtod stops at the '%'.
double thresholdOption(const BatchArgs& args) {
    auto text = args.value("--threshold");
    if (!text) return kDefaultCheckThreshold;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    // strtod also reads "inf" and "nan". A NaN would pass the test for values below 0, since
    // comparisons with it are false, so isfinite has to catch it.
    if (text->empty() || *end != '\0' || !std::isfinite(value) || value < 0)
        throw UsageError{"--threshold takes a percentage of 0 or more, not '" + *text + "'"};
    return value;
}

// The report's print file, written once the check is complete.
void writePrintFile(const std::string& dosName, const std::string& report, const RunOptions& options) {
    TextOutput out = openPrintFile(dosName, buildPrinterControl(options.printerModel));
    out.write(report);
    // The PDF step reads this file back by its name, so the report has to be complete on disk
    // before this function returns.
    out.close();
}

// The path as the JSON shows it, with forward slashes and relative to the current directory. The
// result therefore depends on the directory being the same one the print file was written under.
std::string relativePath(const std::string& dosName) {
    return resolveDosPath(dosName).lexically_relative(currentDirectory()).generic_string();
}

// `--to pdf`: the PDF of the report's print file, beside the other PDFs.
std::filesystem::path convertPrintFileToPdf(const std::string& printFileDosName, const RunOptions& options) {
    std::optional<std::filesystem::path> pdf = writePrintFilePdf(
        resolveDosPath(printFileDosName), buildPrinterControl(options.printerModel), pdfPaperOf(options.paperWidth));
    // No PDF becomes an empty path, which printCheck writes as null.
    return pdf.value_or(std::filesystem::path());
}

// Writes the "reasons" array of one employee. The tests are independent of each other, so one
// employee can carry several reasons, and they come out in the fixed order of the code below. An
// employee with none gets an empty array.
void reasonsJson(JsonWriter& json, const MonthCheck& check, const CheckedEmployee& e) {
    // One reason with the names of its items; an empty list writes nothing. The numbers are
    // positions in check.itemNames, so they must lie within it.
    auto items = [&](const char* reason, const std::vector<int>& numbers) {
        if (numbers.empty()) return;
        json.beginObject().key("reason").string(reason).key("items").beginArray();
        for (int k : numbers) json.cp737String(check.itemNames[static_cast<std::size_t>(k)]);
        json.endArray().endObject();
    };
    // Indexed by the numeric value of e.gone, so the order of these words must follow the order of
    // that enumeration. A new value there needs a word here.
    static const char* const kGone[] = {"deleted", "ended", "unpaid-leave", "no-pay"};
    json.key("reasons").beginArray();
    if (e.isNew) json.beginObject().key("reason").string("new").endObject();
    if (e.gone) json.beginObject().key("reason").string("gone").key("why").string(kGone[static_cast<int>(*e.gone)]).endObject();
    if (e.netChange) {
        json.beginObject().key("reason").string("net-change").key("percent");
        // The change can be flagged without a percentage; the key is still written, with null, so
        // that readers find the same fields in each net-change reason.
        if (e.netChangePercent) json.amount(*e.netChangePercent); else json.null();
        json.endObject();
    }
    items("item-appears", e.itemsAppearing);
    items("item-disappears", e.itemsDisappearing);
    if (e.daysChange)
        json.beginObject().key("reason").string("days-change").key("days").integer(e.days).key("previousDays")
            .integer(e.previousDays).endObject();
    if (!e.itemChanges.empty()) {
        json.beginObject().key("reason").string("item-change").key("items").beginArray();
        // The item is given by name and by number, the number being its position in itemNames,
        // together with the amounts before and now.
        for (const ItemChange& c : e.itemChanges)
            json.beginObject().key("item").cp737String(check.itemNames[static_cast<std::size_t>(c.item)])
                .key("number").integer(c.item).key("before").amount(c.before).key("now").amount(c.now).endObject();
        json.endArray().endObject();
    }
    if (!e.fieldChanges.empty()) {
        json.beginObject().key("reason").string("card-change").key("fields").beginArray();
        for (const FieldChange& c : e.fieldChanges)
            json.beginObject().key("field").string(c.field).key("before").cp737String(c.before).key("now")
                .cp737String(c.now).endObject();
        json.endArray().endObject();
    }
    items("negative-amount", e.negativeItems);
    json.endArray();
}

// Writes the amounts and days of both months for each employee of the result, in the order the
// check left them, followed by the reasons. The differences come from the employee's own methods
// and are not worked out here.
void employeesJson(JsonWriter& json, const MonthCheck& check) {
    json.key("employees").beginArray();
    for (const CheckedEmployee& e : check.employees) {
        json.beginObject();
        json.key("card").integer(e.card);
        json.key("name").cp737String(e.name);
        json.key("gross").amount(e.gross);
        json.key("net").amount(e.net);
        json.key("previousGross").amount(e.previousGross);
        json.key("previousNet").amount(e.previousNet);
        json.key("grossChange").amount(e.grossChange());
        json.key("netChange").amount(e.netDifference());
        json.key("days").integer(e.days);
        json.key("previousDays").integer(e.previousDays);
        reasonsJson(json, check, e);
        json.endObject();
    }
    json.endArray();
}

void identifiersJson(JsonWriter& json, const MonthCheck& check) {
    // Both tables are indexed by enumeration values, kKinds by the kind of finding and
    // kIdentifiers by the identifier concerned, so their order has to match those enumerations.
    static const char* const kKinds[] = {"invalid", "missing", "shared"};
    static const char* const kIdentifiers[] = {"taxNumber", "amka", "iban"};
    json.key("identifiers").beginArray();
    for (const IdentifierFinding& f : check.identifiers) {
        json.beginObject();
        json.key("check").string(kKinds[static_cast<int>(f.kind)]);
        json.key("identifier").string(kIdentifiers[static_cast<int>(f.identifier)]);
        json.key("value").cp737String(f.value);
        json.key("cards").beginArray();
        // cards and names run in parallel: names[i] belongs to cards[i], so names must be at least
        // as long as cards. A finding with two cards gives two objects here.
        for (std::size_t i = 0; i < f.cards.size(); ++i)
            json.beginObject().key("card").integer(f.cards[i]).key("name").cp737String(f.names[i]).endObject();
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

// Writes only the object, not its key: printCheck uses it for both "current" and "previous" and
// writes the key first.
void monthTotalsJson(JsonWriter& json, const MonthTotals& t) {
    json.beginObject();
    json.key("gross").amount(t.gross);
    json.key("deductions").amount(t.deductions);
    json.key("net").amount(t.net);
    json.key("employees").integer(t.employees);
    json.endObject();
}

// Also a bare value that needs its key written beforehand. Without a period it is null, so the key
// is never left without a value.
void periodJson(JsonWriter& json, const std::optional<PayrollPeriod>& period) {
    if (!period) {
        json.null();
        return;
    }
    json.beginObject().key("month").integer(period->month).key("year").integer(period->year).endObject();
}

// Builds the whole JSON text in memory and sends it to stdout at the end, followed by a newline.
// An empty printFile or pdf means that none was made and is shown as null.
void printCheck(const MonthCheck& check, int service, const std::string& printFile, const std::filesystem::path& pdf) {
    JsonWriter json;
    json.beginObject();
    json.key("service").integer(service);
    json.key("month").integer(check.period.month);
    json.key("year").integer(check.period.year);
    json.key("previous");
    periodJson(json, check.previous);
    json.key("threshold").amount(check.thresholdPercent);
    json.key("printFile");
    if (printFile.empty()) json.null(); else json.string(relativePath(printFile));
    json.key("pdf");
    if (pdf.empty()) json.null(); else json.string(pdf.lexically_relative(currentDirectory()).generic_string());
    employeesJson(json, check);
    identifiersJson(json, check);
    json.key("totals").beginObject();
    json.key("current");
    monthTotalsJson(json, check.current);
    json.key("previous");
    // This "previous" sits inside "totals" and holds amounts, while the one near the top holds the
    // month and year. Both depend on check.previous, so they are null together and check.before is
    // not shown without a month to go with it.
    if (check.previous) monthTotalsJson(json, check.before); else json.null();
    json.endObject();
    json.key("flagged").beginObject();
    json.key("employees").integer(check.flaggedEmployees());
    json.key("identifiers").integer(static_cast<long long>(check.identifiers.size()));
    json.endObject();
    json.endObject();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    std::fputc('\n', stdout);
}

// Runs one check from the parsed arguments to the JSON. The options tested here come before the
// service is opened, so a bad --to or --threshold ends the command before any lock is taken. An
// empty --to value counts as no destination.
int check(const BatchArgs& args) {
    const std::string destination = args.value("--to").value_or("");
    if (!destination.empty() && destination != "file" && destination != "pdf")
        throw UsageError{"--to takes file or pdf"};
    // The results are dropped on purpose: these two calls only insist that the month and year are
    // given and are whole numbers, before batchRunOptions reads the arguments.
    args.requiredInteger("--month");
    args.requiredInteger("--year");
    const double threshold = thresholdOption(args);
    RunOptions options = batchRunOptions(args, systemDate());
    BatchQuestions questions;  // every question keeps its default, as a whole-month run has them
    // A check that only prints JSON reads the service under a shared lock; one that also writes a
    // print file takes it exclusively.
    BatchService service = openBatchService(args, destination.empty() ? LockMode::Shared : LockMode::Exclusive);

    // Computed and compared first; only a complete check is written.
    const MonthCheck result = checkServiceMonth(service.fileBase, options, questions, threshold);
    std::string printFile;
    std::filesystem::path pdf;
    if (!destination.empty()) {
        printFile = checkPrintFileName(service.fileBase);
        // The print file comes before the PDF, which is made from it. With "pdf" both files remain
        // and both are named in the JSON.
        writePrintFile(printFile, checkReportText(result, {service.record(), options}), options);
        if (destination == "pdf") pdf = convertPrintFileToPdf(printFile, options);
    }
    printCheck(result, service.number, printFile, pdf);
    return kExitNormal;
}

}  // namespace

// Turns the outcome into an exit code. Usage errors from the parser and from check() arrive at the
// same handler, which prints the message and the usage text on stderr, so stdout carries no JSON
// then. A ProgramStop gets its code from reportProgramStop.
int runCheckCommand(int argc, char** argv) {
    try {
        BatchArgs args = parseBatchArgs(argc, argv, 1, {"--root", "--service", "--month", "--year", "--threshold", "--to"},
                                        {"--admin"});
        return check(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos check: %s\n%s", error.message.c_str(), kUsage);
        return kExitUsage;
    } catch (const ProgramStop& stop) {
        return reportProgramStop(stop);
    }
}

}  // namespace misthos
