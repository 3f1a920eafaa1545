// What a user may do with a data folder, through the real program: copy it,
// move it (even after a kill in the middle of an operation), open it
// read-only or as another user, share it with a reader that may not write;
// and what a journal that cannot be trusted or read does: it is kept, and
// nothing is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli/installation_test_support.h"
#include "platform/file_commit.h"
#include "platform/cp737.h"
#include "platform/journal_codec.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Installation = DemoInstallation;

constexpr int kNobody = 65534;
const std::string kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// Runs as another user need root and setpriv: without them the test is
// skipped, but not under CI, where it must run.
bool otherUserAvailable() { return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0; }
#define REQUIRE_OTHER_USER()                                                              \
    do {                                                                                  \
        if (!otherUserAvailable()) {                                                      \
            const char* ci = std::getenv("CI");                                           \
            if (ci && std::string(ci) == "true") FAIL() << "needs root and setpriv in CI"; \
            GTEST_SKIP() << "needs root and setpriv";                                     \
        }                                                                                 \
    } while (0)

std::string dumpRegistry(const fs::path& root, const std::string& environment = {}) {
    Result dump = runMisthos("dump registry --root " + root.string() + " --service 1", environment);
    EXPECT_EQ(dump.exitCode, 0) << dump.out;
    return dump.out;
}

// May run again with 10 days, killed right after its journal's rename: the
// operation is on the disk, not yet in the files.
void killAfterTheJournal(const Installation& installation) {
    Result killed =
        runMisthos(installation.runArguments() + " --days 10 --record", "MISTHOS_TEST_KILL_AT=journal");
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.out;
    ASSERT_TRUE(fs::exists(installation.data() / kJournalFileName));
}

// What May run again with 10 days leaves, run whole.
std::map<std::string, std::string> rerunWhole(const std::string& name) {
    Installation reference(name);
    Result again = runMisthos(reference.runArguments() + " --days 10 --record");
    EXPECT_EQ(again.exitCode, 0) << again.out;
    return treeContents(reference.root());
}

fs::path besideRoot(const Installation& installation, const std::string& suffix) {
    return installation.root().string() + suffix;
}

TEST(DataFolder, ACommandThatReturnedLeavesNothingBehind) {
    Installation installation("nothing_left");
    Result run = runMisthos(installation.runArguments() + " --days 10 --record");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const auto& [name, bytes] : treeContents(installation.root())) {
        EXPECT_EQ(name.find(".misthos"), std::string::npos) << name;
        EXPECT_EQ(name.find(".~misthos"), std::string::npos) << name;
    }
}

// A copy is a folder of its own: the original's later run never reaches it,
// and opening the copy never touches the original.
TEST(DataFolder, ACopyAndItsOriginalGoTheirOwnWays) {
    Installation original("copy_original");
    const fs::path copy = besideRoot(original, "_copy");
    fs::remove_all(copy);
    fs::copy(original.root(), copy, fs::copy_options::recursive);
    const auto copied = treeContents(copy);
    Result rerun = runMisthos(original.runArguments() + " --days 10 --record");
    ASSERT_EQ(rerun.exitCode, 0) << rerun.out;
    const auto rerunOriginal = treeContents(original.root());
    ASSERT_NE(differingFiles(rerunOriginal, copied), "");

    const std::string copyRegistry = dumpRegistry(copy);
    EXPECT_EQ(differingFiles(treeContents(copy), copied), "");
    EXPECT_EQ(differingFiles(treeContents(original.root()), rerunOriginal), "");
    EXPECT_NE(copyRegistry, dumpRegistry(original.root()));
    fs::remove_all(copy);
}

// An installation killed in the middle of an operation, then moved or
// copied: the next command completes the operation where the folder is now.
TEST(DataFolder, AMovedOrCopiedFolderCompletesItsOperationWhereItIs) {
    const auto whole = rerunWhole("moved_reference");
    {
        Installation installation("moved");
        killAfterTheJournal(installation);
        const fs::path moved = besideRoot(installation, "_moved");
        fs::remove_all(moved);
        fs::rename(installation.root(), moved);
        Result reopen = runMisthos("dump services --root " + moved.string());
        EXPECT_EQ(reopen.exitCode, 0) << reopen.out;
        EXPECT_EQ(differingFiles(treeContents(moved), whole), "");
        EXPECT_FALSE(fs::exists(installation.root()));
        fs::remove_all(moved);
    }
    {
        Installation installation("copied_killed");
        killAfterTheJournal(installation);
        const auto stopped = treeContents(installation.root());
        const fs::path copy = besideRoot(installation, "_copy");
        fs::remove_all(copy);
        fs::copy(installation.root(), copy, fs::copy_options::recursive);
        Result reopen = runMisthos("dump services --root " + copy.string());
        EXPECT_EQ(reopen.exitCode, 0) << reopen.out;
        EXPECT_EQ(differingFiles(treeContents(copy), whole), "");
        EXPECT_EQ(differingFiles(treeContents(installation.root()), stopped), "") << "the original stays as it was";
        fs::remove_all(copy);
    }
}

