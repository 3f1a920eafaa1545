// The month check: a service whose April was recorded by a regular run and
// whose May differs in each way the check flags, through `misthos check`
// (JSON field by field, the print file against its golden file), the
// comparison's own edges, the endings, and the browser's key.
#include "statements/month_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pay/computation.h"
#include "pay/run_kinds.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/shell_test_support.h"
#include "registry/print_browser.h"
#include "registry/registry_test_support.h"
#include "statements/statement_test_support.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"
#include "util/check_digits.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

// ---- Identifiers with their check digits ------------------------------------------

std::string validTaxNumber(int n) {
    std::string digits = std::to_string(10000000 + n).substr(0, 8);
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += (digits[static_cast<std::size_t>(i)] - '0') << (8 - i);
    return digits + std::to_string(sum % 11 % 10);
}

std::string validAmka(int n) {
    std::string digits = "150380" + std::to_string(1000 + n).substr(0, 4);
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int d = digits[static_cast<std::size_t>(i)] - '0';
        if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return digits + std::to_string((10 - sum % 10) % 10);
}

std::string validIban(int n) {
    std::string account = "01101250000000" + std::to_string(100000000 + n);
    int rem = 0;
    for (char c : account + "162700") rem = (rem * 10 + (c - '0')) % 97;
    int check = 98 - rem;
    return (check < 10 ? "0" : "") + std::to_string(check) + account;
}

// ---- A small JSON reader for the command's output -------------------------------

struct Json {
    enum class Type { null, boolean, number, string, array, object } type = Type::null;
    double num = 0;
    bool flag = false;
    std::string str;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const {
        static const Json none;
        auto it = fields.find(key);
        EXPECT_NE(it, fields.end()) << "no field " << key;
        return it == fields.end() ? none : it->second;
    }
    const Json& operator[](std::size_t i) const {
        static const Json none;
        EXPECT_LT(i, items.size());
        return i < items.size() ? items[i] : none;
    }
    bool isNull() const { return type == Type::null; }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}
    Json read() {
        Json v = value();
        blanks();
        EXPECT_EQ(at_, s_.size()) << "text after the JSON value";
        return v;
    }

private:
    void blanks() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    std::string text() {
        std::string out;
        EXPECT_TRUE(take('"'));
        while (at_ < s_.size() && s_[at_] != '"') {
            if (s_[at_] == '\\') ++at_;
            out += s_[at_++];
        }
        ++at_;
        return out;
    }
    Json value() {
        Json v;
        blanks();
        if (take('{')) {
            v.type = Json::Type::object;
            if (take('}')) return v;
            do {
                std::string key = text();
                EXPECT_TRUE(take(':'));
                v.fields[key] = value();
            } while (take(','));
            EXPECT_TRUE(take('}'));
        } else if (take('[')) {
            v.type = Json::Type::array;
            if (take(']')) return v;
            do v.items.push_back(value());
            while (take(','));
            EXPECT_TRUE(take(']'));
        } else if (s_[at_] == '"') {
            v.type = Json::Type::string;
            v.str = text();
        } else if (s_.compare(at_, 4, "null") == 0) {
            at_ += 4;
        } else if (s_.compare(at_, 4, "true") == 0 || s_.compare(at_, 5, "false") == 0) {
            v.type = Json::Type::boolean;
            v.flag = s_[at_] == 't';
            at_ += v.flag ? 4 : 5;
        } else {
            v.type = Json::Type::number;
            char* end = nullptr;
            v.num = std::strtod(s_.c_str() + at_, &end);
            EXPECT_NE(end, s_.c_str() + at_) << "not a JSON value at " << at_;
            at_ = static_cast<std::size_t>(end - s_.c_str());
        }
        return v;
    }
    const std::string& s_;
    std::size_t at_ = 0;
};

Json parseJson(const std::string& text) { return JsonReader(text).read(); }

// Row r (1-based) of a screen snapshot.
std::string lineOf(const std::string& shot, int r) {
    std::size_t at = 0;
    for (int i = 1; i < r && at != std::string::npos; ++i) at = shot.find('\n', at) == std::string::npos ? std::string::npos : shot.find('\n', at) + 1;
    if (at == std::string::npos) return {};
    return shot.substr(at, shot.find('\n', at) - at);
}

// ---- The service on disk ----------------------------------------------------------

struct CommandResult {
    int exitCode = -1;
    std::string out, err;
};

