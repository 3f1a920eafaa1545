// misthos close-year: the year-end closing without a terminal, behind the
// same access code: each service's year kept under "MHTR\" + year, its
// payroll file compacted and its registry emptied, all in one transaction.
// Every service is checked first; a refusal of any changes nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/batch_args.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/run_args.h"
#include "cli/usage.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "records/year_end.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "store/service_table.h"

namespace misthos {

namespace {

// A refusal of the closing: the message on stderr, exit 2, nothing changed.
struct Refused {
    std::string message;
};

struct ServiceToClose {
    int number = 0;
    std::string base;
};

std::string relativePath(const std::string& dosName) {
    return resolveDosPath(dosName).lexically_relative(currentDirectory()).generic_string();
}

int closingYearOption(const BatchArgs& args) {
    const long year = args.requiredInteger("--year");
    if (year < kFirstClosingYear || year > kLastClosingYear)
        throw UsageError{"--year " + std::to_string(year) + ": a year " + std::to_string(kFirstClosingYear) + ".." +
                         std::to_string(kLastClosingYear)};
    return static_cast<int>(year);
}

// --service N, or with --all every service of the table that has its
// payroll file (the others have nothing to close: `skipped`).
std::vector<ServiceToClose> servicesToClose(const BatchArgs& args, const ServiceTable& table,
                                            std::vector<int>& skipped) {
    std::vector<ServiceToClose> chosen;
    if (args.has("--all") == args.value("--service").has_value())
        throw UsageError{"give either --service N or --all"};
    if (args.has("--all")) {
        for (int n = 1; n <= table.serviceCount(); ++n) {
            const std::string base = serviceFileBase(table, n);
            if (fileExists(payrollFileName(base))) chosen.push_back({n, base});
            else skipped.push_back(n);
        }
        return chosen;
    }
    const long n = args.requiredInteger("--service");
    if (n < 1 || n > table.serviceCount())
        throw UsageError{"--service " + std::to_string(n) + ": the service table has services 1.." +
                         std::to_string(table.serviceCount())};
    const std::string base = serviceFileBase(table, static_cast<int>(n));
    if (!fileExists(payrollFileName(base)))
        throw Refused{"service " + std::to_string(n) + " has no payroll file " + cp737ToUtf8(payrollFileName(base))};
    chosen.push_back({static_cast<int>(n), base});
    return chosen;
}

int closeYears(const BatchArgs& args) {
    const int year = closingYearOption(args);
    const std::string code = utf8ToCp737(args.required("--code"));
    setStartDirectory(args.value("--root").value_or("."));
    setConfig(loadConfig(startDirectory() / kConfigFileName));
    changeDirectoryOrStop(dataDirectoryName(args.staffCategory()));
    const Config& settings = config();
    if (!isYearEndAccessCode(code, settings.yearEndCodeGreek, settings.yearEndCodeLatin))
        throw Refused{"wrong access code: the year was not closed (the code is in capitals)"};

    // One transaction for every service: the checks below and the closings
    // see the same files, and all are in place together or none is.
    WriteTransaction transaction;
    const ServiceTable table = loadServiceTable();
    std::vector<int> skipped;
    const std::vector<ServiceToClose> services = servicesToClose(args, table, skipped);
    for (const ServiceToClose& service : services)
        if (std::optional<ClosingRefusal> refusal = closingRefusal(service.base, year))
            throw Refused{"service " + std::to_string(service.number) + ": " + refusal->message()};

    JsonWriter json;
    json.beginObject();
    json.key("year").integer(year);
    json.key("closed").beginArray();
    for (const ServiceToClose& service : services) {
        const YearEndCounts counts = closeServiceYear(service.base, year);
        json.beginObject();
        json.key("service").integer(service.number);
        json.key("fileBase").cp737String(service.base);
        json.key("kept").beginArray();
        json.string(relativePath(keptRegistryFileName(service.base, year)));
        json.string(relativePath(keptPayrollFileName(service.base, year)));
        json.endArray();
        json.key("cards").integer(counts.live + counts.deleted);
        json.key("deleted").integer(counts.deleted);
        json.key("orderChanges").integer(counts.orderChanges);
        json.endObject();
    }
    json.endArray();
    json.key("skipped").beginArray();
    for (int n : skipped) json.integer(n);
    json.endArray();
    json.endObject();
    transaction.commit();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    std::fputc('\n', stdout);
    return kExitNormal;
}

}  // namespace

int runCloseYearCommand(int argc, char** argv) {
    try {
        BatchArgs args = parseBatchArgs(argc, argv, 1, {"--root", "--service", "--year", "--code"}, {"--admin", "--all"});
        return closeYears(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos close-year: %s\n%s", error.message.c_str(), commandUsage("close-year").c_str());
        return kExitUsage;
    } catch (const Refused& refused) {
        std::fprintf(stderr, "misthos close-year: %s\n", refused.message.c_str());
        return kExitUsage;
    } catch (const ProgramStop& stop) {
        return reportProgramStop(stop);
    }
}

}  // namespace misthos