// Every reading command and the two card-and-file screens, as a user who may
// not write the folder: each works and nothing changes, with or without a
// journal left by a kill; with one, what they read is the completed
// operation, and they say that the folder waits for a writing program.
TEST(DataFolder, ReadersWorkAsAUserWhoMayNotWriteThere) {
    REQUIRE_OTHER_USER();
    Installation installation("other_user");
    installation.setPrinterPort("/dev/null");
    const std::string root = installation.root().string();
    const fs::path pdf = fs::temp_directory_path() / ("misthos_other_user_" + std::to_string(::getpid()) + ".pdf");
    const std::string printFile = (installation.data() / "PRINTS" / (installation.base() + ".mis")).string();
    struct Reader {
        const char* name;
        std::string arguments;
    };
    const Reader readers[] = {
        {"dump services", "dump services --root " + root},
        {"dump cards", "dump cards --root " + root + " --service 1"},
        {"dump registry", "dump registry --root " + root + " --service 1"},
        {"compute", "compute --root " + root + " --service 1 --card 1 --kind regular"},
        {"check", "check --root " + root + " --service 1 --month 5 --year 2024"},
        {"analyses", installation.runArguments() + " --analyses --to printer"},
        {"pdf", "pdf " + printFile + " --out " + pdf.string()},
    };
    auto readAll = [&](const char* state, const std::string& noticeExpected) {
        for (const Reader& reader : readers) {
            Result result = runMisthos(reader.arguments, kAsNobody);
            EXPECT_EQ(result.exitCode, 0) << state << ", " << reader.name << ": " << result.out;
            EXPECT_EQ(result.out.find("one misthos that may write there") != std::string::npos,
                      !noticeExpected.empty() && std::string(reader.name) != "pdf")
                << state << ", " << reader.name << ": " << result.out;
        }
        fs::remove(pdf);
        auto card = installation.runKeys("<Home><Enter>1<Enter><Enter>1<Enter><Snap>", kAsNobody);
        EXPECT_NE(card.screens.find("ΒΛΑΧΟΥ"), std::string::npos) << state << card.ending.out;
        auto browser = installation.runKeys("<Right><Enter><Up><Enter>1<Enter><Down>E<Snap>", kAsNobody);
        EXPECT_NE(browser.screens.find("Μ Ι Σ Θ Ο Δ Ο Τ Ι Κ Η"), std::string::npos) << state << browser.ending.out;
        for (const auto* scripted : {&card, &browser})
            EXPECT_EQ(scripted->ending.exitCode, 255) << state << ": " << scripted->ending.out;
    };

    const auto before = treeContents(installation.root());
    readAll("no journal", "");
    EXPECT_EQ(differingFiles(treeContents(installation.root()), before), "");

    killAfterTheJournal(installation);
    const auto stopped = treeContents(installation.root());
    const std::string readThrough = dumpRegistry(installation.root(), kAsNobody);
    readAll("a journal", "notice");
    EXPECT_EQ(differingFiles(treeContents(installation.root()), stopped), "") << "a reader wrote";
    // The program that may write completes the operation; the reader had
    // read exactly that.
    EXPECT_EQ(dumpRegistry(installation.root()).substr(0, 100), readThrough.substr(readThrough.find('{'), 100));
    EXPECT_FALSE(fs::exists(installation.data() / kJournalFileName));
}