// A start directory with one service ("CHECKSX") whose cards the test sets.
class CheckedService {
public:
    explicit CheckedService(const std::string& name) {
        root_ = fs::temp_directory_path() / ("misthos_check_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "anapl" / "MHTR");
        fs::create_directories(root_ / "anapl" / "PRINTS");
        fs::create_directories(root_ / "xml");
        service.title = "2ο ΔΗΜ. ΣΧΟΛΕΙΟ ΒΟΛΟΥ"_cp;
        service.eapCode = "100045678";
        service.city = "ΒΟΛΟΣ"_cp;
        service.treasuryOffice = "ΒΟΛΟΥ"_cp;
        service.liquidatorName = "ΑΘΑΝΑΣΙΟΥ ΕΥΑΓΓΕΛΙΑ"_cp;
        service.fileName = "CHECKSX";
        std::string table(ServiceRecord::kSize, '\0');
        service.encode(reinterpret_cast<std::uint8_t*>(table.data()));
        testing::writeBytes(data() / "sxoleia.dat", table);
        testing::writeBytes(data() / "MHTR" / "CHECKSX.mtr", "");
    }
    ~CheckedService() {
        if (!previousStart_.empty()) {
            setStartDirectory(previousStart_);
            changeDirectory(previousCurrent_.string());
        }
        fs::remove_all(root_);
    }

    // Its "anapl" becomes the data directory of this process (given back at the end).
    void useAsDataDirectory() {
        if (previousStart_.empty()) {
            previousStart_ = startDirectory();
            previousCurrent_ = currentDirectory();
        }
        setConfig(Config::defaults());
        setStartDirectory(root_);
        changeDirectoryOrStop("anapl");
    }

    // The payroll file holds exactly these cards; the registry gets a zero
    // record for each card it does not cover yet.
    void writeCards(const std::vector<EmployeeRecord>& cards) {
        std::string bytes;
        for (const EmployeeRecord& card : cards) {
            std::string b(EmployeeRecord::kSize, '\0');
            card.encode(reinterpret_cast<std::uint8_t*>(b.data()));
            bytes += b;
        }
        testing::writeBytes(data() / "CHECKSX.eap", bytes);
        std::uintmax_t records = fs::file_size(registryPath()) / RegistryRecord::kSize;
        std::string registry = testing::readBytes(registryPath());
        for (std::size_t i = records; i < cards.size(); ++i) registry += std::string(RegistryRecord::kSize, '\0');
        testing::writeBytes(registryPath(), registry);
    }

    CommandResult command(const std::string& arguments) const {
        const fs::path errors = root_ / "stderr.txt";
        std::string line = "MISTHOS_TODAY=2024-05-10 " + std::string(MISTHOS_BINARY) + " " + arguments + " --root " +
                           root_.string() + " 2>" + errors.string();
        testing::ShellResult shell = testing::runShell(line);
        CommandResult result;
        result.exitCode = shell.exitCode;
        result.out = std::move(shell.out);
        result.err = testing::readBytes(errors);
        return result;
    }

    fs::path root() const { return root_; }
    fs::path data() const { return root_ / "anapl"; }
    fs::path registryPath() const { return data() / "MHTR" / "CHECKSX.mtr"; }
    fs::path printFile(const std::string& extension) const { return data() / "PRINTS" / ("CHECKSX." + extension); }

    ServiceRecord service;

private:
    fs::path root_;
    fs::path previousStart_, previousCurrent_;
};

// A teacher of branch ΠΕ70, grade Α, in service the whole school year,
// with identifiers of their own that pass their checks.
EmployeeRecord teacher(int n, std::uint16_t statementOrder, const char* surname, const char* firstName) {
    EmployeeRecord card;
    card.statementOrder = statementOrder;
    card.amtNumber = static_cast<std::uint16_t>(n);
    card.surname = utf8ToCp737(surname);
    card.firstName = utf8ToCp737(firstName);
    card.fatherName = "ΙΩΑΝΝΗΣ"_cp;
    card.branch = "ΠΕ70"_cp;
    card.grade = 0x80;
    card.scaleStep = 3;
    card.oldScaleStep = 10;
    card.ikaInsured = true;
    card.insurancePackageCode = 101;
    card.registryNumber = std::to_string(600000 + n);
    card.bankAccount = std::to_string(5200000000LL + n);
    card.taxNumber = validTaxNumber(n);
    card.amka = validAmka(n);
    card.iban = validIban(n);
    card.serviceStartDate = Date{1, 9, 2020};
    card.serviceEndDate = Date{30, 6, 2030};
    return card;
}

// The cards of April: everyone paid, every identifier right.
std::vector<EmployeeRecord> aprilCards() {
    std::vector<EmployeeRecord> cards = {
        teacher(1, 1, "ΑΝΤΩΝΙΟΥ", "ΜΑΡΙΑ"),        // the same in May
        teacher(2, 2, "ΒΑΣΙΛΕΙΟΥ", "ΓΕΩΡΓΙΟΣ"),    // May: a step typed wrong
        teacher(3, 3, "ΓΚΙΚΑΣ", "ΠΕΤΡΟΣ"),         // May: a child added
        teacher(4, 4, "ΔΗΜΟΥ", "ΕΛΕΝΗ"),           // service ends 30/4
        teacher(5, 5, "ΘΕΟΔΩΡΟΥ", "ΑΝΝΑ"),         // May: card 6 takes this IBAN
        teacher(6, 6, "ΙΩΑΝΝΟΥ", "ΚΩΣΤΑΣ"),
        teacher(7, 7, "ΚΑΡΑΛΗΣ", "ΝΙΚΟΣ"),         // May: an ΑΜΚΑ typed wrong
        teacher(8, 8, "ΛΑΜΠΡΟΥ", "ΣΟΦΙΑ"),         // May: deleted
        teacher(9, 9, "ΜΑΝΟΥ", "ΔΗΜΗΤΡΗΣ"),        // May: unpaid leave
        teacher(10, 10, "ΞΕΝΟΥ", "ΧΡΥΣΑ"),         // April from the 16th
        teacher(11, 11, "ΟΙΚΟΝΟΜΟΥ", "ΠΑΥΛΟΣ"),    // May: the position allowance gone
    };
    cards[1].scaleStep = 7;
    cards[3].serviceEndDate = Date{30, 4, 2024};
    cards[9].serviceStartDate = Date{16, 4, 2024};
    cards[10].positionAllowance = 100;
    return cards;
}

std::vector<EmployeeRecord> mayCards() {
    std::vector<EmployeeRecord> cards = aprilCards();
    cards[1].scaleStep = 0;
    cards[2].children = 1;
    cards[5].iban = cards[4].iban;
    cards[6].amka = "15038012349";  // the Luhn check fails
    cards[7].statementOrder = 0;
    cards[8].unpaidLeave = true;
    cards[10].positionAllowance = 0;
    // A new card, without its IBAN yet; the deleted card's place in the order.
    EmployeeRecord fresh = teacher(12, 8, "ΠΑΠΑΔΑΚΗ", "ΡΑΝΙΑ");
    fresh.serviceStartDate = Date{1, 5, 2024};
    fresh.iban.clear();
    cards.push_back(fresh);
    return cards;
}

// A service whose April was recorded by the regular run, with May's cards.
struct RecordedApril : ::testing::Test {
    CheckedService service{"recorded"};
    RecordedApril() {
        service.writeCards(aprilCards());
        CommandResult april = service.command("run --service 1 --kind regular --month 4 --year 2024 --record");
        EXPECT_EQ(april.exitCode, 0) << april.err;
        EXPECT_NE(april.out.find("\"employees\":11"), std::string::npos) << april.out;
        for (int card = 1; card <= 11; ++card) aprilItems[card] = computed(card, 4);
        service.writeCards(mayCards());
    }
    std::map<int, std::vector<double>> aprilItems;  // as the April run computed them
    // One card's items under the regular run of the month, as `compute` gives them.
    std::vector<double> computed(int card, int month) const {
        CommandResult r = service.command("compute --service 1 --kind regular --year 2024 --month " +
                                          std::to_string(month) + " --card " + std::to_string(card));
        Json items = parseJson(r.out)["items"];
        std::vector<double> out;
        for (const Json& x : items.items) out.push_back(x.num);
        EXPECT_EQ(out.size(), 39u) << r.out << r.err;
        out.resize(39);
        return out;
    }
};

std::vector<std::string> reasonNames(const Json& employee) {
    std::vector<std::string> names;
    for (const Json& r : employee["reasons"].items) names.push_back(r["reason"].str);
    return names;
}

std::vector<std::string> strings(const Json& array) {
    std::vector<std::string> out;
    for (const Json& x : array.items) out.push_back(x.str);
    return out;
}

TEST_F(RecordedApril, CheckFlagsEachChangeAndEveryIdentifier) {
    CommandResult r = service.command("check --service 1 --month 5 --year 2024");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json check = parseJson(r.out);
    EXPECT_EQ(check["service"].num, 1);
    EXPECT_EQ(check["month"].num, 5);
    EXPECT_EQ(check["year"].num, 2024);
    EXPECT_EQ(check["previous"]["month"].num, 4);
    EXPECT_EQ(check["previous"]["year"].num, 2024);
    EXPECT_EQ(check["threshold"].num, 10);
    EXPECT_TRUE(check["printFile"].isNull());  // nothing written without --to
    EXPECT_TRUE(check["pdf"].isNull());
    EXPECT_FALSE(fs::exists(service.printFile("chk")));

    // Statement order: cards 1..7, the new card 12 in the deleted card's
    // place (order 8), 9..11; the deleted card 8 after them.
    const Json& employees = check["employees"];
    std::vector<int> order;
    for (const Json& e : employees.items) order.push_back(static_cast<int>(e["card"].num));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 12, 9, 10, 11, 8}));

    struct Expected {
        int card;
        const char* name;
        bool paidBefore, paidNow;
        std::vector<std::string> reasons;
    };
    const std::vector<Expected> expected = {
        {1, "ΑΝΤΩΝΙΟΥ ΜΑΡΙΑ", true, true, {}},
        // The cards as April paid them were kept by its run: each change
        // made on them since is named, and so is each amount that moved.
        {2, "ΒΑΣΙΛΕΙΟΥ ΓΕΩΡΓΙΟΣ", true, true, {"net-change", "item-change", "card-change"}},
        {3, "ΓΚΙΚΑΣ ΠΕΤΡΟΣ", true, true, {"item-appears", "item-change", "card-change"}},
        {4, "ΔΗΜΟΥ ΕΛΕΝΗ", true, false, {"gone"}},
        {5, "ΘΕΟΔΩΡΟΥ ΑΝΝΑ", true, true, {}},
        {6, "ΙΩΑΝΝΟΥ ΚΩΣΤΑΣ", true, true, {"card-change"}},
        {7, "ΚΑΡΑΛΗΣ ΝΙΚΟΣ", true, true, {"card-change"}},
        {12, "ΠΑΠΑΔΑΚΗ ΡΑΝΙΑ", false, true, {"new"}},
        {9, "ΜΑΝΟΥ ΔΗΜΗΤΡΗΣ", true, false, {"gone", "card-change", "negative-amount"}},
        {10, "ΞΕΝΟΥ ΧΡΥΣΑ", true, true, {"net-change", "days-change", "item-change"}},
        {11, "ΟΙΚΟΝΟΜΟΥ ΠΑΥΛΟΣ", true, true, {"item-disappears", "item-change", "card-change"}},
        {8, "ΛΑΜΠΡΟΥ ΣΟΦΙΑ", true, false, {"gone"}},
    };
    ASSERT_EQ(employees.items.size(), expected.size());
    double grossNow = 0, netNow = 0, deductionsNow = 0, grossThen = 0, netThen = 0, deductionsThen = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& x = expected[i];
        const Json& e = employees[i];
        SCOPED_TRACE("card " + std::to_string(x.card));
        EXPECT_EQ(e["name"].str, x.name);
        EXPECT_EQ(reasonNames(e), x.reasons);
        // Both months as the regular run computes them: April is what the
        // run recorded, May what it would pay now.
        std::vector<double> april = x.paidBefore ? aprilItems.at(x.card) : std::vector<double>(39),
                            may = computed(x.card, 5);
        const double gross = x.paidNow ? may[15] : 0, net = x.paidNow ? may[32] : 0;
        const double previousGross = x.paidBefore ? april[15] : 0, previousNet = x.paidBefore ? april[32] : 0;
        EXPECT_NEAR(e["gross"].num, gross, 0.001);
        EXPECT_NEAR(e["net"].num, net, 0.001);
        EXPECT_NEAR(e["previousGross"].num, previousGross, 0.001);
        EXPECT_NEAR(e["previousNet"].num, previousNet, 0.001);
        EXPECT_NEAR(e["grossChange"].num, gross - previousGross, 0.001);
        EXPECT_NEAR(e["netChange"].num, net - previousNet, 0.001);
        EXPECT_EQ(e["days"].num, x.paidNow ? 30 : 0);
        EXPECT_EQ(e["previousDays"].num, x.paidBefore ? (x.card == 10 ? 15 : 30) : 0);
        if (x.paidNow) grossNow += gross, netNow += net, deductionsNow += may[31];
        if (x.paidBefore) grossThen += previousGross, netThen += previousNet, deductionsThen += april[31];
        if (x.card == 2) {
            EXPECT_LT(e["reasons"][0]["percent"].num, -10);
            EXPECT_NEAR(e["reasons"][0]["percent"].num, (net - previousNet) / previousNet * 100, 0.006);
        }
    }
    // The reasons' details.
    EXPECT_EQ(strings(employees[2]["reasons"][0]["items"]), (std::vector<std::string>{"ΟΙΚΟΓΕΝ. ΠΑΡΟΧΗ"}));
    EXPECT_EQ(employees[3]["reasons"][0]["why"].str, "ended");
    EXPECT_EQ(employees[8]["reasons"][0]["why"].str, "unpaid-leave");
    EXPECT_FALSE(employees[8]["reasons"][2]["items"].items.empty());  // the run would stop on them (exit 5)
    EXPECT_EQ(employees[11]["reasons"][0]["why"].str, "deleted");
    EXPECT_EQ(employees[9]["reasons"][1]["days"].num, 30);
    EXPECT_EQ(employees[9]["reasons"][1]["previousDays"].num, 15);
    EXPECT_EQ(strings(employees[10]["reasons"][0]["items"]), (std::vector<std::string>{"ΕΠΙΔΟΜΑ ΘΕΣΗΣ"}));
    // The fields named, with both values as the card screen has them.
    auto fields = [](const Json& reason) {
        std::vector<std::string> out;
        for (const Json& f : reason["fields"].items) out.push_back(f["field"].str + " " + f["before"].str + " " + f["now"].str);
        return out;
    };
    EXPECT_EQ(fields(employees[1]["reasons"][2]), (std::vector<std::string>{"scaleStep 7 0"}));
    EXPECT_EQ(fields(employees[2]["reasons"][2]), (std::vector<std::string>{"children 0 1"}));
    EXPECT_EQ(fields(employees[6]["reasons"][0]), (std::vector<std::string>{"amka " + validAmka(7) + " 15038012349"}));
    EXPECT_EQ(fields(employees[8]["reasons"][1]), (std::vector<std::string>{"unpaidLeave οχι ναι"}));
    EXPECT_EQ(fields(employees[10]["reasons"][2]), (std::vector<std::string>{"positionAllowance 100.00 0.00"}));
    // The family allowance of the child: 0 before, so it appears; the tax
    // it moves is an item that changed, both amounts given.
    const Json& changes = employees[2]["reasons"][1]["items"];
    ASSERT_FALSE(changes.items.empty());
    for (const Json& c : changes.items) {
        const int k = static_cast<int>(c["number"].num);
        EXPECT_NEAR(c["before"].num, aprilItems.at(3)[static_cast<std::size_t>(k)], 0.001) << c["item"].str;
        EXPECT_NEAR(c["now"].num, computed(3, 5)[static_cast<std::size_t>(k)], 0.001) << c["item"].str;
        EXPECT_NE(c["item"].str, "ΟΙΚΟΓΕΝ. ΠΑΡΟΧΗ");
    }

    // The identifiers: the wrong ΑΜΚΑ, the new card's missing IBAN, the IBAN of two cards.
    const Json& ids = check["identifiers"];
    ASSERT_EQ(ids.items.size(), 3u) << r.out;
    EXPECT_EQ(ids[0]["check"].str, "invalid");
    EXPECT_EQ(ids[0]["identifier"].str, "amka");
    EXPECT_EQ(ids[0]["value"].str, "15038012349");
    ASSERT_EQ(ids[0]["cards"].items.size(), 1u);
    EXPECT_EQ(ids[0]["cards"][0]["card"].num, 7);
    EXPECT_EQ(ids[0]["cards"][0]["name"].str, "ΚΑΡΑΛΗΣ ΝΙΚΟΣ");
    EXPECT_EQ(ids[1]["check"].str, "missing");
    EXPECT_EQ(ids[1]["identifier"].str, "iban");
    EXPECT_EQ(ids[1]["value"].str, "");
    EXPECT_EQ(ids[1]["cards"][0]["card"].num, 12);
    EXPECT_EQ(ids[2]["check"].str, "shared");
    EXPECT_EQ(ids[2]["identifier"].str, "iban");
    EXPECT_EQ(ids[2]["value"].str, validIban(5));
    ASSERT_EQ(ids[2]["cards"].items.size(), 2u);
    EXPECT_EQ(ids[2]["cards"][0]["card"].num, 5);
    EXPECT_EQ(ids[2]["cards"][1]["card"].num, 6);
    EXPECT_EQ(ids[2]["cards"][1]["name"].str, "ΙΩΑΝΝΟΥ ΚΩΣΤΑΣ");

    const Json& totals = check["totals"];
    EXPECT_NEAR(totals["current"]["gross"].num, grossNow, 0.001);
    EXPECT_NEAR(totals["current"]["deductions"].num, deductionsNow, 0.001);
    EXPECT_NEAR(totals["current"]["net"].num, netNow, 0.001);
    EXPECT_EQ(totals["current"]["employees"].num, 9);
    EXPECT_NEAR(totals["previous"]["gross"].num, grossThen, 0.001);
    EXPECT_NEAR(totals["previous"]["deductions"].num, deductionsThen, 0.001);
    EXPECT_NEAR(totals["previous"]["net"].num, netThen, 0.001);
    EXPECT_EQ(totals["previous"]["employees"].num, 11);
    EXPECT_EQ(check["flagged"]["employees"].num, 10);
    EXPECT_EQ(check["flagged"]["identifiers"].num, 3);
}

