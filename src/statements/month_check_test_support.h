// The month check's tests on disk: a service checked through the batch
// commands, its April recorded by the regular run and May's cards beside it.
#pragma once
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
#include "records/records_test_support.h"
#include "statements/statement_test_support.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"
#include "util/check_digits.h"

namespace misthos::month_check_testing {

namespace fs = std::filesystem;

// ---- Identifiers with their check digits ------------------------------------------

inline std::string validTaxNumber(int n) {
    // The eight digits have the weights 256, 128 and so on down to 2. For n = 1 they are 10000001,
    // the sum is 256 + 2 = 258, 258 % 11 = 5, and the number is 100000015.
    std::string digits = std::to_string(10000000 + n).substr(0, 8);
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += (digits[static_cast<std::size_t>(i)] - '0') << (8 - i);
    // A remainder of 10 is not a single digit; the second modulo turns it into 0.
    return digits + std::to_string(sum % 11 % 10);
}

inline std::string validAmka(int n) {
    // Six fixed digits and four that depend on n, which keeps numbers distinct for n from 0 to
    // 8999.
    std::string digits = "150380" + std::to_string(1000 + n).substr(0, 4);
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int d = digits[static_cast<std::size_t>(i)] - '0';
        // Luhn's rule: every second digit is doubled, and 9 is taken off when the result has two
        // digits, so 7 gives 14 and then 5.
        if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    // For n = 7 the digits 1503801007 give the sum 22 and the check digit 8. The outer modulo is
    // for a sum that ends in 0, where 10 - 0 would add two digits.
    return digits + std::to_string((10 - sum % 10) % 10);
}

inline std::string validIban(int n) {
    std::string account = "01101250000000" + std::to_string(100000000 + n);
    int rem = 0;
    // 1627 are the letters GR as numbers and 00 holds the place of the check digits, moved to the
    // end as the IBAN rule asks. The remainder is carried digit by digit because the whole number
    // is too long for an integer type.
    for (char c : account + "162700") rem = (rem * 10 + (c - '0')) % 97;
    // The remainder is 0 to 96, so the check number is 2 to 98 and may need a leading zero. The
    // result begins with these two digits, without the country letters.
    int check = 98 - rem;
    return (check < 10 ? "0" : "") + std::to_string(check) + account;
}

// ---- A small JSON reader for the command's output -------------------------------

struct Json {
    // Tells which of the members below holds the value; the others keep their defaults. Object
    // fields are sorted by name, so their order in the text is not kept.
    enum class Type { null, boolean, number, string, array, object } type = Type::null;
    double num = 0;
    bool flag = false;
    std::string str;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const {
        // A missing field fails the test but still returns a null value, so a chain such as
        // check["a"]["b"] goes on instead of crashing. It is static because a reference to it is
        // returned.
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
    // Also true for the empty value a failed lookup returns, but that lookup has already failed
    // the test.
    bool isNull() const { return type == Type::null; }
};

// Reads by recursive descent: each method starts at `at_` and leaves it just after what it has
// read. The text is held by reference, so it must outlive the reader. Errors are recorded as test
// failures, not thrown.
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
    // Moves on past the character when it is there and otherwise skips just the blanks, so callers
    // can use it both to test for an optional mark and to demand one.
    bool take(char c) {
        blanks();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    std::string text() {
        std::string out;
        EXPECT_TRUE(take('"'));
        while (at_ < s_.size() && s_[at_] != '"') {
            // The character after a backslash is taken as it stands, which is right for an escaped
            // quote or backslash and keeps an escaped quote from ending the string.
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
            // An empty object must return here, because the loop below demands at least one key.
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
            // Whatever is none of the other kinds is tried as a number. If strtod reads nothing,
            // `end` stays at the start and the next line fails the test.
            v.num = std::strtod(s_.c_str() + at_, &end);
            EXPECT_NE(end, s_.c_str() + at_) << "not a JSON value at " << at_;
            at_ = static_cast<std::size_t>(end - s_.c_str());
        }
        return v;
    }
    const std::string& s_;
    std::size_t at_ = 0;
};

inline Json parseJson(const std::string& text) { return JsonReader(text).read(); }

// Row r (1-based) of a screen snapshot.
inline std::string lineOf(const std::string& shot, int r) {
    std::size_t at = 0;
    // Each step goes just past the next line end, so in "ab\ncd" row 2 starts at 3. Once there is
    // no further line end the row does not exist and the result is empty.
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
        // The name keeps services of different tests apart, and the process number keeps test
        // programs running at the same time apart.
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
        // A table of a single record, which makes this service number 1 in the commands.
        std::string table(ServiceRecord::kSize, '\0');
        service.encode(reinterpret_cast<std::uint8_t*>(table.data()));
        testing::writeBytes(data() / "sxoleia.dat", table);
        // The empty registry must exist before the first writeCards, which asks for its size.
        testing::writeBytes(data() / "MHTR" / "CHECKSX.mtr", "");
    }
    ~CheckedService() {
        // Set only if useAsDataDirectory was called. The process goes back to its old directory
        // before the tree is deleted, so it is not left standing in a removed one.
        if (!previousStart_.empty()) {
            setStartDirectory(previousStart_);
            changeDirectory(previousCurrent_.string());
        }
        fs::remove_all(root_);
    }

