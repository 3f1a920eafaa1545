/*
 * Runs the compute command as a real child process and checks its exit code, its JSON on stdout
 * and its messages on stderr. The suite first writes a small installation on disk through the
 * program's own storage functions, and the tests then pass its root to the command. Some expected
 * amounts are written out as literals; others come from calling computeEmployeePay in this process
 * with the same card and settings, then searching the output for the resulting items text. The
 * child's date is fixed through its environment, so results that depend on the current month stay
 * the same.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "pay/pay_test_support.h"
#include "platform/config.h"
#include "platform/dos_path.h"
#include "platform/shell_test_support.h"
#include "store/data_files.h"
#include "store/payroll_file.h"
#include "store/service_table.h"
#include "util/amounts.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using namespace misthos::testing;

struct Output {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A command of the program on 15 November 2024, its stdout and its stderr.
Output run(const std::string& arguments) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file; calls within one process reuse the name, since each removes it at the end.
    fs::path errFile = fs::temp_directory_path() / ("misthos-compute-err-" + std::to_string(::getpid()));
    // The arguments go into a shell line unquoted, so a caller may pass several words. Only stderr
    // is redirected, which leaves shell.out with stdout alone.
    ShellResult shell = runShell("MISTHOS_TODAY=2024-11-15 " + std::string(MISTHOS_BINARY) + " " + arguments + " 2>" +
                                 errFile.string());
    std::ifstream err(errFile, std::ios::binary);
    // The inner braces build err from an iterator pair, the empty one being end of stream, so the
    // whole file is read before it is removed.
    Output result{shell.exitCode, shell.out, {std::istreambuf_iterator<char>(err), {}}};
    fs::remove(errFile);
    return result;
}

// The JSON "items" array of a computation, as compute writes it.
std::string itemsText(const PayItems& items) {
    // Tests look for this text as a substring, so separators and decimals must match the command's
    // output exactly. The closing bracket makes a match cover the whole array, not just its first
    // items.
    std::string text = "\"items\":[";
    for (int i = 0; i < kPayItemCount; ++i) {
        if (i > 0) text += ',';
        text += amountText(items[std::size_t(i)], 0, 2);
    }
    return text + "]";
}

// Teacher ΠΕ70 Ε/2, two children, ΤΕΑΧ member of category 0, package 101,
// tax 100.00 and a postal savings instalment of 50.00.
EmployeeRecord teacherCard() {
    EmployeeRecord card = plainCard();
    card.scaleStep = 2;
    card.children = 2;
    card.teaxMember = true;
    card.fixedTax = 100;
    card.postalSavingsInstalment = 50;
    card.serviceStartDate = date(1, 9, 2020);
    card.specialCase = static_cast<char>(cp737Byte(U'κ'));
    card.remoteAreaAllowance = 90;
    return card;
}

// The installation is built once and shared by the tests, so one that changed a card would alter
// what later ones see.
class Compute : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("misthos-compute-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* dir : {"anapl/MHTR", "anapl/PRINTS", "danapl/MHTR", "danapl/PRINTS"})
            fs::create_directories(root / dir);
        // Configuration and start directory are set before writeService, which changes the current
        // directory and works with bare file names from there.
        setConfig(Config::defaults());
        setStartDirectory(root);
        // The order gives the card numbers used below: 1 is the teacher, 2 has the unknown branch
        // and 3 the unknown grade.
        writeService("anapl", "SCHOOL", {teacherCard(), withBranch("ΚΕ70"), withGrade(cp737Byte(U'Ζ'))});
        writeService("danapl", "OFFICE", {plainCard()});
        returnToStartDirectory();
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static void writeService(const char* directory, const char* base, const std::vector<EmployeeRecord>& cards) {
        // ASSERT_TRUE needs a void function and leaves only this one when it fails; the caller
        // goes on.
        ASSERT_TRUE(changeDirectory((root / directory).string()));
        ServiceTable table;
        ServiceRecord service;
        service.title = "ΣΧΟΛΕΙΟ"_cp;
        service.fileName = base;
        appendService(table, service);
        // The service's files must exist before PayrollFile::open can append cards to them.
        createServiceFiles(base);
        PayrollFile file = PayrollFile::open(base);
        for (const EmployeeRecord& card : cards) file.appendCard(card);
    }
    static EmployeeRecord withBranch(const char* branch) {
        EmployeeRecord card = plainCard();
        card.branch = utf8ToCp737(branch);
        return card;
    }
    static EmployeeRecord withGrade(std::uint8_t grade) {
        EmployeeRecord card = plainCard();
        card.grade = grade;
        return card;
    }
    static std::string at(const std::string& arguments) { return "compute --root " + root.string() + " " + arguments; }

    static inline fs::path root;
};

TEST_F(Compute, RegularMonthAsTheComputationGivesIt) {
    Output o = run(at("--service 1 --card 1 --kind regular --month 11 --year 2024 --allowance-days 10"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(o.out.rfind("{\"card\":1,\"kind\":\"regular\",\"month\":11,\"year\":2024,\"items\":[", 0), 0u) << o.out;
    EXPECT_NE(o.out.find(",\"daysWorked\":30,\"insuranceDays\":25,\"strikeDays\":0}"), std::string::npos) << o.out;
    // The remote-area allowance for 10 days of 30 (card marked "κ"): 30.00.
    EXPECT_NE(o.out.find("\"items\":[1250.00,70.00,0.00,0.00,0.00,30.00,"), std::string::npos) << o.out;

    // This local hides the function run from here on, so the command has to be run before it.
    RunContext run = regularRun(11, 2024);
    BatchQuestions q;
    q.allowanceDays = 10;
    EXPECT_NE(o.out.find(itemsText(computeEmployeePay(teacherCard(), run, q).items)), std::string::npos) << o.out;
}

TEST_F(Compute, MonthFromTheSystemDateAndKeywords) {
    Output o = run(at("--service 1 --card 1 --kind regular"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("\"month\":11,\"year\":2024"), std::string::npos) << o.out;
    // SAMONIMOI (any case): administrative rules, the next month, the pay in two halves.
    o = run(at("--service 1 --card 1 --kind regular samonimoi"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("\"month\":12,\"year\":2024"), std::string::npos) << o.out;
    RunContext settings = settingsFor(12, 2024, StaffCategory::administrative);
    settings.advancePayMode = true;
    BatchQuestions q;
    PayResult pay = computeEmployeePay(teacherCard(), runContextForKind(RunKind::regular, settings), q);
    // Makes sure the split into halves had an effect; otherwise the text comparison could pass
    // with this item at zero on both sides.
    EXPECT_NE(pay.items[38], 0);
    EXPECT_NE(o.out.find(itemsText(pay.items)), std::string::npos) << o.out;
}

TEST_F(Compute, OptionsStandForTheOperatorAnswers) {
    Output o = run(at("--service 1 --card 1 --kind regular --month 11 --year 2024 --days 15 --strike-days 2 "
                      "--allowances-whole"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("\"daysWorked\":15,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"strikeDays\":2}"), std::string::npos) << o.out;
    // 15 days of 30 halve the card's monthly amounts: 1250.00 to 625.00, 70.00 to 35.00 and the
    // allowance of 90 to 45.00.
    EXPECT_NE(o.out.find("\"items\":[625.00,35.00,0.00,0.00,0.00,45.00,"), std::string::npos) << o.out;

    o = run(at("--service 1 --card 1 --kind overtime --hours 7.5 MISH"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // 7.5 hours at 5.00 give 37.50.
    EXPECT_NE(o.out.find("\"items\":[7.50,5.00,37.50,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"daysWorked\":7.5,"), std::string::npos) << o.out;

    o = run(at("--service 1 --card 1 --kind special-fee 3"));
    EXPECT_NE(o.out.find("\"kind\":\"special-fee\""), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("0.00,150.00,0.00,150.00,"), std::string::npos) << o.out;

    o = run(at("--service 1 --card 1 --kind bonus --bonus easter --year 2024"));
    EXPECT_NE(o.out.find("\"items\":[0.00,0.00,0.00,0.00,250.00,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"daysWorked\":120,"), std::string::npos) << o.out;

    o = run(at("--service 1 --card 1 --kind leave-compensation --year 2024 --allowances-whole"));
    // Two thirds of the monthly amounts: 1250.00 gives 833.33, 70.00 gives 46.67 and 90 gives
    // 60.00.
    EXPECT_NE(o.out.find("\"items\":[833.33,46.67,0.00,0.00,0.00,60.00,"), std::string::npos) << o.out;
}

TEST_F(Compute, AdministrativeStaffFromTheirOwnDirectory) {
    Output o = run(at("--admin --service 1 --card 1 --kind regular --month 3 --year 2024"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    BatchQuestions q;
    const RunContext run = regularRun(3, 2024, StaffCategory::administrative);
    // Card 1 is the plain card only under danapl; in anapl it is the teacher's, so the expected
    // items also tie the result to the right directory.
    EXPECT_NE(o.out.find(itemsText(computeEmployeePay(plainCard(), run, q).items)), std::string::npos)
        << o.out;
}

TEST_F(Compute, UnknownBranchAndGradeEndWithTheirExitCodes) {
    Output o = run(at("--service 1 --card 2 --kind regular"));
    EXPECT_EQ(o.exitCode, 7);
    EXPECT_NE(o.err.find("Λάθος Κλάδος"), std::string::npos) << o.err;
    // A failed computation must leave stdout empty, with no partial JSON for a caller to read.
    EXPECT_TRUE(o.out.empty());
    o = run(at("--service 1 --card 3 --kind leave-compensation"));
    EXPECT_EQ(o.exitCode, 10);
    EXPECT_NE(o.err.find("Λάθος Βαθμός"), std::string::npos) << o.err;
    // Kinds without the scales compute such a card.
    o = run(at("--service 1 --card 2 --kind special-fee"));
    EXPECT_EQ(o.exitCode, 0) << o.err;
}

TEST_F(Compute, UsageErrors) {
    // In turn: no kind, an unknown kind, a card beyond the three written, a service beyond the
    // single one, an unknown bonus and days that are not a number. Numbers that don't exist in the
    // data end with code 2 just like malformed options.
    for (const char* arguments : {"--service 1 --card 1", "--service 1 --card 1 --kind weekly",
                                  "--service 1 --card 9 --kind regular", "--service 4 --card 1 --kind regular",
                                  "--service 1 --card 1 --kind bonus --bonus summer",
                                  "--service 1 --card 1 --kind regular --days x"}) {
        Output o = run(at(arguments));
        EXPECT_EQ(o.exitCode, 2) << arguments;
        EXPECT_NE(o.err.find("usage: misthos compute"), std::string::npos) << arguments;
    }
}

}  // namespace
}  // namespace misthos