TEST_F(RecordedApril, PrintFileMatchesItsGoldenFile) {
    const std::string registryBefore = testing::readBytes(service.registryPath());
    CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to file");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(parseJson(r.out)["printFile"].str, "PRINTS/CHECKSX.chk");
    testing::expectGoldenFile(testing::readBytes(service.printFile("chk")),
                              fs::path(MISTHOS_TESTDATA) / "month_check" / "may.chk");
    // The check writes its report and nothing else.
    EXPECT_EQ(testing::readBytes(service.registryPath()), registryBefore);
    EXPECT_FALSE(fs::exists(service.printFile("el2")));
}

TEST_F(RecordedApril, ThresholdDecidesTheNetChange) {
    // Card 2's fall is some 11 %: flagged below it, not above.
    Json low = parseJson(service.command("check --service 1 --month 5 --year 2024 --threshold 5").out);
    Json high = parseJson(service.command("check --service 1 --month 5 --year 2024 --threshold 90").out);
    EXPECT_EQ(reasonNames(low["employees"][1]), (std::vector<std::string>{"net-change", "item-change", "card-change"}));
    EXPECT_EQ(reasonNames(high["employees"][1]), (std::vector<std::string>{"item-change", "card-change"}));
    EXPECT_EQ(high["threshold"].num, 90);
}