    // Its "anapl" becomes the data directory of this process (given back at the end).
    void useAsDataDirectory() {
        // Saved on the first call alone; a second call would otherwise record the test's own
        // directory as the one to go back to.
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
        // Records already there are kept and none are removed. Writing May's 12 cards over April's
        // 11 adds one zero record and leaves the amounts April recorded in place.
        for (std::size_t i = records; i < cards.size(); ++i) registry += std::string(RegistryRecord::kSize, '\0');
        testing::writeBytes(registryPath(), registry);
    }

    CommandResult command(const std::string& arguments) const {
        const fs::path errors = root_ / "stderr.txt";
        // The date is fixed so that output does not depend on the day the tests run. Errors go to
        // a file of their own, which keeps standard output pure JSON for parseJson.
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
inline EmployeeRecord teacher(int n, std::uint16_t statementOrder, const char* surname, const char* firstName) {
    // All the identifiers come from n, so cards with different numbers share none by accident. The
    // statement order is separate, because a new card can take the place of a deleted one.
    EmployeeRecord card;
    card.statementOrder = statementOrder;
    card.amtNumber = static_cast<std::uint16_t>(n);
    card.surname = utf8ToCp737(surname);
    card.firstName = utf8ToCp737(firstName);
    card.fatherName = "ΙΩΑΝΝΗΣ"_cp;
    card.branch = "ΠΕ70"_cp;
    // Capital Α in code page 737.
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
    // The dates reach well past the months tested, so a card counts as a full month unless a test
    // changes them.
    card.serviceStartDate = Date{1, 9, 2020};
    card.serviceEndDate = Date{30, 6, 2030};
    return card;
}

// The cards of April: everyone paid, every identifier right.
inline std::vector<EmployeeRecord> aprilCards() {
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
    // The indexes are one less than the card numbers. Card 4 ends on the last day of April, so it
    // is paid in full then and gone in May; card 10 starts on the 16th and is paid 15 days.
    cards[1].scaleStep = 7;
    cards[3].serviceEndDate = Date{30, 4, 2024};
    cards[9].serviceStartDate = Date{16, 4, 2024};
    cards[10].positionAllowance = 100;
    return cards;
}

inline std::vector<EmployeeRecord> mayCards() {
    // Built from April's list so that cards 1 to 11 keep their positions, since a card's registry
    // record is found by its position in the payroll file.
    std::vector<EmployeeRecord> cards = aprilCards();
    cards[1].scaleStep = 0;
    cards[2].children = 1;
    cards[5].iban = cards[4].iban;
    // The ten digits before the last give the sum 32, so the right check digit would be 8, not 9.
    cards[6].amka = "15038012349";  // the Luhn check fails
    // The deleted card stays in the list with order 0; taking it out would shift the cards after
    // it onto other cards' records.
    cards[7].statementOrder = 0;
    cards[8].unpaidLeave = true;
    cards[10].positionAllowance = 0;
    // A new card, without its IBAN yet; the deleted card's place in the order.
    EmployeeRecord fresh = teacher(12, 8, "ΠΑΠΑΔΑΚΗ", "ΡΑΝΙΑ");
    // Starting on the 1st gives a full May and nothing in April, so the card is new without a
    // change of days.
    fresh.serviceStartDate = Date{1, 5, 2024};
    fresh.iban.clear();
    cards.push_back(fresh);
    return cards;
}

// A service whose April was recorded by the regular run, with May's cards.
struct RecordedApril : ::testing::Test {
    CheckedService service{"recorded"};
    RecordedApril() {
        // The order matters: April's cards are written, run and recorded, their items are read,
        // and only then do May's cards replace them.
        service.writeCards(aprilCards());
        CommandResult april = service.command("run --service 1 --kind regular --month 4 --year 2024 --record");
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(april.exitCode, 0) << april.err;
        EXPECT_NE(april.out.find("\"employees\":11"), std::string::npos) << april.out;
        // `compute` works from the cards on disk at the time of the call, so this must come before
        // May's cards are written.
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
        // After a failed command the list may be short; bringing it to 39 lets callers index it
        // while the failure above is reported.
        out.resize(39);
        return out;
    }
};

}  // namespace misthos::month_check_testing
