// The batch closing and the reading of kept years, through the real program
// on a demo installation.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/shell_test_support.h"
#include "platform/tree_test_support.h"
#include "store/payroll_file.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using Result = testing::ShellResult;

Result misthos(const std::string& arguments, const std::string& today = "2024-05-10") {
    return testing::runShell("MISTHOS_TODAY=" + today + " " + std::string(MISTHOS_BINARY) + " " + arguments + " 2>&1");
}

// A demo installation made on 10 May 2024: January to April paid and recorded.
class KeptYears : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("misthos_kept_" + std::to_string(::getpid()));
        fs::remove_all(root);
        ASSERT_EQ(misthos("demo " + root.string()).exitCode, 0);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string at() const { return " --root " + root.string(); }
    fs::path data() const { return root / "anapl"; }
    Result close(const std::string& which, const std::string& code = "KALYPO") const {
        return misthos("close-year" + at() + " " + which + " --year 2024 --code " + code);
    }
    fs::path root;
};

TEST_F(KeptYears, TheBatchClosingKeepsTheYearAndReadsItBackAsItWas) {
    const Result cards = misthos("dump cards" + at() + " --service 1");
    const Result registry = misthos("dump registry" + at() + " --service 1");
    ASSERT_EQ(cards.exitCode, 0);

    Result closed = close("--all");
    ASSERT_EQ(closed.exitCode, 0) << closed.out;
    EXPECT_EQ(closed.out,
              "{\"year\":2024,\"closed\":[{\"service\":1,\"fileBase\":\"SXOL1\",\"kept\":[\"MHTR/2024/SXOL1.mtr\","
              "\"MHTR/2024/SXOL1.eap\"],\"cards\":28,\"deleted\":1,\"orderChanges\":0},{\"service\":2,\"fileBase\":"
              "\"SXOL5PIR\",\"kept\":[\"MHTR/2024/SXOL5PIR.mtr\",\"MHTR/2024/SXOL5PIR.eap\"],\"cards\":17,"
              "\"deleted\":1,\"orderChanges\":0}],\"skipped\":[3]}\n");
    // The open registry is empty now; the kept year reads as before.
    EXPECT_NE(misthos("dump registry" + at() + " --service 1").out, registry.out);
    EXPECT_EQ(misthos("dump cards" + at() + " --service 1 --year 2024").out, cards.out);
    EXPECT_EQ(misthos("dump registry" + at() + " --service 1 --year 2024").out, registry.out);

    // A month of the closed year is not recorded afterwards: the open
    // registry is the next year's, and the kept year is never written. The
    // run says so and writes nothing; without the registry it is made.
    const auto afterClosing = testing::treeContents(root);
    for (const char* kind :
         {"regular", "overtime --cards 1 --hours 2", "differences --cards 1 --from 01/01/2024 --until 30/04/2024"}) {
        const Result refused = misthos("run" + at() + " --service 1 --kind " + kind + " --month 5 --year 2024 --record");
        EXPECT_EQ(refused.exitCode, 2) << kind << refused.out;
        EXPECT_EQ(refused.out,
                  "misthos run: Το 2024 έχει κλείσει (MHTR\\2024\\SXOL1.mtr) και δεν καταχωρείται, δεν γράφτηκε "
                  "τίποτα (Καταχ. σε Μητρώο : οχι)\n")
            << kind;
        EXPECT_EQ(testing::treeContents(root), afterClosing) << kind;
    }
    ASSERT_EQ(misthos("run" + at() + " --service 1 --kind regular --month 5 --year 2024").exitCode, 0);
    ASSERT_EQ(misthos("run" + at() + " --service 1 --kind regular --month 1 --year 2025 --record").exitCode, 0);
    EXPECT_TRUE(fs::exists(data() / "MHTR" / "2025" / "SXOL1.01.eap"));
}

TEST_F(KeptYears, RefusalsChangeNothing) {
    const auto before = testing::treeContents(root);
    struct Case {
        std::string which, code, message;
    } cases[] = {
        {"--service 1", "KALYPX", "misthos close-year: wrong access code: the year was not closed (the code is in capitals)\n"},
        {"--service 1", "kalypo", "misthos close-year: wrong access code: the year was not closed (the code is in capitals)\n"},
        {"--service 3", "KALYPO", "misthos close-year: service 3 has no payroll file NIPKIF2.eap\n"},
    };
    for (const Case& c : cases) {
        Result refused = close(c.which, c.code);
        EXPECT_EQ(refused.exitCode, 2) << c.which << " " << c.code;
        EXPECT_EQ(refused.out.substr(0, refused.out.find('\n') + 1), c.message.substr(0, c.message.find('\n') + 1))
            << refused.out;
        EXPECT_EQ(testing::treeContents(root), before);
    }

    ASSERT_EQ(close("--service 1").exitCode, 0);
    const auto closed = testing::treeContents(root);
    // The same year again: the kept files are named, nothing is touched;
    // --all refuses as a whole (service 2 would have been closable).
    for (const char* which : {"--service 1", "--all"}) {
        Result again = close(which);
        EXPECT_EQ(again.exitCode, 2) << which;
        EXPECT_EQ(again.out,
                  "misthos close-year: service 1: the year 2024 of SXOL1 is already kept (MHTR\\2024\\SXOL1.mtr, "
                  "MHTR\\2024\\SXOL1.eap); nothing was changed\n")
            << which;
        EXPECT_EQ(testing::treeContents(root), closed);
    }
    // The emptied registry has nothing to close for the next year.
    Result empty = misthos("close-year" + at() + " --service 1 --year 2025 --code KALYPO");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_EQ(empty.out, "misthos close-year: service 1: the registry of SXOL1 holds no paid period; nothing was changed\n");
    EXPECT_EQ(testing::treeContents(root), closed);
}

