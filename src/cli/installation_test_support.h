// A demo installation for the tests that drive the real program over a data
// folder: runs, kills, copies, other users.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/shell_test_support.h"
#include "platform/tree_test_support.h"
#include "records/card_operations.h"
#include "store/payroll_file.h"
#include "store/service_table.h"

namespace misthos::testing {

namespace fs = std::filesystem;

using Result = ShellResult;

inline Result runMisthos(const std::string& arguments, const std::string& environment = {}) {
    return runShell("MISTHOS_TODAY=2024-05-10 " + environment + " " + std::string(MISTHOS_BINARY) + " " +
                             arguments + " 2>&1");
}

// A demo installation with May 2024 already run and recorded for service 1:
// the earlier files a later run must not spoil.
class DemoInstallation {
public:
    explicit DemoInstallation(const std::string& name)
        : root_(fs::temp_directory_path() / ("misthos_safety_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        EXPECT_EQ(runMisthos("demo " + root_.string()).exitCode, 0);
        Result first = runMisthos(runArguments() + " --record");
        EXPECT_EQ(first.exitCode, 0) << first.out;
    }
    ~DemoInstallation() { fs::remove_all(root_); }

    const fs::path& root() const { return root_; }
    fs::path data() const { return root_ / "anapl"; }
    std::string runArguments() const {
        return "run --root " + root_.string() + " --service 1 --kind regular --month 5 --year 2024";
    }
    std::string base() {
        enter();
        return serviceFileBase(loadServiceTable(), 1);
    }
    void editCard(int sequenceNumber, const std::function<void(EmployeeRecord&)>& change) {
        enter();
        PayrollFile payroll = PayrollFile::open(serviceFileBase(loadServiceTable(), 1));
        EmployeeRecord card = payroll.readCard(sequenceNumber);
        change(card);
        payroll.writeCard(sequenceNumber, card);
    }
    // The interactive program on a key script: its ending and the screens
    // it showed at each <Snap>.
    struct Scripted {
        Result ending;
        std::string screens;
    };
    Scripted runKeys(const std::string& keys, const std::string& environment = {}) const {
        const fs::path script = fs::temp_directory_path() / (root_.filename().string() + ".keys");
        const fs::path screens = script.string() + ".screens";
        std::ofstream(script) << keys;
        Scripted scripted;
        scripted.ending = runMisthos("--root " + root_.string() + " --keys " + script.string() + " --screen-out " +
                                     screens.string(), environment);
        std::ifstream shown(screens);
        scripted.screens.assign(std::istreambuf_iterator<char>(shown), {});
        fs::remove(script);
        fs::remove(screens);
        return scripted;
    }
    void setPrinterPort(const std::string& target) {
        std::ofstream(root_ / "misthos.toml", std::ios::app) << "";
        std::string settings = treeContents(root_)["misthos.toml"];
        std::size_t at = settings.find("lpt1 = ");
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, settings.find('\n', at) - at, "lpt1 = \"" + target + "\"");
        std::ofstream(root_ / "misthos.toml", std::ios::binary | std::ios::trunc) << settings;
    }

    // The data folder made current in this process, as a program entering it.
    void enter() {
        setConfig(Config::defaults());
        setStartDirectory(root_);
        changeDirectoryOrStop("anapl");
    }

private:
    fs::path root_;
};

// The first card of service 1 transferred to service 2, as one operation.
inline void transferFirstCard(DemoInstallation& installation) {
    const std::string giving = installation.base();
    const std::string receiving = serviceFileBase(loadServiceTable(), 2);
    WriteTransaction transaction;
    PayrollFile from = PayrollFile::open(giving);
    EmployeeRecord kept = deleteCardAndCloseGap(from, 1);
    PayrollFile to = PayrollFile::open(receiving);
    appendTransferredCard(to, receiving, kept);
    transaction.commit();
}

// The names of the files that differ between two trees (empty when equal).
inline std::string differingFiles(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::string names;
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        if (other == b.end() || other->second != bytes) names += name + " ";
    }
    for (const auto& [name, bytes] : b) {
        if (!a.count(name)) names += name + " ";
    }
    return names;
}

}  // namespace misthos::testing
