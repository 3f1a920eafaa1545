// A run that stops, for whatever reason, leaves the data folder as it was;
// a run killed at any step of its commit is wholly in or wholly out once
// the folder is opened again; a second program meets the lock; a FIFO
// where a data file belongs is refused at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/config.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "cli/installation_test_support.h"
#include "records/card_operations.h"
#include "records/year_end.h"
#include "store/payroll_file.h"
#include "store/registry_record.h"
#include "store/service_table.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Installation = DemoInstallation;

struct StopCause {
    const char* name;
    std::function<void(Installation&)> prepare;
    std::string extraArguments;
    std::string environment;
    int exitCode;
    const char* named;  // what the message must name, or nullptr
};

TEST(StoppedRun, LeavesEveryFileOfTheFolderAsItWas) {
    const StopCause causes[] = {
        {"blank grade", [](Installation& i) { i.editCard(1, [](EmployeeRecord& c) { c.grade = 0; }); }, "", "", 10,
         "κάρτα 1, σειρά κατάστασης 1"},
        {"unknown branch", [](Installation& i) { i.editCard(2, [](EmployeeRecord& c) { c.branch = "XX99"; }); }, "",
         "", 7, "κάρτα 2, σειρά κατάστασης 2"},
        {"negative amount", [](Installation& i) { i.editCard(1, [](EmployeeRecord& c) { c.unpaidLeave = true; }); },
         "", "", 5, "κάρτα 1, σειρά κατάστασης 1"},
        {"damaged registry",
         [](Installation& i) { std::ofstream(i.data() / "MHTR" / (i.base() + ".mtr"), std::ios::app) << "x"; }, "",
         "", 100, nullptr},
        {"disk full", [](Installation&) {}, "", "MISTHOS_TEST_DISK_FULL_AFTER=3000", 101, nullptr},
        {"printer command fails", [](Installation& i) { i.setPrinterPort("| exit 3"); }, " --to printer", "", 160,
         "lpt1"},
        {"printer command on a full device", [](Installation& i) { i.setPrinterPort("| cat > /dev/full"); },
         " --to printer", "", 160, "lpt1"},
    };
    for (const StopCause& cause : causes) {
        Installation installation(std::string("stop") + std::to_string(&cause - causes));
        cause.prepare(installation);
        const auto before = testing::treeContents(installation.root());
        Result run = runMisthos(installation.runArguments() + cause.extraArguments + " --record", cause.environment);
        EXPECT_EQ(run.exitCode, cause.exitCode) << cause.name << ": " << run.out;
        if (cause.named) {
            EXPECT_NE(run.out.find(cause.named), std::string::npos) << cause.name << ": " << run.out;
        }
        EXPECT_EQ(testing::treeContents(installation.root()), before) << cause.name;
    }
}

