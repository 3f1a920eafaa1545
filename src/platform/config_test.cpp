/*
 * Checks the settings reader from outside, through parseConfig, loadConfig, defaults and
 * defaultConfigText, mostly on short TOML texts built in the tests. Accepted values are compared
 * with the resulting Config fields; refused ones must throw ProgramStop with a detail that names
 * the line. No test calls setConfig, so the tests share no settings and can run in any order.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/failure.h"

namespace misthos {
namespace {

// The length test comes first because the subtraction is unsigned: for a shorter s it would wrap
// to a huge position, and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Config, DefaultsOfEverySetting) {
    Config c = Config::defaults();
    EXPECT_EQ(c.employeesPerPage, 14);
    EXPECT_EQ(c.yearEndCodeGreek, "ΚΑΛΥΨΩ"_cp);
    EXPECT_EQ(c.yearEndCodeLatin, "KALYPO");
    EXPECT_TRUE(endsWith(c.pspNamespace23, "/psp/2.3"));
    EXPECT_TRUE(endsWith(c.pspNamespace22, "/psp/2.2"));
    EXPECT_TRUE(endsWith(c.pspNamespaceBase, "/psp"));
    EXPECT_EQ(c.editorTelephone.size(), 10u);
    // Item 11 is left out because it has no default and stays empty.
    for (int item : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14}) EXPECT_EQ(c.commitmentNumbers[item].size(), 8u);
    EXPECT_EQ(c.teachersEarningsCommitment.size(), 8u);
    // Account numbers and codes are checked by length only, as the bank records need fixed widths
    // whatever the digits are.
    EXPECT_EQ(c.piraeusDebitAccount.size(), 13u);
    EXPECT_EQ(c.piraeusCustomerCode.size(), 4u);
    EXPECT_EQ(c.piraeusChargesAccount.size(), 13u);
    EXPECT_EQ(c.alphaPayerCode.size(), 7u);
    EXPECT_EQ(c.alphaDebitAccount.size(), 15u);
    EXPECT_EQ(c.eurobankPayerCode.size(), 3u);
    EXPECT_EQ(c.eurobankPayerShortName, "Α/θμια Εκπ"_cp);
    EXPECT_TRUE(c.driveA.empty());
    EXPECT_TRUE(c.driveC.empty());
    EXPECT_EQ(c.printerPorts[0], "/dev/lp0");
}

// The file the demo writes lists every setting at its default.
TEST(Config, TheDefaultFileReadsBackAsTheDefaults) {
    Config parsed = parseConfig(defaultConfigText());
    Config d = Config::defaults();
    EXPECT_EQ(parsed.titleLine, d.titleLine);
    EXPECT_EQ(parsed.startBoxLines, d.startBoxLines);
    EXPECT_EQ(parsed.commitmentNumbers, d.commitmentNumbers);
    EXPECT_EQ(parsed.eurobankPayerShortName, d.eurobankPayerShortName);
    EXPECT_EQ(parsed.printerPorts, d.printerPorts);
    EXPECT_EQ(parsed.printerPortPdf, d.printerPortPdf);
    // Comparing fields cannot show a line missing from the file, since a missing key also gives
    // the default. Searching the text for the names closes that gap for these keys.
    for (const char* key : {"title", "startBoxLine3", "employeesPerPage", "accessCodeGreek", "pspNamespace22",
                            "editorEmail", "item14", "teachersEmployer", "chargesAccount", "payerShortName",
                            "[drives]", "lpt4", "lpt4Format"})
        EXPECT_NE(defaultConfigText().find(key), std::string::npos) << key;
}

TEST(Config, ValuesAreReadAndTextsConvertedToTheCodePage) {
    Config c = parseConfig(R"(
[screen]
title = "ΜΙΣΘΟΔΟΣΙΑ 1ου ΓΡΑΦΕΙΟΥ"
startBoxLine2 = "Διεύθυνση Π.Ε. Αχαΐας"
[statements]
employeesPerPage = 20
[yearEnd]
accessCodeLatin = "OPEN01"
[xml.commitments]
item13 = "12345678"
[banks.alpha]
payerCode = "7654321"
[drives]
a = "/media/floppy"
[printers]
lpt2 = "| lp -o raw"
lpt3 = "| lp"
lpt3Format = "PDF"
lpt4Format = "raw"
)");
    EXPECT_EQ(c.titleLine, "ΜΙΣΘΟΔΟΣΙΑ 1ου ΓΡΑΦΕΙΟΥ"_cp);
    EXPECT_EQ(c.startBoxLines[1], "Διεύθυνση Π.Ε. Αχαΐας"_cp);
    // Only the second line was given; the first must keep its default, which shows that keys are
    // taken one by one.
    EXPECT_EQ(c.startBoxLines[0], Config::defaults().startBoxLines[0]);
    EXPECT_EQ(c.employeesPerPage, 20);
    EXPECT_EQ(c.yearEndCodeLatin, "OPEN01");
    EXPECT_EQ(c.yearEndCodeGreek, "ΚΑΛΥΨΩ"_cp);
    EXPECT_EQ(c.commitmentNumbers[13], "12345678");
    EXPECT_EQ(c.alphaPayerCode, "7654321");
    EXPECT_EQ(c.driveA, "/media/floppy");
    EXPECT_EQ(c.printerPorts[1], "| lp -o raw");
    // Covers the ways to a format: lpt1 and lpt2 give none and stay raw, lpt3 gives "PDF" in
    // capitals, lpt4 names raw itself. Index 2 is lpt3.
    EXPECT_EQ(c.printerPortPdf, (std::array<bool, 4>{false, false, true, false}));
}

TEST(Config, EmployeesPerPageIs14UnlessAPositiveNumber) {
    const struct {
        // Pasted as it stands after the equals sign, so the inner quotes decide the TOML type: 20
        // is an integer, "18" a text, 2.5 a float.
        const char* value;
        int expected;
    } cases[] = {{"20", 20}, {"\"18\"", 18}, {"\"abc\"", 14}, {"0", 14}, {"-3", 14}, {"\"\"", 14}, {"2.5", 14}};
    for (const auto& c : cases)
        EXPECT_EQ(parseConfig(std::string("[statements]\nemployeesPerPage = ") + c.value).employeesPerPage,
                  c.expected)
            << c.value;
}

TEST(Config, MalformedFileEndsNamingTheLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"[screen]\ntitle = \"ok\"\nstartBoxLine1 = \"unterminated\n", "line 3"},
        {"[screen]\n\ntitle = 5\n", "line 3"},
        {"screen = 1\n", "line 1"},
        {"[printers]\nlpt1 = [1, 2]\n", "line 2"},
        {"[printers]\nlpt1 = \"| lp\"\nlpt1Format = \"postscript\"\n", "line 3"},
        {"[printers]\nlpt2Format = true\n", "line 2"},
    };
    for (const auto& c : cases) {
        try {
            parseConfig(c.text, "misthos.toml");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ProgramStop& stop) {
            EXPECT_NE(stop.detail.find("misthos.toml " + std::string(c.line)), std::string::npos) << stop.detail;
        }
    }
}

// Each bank setting has its fixed form; a value that does not fit ends the
// run (12) naming the key and the form, as a malformed file does.
TEST(Config, BankSettingsMustHaveTheirForm) {
    const struct {
        const char* section;
        const char* key;
        // The refused values miss in different ways: too short, too long, or the right length with
        // a blank or a letter in it.
        const char* value;
        const char* expected;  // nullptr: accepted
    } cases[] = {
        {"banks.piraeus", "debitAccount", "1234567890123", nullptr},
        {"banks.piraeus", "debitAccount", "5", "banks.piraeus.debitAccount = \"5\": must be 13 digits"},
        {"banks.piraeus", "debitAccount", "12345678901234", "must be 13 digits"},
        {"banks.piraeus", "debitAccount", "12345678901 3", "must be 13 digits"},
        {"banks.piraeus", "customerCode", "0042", nullptr},
        {"banks.piraeus", "customerCode", "42", "banks.piraeus.customerCode = \"42\": must be 4 digits"},
        {"banks.piraeus", "customerCode", "Α042", "must be 4 digits"},
        {"banks.piraeus", "chargesAccount", "000000000000", "banks.piraeus.chargesAccount"},
        {"banks.alpha", "payerCode", "1234567", nullptr},
        {"banks.alpha", "payerCode", "12", "banks.alpha.payerCode = \"12\": must be 7 digits"},
        {"banks.alpha", "debitAccount", "123456789012345", nullptr},
        {"banks.alpha", "debitAccount", "12345678901234x", "banks.alpha.debitAccount"},
        {"banks.eurobank", "payerCode", "042", nullptr},
        {"banks.eurobank", "payerCode", "42", "banks.eurobank.payerCode = \"42\": must be 3 digits"},
        {"banks.eurobank", "payerCode", "", "must be 3 digits"},
        {"banks.eurobank", "payerShortName", "Δ/θμια Εκπ", nullptr},
        {"banks.eurobank", "payerShortName", "ΑΘΗΝΑ", nullptr},
        {"banks.eurobank", "payerShortName", "Α/θμια Εκπ.", "must be at most 10 characters"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("\n[") + c.section + "]\n" + c.key + " = \"" + c.value + "\"\n";
        SCOPED_TRACE(text);
        if (!c.expected) {
            EXPECT_NO_THROW(parseConfig(text));
            continue;
        }
        try {
            parseConfig(text, "misthos.toml");
            ADD_FAILURE() << "accepted";
        } catch (const ProgramStop& stop) {
            // The plain number pins the stop code itself, so a changed constant would be noticed.
            EXPECT_EQ(stop.code, 12);
            EXPECT_NE(stop.detail.find("misthos.toml line 3"), std::string::npos) << stop.detail;
            EXPECT_NE(stop.detail.find(c.expected), std::string::npos) << stop.detail;
        }
    }
    // Five characters are stored as five: a name shorter than the limit is not padded here.
    Config c = parseConfig("[banks.eurobank]\npayerShortName = \"ΑΘΗΝΑ\"\n");
    EXPECT_EQ(c.eurobankPayerShortName, "ΑΘΗΝΑ"_cp);
}

TEST(Config, MissingFileGivesTheDefaults) {
    // The directory is not expected to exist, so opening fails and loadConfig returns before any
    // parsing.
    Config c = loadConfig("/nonexistent/misthos.toml");
    EXPECT_EQ(c.employeesPerPage, 14);
    EXPECT_EQ(c.titleLine, Config::defaults().titleLine);
}

}  // namespace
}  // namespace misthos
