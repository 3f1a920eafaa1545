// Power loss, not only kills: each operation that changes the data folder
// (a run with the registry written, the year-end closing, a transfer, a card
// saved) is recorded call by call under the fault-injection double; then,
// for a power cut after every call, the disk it would leave (writes and
// names not yet synced dropped or kept, the last write torn) is put in a
// folder of its own, the next program recovers it, and every file must be
// as before the operation or as after it, all together.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/installation_test_support.h"
#include "platform/fault_injection_test_support.h"
#include "platform/file_commit.h"
#include "records/card_operations.h"
#include "records/year_end.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Installation = DemoInstallation;

const char* kindName(FileCall::Kind kind) {
    static const char* const kNames[] = {"open", "write", "sync", "rename", "unlink", "close"};
    return kNames[static_cast<int>(kind)];
}

// The power cuts after which the recovered folder is neither the old one nor
// the new one (empty when there is none).
std::vector<std::string> tornStates(Installation& installation, const std::function<void()>& operation,
                                    const std::function<bool(const std::string&)>& forgottenSyncs = {},
                                    bool stopAtFirst = false) {
    const fs::path root = installation.root();
    const auto before = treeContents(root);
    const auto folders = foldersOf(root);
    std::vector<FileCall> calls;
    {
        RecordingFileCalls recording(root);
        if (forgottenSyncs) recording.forgetSyncsOf(forgottenSyncs);
        installation.enter();
        operation();
        calls = recording.calls();
    }
    const auto after = treeContents(root);
    EXPECT_NE(differingFiles(before, after), "") << "the operation changed nothing";
    EXPECT_GT(calls.size(), 3u);

    const fs::path crashed = root.string() + "_crashed";
    const DiskModel::Cut cuts[] = {{false, false, false}, {false, false, true}, {true, false, false},
                                   {false, true, false},  {false, true, true},  {true, true, false}};
    std::vector<std::string> torn;
    std::set<std::size_t> seen;  // the disks already recovered, by their hash
    DiskModel disk(before);
    for (std::size_t k = 0; k <= calls.size() && !(stopAtFirst && !torn.empty()); ++k) {
        for (const DiskModel::Cut& cut : cuts) {
            const auto files = disk.afterCut(cut);
            std::string image;
            for (const auto& [name, bytes] : files) image += name + '\0' + std::to_string(bytes.size()) + '\0' + bytes;
            if (!seen.insert(std::hash<std::string>{}(image)).second) continue;
            materialize(crashed, folders, files);
            setConfig(Config::defaults());
            setStartDirectory(crashed);
            try {
                changeDirectoryOrStop("anapl");
            } catch (const ProgramStop& stop) {
                torn.push_back("recovery stopped: " + stop.detail);
            }
            const auto recovered = treeContents(crashed);
            const std::string fromBefore = differingFiles(recovered, before);
            const std::string fromAfter = differingFiles(recovered, after);
            if (!fromBefore.empty() && !fromAfter.empty()) {
                const FileCall& last = k > 0 ? calls[k - 1] : FileCall{FileCall::Kind::Close};
                torn.push_back("after call " + std::to_string(k) + " (" + kindName(last.kind) + " " + last.path +
                               "), data " + (cut.keepUnsyncedData ? "kept" : "synced") + ", names " +
                               (cut.keepUnsyncedNames ? "kept" : "synced") + (cut.tearLastWrite ? ", torn" : "") +
                               ": differs from before in " + fromBefore + "and from after in " + fromAfter);
            }
        }
        if (k < calls.size()) disk.apply(calls[k]);
    }
    fs::remove_all(crashed);
    return torn;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i) text += lines[i] + "\n";
    return text;
}

void runMayWithTheRegistry(const Installation& installation) {
    std::string root = installation.root().string();
    const char* argv[] = {"run",  "--root", root.c_str(), "--service", "1",        "--kind", "regular",
                          "--month", "5",   "--year",     "2024",      "--record", "--days", "10"};
    // Its summary is not for the test's output.
    std::fflush(stdout);
    const int kept = ::dup(STDOUT_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY);
    ::dup2(sink, STDOUT_FILENO);
    const int code = runRunCommand(static_cast<int>(std::size(argv)), const_cast<char**>(argv));
    std::fflush(stdout);
    ::dup2(kept, STDOUT_FILENO);
    ::close(kept);
    ::close(sink);
    ASSERT_EQ(code, 0);
}

void saveCard(Installation& installation) {
    const std::string base = installation.base();
    WriteTransaction transaction;
    PayrollFile payroll = PayrollFile::open(base);
    EmployeeRecord card = payroll.readCard(3);
    card.surname = "ΝΕΟ ΕΠΩΝΥΜΟ";
    payroll.writeCard(3, card);
    transaction.commit();
}

TEST(PowerLoss, EveryOperationIsWhollyInOrOutAfterACutAtAnyPoint) {
    struct Operation {
        const char* name;
        std::function<void(Installation&)> run;
    };
    const Operation operations[] = {
        {"run with the registry", runMayWithTheRegistry},
        {"year-end closing", [](Installation& i) { closeServiceYear(i.base(), 2024); }},
        {"transfer", transferFirstCard},
        {"card saved", saveCard},
    };
    for (const Operation& operation : operations) {
        Installation installation(std::string("power_") + std::to_string(&operation - operations));
        const auto torn = tornStates(installation, [&] { operation.run(installation); });
        EXPECT_TRUE(torn.empty()) << operation.name << ": " << torn.size() << " torn states, the first:\n"
                                  << joined(torn);
    }
}

// The simulation finds what it is there for: a layer that does not sync the
// journal, or the files it renames into place, leaves torn states.
TEST(PowerLoss, AMissingSyncIsFound) {
    auto isJournal = [](const std::string& path) { return path.find(".~misthos.") != std::string::npos &&
                                                          path.rfind("anapl/.~", 0) == 0; };
    auto isRenamedFile = [](const std::string& path) { return path.find("PRINTS/.~misthos.") != std::string::npos; };
    auto isFolder = [](const std::string& path) { return path == "anapl"; };
    for (const auto& forgotten : {std::function<bool(const std::string&)>(isJournal),
                                  std::function<bool(const std::string&)>(isRenamedFile),
                                  std::function<bool(const std::string&)>(isFolder)}) {
        Installation installation("power_missing_sync");
        EXPECT_FALSE(tornStates(installation, [&] { runMayWithTheRegistry(installation); }, forgotten, true).empty());
    }
}

}  // namespace
}  // namespace misthos