// A service of thousands of cards is computed several employees at once;
// the employee named is still the first in statement order that stops the
// run, whatever stops a later one (in the same part of the work or another).
TEST(StoppedRun, ALargeServiceStopsAtTheFirstEmployeeInStatementOrder) {
    Installation installation("large");
    const std::string base = installation.base();
    const fs::path payroll = installation.data() / (base + ".eap");
    constexpr int kCards = 3000;
    {
        // The demo's live cards over and over, numbered in file order, and
        // an empty registry to fit them.
        std::vector<EmployeeRecord> live;
        for (const EmployeeRecord& card : PayrollFile::openForReading(base).readAllCards())
            if (!card.isDeleted()) live.push_back(card);
        ASSERT_FALSE(live.empty());
        std::ofstream out(payroll, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < kCards; ++i) {
            EmployeeRecord card = live[static_cast<std::size_t>(i) % live.size()];
            card.statementOrder = static_cast<std::uint16_t>(i + 1);
            const auto bytes = card.encoded();
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::ofstream(installation.data() / "MHTR" / (base + ".mtr"), std::ios::binary | std::ios::trunc)
            << std::string(static_cast<std::size_t>(kCards) * RegistryRecord::kSize, '\0');
    }
    const auto saved = testing::treeContents(installation.root());
    ASSERT_EQ(runMisthos(installation.runArguments()).exitCode, 0);  // the grown service runs whole

    auto blankGrade = [](EmployeeRecord& c) { c.grade = 0; };
    auto unknownBranch = [](EmployeeRecord& c) { c.branch = "XX99"; };
    auto negativeAmounts = [](EmployeeRecord& c) { c.unpaidLeave = true; };
    struct Case {
        int first;
        std::function<void(EmployeeRecord&)> firstChange;
        int later;
        std::function<void(EmployeeRecord&)> laterChange;
        int exitCode;
    };
    const Case cases[] = {
        {100, unknownBranch, 2800, blankGrade, 7},       // a stop far later
        {100, negativeAmounts, 2800, blankGrade, 5},     // a negative amount before a stop
        {1600, blankGrade, 2900, negativeAmounts, 10},   // both past the first part
        {200, unknownBranch, 300, blankGrade, 7},        // both in one part
        {2999, blankGrade, 3000, unknownBranch, 10},     // the last two
    };
    for (const Case& c : cases) {
        installation.editCard(c.first, c.firstChange);
        installation.editCard(c.later, c.laterChange);
        Result run = runMisthos(installation.runArguments() + " --record");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.first << ": " << run.out;
        EXPECT_NE(run.out.find("κάρτα " + std::to_string(c.first) + ","), std::string::npos) << c.first << ": " << run.out;
        // The cards put back for the next case.
        for (const auto& [name, bytes] : saved) {
            std::ofstream(installation.root() / name, std::ios::binary | std::ios::trunc) << bytes;
        }
    }
}

// SIGTERM while the printer command still reads: the deposit list and the
// submission are not yet in place, and their temporary files go.
TEST(StoppedRun, SigtermRemovesWhatWasNotYetInPlace) {
    Installation installation("sigterm");
    installation.setPrinterPort("| sleep 3; cat > /dev/null");
    const auto before = testing::treeContents(installation.root());
    std::string command = "MISTHOS_TODAY=2024-05-10 exec " + std::string(MISTHOS_BINARY) + " " +
                          installation.runArguments() + " --to printer --record >/dev/null 2>&1";
    pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The signal comes once the run is writing: a temporary file is there.
    auto writing = [&] {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(installation.root(), ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().starts_with(".~misthos.")) return true;
        return false;
    };
    bool wrote = writing();
    for (int polls = 0; !wrote && polls < 1000; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        wrote = writing();
    }
    EXPECT_TRUE(wrote) << "no temporary file within 10 s";
    ::kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(testing::treeContents(installation.root()), before);
}

// A run killed at each step of its commit: opening the folder again (any
// command) gives the old files or the new ones, never a mixture.
TEST(KilledRun, IsWhollyInOrWhollyOutAfterTheNextCommand) {
    // What a whole second run leaves behind (its deposit list is ".el2").
    Installation reference("reference");
    Result again = runMisthos(reference.runArguments() + " --record");
    ASSERT_EQ(again.exitCode, 0) << again.out;
    const auto whole = testing::treeContents(reference.root());

    struct KillCase {
        const char* step;
        bool committed;  // the journal was whole before the kill
    };
    const KillCase cases[] = {{"before-journal", false}, {"journal-synced", false}, {"journal", true},
                              {"records", true},         {"rename", true}};
    for (const KillCase& k : cases) {
        Installation installation(std::string("kill_") + k.step);
        const auto before = testing::treeContents(installation.root());
        Result killed = runMisthos(installation.runArguments() + " --record", std::string("MISTHOS_TEST_KILL_AT=") + k.step);
        EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << k.step << ": " << killed.out;  // as the shell reports a kill
        Result reopen = runMisthos("dump services --root " + installation.root().string());
        ASSERT_EQ(reopen.exitCode, 0) << reopen.out;
        EXPECT_EQ(differingFiles(testing::treeContents(installation.root()), k.committed ? whole : before), "")
            << k.step;
    }
}

// SIGTERM at the commit: before the journal's rename the run ends with
// nothing changed; from the rename on the signal waits for the commit, and
// the run ends with everything in place and nothing left behind.
TEST(KilledRun, ASignalAtTheCommitPointWaitsForTheCommit) {
    Installation reference("term_reference");
    ASSERT_EQ(runMisthos(reference.runArguments() + " --record").exitCode, 0);
    const auto whole = testing::treeContents(reference.root());
    for (const char* step : {"journal-synced", "journal", "records"}) {
        Installation installation(std::string("term_") + step);
        const auto before = testing::treeContents(installation.root());
        Result run = runMisthos(installation.runArguments() + " --record", std::string("MISTHOS_TEST_TERM_AT=") + step);
        EXPECT_EQ(run.exitCode, 128 + SIGTERM) << step << ": " << run.out;
        const bool committed = std::string(step) != "journal-synced";
        EXPECT_EQ(differingFiles(testing::treeContents(installation.root()), committed ? whole : before), "") << step;
    }
}

// Another misthos writing in the folder: a child holding its lock until ended.
class OtherProgram {
public:
    explicit OtherProgram(const fs::path& folder) {
        int ready[2];
        if (pipe(ready) != 0) ADD_FAILURE() << "pipe";
        pid_ = fork();
        if (pid_ == 0) {
            FolderLock lock(LockMode::Exclusive, folder);
            char byte = 1;
            (void)!write(ready[1], &byte, 1);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            _exit(0);
        }
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProgram() { end(); }
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

TEST(FolderLock, ASecondProgramMeetsTheLockAndChangesNothing) {
    Installation installation("lock");
    const fs::path data = installation.data();
    OtherProgram other(data);
    const auto before = testing::treeContents(installation.root());
    Result run = runMisthos(installation.runArguments() + " --record");
    EXPECT_EQ(run.exitCode, kLockViolation) << run.out;
    EXPECT_NE(run.out.find("another misthos"), std::string::npos) << run.out;
    Result dump = runMisthos("dump cards --root " + installation.root().string() + " --service 1");
    EXPECT_EQ(dump.exitCode, kLockViolation) << dump.out;
    EXPECT_EQ(testing::treeContents(installation.root()), before);
    other.end();
    // With the other program gone the run goes through.
    EXPECT_EQ(runMisthos(installation.runArguments()).exitCode, 0);
}

TEST(SpecialFiles, AFifoWhereADataFileBelongsIsRefusedAtOnce) {
    Installation installation("fifo");
    const std::string base = installation.base();
    for (const fs::path& file : {installation.data() / (base + ".eap"), installation.data() / "sxoleia.dat"}) {
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        auto start = std::chrono::steady_clock::now();
        Result run = runMisthos("dump cards --root " + installation.root().string() + " --service 1", "timeout 10");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << file;
        EXPECT_EQ(run.exitCode, 5) << file << ": " << run.out;
        EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << run.out;
    }
}


// Runs `work` in a child process with the commit killed at `step`; returns
// once the child is gone.
void runKilledAt(const char* step, const std::function<void()>& work) {
    pid_t child = fork();
    if (child == 0) {
        ::setenv("MISTHOS_TEST_KILL_AT", step, 1);
        try {
            work();
        } catch (const ProgramStop& stop) {
            std::fprintf(stderr, "stopped with %d: %s\n", stop.code, stop.detail.c_str());
            _exit(2);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << step << ": " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// The year-end closing killed at each step: the next program finds the year
// open (old cards, old registry) or closed and kept (compacted cards, emptied
// registry, the matching backups and the year's kept files), never between.
TEST(KilledClosing, LeavesTheYearOpenOrClosed) {
    Installation reference("closing_reference");
    const std::string base = reference.base();
    const auto open = testing::treeContents(reference.root());
    closeServiceYear(base, 2024);
    const auto closed = testing::treeContents(reference.root());
    ASSERT_NE(differingFiles(open, closed), "");
    // The kept year is part of the closed state: in with the rest, or not at all.
    for (const char* extension : {".mtr", ".eap"}) {
        const std::string kept = "MHTR/2024/" + base + extension;
        EXPECT_EQ(std::count_if(closed.begin(), closed.end(),
                                [&](const auto& file) { return file.first.find(kept) != std::string::npos; }),
                  1)
            << kept;
    }
    // The closing changes no record in place: it has no "records" step.
    for (const char* step : {"before-journal", "journal", "rename"}) {
        Installation installation(std::string("closing_") + step);
        const std::string b = installation.base();
        runKilledAt(step, [&] { closeServiceYear(b, 2024); });
        ASSERT_EQ(runMisthos("dump services --root " + installation.root().string()).exitCode, 0);
        const auto after = testing::treeContents(installation.root());
        const bool isOpen = differingFiles(after, open).empty();
        const bool isClosed = differingFiles(after, closed).empty();
        EXPECT_TRUE(isOpen || isClosed) << step << ": differs from the open year in " << differingFiles(after, open)
                                        << " and from the closed one in " << differingFiles(after, closed);
        EXPECT_EQ(isClosed, std::string(step) != "before-journal") << step;
    }
}

// A transfer killed at each step: the card is in the old service or in the
// new one, and the statement orders are renumbered all or not at all.
TEST(KilledTransfer, LeavesTheCardInOneServiceOnly) {
    auto transfer = transferFirstCard;
    Installation reference("transfer_reference");
    const auto before = testing::treeContents(reference.root());
    transfer(reference);
    const auto after = testing::treeContents(reference.root());
    ASSERT_NE(differingFiles(before, after), "");
    // The transfer changes records in place only: it has no "rename" step.
    for (const char* step : {"before-journal", "journal", "records"}) {
        Installation installation(std::string("transfer_") + step);
        runKilledAt(step, [&] { transfer(installation); });
        ASSERT_EQ(runMisthos("dump services --root " + installation.root().string()).exitCode, 0);
        const auto now = testing::treeContents(installation.root());
        const bool old = differingFiles(now, before).empty();
        const bool done = differingFiles(now, after).empty();
        EXPECT_TRUE(old || done) << step << ": " << differingFiles(now, before) << "/" << differingFiles(now, after);
        EXPECT_EQ(done, std::string(step) != "before-journal") << step;
    }
}


// Ctrl+Break (the end of a key script) at the working-days question of the
// third employee of an interactive regular run to a print file with the
// registry written: nothing of the run reaches the folder.
TEST(StoppedRun, CtrlBreakAtAQuestionOfAnInteractiveRunChangesNothing) {
    Installation installation("interactive");
    const auto before = testing::treeContents(installation.root());
    auto run = installation.runKeys(std::string("<Enter><Down><Enter>")  // statements
                                    + "<Home><Enter><Home><Down><Enter>"     // to the print file, into the registry
                                    + "<Home><Down><Down><Down><Enter><Enter>"  // the days asked, then on
                                    + "<Home><Enter><Enter>1<Enter>"         // regular May, service 1
                                    + "30<Enter>30<Enter>30<Enter>30<Enter><Snap>");
    EXPECT_EQ(run.ending.exitCode, 255) << run.ending.out;
    EXPECT_NE(run.screens.find("Μέρες"), std::string::npos) << run.screens;  // stopped at a question
    EXPECT_EQ(differingFiles(testing::treeContents(installation.root()), before), "");
}


// The interactive program meets another program's lock: the run says so
// and the bar comes back; nothing is written.
TEST(FolderLock, TheInteractiveProgramSaysSoAndReturnsToTheBar) {
    Installation installation("interactive_lock");
    const fs::path data = installation.data();
    OtherProgram other(data);
    const auto before = testing::treeContents(installation.root());
    auto run = installation.runKeys("<Enter><Down><Enter><Home><Enter><Enter><Home><Enter><Enter>1<Enter><Snap><Enter><Snap>");
    other.end();
    EXPECT_EQ(run.ending.exitCode, 255) << run.ending.out;
    const std::string& screen = run.screens;
    const std::size_t busy = screen.find("Ένα άλλο misthos δουλεύει σε αυτά τα αρχεία");
    EXPECT_NE(busy, std::string::npos) << screen;
    // After a key the main bar is there again.
    EXPECT_NE(screen.find("Μισθοδοτικές", screen.find("----", busy)), std::string::npos) << screen;
    EXPECT_EQ(differingFiles(testing::treeContents(installation.root()), before), "");
}


// A run that pays nobody writes no submission: the earlier one of the same
// name stays, and the summary says "xml": null.
TEST(EmptyRun, KeepsTheEarlierSubmission) {
    Installation installation("empty_run");
    const std::string overtime = "run --root " + installation.root().string() +
                                 " --service 1 --kind overtime --cards 1,2 --hours ";
    Result paid = runMisthos(overtime + "5");
    ASSERT_EQ(paid.exitCode, 0) << paid.out;
    EXPECT_NE(paid.out.find("\"xml\":\"../xml/"), std::string::npos) << paid.out;
    const auto before = testing::treeContents(installation.root() / "xml");
    Result nobody = runMisthos(overtime + "0");
    ASSERT_EQ(nobody.exitCode, 0) << nobody.out;
    EXPECT_NE(nobody.out.find("\"xml\":null"), std::string::npos) << nobody.out;
    EXPECT_NE(nobody.out.find("\"employees\":0"), std::string::npos) << nobody.out;
    EXPECT_EQ(differingFiles(testing::treeContents(installation.root() / "xml"), before), "");
}

// After an interactive run the status line names the files it wrote.
TEST(InteractiveRun, NamesTheFilesItWrote) {
    Installation installation("written");
    auto run = installation.runKeys(std::string("<Enter><Down><Enter>") +
                                    "<Home><Enter><Home><Down><Down><Down><Down><Enter><Enter>"  // to a file, allowances whole
                                    + "<Home><Enter><Enter>1<Enter><Snap>");
    EXPECT_EQ(run.ending.exitCode, 255) << run.ending.out;
    const std::string& screen = run.screens;
    const std::string base = installation.base();
    EXPECT_NE(screen.find("Γράφτηκαν: PRINTS\\" + base + ".mis, PRINTS\\" + base + ".el2, ..\\xml\\" + base),
              std::string::npos)
        << screen;
}

// A journal that is not whole (cut, or not a journal at all) is thrown away
// by the next program: nothing of it is applied.
TEST(Journal, OneThatIsNotWholeIsThrownAway) {
    Installation installation("torn_journal");
    const fs::path journal = installation.data() / kJournalFileName;
    for (const std::string& bytes : {std::string("MISTHOS-JOURNAL-1\n\x01\x00"), std::string(5000, '\xff'),
                                    std::string()}) {
        const auto before = testing::treeContents(installation.root());
        std::ofstream(journal, std::ios::binary) << bytes;
        Result reopen = runMisthos("dump services --root " + installation.root().string());
        EXPECT_EQ(reopen.exitCode, 0) << reopen.out;
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(differingFiles(testing::treeContents(installation.root()), before), "");
    }
}

}  // namespace
}  // namespace misthos