TEST_F(RecordedApril, ToPdfWritesTheReportAndItsPdf) {
    CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to pdf");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(service.printFile("chk")));
    Json check = parseJson(r.out);
    EXPECT_EQ(check["printFile"].str, "PRINTS/CHECKSX.chk");
    ASSERT_FALSE(check["pdf"].isNull());
    EXPECT_EQ(check["pdf"].str, "PDF/CHECKSX.chk.pdf");
    EXPECT_TRUE(fs::exists(service.printFile("chk").parent_path().parent_path() / "PDF" / "CHECKSX.chk.pdf"));
}

TEST_F(RecordedApril, BadCommandLinesAreUsageErrors) {
    for (const char* arguments : {"check --service 1 --year 2024", "check --service 1 --month 5",
                                  "check --service 1 --month 13 --year 2024",
                                  "check --service 1 --month 5 --year 2024 --threshold -1",
                                  "check --service 1 --month 5 --year 2024 --threshold ten",
                                  "check --service 1 --month 5 --year 2024 --to printer",
                                  "check --service 2 --month 5 --year 2024",
                                  "check --service 1 --month 5 --year 2024 --days 20"}) {
        CommandResult r = service.command(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        EXPECT_NE(r.err.find("usage: misthos check"), std::string::npos) << arguments << ": " << r.err;
        EXPECT_EQ(r.out, "") << arguments;
    }
    EXPECT_FALSE(fs::exists(service.printFile("chk")));
}

TEST_F(RecordedApril, DamagedFilesEndWithErrorHundredAndWriteNothing) {
    const std::string registry = testing::readBytes(service.registryPath());
    const std::string payroll = testing::readBytes(service.data() / "CHECKSX.eap");
    struct Case {
        const char* what;
        fs::path file;
        std::string bytes;
    } cases[] = {
        {"registry not whole records", service.registryPath(), registry + "xyz"},
        {"registry without the last card's record", service.registryPath(),
         registry.substr(0, registry.size() - RegistryRecord::kSize)},
        {"payroll not whole records", service.data() / "CHECKSX.eap", payroll + "x"},
    };
    for (const Case& c : cases) {
        testing::writeBytes(c.file, c.bytes);
        CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to file");
        EXPECT_EQ(r.exitCode, 100) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_FALSE(fs::exists(service.printFile("chk"))) << c.what;
        testing::writeBytes(service.registryPath(), registry);
        testing::writeBytes(service.data() / "CHECKSX.eap", payroll);
    }
}

TEST_F(RecordedApril, WithoutThePreviousMonthEveryoneIsNew) {
    // June: May was never recorded.
    CommandResult r = service.command("check --service 1 --month 6 --year 2024 --to file");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json check = parseJson(r.out);
    EXPECT_TRUE(check["previous"].isNull());
    EXPECT_TRUE(check["totals"]["previous"].isNull());
    // The nine paid in June, and card 9 on unpaid leave, on which the run would stop.
    ASSERT_EQ(check["employees"].items.size(), 10u);
    for (const Json& e : check["employees"].items) {
        const bool onLeave = e["card"].num == 9;
        EXPECT_EQ(reasonNames(e), (std::vector<std::string>{onLeave ? "negative-amount" : "new"})) << e["card"].num;
        EXPECT_EQ(e["previousNet"].num, 0);
    }
    std::string report = cp737ToUtf8(testing::readBytes(service.printFile("chk")));
    EXPECT_NE(report.find("Ελεγχος μισθοδοσίας ΙΟΥΝΙΟΣ 2024 - δεν υπάρχει προηγούμενος μήνας"), std::string::npos);
    EXPECT_NE(report.find("Δεν υπάρχει προηγούμενος μήνας στο ΜΗΤΡΩΟ"), std::string::npos) << report;
}

// ---- The comparison's own edges ----------------------------------------------------

RunOptions optionsOf(int month, int year) {
    RunOptions o;
    o.payrollMonth = static_cast<std::uint16_t>(month);
    o.payrollYear = static_cast<std::uint16_t>(year);
    o.payrollYearText = std::to_string(year);
    applyRunsMenuDefaults(o);
    return o;
}

// The month before as the run stored it: these items, with another net.
RegistrySlot storedSlot(const PayItems& items, double net) {
    RegistrySlot slot;
    slot.quantity = 30;
    slot.amounts = items;
    slot.amounts[item::kNet] = net;
    return slot;
}

TEST(MonthCheck, ThePreviousMonthOfJanuaryIsDecember) {
    EXPECT_EQ(previousPeriod({1, 2025}), (PayrollPeriod{12, 2024}));
    EXPECT_EQ(previousPeriod({5, 2024}), (PayrollPeriod{4, 2024}));
}

TEST(MonthCheck, NetChangeIsFlaggedOnlyBeyondTheThreshold) {
    const RunOptions options = optionsOf(5, 2024);
    std::vector<EmployeeRecord> cards = {teacher(1, 1, "ΑΛΦΑ", "Α")};
    BatchQuestions q;
    RunOptions o = options;
    const PayResult pay = computeEmployeePay(cards[0], setUpRegularRun(o), q);
    const double net = pay.items[item::kNet];
    // A month before 100.00 lower: the rise in percent of it.
    const double before = net - 100, percent = 100 / before * 100;
    auto flagged = [&](double threshold) {
        MonthCheck c = compareMonths(cards, {storedSlot(pay.items, before)}, options, q, threshold);
        EXPECT_EQ(c.employees.size(), 1u);
        return c.employees.at(0).netChange;
    };
    EXPECT_FALSE(flagged(percent));          // exactly the threshold is not beyond it
    EXPECT_TRUE(flagged(percent - 0.001));
    EXPECT_FALSE(flagged(percent + 0.001));
    // The same net both months, and a threshold of 0: nothing changed.
    MonthCheck same = compareMonths(cards, {storedSlot(pay.items, net)}, options, q, 0);
    EXPECT_FALSE(same.employees.at(0).netChange);
    EXPECT_FALSE(same.employees.at(0).flagged());
}

TEST(MonthCheck, SharedIdentifiersCountLiveCardsOnlyAndNoBlanks) {
    std::vector<EmployeeRecord> cards;
    for (int n = 1; n <= 6; ++n) cards.push_back(teacher(n, static_cast<std::uint16_t>(n), "ΚΑΡΤΑ", "Α"));
    cards[1].taxNumber = cards[0].taxNumber;  // three cards, one ΑΦΜ (trailing blanks do not count)
    cards[4].taxNumber = cards[0].taxNumber + "  ";
    cards[2].amka = cards[3].amka;            // shared with a deleted card only
    cards[3].statementOrder = 0;
    cards[1].iban = "   ";                    // blanks are no IBAN to share
    cards[2].iban = "";
    BatchQuestions q;
    MonthCheck c = compareMonths(cards, {}, optionsOf(5, 2024), q, 10);
    std::vector<IdentifierFinding> shared;
    for (const IdentifierFinding& f : c.identifiers)
        if (f.kind == IdentifierFinding::Kind::shared) shared.push_back(f);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].identifier, Identifier::taxNumber);
    EXPECT_EQ(shared[0].cards, (std::vector<int>{1, 2, 5}));
    // The two blank IBANs are missing, not shared.
    int missing = 0;
    for (const IdentifierFinding& f : c.identifiers) missing += f.kind == IdentifierFinding::Kind::missing;
    EXPECT_EQ(missing, 2);
}

