/*
 * Checks help, version and usage-error output by exit code, stdout and stderr. Command lines go
 * through dispatch, which calls runCommandLine inside the test process and returns an Outcome; the
 * disk-full test instead starts the built binary through the shell. The fixture moves the process
 * into a scratch directory before a test and back afterwards, so relative paths land there.
 */
#include "cli/usage.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/commands.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// The command line dispatched in this process, as `misthos ARGS...`.
Outcome dispatch(std::vector<std::string> args) {
    // The program name goes in before the pointers below are taken, because inserting moves the
    // strings. args is a copy, so the caller's case table stays unchanged.
    args.insert(args.begin(), "misthos");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int code = runCommandLine(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    return {code, out, err};
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs inside a fresh temporary directory, so that a command that wrongly
// took "--help" for a name would leave it there to be seen.
class UsageTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("misthos-usage-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Without this step the next SetUp would ask for the current path of a deleted directory,
        // and fs::current_path would throw.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    fs::path previous_, dir_;
};

TEST_F(UsageTest, HelpAndVersionAnswerOnStdoutWithExitZero) {
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;  // a regular expression
    };
    const Case cases[] = {
        {{"--help"}, R"(usage: misthos \[--root DIR\] \[--keys FILE --screen-out FILE\] \[KEYWORD \.\.\.\])"},
        {{"-h"}, R"(usage: misthos \[--root DIR\].*)"},
        // Asked for help, the program neither checks the start directory nor opens a terminal.
        {{"--root", "/no/such/directory", "FARDY", "--help"}, R"(usage: misthos \[--root DIR\].*)"},
        {{"--version"}, R"(misthos [0-9]+\.[0-9]+\.[0-9]+)"},
        {{"demo", "--help"}, "usage: misthos demo DIR"},
        {{"dump", "--help"}, R"(usage: misthos dump services .*)"},
        {{"dump", "cards", "--root", "x", "-h"}, R"(usage: misthos dump services .*)"},
        {{"compute", "--help"}, R"(usage: misthos compute --root DIR .*)"},
        {{"run", "--root", "x", "--kind", "regular", "--help"}, R"(usage: misthos run --root DIR .*)"},
        {{"pdf", "--help"}, R"(usage: misthos pdf FILE --out PDF .*)"},
        {{"check", "--help"}, R"(usage: misthos check --root DIR .*)"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        Outcome o = dispatch(c.args);
        EXPECT_EQ(o.exitCode, 0) << shown;
        // regex_match has to cover the whole line, so patterns end in .* where the rest may vary,
        // while the demo pattern admits nothing after DIR.
        EXPECT_TRUE(std::regex_match(firstLine(o.out), std::regex(c.firstLine))) << shown << "\n" << o.out;
        EXPECT_EQ(o.err, "") << shown;
    }
    EXPECT_FALSE(fs::exists(dir_ / "--help")) << "demo --help wrote a demo installation";
    EXPECT_FALSE(fs::exists(dir_ / "-h"));
}

// The names come from batchCommandNames, so a command added there fails here until it has a
// summary, a synopsis and a help text.
TEST_F(UsageTest, EveryBatchCommandHasItsUsageInTheProgramHelp) {
    const std::string help = programHelp();
    for (std::string_view name : batchCommandNames()) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(isDocumentedCommand(name));
        // The summary in the command list and the synopsis below it.
        EXPECT_NE(help.find("\n  " + std::string(name) + " "), std::string::npos);
        EXPECT_NE(help.find("\n  misthos " + std::string(name) + " "), std::string::npos);
        Outcome o = dispatch({std::string(name), "--help"});
        // Starting at position 0, rfind can match nowhere but at the start: a prefix test.
        EXPECT_EQ(o.out.rfind(commandUsage(name), 0), 0u) << "the help starts with the usage shown on errors";
        EXPECT_GT(o.out.size(), commandUsage(name).size() + 40) << "the help tells more than the synopsis";
    }
    EXPECT_EQ(commandUsage("nosuch"), "");
    EXPECT_EQ(commandHelp("nosuch"), "");
}

TEST_F(UsageTest, AMalformedCommandLineShowsTheCommandsUsageOnStderr) {
    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::string message;
    };
    const Case cases[] = {
        {{"compute", "--bogus"}, "compute", "misthos compute: unknown option --bogus\n"},
        {{"dump", "cards", "--root"}, "dump", "misthos dump: --root needs a value\n"},
        {{"run", "--kind"}, "run", "misthos run: --kind needs a value\n"},
        {{"demo"}, "demo", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Outcome o = dispatch(c.args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, "");
        // The comparison is exact: the message, then the usage, nothing more. For demo without a
        // directory the message is empty, so stderr holds the usage alone.
        EXPECT_EQ(o.err, c.message + commandUsage(c.command));
    }
}

// Counts characters, not bytes: the Greek letters of the texts are two bytes in UTF-8.
std::size_t utf8Length(const std::string& line) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a character counts once, by
    // its first byte. Δ is CE 94: CE masks to C0 and counts, 94 masks to 80 and does not.
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

TEST_F(UsageTest, EveryHelpLineFitsAnEightyColumnTerminal) {
    std::vector<std::string> texts = {programHelp()};
    // These names are written out, so a new batch command has to be added here to have its line
    // widths checked.
    for (std::string_view name : {"demo", "dump", "compute", "run", "pdf", "check"}) texts.push_back(commandHelp(name));
    for (const auto& text : texts) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            EXPECT_LE(utf8Length(line), 80u) << line;
            EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank: " << line;
        }
    }
}

TEST_F(UsageTest, HelpThatCannotBeWrittenEndsWithTheDiskFullNumber) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Writes to /dev/full fail for lack of space. The single quotes keep a binary path with blanks
    // as one shell word, and err.txt falls in the fixture's directory.
    std::string command = std::string("'") + MISTHOS_BINARY + "' --help >/dev/full 2>err.txt";
    int status = std::system(command.c_str());
    // system returns a wait status, and WEXITSTATUS has a meaning just when the process ended
    // normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 101);
    std::ifstream err("err.txt");
    // The parentheses around the first iterator stop the line from being parsed as a function
    // declaration.
    std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("misthos: standard output:"), std::string::npos) << message;
}

}  // namespace
}  // namespace misthos
