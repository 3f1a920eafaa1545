// misthos dump services|cards|registry: the stored records as JSON, with the
// record tables' field names.
#include <array>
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
#include "store/employee_record.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "store/payroll_file.h"
#include "store/record_table.h"
#include "store/registry_file.h"
#include "store/registry_record.h"
#include "store/service_record.h"
#include "store/service_table.h"
#include "util/amounts.h"

namespace misthos {

namespace {

// The start directory, its settings and the data directory of the staff category.
// Held while the dump reads, so no other program writes meanwhile.
[[nodiscard]] std::unique_ptr<FolderLock> enterDataDirectory(const BatchArgs& args) {
    // Without --root the current directory is the installation. The order is fixed: the settings
    // are looked for in the start directory, and the data directory is entered from there.
    std::string root = args.value("--root").value_or(".");
    setStartDirectory(root);
    setConfig(loadConfig(startDirectory() / kConfigFileName));
    changeDirectoryOrStop(dataDirectoryName(args.staffCategory()));
    // The caller has to keep the pointer in a named variable until it has finished reading;
    // dropped at once, it would release the lock, hence the nodiscard.
    return std::make_unique<FolderLock>(LockMode::Shared);
}

// The JSON form of each way a field is stored: strings as UTF-8, dates
// [day,month,year], flags booleans, byte and word fields numbers, amounts with
// two decimals, letters the stored letter (empty for 0). A Letter is also a
// Byte; its own overload is the closer match.
void writeValue(JsonWriter& json, record_table::Text, const std::string& text) { json.cp737String(text); }
void writeValue(JsonWriter& json, record_table::Word, std::uint16_t word) { json.integer(word); }
// T keeps the member's own type, so a signed field stays signed: a scale step of -1 is written as
// -1.
template <class T>
void writeValue(JsonWriter& json, record_table::Byte, T byte) { json.integer(byte); }
template <class T>
void writeValue(JsonWriter& json, record_table::Letter, T letter) {
    // The byte is made a one-character string for the CP737 conversion: 0x80 comes out as "Α", 0
    // as "".
    json.cp737String(letter == 0 ? std::string() : std::string(1, static_cast<char>(letter)));
}
void writeValue(JsonWriter& json, record_table::Flag, bool flag) { json.boolean(flag); }
// An unset date is written as [0,0,0], not left out.
void writeValue(JsonWriter& json, record_table::DateWords, const Date& date) {
    json.beginArray().integer(date.day).integer(date.month).integer(date.year).endArray();
}
void writeValue(JsonWriter& json, record_table::Amount, double amount) { json.amount(roundCents(amount)); }
template <std::size_t N>
void writeValue(JsonWriter& json, record_table::Amount, const std::array<double, N>& amounts) {
    json.beginArray();
    for (double a : amounts) json.amount(roundCents(a));
    json.endArray();
}

// Every field of the record's table under its name, in table order.
template <class Record, class Table>
void writeFields(JsonWriter& json, const Table& table, const Record& record) {
    // The codec's type picks the writeValue overload at compile time. A field added to the table
    // therefore shows up in the dump without a change here, and one with a codec that has no
    // overload does not compile.
    record_table::forEachField(table, [&](const auto& field) {
        json.key(field.name);
        writeValue(json, field.codec, record.*field.member);
    });
}

void writeService(JsonWriter& json, int number, const ServiceRecord& s) {
    json.beginObject();
    // The number is the position in the table, counted from 1; it is no stored field and so is
    // written by hand before them.
    json.key("number").integer(number);
    writeFields(json, kServiceFields, s);
    json.endObject();
}

void writeCard(JsonWriter& json, int number, const EmployeeRecord& c) {
    json.beginObject();
    json.key("number").integer(number);
    writeFields(json, kEmployeeFields, c);
    json.endObject();
}

// An amount with exactly two decimals, rounded to cents as the program
// rounds every amount (a stored 5.005 lies a hair below the half and still
// shows 5.01), written without printf: the registry dump writes millions.
void appendAmount(std::string& out, double value) {
    // The second rounding takes off what the multiplication by 100 may leave behind, so the cast
    // below cannot cut a cent: 5.005 becomes 5.01, then 501.
    double cents = std::round(roundCents(value) * 100.0);
    // Written as a negation so that NaN, for which any comparison is false, lands here as well.
    // Neither NaN, an infinity nor a huge amount may reach the cast to long long, which is
    // undefined for values out of range.
    if (!(std::fabs(cents) < 1e15)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
        out += buf;
        return;
    }
    auto n = static_cast<long long>(cents);
    // The sign goes out first and the rest works on a positive number: -1.25 is -125 cents, "-"
    // and then 125. An amount rounded to zero gets no minus.
    if (n < 0) {
        out += '-';
        n = -n;
    }
    // Digits come out lowest first and are written back in reverse. Below 1e15 cents the whole
    // part has 13 digits at most, so the buffer suffices; the do loop runs once even for 0, giving
    // the "0" of "0.05".
    char digits[24];
    int len = 0;
    long long whole = n / 100;
    do {
        digits[len++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (len > 0) out += digits[--len];
    out += '.';
    // Tens and units of the cents, zeros included: 501 ends in "01".
    out += static_cast<char>('0' + (n / 10) % 10);
    out += static_cast<char>('0' + n % 10);
}

// The registry dump writes straight into its text, for the two ways a slot's
// fields are stored.
void appendValue(std::string& out, record_table::Byte, std::uint8_t byte) { out += std::to_string(byte); }
template <std::size_t N>
void appendValue(std::string& out, record_table::Amount, const std::array<double, N>& amounts) {
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += ',';
        appendAmount(out, amounts[i]);
    }
    out += ']';
}

void appendRegistryRecord(std::string& out, int number, const RegistryRecord& record) {
    // Keys and field names go out without JSON escaping, so a name in the slot table must not
    // contain a quote or a backslash.
    out += "{\"number\":";
    out += std::to_string(number);
    out += ",\"slots\":[";
    for (int k = 1; k <= RegistryRecord::kSlotCount; ++k) {
        const RegistrySlot& slot = record.slot(k);
        if (k > 1) out += ',';
        out += "{\"slot\":";
        out += std::to_string(k);
        // A comma can lead each field because the slot number is already written before the first
        // one.
        record_table::forEachField(kRegistrySlotFields, [&](const auto& field) {
            out += ",\"";
            out += field.name;
            out += "\":";
            appendValue(out, field.codec, slot.*field.member);
        });
        out += '}';
    }
    out += "]}";
}

void print(const std::string& text) {
    // Written by length, not up to a zero byte.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int serviceNumber(const BatchArgs& args, const ServiceTable& table) {
    long n = args.requiredInteger("--service");
    // Checked while still a long, so the narrowing below cannot change the value. An empty table
    // refuses any number.
    if (n < 1 || n > table.serviceCount())
        throw UsageError{"--service " + std::to_string(n) + ": the service table has services 1.." +
                         std::to_string(table.serviceCount())};
    return static_cast<int>(n);
}

int dumpServices(const BatchArgs& args) {
    // Held by name until the function returns, so that reading is covered by the lock; an
    // exception releases it too.
    auto readLock = enterDataDirectory(args);
    ServiceTable table = loadServiceTable();
    JsonWriter json;
    json.beginObject().key("services").beginArray();
    for (int n = 1; n <= table.serviceCount(); ++n) writeService(json, n, table.service(n));
    json.endArray().endObject();
    print(json.text());
    return kExitNormal;
}

int dumpCards(const BatchArgs& args) {
    auto readLock = enterDataDirectory(args);
    ServiceTable table = loadServiceTable();
    int service = serviceNumber(args, table);
    std::string base = serviceFileBase(table, service);
    // Without a year the service's files in use are read; with one, those kept under it. Both ways
    // give the same type, so the rest makes no difference between them.
    const std::optional<int> year = keptYearOption(args, base);
    std::vector<EmployeeRecord> cards =
        (year ? PayrollFile::openNamedForReading(keptPayrollFileName(base, *year)) : PayrollFile::openForReading(base))
            .readAllCards();
    JsonWriter json;
    json.beginObject();
    json.key("service").integer(service);
    json.key("fileBase").cp737String(base);
    json.key("cards").beginArray();
    // Deleted cards are written as well, so a card's number stays its position in the file.
    for (std::size_t p = 0; p < cards.size(); ++p) writeCard(json, static_cast<int>(p + 1), cards[p]);
    json.endArray().endObject();
    print(json.text());
    return kExitNormal;
}

int dumpRegistry(const BatchArgs& args) {
    auto readLock = enterDataDirectory(args);
    ServiceTable table = loadServiceTable();
    int service = serviceNumber(args, table);
    std::string base = serviceFileBase(table, service);
    const std::optional<int> year = keptYearOption(args, base);
    RegistryFile file = year ? RegistryFile::openNamedForReading(keptRegistryFileName(base, *year))
                             : RegistryFile::openForReading(base);
    std::string out = "{\"service\":" + std::to_string(service) + ",\"records\":[";
    if (auto card = args.value("--card")) {
        // Cards count from 1 for the user and records from 0 in the file: --card 17 reads record
        // 16.
        long s = args.integer("--card", 0);
        if (s < 1 || s > file.recordCount())
            throw UsageError{"--card " + *card + ": the registry file has records 1.." +
                             std::to_string(file.recordCount())};
        appendRegistryRecord(out, static_cast<int>(s), file.read(static_cast<int>(s - 1)));
    } else {
        // One read of the whole file, each record decoded as it is written.
        std::vector<std::uint8_t> bytes = file.file().readAll();
        // Whole records only; p stays below this count, so each decode gets a full record's bytes.
        std::size_t count = bytes.size() / RegistryRecord::kSize;
        // Only a hint that spares the string repeated growth; a longer text still fits.
        out.reserve(count * 6200 + 64);
        for (std::size_t p = 0; p < count; ++p) {
            if (p > 0) out += ',';
            appendRegistryRecord(out, static_cast<int>(p + 1),
                                 RegistryRecord::decode(bytes.data() + p * RegistryRecord::kSize));
        }
    }
    out += "]}";
    print(out);
    return kExitNormal;
}

}  // namespace

int runDumpCommand(int argc, char** argv) {
    try {
        if (argc < 2) throw UsageError{"what to dump: services, cards or registry"};
        std::string what = argv[1];
        // Options start after the name of the dump. They are parsed before that name is looked at,
        // so a bad option is reported first.
        BatchArgs args = parseBatchArgs(argc, argv, 2, {"--root", "--service", "--card", "--year"}, {"--admin"});
        if (what == "services") return dumpServices(args);
        if (what == "cards") return dumpCards(args);
        if (what == "registry") return dumpRegistry(args);
        throw UsageError{"unknown dump '" + what + "'"};
    } catch (const UsageError& error) {
        // The dumps print only once their text is complete, so a usage error or stop raised while
        // reading leaves stdout empty.
        std::fprintf(stderr, "misthos dump: %s\n%s", error.message.c_str(), commandUsage("dump").c_str());
        return kExitUsage;
    } catch (const ProgramStop& stop) {
        // The message is CP737 and is converted for the terminal; the detail goes out as it is,
        // after a colon if there is one.
        std::fprintf(stderr, "misthos dump: %s%s%s\n", cp737ToUtf8(exitMessage(stop.code, stop.ioError)).c_str(),
                     stop.detail.empty() ? "" : ": ", stop.detail.c_str());
        return stop.code;
    }
}

}  // namespace misthos