TEST(MonthCheck, TheMonthOfAStatementPrintFile) {
    EXPECT_EQ(statementPeriodOf("HEADER\r\n\x1b" "E  TITLE\r\n" + std::string(30, ' ') + "ΜΑΙΟΣ 2024\x0f\r\n"_cp),
              (PayrollPeriod{5, 2024}));
    EXPECT_EQ(statementPeriodOf(std::string(91, ' ') + "ΔΕΚΕΜΒΡΙΟΣ 2023\r\n"_cp), (PayrollPeriod{12, 2023}));
    EXPECT_EQ(statementPeriodOf("ΜΑΙΟΣ 20245\r\n"_cp), std::nullopt);
    EXPECT_EQ(statementPeriodOf("ΔΩΡΟ ΠΑΣΧΑ 2024\r\n"_cp), std::nullopt);
    EXPECT_EQ(statementPeriodOf(""), std::nullopt);
}

TEST_F(RecordedApril, TheMonthOfTheRunsOwnStatement) {
    // The print file the April run left.
    EXPECT_EQ(statementPeriodOf(testing::readBytes(service.printFile("mis"))), (PayrollPeriod{4, 2024}));
}

TEST(MonthCheck, JanuaryIsComparedWithDecemberWhileTheYearIsOpen) {
    CheckedService service("january");
    std::vector<EmployeeRecord> cards = {teacher(1, 1, "ΑΛΦΑ", "ΒΗΤΑ")};
    service.writeCards(cards);
    service.useAsDataDirectory();
    // December's slot (12) as a run of December left it.
    {
        RegistryFile registry = RegistryFile::open("CHECKSX");
        PayItems december{};
        december[item::kGross] = 2000;
        registry.writeSlot(0, 12, storedSlot(december, 1500));
    }
    BatchQuestions q;
    MonthCheck january = checkServiceMonth("CHECKSX", optionsOf(1, 2025), q, 10);
    ASSERT_TRUE(january.previous.has_value());
    EXPECT_EQ(*january.previous, (PayrollPeriod{12, 2024}));
    ASSERT_EQ(january.employees.size(), 1u);
    EXPECT_TRUE(january.employees[0].paidBefore);
    EXPECT_EQ(january.employees[0].previousNet, 1500);
    // After the year-end closing the registry is empty: no previous month.
    {
        RegistryFile registry = RegistryFile::open("CHECKSX");
        registry.writeSlot(0, 12, RegistrySlot{});
    }
    MonthCheck closed = checkServiceMonth("CHECKSX", optionsOf(1, 2025), q, 10);
    EXPECT_FALSE(closed.previous.has_value());
    EXPECT_TRUE(closed.employees.at(0).isNew);
}

