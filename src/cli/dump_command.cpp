// misthos dump services|cards|registry: the stored records as JSON, with the
// record tables' field names.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/file_commit.h"
#include "cli/batch_args.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/usage.h"
#include "frame/exit_messages.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"
#include "util/amounts.h"

namespace misthos {

namespace {

// The start directory, its settings and the data directory of the staff category.
// Held while the dump reads, so no other program writes meanwhile.
[[nodiscard]] std::unique_ptr<FolderLock> enterDataDirectory(const BatchArgs& args) {
    std::string root = args.value("--root").value_or(".");
    setStartDirectory(root);
    setConfig(loadConfig(startDirectory() / kConfigFileName));
    changeDirectoryOrStop(dataDirectoryName(args.has("--admin") ? 1 : 0));
    return std::make_unique<FolderLock>(LockMode::Shared);
}

// The stored letter of a byte field ("grade", "specialCase"); empty for 0.
std::string storedLetter(std::uint8_t byte) {
    return byte == 0 ? std::string() : std::string(1, static_cast<char>(byte));
}

void writeDate(JsonWriter& json, const Date& date) {
    json.beginArray().integer(date.day).integer(date.month).integer(date.year).endArray();
}

template <std::size_t N>
void writeAmounts(JsonWriter& json, const std::array<double, N>& amounts) {
    json.beginArray();
    for (double a : amounts) json.amount(roundCents(a));
    json.endArray();
}

void writeService(JsonWriter& json, int number, const ServiceRecord& s) {
    json.beginObject();
    json.key("number").integer(number);
    json.key("title").cp737String(s.title);
    json.key("eapCode").cp737String(s.eapCode);
    json.key("city").cp737String(s.city);
    json.key("treasuryOffice").cp737String(s.treasuryOffice);
    json.key("liquidatorName").cp737String(s.liquidatorName);
    json.key("fileName").cp737String(s.fileName);
    json.key("debitAccount").cp737String(s.debitAccount);
    json.key("customerCode").cp737String(s.customerCode);
    json.key("contractNumber").cp737String(s.contractNumber);
    json.endObject();
}

void writeCard(JsonWriter& json, int number, const EmployeeRecord& c) {
    json.beginObject();
    json.key("number").integer(number);
    json.key("statementOrder").integer(c.statementOrder);
    json.key("registryNumber").cp737String(c.registryNumber);
    json.key("bankAccount").cp737String(c.bankAccount);
    json.key("amtNumber").integer(c.amtNumber);
    json.key("serviceStartDate"); writeDate(json, c.serviceStartDate);
    json.key("serviceEndDate"); writeDate(json, c.serviceEndDate);
    json.key("taxNumber").cp737String(c.taxNumber);
    json.key("taxOffice").cp737String(c.taxOffice);
    json.key("surname").cp737String(c.surname);
    json.key("firstName").cp737String(c.firstName);
    json.key("fatherName").cp737String(c.fatherName);
    json.key("branch").cp737String(c.branch);
    json.key("oldScaleStep").integer(c.oldScaleStep);
    json.key("reducedContrib12m").boolean(c.reducedContrib12m);
    json.key("deductionCategory").integer(c.deductionCategory);
    json.key("oldSchemeAmounts"); writeAmounts(json, c.oldSchemeAmounts);
    json.key("grade").cp737String(storedLetter(c.grade));
    json.key("mtpyMember").boolean(c.mtpyMember);
    json.key("teaxMember").boolean(c.teaxMember);
    json.key("ikaInsured").boolean(c.ikaInsured);
    json.key("unpaidLeave").boolean(c.unpaidLeave);
    json.key("fixedTax").amount(roundCents(c.fixedTax));
    json.key("tsmedeAmount").amount(roundCents(c.tsmedeAmount));
    json.key("postalSavingsInstalment").amount(roundCents(c.postalSavingsInstalment));
    json.key("depositsLoansInstalment").amount(roundCents(c.depositsLoansInstalment));
    json.key("undulyPaidRecovery").amount(roundCents(c.undulyPaidRecovery));
    json.key("specialCase").cp737String(storedLetter(static_cast<std::uint8_t>(c.specialCase)));
    json.key("scaleStep").integer(c.scaleStep);
    json.key("insurancePackageCode").integer(c.insurancePackageCode);
    json.key("oldSchemeAmount9").amount(roundCents(c.oldSchemeAmount9));
    json.key("address").cp737String(c.address);
    json.key("phone").cp737String(c.phone);
    json.key("workHours").amount(roundCents(c.workHours));
    json.key("iban").cp737String(c.iban);
    json.key("idCardNumber").cp737String(c.idCardNumber);
    json.key("amka").cp737String(c.amka);
    json.key("teaxAmounts"); writeAmounts(json, c.teaxAmounts);
    json.key("targetIncentivePct").amount(roundCents(c.targetIncentivePct));
    json.key("unhealthyAllowance").amount(roundCents(c.unhealthyAllowance));
    json.key("children").integer(c.children);
    json.key("remoteAreaAllowance").amount(roundCents(c.remoteAreaAllowance));
    json.key("positionAllowance").amount(roundCents(c.positionAllowance));
    json.key("reductionDifference").amount(roundCents(c.reductionDifference));
    json.endObject();
}

// An amount with exactly two decimals, rounded to cents as the program
// rounds every amount (a stored 5.005 lies a hair below the half and still
// shows 5.01), written without printf: the registry dump writes millions.
void appendAmount(std::string& out, double value) {
    double cents = std::round(roundCents(value) * 100.0);
    if (!(std::fabs(cents) < 1e15)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
        out += buf;
        return;
    }
    auto n = static_cast<long long>(cents);
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char digits[24];
    int len = 0;
    long long whole = n / 100;
    do {
        digits[len++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (len > 0) out += digits[--len];
    out += '.';
    out += static_cast<char>('0' + (n / 10) % 10);
    out += static_cast<char>('0' + n % 10);
}

void appendRegistryRecord(std::string& out, int number, const RegistryRecord& record) {
    out += "{\"number\":";
    out += std::to_string(number);
    out += ",\"slots\":[";
    for (int k = 1; k <= RegistryRecord::kSlotCount; ++k) {
        const RegistrySlot& slot = record.slot(k);
        if (k > 1) out += ',';
        out += "{\"slot\":";
        out += std::to_string(k);
        out += ",\"quantity\":";
        out += std::to_string(slot.quantity);
        out += ",\"amounts\":[";
        for (int i = 0; i < kPayItemCount; ++i) {
            if (i > 0) out += ',';
            appendAmount(out, slot.amounts[i]);
        }
        out += "]}";
    }
    out += "]}";
}

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int serviceNumber(const BatchArgs& args, const ServiceTable& table) {
    long n = args.requiredInteger("--service");
    if (n < 1 || n > table.serviceCount())
        throw UsageError{"--service " + std::to_string(n) + ": the service table has services 1.." +
                         std::to_string(table.serviceCount())};
    return static_cast<int>(n);
}

int dumpServices(const BatchArgs& args) {
    auto readLock = enterDataDirectory(args);
    ServiceTable table = loadServiceTable();
    JsonWriter json;
    json.beginObject().key("services").beginArray();
    for (int n = 1; n <= table.serviceCount(); ++n) writeService(json, n, table.service(n));
    json.endArray().endObject();
    print(json.text());
    return 0;
}

int dumpCards(const BatchArgs& args) {
    auto readLock = enterDataDirectory(args);
    ServiceTable table = loadServiceTable();
    int service = serviceNumber(args, table);
    std::string base = serviceFileBase(table, service);
    std::vector<EmployeeRecord> cards = PayrollFile::openForReading(base).readAllCards();
    JsonWriter json;
    json.beginObject();
    json.key("service").integer(service);
    json.key("fileBase").cp737String(base);
    json.key("cards").beginArray();
    for (std::size_t p = 0; p < cards.size(); ++p) writeCard(json, static_cast<int>(p + 1), cards[p]);
    json.endArray().endObject();
    print(json.text());
    return 0;
}

int dumpRegistry(const BatchArgs& args) {
    auto readLock = enterDataDirectory(args);
    ServiceTable table = loadServiceTable();
    int service = serviceNumber(args, table);
    std::string base = serviceFileBase(table, service);
    RegistryFile file = RegistryFile::openForReading(base);
    std::string out = "{\"service\":" + std::to_string(service) + ",\"records\":[";
    if (auto card = args.value("--card")) {
        long s = args.integer("--card", 0);
        if (s < 1 || s > file.recordCount())
            throw UsageError{"--card " + *card + ": the registry file has records 1.." +
                             std::to_string(file.recordCount())};
        appendRegistryRecord(out, static_cast<int>(s), file.read(static_cast<int>(s - 1)));
    } else {
        // One read of the whole file, each record decoded as it is written.
        std::vector<std::uint8_t> bytes = file.file().readAll();
        std::size_t count = bytes.size() / RegistryRecord::kSize;
        out.reserve(count * 6200 + 64);
        for (std::size_t p = 0; p < count; ++p) {
            if (p > 0) out += ',';
            appendRegistryRecord(out, static_cast<int>(p + 1),
                                 RegistryRecord::decode(bytes.data() + p * RegistryRecord::kSize));
        }
    }
    out += "]}";
    print(out);
    return 0;
}

}  // namespace

int runDumpCommand(int argc, char** argv) {
    try {
        if (argc < 2) throw UsageError{"what to dump: services, cards or registry"};
        std::string what = argv[1];
        BatchArgs args = parseBatchArgs(argc, argv, 2, {"--root", "--service", "--card"}, {"--admin"});
        if (what == "services") return dumpServices(args);
        if (what == "cards") return dumpCards(args);
        if (what == "registry") return dumpRegistry(args);
        throw UsageError{"unknown dump '" + what + "'"};
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos dump: %s\n%s", error.message.c_str(), commandUsage("dump").c_str());
        return 2;
    } catch (const ProgramStop& stop) {
        std::fprintf(stderr, "misthos dump: %s%s%s\n", cp737ToUtf8(exitMessage(stop.code, stop.ioError)).c_str(),
                     stop.detail.empty() ? "" : ": ", stop.detail.c_str());
        return stop.code;
    }
}

}  // namespace misthos
