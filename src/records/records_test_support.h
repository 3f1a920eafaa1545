// Test helpers of the card screens: an installation in a temporary start
// directory (services, payroll and registry files written by the store
// code) and a session on a headless terminal that runs a key script.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "session/session.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/headless_terminal.h"
#include "screen/ui.h"
#include "store/data_files.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"

namespace misthos::testing {

namespace fs = std::filesystem;

// A start directory with "anapl" (and its MHTR, PRINTS), made fresh per test.
class Installation {
public:
    Installation() {
        std::random_device rd;
        previousStart_ = startDirectory();
        previousCurrent_ = currentDirectory();
        root_ = fs::temp_directory_path() / ("misthos-forms-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root_ / "anapl" / "MHTR");
        fs::create_directories(root_ / "anapl" / "PRINTS");
        setStartDirectory(root_);
        changeDirectoryOrStop("anapl");
    }
    ~Installation() {
        // The start and data directories are the program's global state: give
        // them back to whatever the next test expects.
        if (!previousStart_.empty()) setStartDirectory(previousStart_);
        if (!previousCurrent_.empty()) changeDirectory(previousCurrent_.string());
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    fs::path data() const { return root_ / "anapl"; }

    // A service appended to "sxoleia.dat", with empty payroll and registry
    // files unless createFiles is false.
    void addService(const std::string& title, const std::string& fileName, bool createFiles = true) {
        ServiceTable table = serviceFileExists() ? loadServiceTable() : ServiceTable{};
        ServiceRecord s;
        s.title = title;
        s.fileName = fileName;
        s.liquidatorName = "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp;
        appendService(table, s);
        if (createFiles) createServiceFiles(fileBaseOf(fileName));
    }

    // Cards with the given statement orders (0: deleted), each with its
    // empty registry record.
    void addCards(const std::string& base, const std::vector<int>& orders,
                  const std::vector<std::string>& surnames = {}) {
        PayrollFile payroll = PayrollFile::open(base);
        for (std::size_t i = 0; i < orders.size(); ++i) {
            int s = payroll.cardCount() + 1;
            EmployeeRecord card = newCardDefaults(s, static_cast<std::uint16_t>(orders[i]), 2024);
            card.statementOrder = static_cast<std::uint16_t>(orders[i]);
            card.surname = i < surnames.size() ? surnames[i] : "ΕΠΩΝΥΜΟ"_cp + std::to_string(s);
            card.firstName = "ΟΝΟΜΑ"_cp;
            payroll.appendCard(card);
            appendEmptyRegistryRecord(base);
        }
    }

    std::vector<EmployeeRecord> cards(const std::string& base) const {
        return PayrollFile::openForReading(base).readAllCards();
    }
    std::vector<int> orders(const std::string& base) const {
        std::vector<int> out;
        for (const auto& c : cards(base)) out.push_back(c.statementOrder);
        return out;
    }
    int registryCount(const std::string& base) const {
        return RegistryFile::openForReading(base).recordCount();
    }
    std::uintmax_t fileSize(const std::string& dosName) const { return fs::file_size(resolveDosPath(dosName)); }

private:
    fs::path root_;
    fs::path previousStart_, previousCurrent_;
};

// A session on a headless terminal; the key script is given per run.
struct ScriptedSession {
    HeadlessTerminal terminal{""};
    Ui ui{terminal};
    Session session{ui};

    ScriptedSession() {
        session.options.payrollMonth = 5;
        session.options.payrollYear = 2024;
        session.options.payrollYearText = "2024";
    }
    // The current service n of the installation's table.
    void chooseService(int n) {
        session.serviceTable = loadServiceTable();
        session.serviceChoice.currentService = n;
        session.serviceChoice.currentFileBase = serviceFileBase(session.serviceTable, n);
        session.serviceChoice.mustChooseService = false;
    }
    // Runs the operation on the keys; the end of the script (the Ctrl+Break
    // ending) is reported as false.
    template <class F> bool run(std::string_view keys, F&& operation) {
        terminal.addKeys(keys);
        try {
            operation(session);
        } catch (const ProgramStop& stop) {
            if (stop.code == kExitCtrlBreak && !stop.ioError) return false;
            throw;
        }
        return true;
    }
    // The screen text of one row (UTF-8, 80 glyphs).
    std::string row(int r) const { return ui.screen().rowText(r); }
    std::string screenText() const { return ui.screen().text(); }
};

}  // namespace misthos::testing