// ---- The browser's key -----------------------------------------------------------

TEST_F(RecordedApril, BrowserKeyShowsTheCheckOfTheStatementsMonth) {
    service.useAsDataDirectory();
    // A statement of May (its title block) beside April's deposit list.
    testing::writeBytes(service.printFile("mis"), "\r\n" + std::string(40, ' ') + "ΜΑΙΟΣ 2024\r\n"_cp);
    const auto printsBefore = std::distance(fs::directory_iterator(service.data() / "PRINTS"), fs::directory_iterator());

    testing::ScriptedSession t;
    t.chooseService(1);
    // The entries newest first: find the statement's line.
    const std::string keys = "1<Enter><Snap>";
    ASSERT_TRUE(t.run(keys + "<Esc><Esc>", [](Session& s) { browsePrintFilesWith(s, {showMonthCheck}); }));
    const std::string list = t.terminal.snapshots().back();
    EXPECT_NE(lineOf(list, 24).find("Σ =Σύγκριση με τον προηγούμενο μήνα"), std::string::npos);
    int statementLine = 0;
    for (int r = 3; r <= 8; ++r)
        if (lineOf(list, r).find("CHECKSX.mis") != std::string::npos) statementLine = r - 2;
    ASSERT_GT(statementLine, 0) << list;

    std::string down;
    for (int i = 1; i < statementLine; ++i) down += "<Down>";
    const int beeps = t.terminal.beepCount();
    ASSERT_TRUE(t.run("1<Enter>" + down + "Σ<Snap><PgDn><Snap><Esc><Snap><Esc><Esc>",
                      [](Session& s) { browsePrintFilesWith(s, {showMonthCheck}); }));
    const auto& shots = t.terminal.snapshots();
    ASSERT_GE(shots.size(), 4u);
    const std::string& first = shots[shots.size() - 3];
    EXPECT_NE(first.find("Ελεγχος μισθοδοσίας ΜΑΙΟΣ 2024 - προηγούμενος μήνας ΑΠΡΙΛΙΟΣ 2024"), std::string::npos)
        << first;
    EXPECT_NE(first.find("   2  ΒΑΣΙΛΕΙΟΥ ΓΕΩΡΓΙΟΣ"), std::string::npos);
    EXPECT_NE(first.find("- δεν πληρώνεται πια: έληξε η υπηρεσία"), std::string::npos);
    EXPECT_NE(shots[shots.size() - 2].find("Ελεγχος ΑΦΜ, ΑΜΚΑ και IBAN"), std::string::npos) << shots[shots.size() - 2];
    // Esc leaves the viewer for the list again.
    EXPECT_NE(shots.back().find("CHECKSX.mis"), std::string::npos);
    EXPECT_EQ(t.terminal.beepCount(), beeps);
    // Nothing was written, and the browser stands where it stood.
    EXPECT_EQ(std::distance(fs::directory_iterator(service.data() / "PRINTS"), fs::directory_iterator()), printsBefore);
    EXPECT_EQ(fs::canonical(currentDirectory()), fs::canonical(service.data()));

    // "Σ" on a file that is not a monthly statement only rings.
    ASSERT_TRUE(t.run("1<Enter>" + std::string(statementLine == 1 ? "<Down>" : "") + "Σ<Snap><Esc><Esc>",
                      [](Session& s) { browsePrintFilesWith(s, {showMonthCheck}); }));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 1);
    EXPECT_EQ(t.terminal.snapshots().back().find("Ελεγχος μισθοδοσίας"), std::string::npos);
}