TEST_F(KeptYears, BadKeptYearsAreNamed) {
    // Not kept: a usage error naming the kept years.
    Result none = misthos("dump cards" + at() + " --service 1 --year 2023");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.out.substr(0, none.out.find('\n')),
              "misthos dump: --year 2023: the year 2023 of SXOL1 is not kept; the kept years: none");
    ASSERT_EQ(close("--service 1").exitCode, 0);
    Result other = misthos("dump registry" + at() + " --service 1 --year 2022");
    EXPECT_EQ(other.out.substr(0, other.out.find('\n')),
              "misthos dump: --year 2022: the year 2022 of SXOL1 is not kept; the kept years: 2024");

    // A damaged kept file ends as a damaged data file does.
    const fs::path kept = data() / "MHTR" / "2024" / "SXOL1.mtr";
    fs::resize_file(kept, fs::file_size(kept) - 1);
    Result damaged = misthos("dump registry" + at() + " --service 1 --year 2024");
    EXPECT_EQ(damaged.exitCode, 100) << damaged.out;
    EXPECT_NE(damaged.out.find("MHTR\\2024\\SXOL1.mtr"), std::string::npos) << damaged.out;

    // A year folder that is a file is refused by its name.
    std::ofstream(data() / "MHTR" / "2021") << "not a folder";
    Result notFolder = misthos("dump cards" + at() + " --service 1 --year 2021");
    EXPECT_EQ(notFolder.exitCode, 5) << notFolder.out;
    EXPECT_NE(notFolder.out.find("the kept year's folder MHTR\\2021 is not a folder"), std::string::npos)
        << notFolder.out;
}

// Text between `from` and the next `to`, or empty.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    std::size_t start = text.find(from);
    if (start == std::string::npos) return {};
    start += from.size();
    return text.substr(start, text.find(to, start) - start);
}

// December recorded, then January checked against it before and after the
// closing: the same comparison (the card numbers aside, which the closing
// makes follow the statement order). A child added in January is named
// with its family allowance, though the net moves below the threshold.
TEST_F(KeptYears, JanuaryIsCheckedAgainstTheKeptDecember) {
    fs::remove_all(root);
    ASSERT_EQ(misthos("demo " + root.string(), "2024-12-15").exitCode, 0);
    ASSERT_EQ(misthos("run" + at() + " --service 1 --kind regular --month 12 --year 2024 --record", "2024-12-15").exitCode, 0);
    EXPECT_TRUE(fs::exists(data() / "MHTR" / "2024" / "SXOL1.12.eap"));  // the cards as December paid them
    const std::string january = "check" + at() + " --service 1 --month 1 --year 2025";
    auto withoutCardNumbers = [](std::string json) {
        for (std::size_t at = json.find("\"card\":"); at != std::string::npos; at = json.find("\"card\":", at))
            json.erase(at, json.find(',', at) + 1 - at);
        return json;
    };
    const Result open = misthos(january, "2025-01-10");
    ASSERT_EQ(open.exitCode, 0) << open.out;
    ASSERT_EQ(misthos("close-year" + at() + " --service 1 --year 2024 --code KALYPO", "2025-01-10").exitCode, 0);
    const Result kept = misthos(january, "2025-01-10");
    ASSERT_EQ(kept.exitCode, 0) << kept.out;
    EXPECT_NE(kept.out.find("\"previous\":{\"month\":12,\"year\":2024}"), std::string::npos) << kept.out;
    EXPECT_EQ(withoutCardNumbers(kept.out), withoutCardNumbers(open.out));

    // One child more on the first card with one child.
    setStartDirectory(root);
    ASSERT_TRUE(changeDirectory("anapl"));
    std::string name;
    {
        PayrollFile payroll = PayrollFile::open("SXOL1");
        for (int s = 1; s <= payroll.cardCount() && name.empty(); ++s) {
            EmployeeRecord card = payroll.readCard(s);
            if (card.isDeleted() || card.children != 1) continue;
            card.children = 2;
            payroll.writeCard(s, card);
            name = card.surname;
        }
    }
    returnToStartDirectory();
    ASSERT_FALSE(name.empty());
    const Result child = misthos(january, "2025-01-10");
    const std::string employee = between(child.out, cp737ToUtf8(name), "\"name\":");
    EXPECT_NE(employee.find("{\"reason\":\"card-change\",\"fields\":[{\"field\":\"children\",\"before\":\"1\",\"now\":\"2\"}"),
              std::string::npos)
        << employee;
    EXPECT_NE(employee.find("\"item\":\"ΟΙΚΟΓΕΝ. ΠΑΡΟΧΗ\""), std::string::npos) << employee;
    EXPECT_EQ(employee.find("net-change"), std::string::npos) << employee;
}

}  // namespace
}  // namespace misthos