// The installation on a read-only mount (an archive, a read-only share),
// with a journal a kill left: every reader works there, reads the operation
// as completed, and says that the folder waits; nothing changes on either
// side of the mount.
TEST(DataFolder, ReadersWorkOnAReadOnlyMount) {
    Installation installation("read_only_mount");
    killAfterTheJournal(installation);
    const auto stopped = treeContents(installation.root());
    const fs::path mounted = besideRoot(installation, "_mounted");
    fs::create_directories(mounted);
    if (::mount(installation.root().c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount(mounted.c_str());
        fs::remove(mounted);
        GTEST_SKIP() << "a read-only bind mount needs the right to mount";
    }
    const std::string root = mounted.string();
    const std::string readThrough = dumpRegistry(mounted);
    for (const std::string& reader :
         {"dump services --root " + root, "dump cards --root " + root + " --service 1",
          "compute --root " + root + " --service 1 --card 1 --kind regular",
          "check --root " + root + " --service 1 --month 5 --year 2024"}) {
        Result result = runMisthos(reader);
        EXPECT_EQ(result.exitCode, 0) << reader << ": " << result.out;
        EXPECT_NE(result.out.find("one misthos that may write there"), std::string::npos) << reader << result.out;
    }
    Result writer = runMisthos("run --root " + root + " --service 1 --kind regular --month 5 --year 2024 --record");
    EXPECT_EQ(writer.exitCode, kWriteProtected) << writer.out;
    ::umount(mounted.c_str());
    fs::remove(mounted);
    EXPECT_EQ(differingFiles(treeContents(installation.root()), stopped), "");
    EXPECT_EQ(dumpRegistry(installation.root()).substr(0, 200), readThrough.substr(readThrough.find('{'), 200));
}

// A card saved and killed right after its journal: the card screen, which
// reads without a lock, shows to a user who may not write the card as the
// save leaves it, and says that the folder waits; nothing changes.
TEST(DataFolder, TheCardScreenShowsACardAsAStoppedSaveLeftIt) {
    REQUIRE_OTHER_USER();
    Installation installation("stopped_save");
    const std::string base = installation.base();
    pid_t child = fork();
    if (child == 0) {
        ::setenv("MISTHOS_TEST_KILL_AT", "journal", 1);
        try {
            installation.enter();
            WriteTransaction transaction;
            PayrollFile payroll = PayrollFile::open(base);
            EmployeeRecord card = payroll.readCard(1);
            card.surname = utf8ToCp737("ΣΩΣΜΕΝΟΥ");
            payroll.writeCard(1, card);
            transaction.commit();
        } catch (...) {
        }
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto stopped = treeContents(installation.root());
    auto card = installation.runKeys("<Snap><Home><Enter>1<Enter><Enter>1<Enter><Snap>", kAsNobody);
    EXPECT_NE(card.screens.find("ΣΩΣΜΕΝΟΥ"), std::string::npos) << card.screens;
    EXPECT_NE(card.screens.find("έμεινε μισή"), std::string::npos) << card.screens;
    EXPECT_EQ(differingFiles(treeContents(installation.root()), stopped), "");
}

// A reader that may not write holds the folder; a second reader (that may)
// cannot have it alone to complete the journal: it reads it through too, and
// nothing of the stopped operation is lost. The next program completes it.
TEST(DataFolder, TwoReadersAfterAKillLoseNothing) {
    REQUIRE_OTHER_USER();
    const auto whole = rerunWhole("two_readers_reference");
    Installation installation("two_readers");
    killAfterTheJournal(installation);
    const auto stopped = treeContents(installation.root());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const fs::path data = installation.data();
    pid_t first = fork();
    if (first == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        try {
            FolderLock lock(LockMode::Shared, data);
            char byte = 1;
            (void)!write(ready[1], &byte, 1);
            std::this_thread::sleep_for(std::chrono::seconds(10));
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    Result second = runMisthos("dump registry --root " + installation.root().string() + " --service 1");
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("one misthos that may write there"), std::string::npos) << second.out;
    EXPECT_EQ(differingFiles(treeContents(installation.root()), stopped), "") << "a reader removed or wrote";
    ::kill(first, SIGKILL);
    waitpid(first, nullptr, 0);

    const std::string completed = dumpRegistry(installation.root());
    EXPECT_EQ(differingFiles(treeContents(installation.root()), whole), "");
    EXPECT_EQ(second.out.substr(second.out.find('{')), completed);
}

// Whether another process could take the folder alone now.
bool anotherCanTakeAlone(const fs::path& folder) {
    // (Its own open of the folder: a forked child would share this
    // process's locks.)
    pid_t child = fork();
    if (child == 0) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A shared lock is never made exclusive in place: asking for it is refused,
// and the shared lock stays held all along.
TEST(DataFolder, ASharedLockIsNeverMadeExclusive) {
    Installation installation("shared_lock");
    const fs::path data = installation.data();
    {
        FolderLock reading(LockMode::Shared, data);
        EXPECT_THROW(FolderLock writing(LockMode::Exclusive, data), FolderBusy);
        EXPECT_FALSE(anotherCanTakeAlone(data));
        FolderLock readingMore(LockMode::Shared, data);  // re-entrant
        EXPECT_FALSE(anotherCanTakeAlone(data));
    }
    EXPECT_TRUE(anotherCanTakeAlone(data));
    {
        // The exclusive lock first, then shared within it.
        FolderLock writing(LockMode::Exclusive, data);
        FolderLock reading(LockMode::Shared, data);
        EXPECT_FALSE(anotherCanTakeAlone(data));
    }
    EXPECT_TRUE(anotherCanTakeAlone(data));
}

// A journal that cannot be read (another user's, a read error) stops every
// command with its own exit code, and stays.
TEST(DataFolder, AnUnreadableJournalStopsAndIsKept) {
    Installation installation("unreadable");
    killAfterTheJournal(installation);
    const fs::path journal = installation.data() / kJournalFileName;
    const std::string dump = "dump services --root " + installation.root().string();
    if (otherUserAvailable()) {
        ::chmod(journal.c_str(), 0600);
        const auto stopped = treeContents(installation.root());
        Result reader = runMisthos(dump, kAsNobody);
        EXPECT_EQ(reader.exitCode, kJournalUnreadable) << reader.out;
        EXPECT_NE(reader.out.find(kJournalFileName), std::string::npos) << reader.out;
        EXPECT_EQ(differingFiles(treeContents(installation.root()), stopped), "");
    }
    // A read error: the journal's name holds a folder.
    fs::remove(journal);
    fs::create_directory(journal);
    const auto stopped = treeContents(installation.root());
    for (const std::string& command : {dump, installation.runArguments() + " --record"}) {
        Result result = runMisthos(command);
        EXPECT_EQ(result.exitCode, kJournalUnreadable) << command << ": " << result.out;
        EXPECT_TRUE(fs::is_directory(journal));
        EXPECT_EQ(differingFiles(treeContents(installation.root()), stopped), "") << command;
    }
}

// A journal that names a file outside its folder (absolute, through "..", or
// through a symbolic link out of it) is refused: the file outside is not
// written, the journal stays, every command ends with its own exit code.
TEST(DataFolder, AJournalNamingAFileOutsideIsRefused) {
    Installation installation("outside");
    const fs::path outside = besideRoot(installation, "_outside");
    fs::remove_all(outside);
    fs::create_directories(outside);
    const fs::path victim = outside / "victim.dat";
    std::ofstream(victim) << "kept";
    fs::create_directory_symlink(outside, installation.data() / "MHTR" / "link");
    const std::string absolute = victim.string().substr(1);  // made absolute below
    const JournalName names[] = {
        {JournalRoot::DataFolder, "../../" + installation.root().filename().string() + "_outside/victim.dat"},
        {JournalRoot::DataFolder, "MHTR/../../x"},
        {JournalRoot::DataFolder, "/" + absolute},
        {JournalRoot::Submissions, "../anapl/sxoleia.dat"},
        {JournalRoot::DataFolder, "MHTR/link/victim.dat"},
    };
    const fs::path journal = installation.data() / kJournalFileName;
    for (const JournalName& name : names) {
        FileWrites writes;
        const std::string bytes = "written";
        writes.keep(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        JournalEncoder encoder(1, 64);
        encoder.file(name, writes);
        encoder.renames(0);
        const std::string encoded = encoder.finish();
        std::ofstream(journal, std::ios::binary | std::ios::trunc) << encoded;
        const auto before = treeContents(installation.root());
        for (const std::string& command : {"dump services --root " + installation.root().string(),
                                           installation.runArguments() + " --record"}) {
            Result result = runMisthos(command);
            EXPECT_EQ(result.exitCode, kJournalOutsideFolder) << name.relative << ", " << command << ": " << result.out;
            EXPECT_EQ(differingFiles(treeContents(installation.root()), before), "") << name.relative;
            EXPECT_EQ(treeContents(outside).at("victim.dat"), "kept") << name.relative;
        }
    }
    fs::remove_all(outside);
}

}  // namespace
}  // namespace misthos