// ---- Speed ----------------------------------------------------------------------------

// A service of 10,000 cards with a recorded month before (a benchmark, not a
// test): test_statements --gtest_also_run_disabled_tests --gtest_filter='MonthCheckBench.*'
TEST(MonthCheckBench, DISABLED_TenThousandCards) {
    CheckedService service("bench");
    std::vector<EmployeeRecord> cards;
    for (int n = 1; n <= 10000; ++n) {
        EmployeeRecord card = teacher(n, static_cast<std::uint16_t>(n), "ΕΠΩΝΥΜΟ", "ΟΝΟΜΑ");
        card.scaleStep = static_cast<std::int8_t>(n % 9);
        card.children = static_cast<std::int8_t>(n % 4);
        cards.push_back(card);
    }
    service.writeCards(cards);
    service.useAsDataDirectory();
    {
        // April as the run stores it, with every tenth card a step lower.
        RunOptions april = optionsOf(4, 2024);
        RunContext run = setUpRegularRun(april);
        BatchQuestions q;
        RegistryFile registry = RegistryFile::open("CHECKSX");
        for (int p = 0; p < 10000; ++p) {
            EmployeeRecord card = cards[static_cast<std::size_t>(p)];
            if (p % 10 == 0 && card.scaleStep > 0) --card.scaleStep;
            PayResult pay = computeEmployeePay(card, run, q);
            RegistrySlot slot;
            slot.quantity = slotQuantity(pay.daysWorked);
            slot.amounts = pay.items;
            registry.writeSlot(p, 4, slot);
        }
    }
    const CheckReportHeader header{service.service, optionsOf(5, 2024)};
    double best = 1e9;
    std::size_t reportSize = 0;
    int flagged = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        BatchQuestions q;
        MonthCheck check = checkServiceMonth("CHECKSX", optionsOf(5, 2024), q, 10);
        reportSize = checkReportText(check, header).size();
        flagged = check.flaggedEmployees();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("month check: 10000 cards in %.1f ms (best of 5; %d flagged, report %zu bytes)\n", best, flagged,
                reportSize);
    EXPECT_LT(best, 500);

    // The whole command: start, check, JSON of every employee, the print file.
    double command = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        CommandResult r = service.command("check --service 1 --month 5 --year 2024 --to file");
        command = std::min(command, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::printf("misthos check --to file: 10000 cards in %.1f ms (best of 3)\n", command);
    EXPECT_LT(command, 500);
}

}  // namespace
}  // namespace misthos
