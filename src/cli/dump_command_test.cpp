/*
 * Tests the dump command from outside: the built program is run through a shell and its text and
 * exit code are examined. One fixture has the program make a demo installation once and checks the
 * shape of its dumps by key and by count. The other writes a small installation with the store
 * classes before each test, so that the whole output can be foretold to the byte. The closing test
 * adds cards that differ in one field each and cuts the dump apart again with two helpers to see
 * that only that field's value moves.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/shell_test_support.h"
#include "store/data_files.h"
#include "store/employee_record.h"
#include "store/payroll_file.h"
#include "store/record_table.h"
#include "store/registry_file.h"
#include "store/service_table.h"
#include "store/store_test_support.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

using Output = testing::ShellResult;

// A command of the program, its stderr with its stdout.
Output run(const std::string& arguments) {
    // With stderr folded in, an unexpected message also breaks the comparisons of whole output,
    // and the tests of errors can read the message text.
    return testing::runShell(std::string(MISTHOS_BINARY) + " " + arguments + " 2>&1");
}

// Callers pass the name with its quotes and colon, so that "slot": is not also found in "slots":.
// The search resumes one character after each hit.
std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// The tests only read the shared demo, and each first checks that making it succeeded.
class Dump : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("misthos-dump-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // The demo is made by a child process for which no date is set, so the expectations below
        // keep to what holds whenever it runs.
        demo = run("demo " + root.string());
    }
    static void TearDownTestSuite() { fs::remove_all(root); }
    // Begins with a blank, ready to be appended to the arguments.
    static std::string rootOption() { return " --root " + root.string(); }
    static inline fs::path root;
    static inline Output demo;
};

TEST_F(Dump, Services) {
    ASSERT_EQ(demo.exitCode, 0) << demo.out;
    Output o = run("dump services" + rootOption());
    EXPECT_EQ(o.exitCode, 0);
    // rfind with position 0 can match at the start only, which makes it a test for a prefix.
    EXPECT_EQ(o.out.rfind("{\"services\":[{\"number\":1,\"title\":\"1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΘΗΝΩΝ\",\"eapCode\":", 0), 0u)
        << o.out.substr(0, 200);
    EXPECT_EQ(occurrences(o.out, "\"number\":"), 3u);
    for (const char* key : {"\"city\":", "\"treasuryOffice\":", "\"liquidatorName\":", "\"fileName\":\"SXOL1\"",
                            "\"debitAccount\":", "\"customerCode\":", "\"contractNumber\":"})
        EXPECT_NE(o.out.find(key), std::string::npos) << key;
    // The option switches to the other data directory, whose service table has a file name of its
    // own.
    Output admin = run("dump services --admin" + rootOption());
    EXPECT_NE(admin.out.find("\"fileName\":\"DIPEA\""), std::string::npos);
}

TEST_F(Dump, CardsWithTheRecordTablesFieldNames) {
    ASSERT_EQ(demo.exitCode, 0);
    Output o = run("dump cards --service 1" + rootOption());
    ASSERT_EQ(o.exitCode, 0) << o.out;
    EXPECT_EQ(o.out.rfind("{\"service\":1,\"fileBase\":\"SXOL1\",\"cards\":[{\"number\":1,\"statementOrder\":1,", 0),
              0u);
    // This field stands once in each card, so its count is the number of cards and the measure for
    // the other names.
    std::size_t cards = occurrences(o.out, "\"amtNumber\":");
    EXPECT_EQ(cards, 28u);
    for (const char* key :
         {"registryNumber", "bankAccount", "serviceStartDate", "serviceEndDate", "taxNumber", "taxOffice", "surname",
          "firstName", "fatherName", "branch", "oldScaleStep", "reducedContrib12m", "deductionCategory",
          "oldSchemeAmounts", "grade", "mtpyMember", "teaxMember", "ikaInsured", "unpaidLeave", "fixedTax",
          "tsmedeAmount", "postalSavingsInstalment", "depositsLoansInstalment", "undulyPaidRecovery", "specialCase",
          "scaleStep", "insurancePackageCode", "oldSchemeAmount9", "address", "phone", "workHours", "iban",
          "idCardNumber", "amka", "teaxAmounts", "targetIncentivePct", "unhealthyAllowance", "children",
          "remoteAreaAllowance", "positionAllowance", "reductionDifference"})
        EXPECT_EQ(occurrences(o.out, "\"" + std::string(key) + "\":"), cards) << key;
    // The year is left open, as it is not part of what is checked.
    EXPECT_NE(o.out.find("\"serviceStartDate\":[1,9,"), std::string::npos);
    EXPECT_NE(o.out.find("\"ikaInsured\":true"), std::string::npos);
    // An amount, so it has two decimals even when it is whole.
    EXPECT_NE(o.out.find("\"workHours\":14.00"), std::string::npos);
    EXPECT_NE(o.out.find("\"specialCase\":\"κ\""), std::string::npos);
    EXPECT_NE(o.out.find("\"specialCase\":\"\""), std::string::npos);  // 0: empty
    EXPECT_NE(o.out.find("\"grade\":\"Σ\""), std::string::npos);       // the stored letter of ΣΤ
    EXPECT_NE(o.out.find("\"statementOrder\":0,"), std::string::npos);
}

TEST_F(Dump, RegistryWithAll25Slots) {
    ASSERT_EQ(demo.exitCode, 0);
    Output o = run("dump registry --service 2" + rootOption());
    ASSERT_EQ(o.exitCode, 0) << o.out.substr(0, 300);
    EXPECT_EQ(o.out.rfind("{\"service\":2,\"records\":[{\"number\":1,\"slots\":[{\"slot\":1,\"quantity\":30,\"amounts\":[", 0),
              0u);
    // One "slots" for each record, 17 in all, and with 25 slots each the next line expects 425.
    EXPECT_EQ(occurrences(o.out, "\"slots\":"), 17u);
    EXPECT_EQ(occurrences(o.out, "\"slot\":"), 17u * 25);
    // Slot 25 in each record shows that the numbering runs to the end and starts again with the
    // next record.
    EXPECT_EQ(occurrences(o.out, "\"slot\":25,"), 17u);
    EXPECT_NE(o.out.find("\"amounts\":[0.00,0.00,"), std::string::npos);

    // 17 is the last record and still allowed; 18, one past the end, is refused below. The record
    // keeps its number 17 although it stands alone.
    Output one = run("dump registry --service 2 --card 17" + rootOption());
    EXPECT_EQ(one.out.rfind("{\"service\":2,\"records\":[{\"number\":17,\"slots\":[", 0), 0u);
    EXPECT_EQ(occurrences(one.out, "\"slot\":"), 25u);
    EXPECT_EQ(run("dump registry --service 2 --card 18" + rootOption()).exitCode, 2);
}

TEST_F(Dump, Errors) {
    ASSERT_EQ(demo.exitCode, 0);
    // A missing file and a wrong option both end with 2, so the message has to tell them apart.
    Output missing = run("dump cards --service 3" + rootOption());  // a service without files
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.out.find("Δε βρίσκω το αρχείο"), std::string::npos) << missing.out;
    // The demo's table ends at service 3, so 4 is refused before a payroll file is opened.
    EXPECT_EQ(run("dump cards --service 4" + rootOption()).exitCode, 2);
    EXPECT_EQ(run("dump things" + rootOption()).exitCode, 2);
    // A start directory that does not exist stops the program with a code of its own.
    EXPECT_EQ(run("dump services --root " + (root / "nosuch").string()).exitCode, 3);
}

// A hand-made installation whose every stored value is known: the dumps are
// compared whole, byte for byte.
class DumpExact : public ::testing::Test {
protected:
    // Builds the data directory by hand: first the folders, as the store classes work in the
    // directory entered, then the service, its files, two cards and two registry records. The
    // temporary tree is made anew for each test.
    void SetUp() override {
        root = fs::temp_directory_path() / ("misthos-dump-exact-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "anapl" / "MHTR");
        setStartDirectory(root);
        // Holds for this process only; the program run by the tests loads its settings itself.
        setConfig(Config::defaults());
        ASSERT_TRUE(changeDirectory("anapl"));
        ServiceTable table;
        ServiceRecord service;
        service.title = "1ο ΣΧΟΛΕΙΟ  "_cp;  // trailing blanks are kept
        service.eapCode = "100012345";
        service.city = "ΑΘΗΝΑ"_cp;
        // Quotes within a value show that the dump escapes them.
        service.treasuryOffice = "Α \"ΑΘΗΝΩΝ\""_cp;
        service.liquidatorName = "ΠΑΠΑΔΑΚΗΣ"_cp;
        service.fileName = "SXOL1";
        service.debitAccount = "0401";
        service.customerCode = "1234567";
        service.contractNumber = "0012";
        appendService(table, service);
        createServiceFiles("SXOL1");
        // This object and the registry below go out of scope when SetUp returns, before a test
        // starts the program.
        PayrollFile payroll = PayrollFile::open("SXOL1");
        payroll.appendCard(card());
        // Apart from these two letters the card keeps its default values, which shows how unset
        // fields are dumped: 0, 0.00, false, "" and [0,0,0].
        EmployeeRecord deleted;
        deleted.grade = 0x80;               // "Α"
        // A blank is a letter like others and comes out as " ", while 0 would give an empty
        // string.
        deleted.specialCase = ' ';
        payroll.appendCard(deleted);
        RegistryFile registry = RegistryFile::open("SXOL1");
        RegistryRecord record;
        for (int k = 1; k <= 25; ++k) {
            // The last slot takes the highest value of a byte; read as signed, 255 would come out
            // as -1.
            record.slot(k).quantity = static_cast<std::uint8_t>(k == 25 ? 255 : k);
            for (int i = 0; i < 39; ++i) record.slot(k).amounts[i] = amount(k, i);
        }
        // An empty record is appended and then filled in its place. The second one stays empty, so
        // the dump must show a record of zeros too.
        registry.appendEmpty();
        registry.write(0, record);
        registry.appendEmpty();
        returnToStartDirectory();
    }
    void TearDown() override { fs::remove_all(root); }

    // Item 38 of slot 25 is 5.005, stored a hair below the half: 5.01.
    static double amount(int k, int i) {
        // Comes first, as the formula below would give this item 2500.38.
        if (k == 25 && i == 38) return 5.005;
        // Nearly each amount tells where it belongs: slot 3, item 7 is 300.07. Two slots or items
        // exchanged would therefore show. Item 0 is negative, -1.25 in slot 1, to cover the sign.
        return i == 0 ? -(k + 0.25) : k * 100 + i * 0.01;
    }

    // The first card, with a value of its own in nearly each field so that two fields exchanged in
    // the dump would be noticed. The last test also uses it as the unchanged card.
    static EmployeeRecord card() {
        EmployeeRecord c;
        c.statementOrder = 3;
        c.registryNumber = "123456";
        c.bankAccount = "000123456789012";
        c.amtNumber = 7;
        c.serviceStartDate = Date{1, 9, 2010};
        c.serviceEndDate = Date{21, 6, 2025};
        c.taxNumber = "123456789";
        c.taxOffice = "Α ΑΘΗΝΩΝ"_cp;
        c.surname = "ΡΑΠΤΗΣ  "_cp;
        c.firstName = "ΕΛΕΝΗ"_cp;
        c.fatherName = "ΙΩΑΝ"_cp;
        c.branch = "ΠΕ70"_cp;
        c.oldScaleStep = 14;
        c.reducedContrib12m = true;
        c.deductionCategory = 5;
        c.oldSchemeAmounts = {1, 2.5, 3.25, 4, 5, 6, 7.75};
        // The grade is stored as one letter, here dumped as "Σ".
        c.grade = 0x91;
        c.mtpyMember = false;
        c.teaxMember = true;
        c.ikaInsured = true;
        c.unpaidLeave = false;
        c.fixedTax = 55.5;
        c.tsmedeAmount = 183.4;
        c.postalSavingsInstalment = 85.3;
        c.depositsLoansInstalment = 142.75;
        c.undulyPaidRecovery = 1234.565;  // stored a hair below the half: still 1234.57
        // The literal is CP737, so its first element is the whole letter; in UTF-8 it would be
        // half of one.
        c.specialCase = "κ"_cp[0];
        // Below zero, to show that the field is dumped with its sign.
        c.scaleStep = -1;
        // Above 32767, so a word taken as signed would come out negative.
        c.insurancePackageCode = 50106;
        c.oldSchemeAmount9 = 35.22;
        c.address = "ΠΑΤΗΣΙΩΝ 12"_cp;
        c.phone = "2101234567";
        c.workHours = 18.5;
        c.iban = "1234567890123456789012345";
        c.idCardNumber = "ΑΒ123456"_cp;
        c.amka = "01018012345";
        c.teaxAmounts = {12.5, 8};
        c.targetIncentivePct = 10;
        c.unhealthyAllowance = 30;
        c.children = 3;
        c.remoteAreaAllowance = 100;
        c.positionAllowance = 250;
        c.reductionDifference = -120;
        return c;
    }
    std::string rootOption() const { return " --root " + root.string(); }
    fs::path root;
};

// The expected texts are spelled out here instead of being built from the record tables, so a
// field renamed, moved or dropped in a table fails this test. A script reading the dumps would
// notice the same change.
TEST_F(DumpExact, ServicesCardsAndRegistryWholeOutput) {
    Output services = run("dump services" + rootOption());
    ASSERT_EQ(services.exitCode, 0) << services.out;
    // The trailing blanks of the title are part of the value, and the output ends with one
    // newline.
    EXPECT_EQ(services.out,
              "{\"services\":[{\"number\":1,\"title\":\"1ο ΣΧΟΛΕΙΟ  \",\"eapCode\":\"100012345\",\"city\":\"ΑΘΗΝΑ\","
              "\"treasuryOffice\":\"Α \\\"ΑΘΗΝΩΝ\\\"\",\"liquidatorName\":\"ΠΑΠΑΔΑΚΗΣ\",\"fileName\":\"SXOL1\","
              "\"debitAccount\":\"0401\",\"customerCode\":\"1234567\",\"contractNumber\":\"0012\"}]}\n");

    Output cards = run("dump cards --service 1" + rootOption());
    ASSERT_EQ(cards.exitCode, 0) << cards.out;
    const std::string first =
        "{\"number\":1,\"statementOrder\":3,\"registryNumber\":\"123456\",\"bankAccount\":\"000123456789012\","
        "\"amtNumber\":7,\"serviceStartDate\":[1,9,2010],\"serviceEndDate\":[21,6,2025],\"taxNumber\":\"123456789\","
        "\"taxOffice\":\"Α ΑΘΗΝΩΝ\",\"surname\":\"ΡΑΠΤΗΣ  \",\"firstName\":\"ΕΛΕΝΗ\",\"fatherName\":\"ΙΩΑΝ\","
        "\"branch\":\"ΠΕ70\",\"oldScaleStep\":14,\"reducedContrib12m\":true,\"deductionCategory\":5,"
        "\"oldSchemeAmounts\":[1.00,2.50,3.25,4.00,5.00,6.00,7.75],\"grade\":\"Σ\",\"mtpyMember\":false,"
        "\"teaxMember\":true,\"ikaInsured\":true,\"unpaidLeave\":false,\"fixedTax\":55.50,\"tsmedeAmount\":183.40,"
        "\"postalSavingsInstalment\":85.30,\"depositsLoansInstalment\":142.75,\"undulyPaidRecovery\":1234.57,"
        "\"specialCase\":\"κ\",\"scaleStep\":-1,\"insurancePackageCode\":50106,\"oldSchemeAmount9\":35.22,"
        "\"address\":\"ΠΑΤΗΣΙΩΝ 12\",\"phone\":\"2101234567\",\"workHours\":18.50,"
        "\"iban\":\"1234567890123456789012345\",\"idCardNumber\":\"ΑΒ123456\",\"amka\":\"01018012345\","
        "\"teaxAmounts\":[12.50,8.00],\"targetIncentivePct\":10.00,\"unhealthyAllowance\":30.00,\"children\":3,"
        "\"remoteAreaAllowance\":100.00,\"positionAllowance\":250.00,\"reductionDifference\":-120.00}";
    // The card left at its defaults: each field is written even when nothing is stored in it.
    const std::string second =
        "{\"number\":2,\"statementOrder\":0,\"registryNumber\":\"\",\"bankAccount\":\"\",\"amtNumber\":0,"
        "\"serviceStartDate\":[0,0,0],\"serviceEndDate\":[0,0,0],\"taxNumber\":\"\",\"taxOffice\":\"\","
        "\"surname\":\"\",\"firstName\":\"\",\"fatherName\":\"\",\"branch\":\"\",\"oldScaleStep\":0,"
        "\"reducedContrib12m\":false,\"deductionCategory\":0,"
        "\"oldSchemeAmounts\":[0.00,0.00,0.00,0.00,0.00,0.00,0.00],\"grade\":\"Α\",\"mtpyMember\":false,"
        "\"teaxMember\":false,\"ikaInsured\":false,\"unpaidLeave\":false,\"fixedTax\":0.00,\"tsmedeAmount\":0.00,"
        "\"postalSavingsInstalment\":0.00,\"depositsLoansInstalment\":0.00,\"undulyPaidRecovery\":0.00,"
        "\"specialCase\":\" \",\"scaleStep\":0,\"insurancePackageCode\":0,\"oldSchemeAmount9\":0.00,"
        "\"address\":\"\",\"phone\":\"\",\"workHours\":0.00,\"iban\":\"\",\"idCardNumber\":\"\",\"amka\":\"\","
        "\"teaxAmounts\":[0.00,0.00],\"targetIncentivePct\":0.00,\"unhealthyAllowance\":0.00,\"children\":0,"
        "\"remoteAreaAllowance\":0.00,\"positionAllowance\":0.00,\"reductionDifference\":0.00}";
    // Joins the two cards with the frame around them, so the order of cards and the commas are
    // checked too.
    EXPECT_EQ(cards.out, "{\"service\":1,\"fileBase\":\"SXOL1\",\"cards\":[" + first + "," + second + "]}\n");

    // The registry: every slot with its quantity and 39 amounts.
    std::string slots;
    for (int k = 1; k <= 25; ++k) {
        slots += std::string(k > 1 ? "," : "") + "{\"slot\":" + std::to_string(k) +
                 ",\"quantity\":" + std::to_string(k == 25 ? 255 : k) + ",\"amounts\":[";
        // Formats the text from whole numbers, without the program's rounding: slot 3, item 7 is
        // "300.07". Item 0 is asked first, so slot 25 has its "-25.25" as well, and its item 38
        // shows the amount rounded up.
        for (int i = 0; i < 39; ++i) {
            char text[32];
            if (i == 0)
                std::snprintf(text, sizeof text, "-%d.25", k);
            else if (k == 25 && i == 38)
                std::snprintf(text, sizeof text, "5.01");
            else
                std::snprintf(text, sizeof text, "%d.%02d", k * 100, i);
            slots += std::string(i > 0 ? "," : "") + text;
        }
        slots += "]}";
    }
    // The inner lambda adds 38 times ",0.00" to the first "0.00", which makes the 39 amounts of an
    // empty slot.
    std::string empty;
    for (int k = 1; k <= 25; ++k)
        empty += std::string(k > 1 ? "," : "") + "{\"slot\":" + std::to_string(k) + ",\"quantity\":0,\"amounts\":[" +
                 "0.00" + [] { std::string z; for (int i = 1; i < 39; ++i) z += ",0.00"; return z; }() + "]}";
    Output registry = run("dump registry --service 1" + rootOption());
    ASSERT_EQ(registry.exitCode, 0) << registry.out.substr(0, 300);
    EXPECT_EQ(registry.out, "{\"service\":1,\"records\":[{\"number\":1,\"slots\":[" + slots +
                                "]},{\"number\":2,\"slots\":[" + empty + "]}]}\n");
    // A single record is read on its own, while the full dump decodes the file in one piece; both
    // ways must give the same text for record 1.
    Output one = run("dump registry --service 1 --card 1" + rootOption());
    EXPECT_EQ(one.out, "{\"service\":1,\"records\":[{\"number\":1,\"slots\":[" + slots + "]}]}\n");
}

// The card objects of a dump of cards, in file order.
std::vector<std::string> cardObjects(const std::string& dump) {
    // Cuts the text at the opening of each card's object. The search also works for a dump without
    // cards, which gives an empty list.
    std::vector<std::string> objects;
    for (std::size_t at = dump.find("{\"number\":"); at != std::string::npos;) {
        // The comma is part of the search, so the card ends just before it and the next one starts
        // a character later, at its brace. The last card has no successor and ends before the
        // final "]}" that closes the list and the dump.
        std::size_t next = dump.find(",{\"number\":", at);
        objects.push_back(dump.substr(at, (next == std::string::npos ? dump.rfind("]}") : next) - at));
        at = next == std::string::npos ? next : next + 1;
    }
    return objects;
}

// The value texts of a card object under the card table's names, in table order.
std::vector<std::string> cardFieldValues(const std::string& object) {
    // The names come from the same table the dump uses, so a new field is covered here without a
    // change.
    std::vector<std::string> keys;
    record_table::forEachField(kEmployeeFields, [&](const auto& field) {
        keys.push_back("\"" + std::string(field.name) + "\":");
    });
    std::vector<std::size_t> keyAt;
    for (const std::string& key : keys) {
        // Each name is searched only behind the one before, so a field out of order counts as
        // missing. Quotes within values are escaped and cannot pass for a name.
        std::size_t at = object.find(key, keyAt.empty() ? 0 : keyAt.back() + 1);
        if (at == std::string::npos) {
            // An ASSERT needs a function returning void, so the failure is added by hand. The
            // empty result then fails the caller's check of the size.
            ADD_FAILURE() << key << " missing in " << object;
            return {};
        }
        keyAt.push_back(at);
    }
    std::vector<std::string> values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A value runs from behind its colon to the comma before the next name: in
        // "amtNumber":7,"serviceStartDate": that is 7. The last one ends before the closing brace.
        std::size_t begin = keyAt[i] + keys[i].size();
        std::size_t end = i + 1 < keys.size() ? keyAt[i + 1] - 1 : object.size() - 1;  // before "," or "}"
        values.push_back(object.substr(begin, end - begin));
    }
    return values;
}

// Each field of the card table changed alone, on a card of its own: in the
// dump that card differs from the unchanged one only in the value under that
// field's name.
TEST_F(DumpExact, EachCardFieldChangedAloneChangesOnlyItsValue) {
    // Equal to the card SetUp stored first, which serves as the standard of comparison in the
    // dump.
    const EmployeeRecord base = card();
    std::vector<std::string> names;
    setStartDirectory(root);
    ASSERT_TRUE(changeDirectory("anapl"));
    {
        // The inner block closes the file before the program is started to read it. Only the
        // payroll file grows; the dump of cards does not open the registry.
        PayrollFile payroll = PayrollFile::open("SXOL1");
        record_table::forEachField(kEmployeeFields, [&](const auto& field) {
            EmployeeRecord changed = base;
            // The codec is passed along so that the other value suits the way the field is stored.
            // Each round starts from a new copy of base, so changes do not add up.
            changed.*field.member = testing::otherValue(field.codec, base.*field.member);
            payroll.appendCard(changed);
            // Names are collected in the order the cards are appended, so names[f] belongs to the
            // object at 2 + f.
            names.emplace_back(field.name);
        });
    }
    returnToStartDirectory();

    Output cards = run("dump cards --service 1" + rootOption());
    ASSERT_EQ(cards.exitCode, 0) << cards.out;
    std::vector<std::string> objects = cardObjects(cards.out);
    ASSERT_EQ(objects.size(), 2 + names.size());  // the fixture's two cards, then one per field
    // A card's running number is not in the table and is left out of these values; otherwise each
    // card would differ from the first.
    std::vector<std::string> unchanged = cardFieldValues(objects[0]);
    ASSERT_EQ(unchanged.size(), names.size());
    for (std::size_t f = 0; f < names.size(); ++f) {
        std::vector<std::string> values = cardFieldValues(objects[2 + f]);
        ASSERT_EQ(values.size(), names.size()) << names[f];
        // Compares each value of the card, so a field that spills into its neighbour is caught, as
        // is one whose change never reaches the dump.
        for (std::size_t other = 0; other < names.size(); ++other) {
            if (other == f)
                EXPECT_NE(values[other], unchanged[other]) << names[f] << " changed, its value not";
            else
                EXPECT_EQ(values[other], unchanged[other]) << names[f] << " changed, and " << names[other] << " too";
        }
    }
}

}  // namespace
}  // namespace misthos
