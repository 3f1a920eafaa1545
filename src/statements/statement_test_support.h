// A small service on disk for the statement tests: a start directory with
// "anapl" (service table, payroll file, registry file, PRINTS) and "xml",
// and a statement whose computation returns fixed pay items per card.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "statements/statement.h"
#include "store/employee_record.h"
#include "store/registry_record.h"
#include "store/service_record.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos::testing {

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares with the golden file; MISTHOS_UPDATE_GOLDEN=1 writes it instead.
inline void expectGoldenFile(const std::string& actual, const std::filesystem::path& golden) {
    if (std::getenv("MISTHOS_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        writeBytes(golden, actual);
    }
    std::string expected = readBytes(golden);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << golden;
    EXPECT_EQ(actual, expected) << "differs from " << golden;
}

// Compares with the statements' golden file testdata/statements/<name>.
inline void expectStatementGolden(const std::string& actual, const std::string& name) {
    expectGoldenFile(actual, std::filesystem::path(MISTHOS_TESTDATA) / "statements" / name);
}

// Pay items that keep every relation the statements check: earnings 0 and 1,
// social insurance 20 % + 10 % of them, employer funds, tax, the employment
// fund 1 %, loans; everything else formed from them.
inline PayItems consistentItems(double basic, double family, double employerFunds, double tax, double loan = 0,
                                double strike = 0) {
    PayItems it{};
    it[0] = basic;
    it[1] = family;
    it[11] = it[0] + it[1];
    it[33] = roundCents(it[11] * 0.20);
    it[34] = roundCents(it[11] * 0.10);
    it[13] = it[33];
    it[14] = employerFunds;
    it[15] = it[11] + it[13] + it[14];
    it[16] = tax;
    it[22] = roundCents(it[11] * 0.01);
    it[27] = strike;
    it[28] = loan;
    for (int k = 16; k <= 30; ++k) it[31] += it[k];
    it[32] = it[15] - it[31];
    it[35] = it[33] + it[34];
    it[36] = it[32] - it[35];
    it[37] = it[36];
    return it;
}

struct TestCard {
    std::uint16_t statementOrder = 1;
    std::string surname, firstName;  // UTF-8
    PayItems items{};
    double daysWorked = 30;
    double strikeDays = 0;
    bool unpaidLeave = false;
};

// Three employees, in service the whole year.
inline std::vector<TestCard> threeCards() {
    return {{1, "ΑΝΤΩΝΙΟΥ", "ΜΑΡΙΑ"}, {2, "ΒΑΣΙΛΕΙΟΥ", "ΓΕΩΡΓΙΟΣ"}, {3, "ΖΑΦΕΙΡΙΟΥ", "ΝΙΚΗ"}};
}

// The service on disk.
class ServiceFixture {
public:
    explicit ServiceFixture(const std::string& name) {
        // The process id keeps concurrent test runs (other build directories) apart.
        root_ = std::filesystem::temp_directory_path() /
                ("misthos_statements_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "anapl" / "MHTR");
        std::filesystem::create_directories(root_ / "anapl" / "PRINTS");
        std::filesystem::create_directories(root_ / "xml");
        service.title = "3ο ΔΗΜ. ΣΧΟΛΕΙΟ ΛΑΡΙΣΑΣ"_cp;
        service.eapCode = "100034567";
        service.city = "ΛΑΡΙΣΑ"_cp;
        service.treasuryOffice = "ΛΑΡΙΣΗΣ ΚΕΝΤΡ."_cp;
        service.liquidatorName = "ΔΗΜΗΤΡΙΑΔΗΣ ΚΩΝΣΤΑΝΤΙΝΟΣ ΤΟΥ ΙΩΑΝΝΗ"_cp;
        service.fileName = "TESTSX";
    }
    ~ServiceFixture() { std::filesystem::remove_all(root_); }

    // Writes the service table, the cards and an empty registry, and makes
    // "anapl" the data directory.
    void write(const std::vector<TestCard>& cards) {
        cards_ = cards;
        std::string table(ServiceRecord::kSize, '\0');
        service.encode(reinterpret_cast<std::uint8_t*>(table.data()));
        writeBytes(root_ / "anapl" / "sxoleia.dat", table);
        std::string payroll, registry;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EmployeeRecord card;
            card.statementOrder = cards[i].statementOrder;
            card.surname = utf8ToCp737(cards[i].surname);
            card.firstName = utf8ToCp737(cards[i].firstName);
            card.amtNumber = static_cast<std::uint16_t>(i + 1);
            card.branch = "ΠΕ70"_cp;
            card.oldScaleStep = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 10 + i);
            card.registryNumber = std::to_string(580000 + i);
            card.bankAccount = std::to_string(5100200300 + i * 7);
            card.fatherName = "ΙΩΑΝΝΗΣ"_cp;
            card.taxNumber = std::to_string(100000000 + i);
            card.grade = 0x80;
            card.scaleStep = 3;
            card.ikaInsured = true;
            card.unpaidLeave = cards[i].unpaidLeave;
            card.serviceStartDate = Date{1, 9, 2020};
            card.serviceEndDate = Date{30, 6, 2030};
            std::string bytes(EmployeeRecord::kSize, '\0');
            card.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
            payroll += bytes;
            registry += std::string(RegistryRecord::kSize, '\0');
        }
        writeBytes(root_ / "anapl" / "TESTSX.eap", payroll);
        writeBytes(root_ / "anapl" / "MHTR" / "TESTSX.mtr", registry);
        setConfig(Config::defaults());
        setStartDirectory(root_);
        changeDirectoryOrStop("anapl");
    }

    const TestCard& card(int position) const { return cards_.at(static_cast<std::size_t>(position)); }
    std::filesystem::path data() const { return root_ / "anapl"; }
    std::filesystem::path root() const { return root_; }
    std::string printFile(const std::string& extension) const {
        return readBytes(data() / "PRINTS" / ("TESTSX." + extension));
    }

    ServiceRecord service;

private:
    std::filesystem::path root_;
    std::vector<TestCard> cards_;
};

// The host of a test run: the cards to pick, the registry answer, what was shown.
class TestHost : public StatementHost, public OverwriteQuestion {
public:
    std::vector<int> picks;
    bool overwriteAnswer = true;
    int questionsAsked = 0;
    int breakAtQuestion = 0;  // the question answered with Ctrl+Break (0: none)
    std::vector<std::string> negativeNames;
    std::vector<int> stoppingCodes;
    std::vector<int> stoppingCards;  // the card number of each

    std::optional<int> pickEmployee(const PayrollFile&) override {
        if (next_ >= picks.size()) return std::nullopt;
        return picks[next_++];
    }
    OverwriteQuestion& overwriteQuestion() override { return *this; }
    bool confirm(int) override {
        ++questionsAsked;
        // Ctrl+Break at this question, as the terminal reports it.
        if (questionsAsked == breakAtQuestion) throw ProgramStop(kExitCtrlBreak, false);
        return overwriteAnswer;
    }
    TextOutput openPrinter(const PrinterControl&, bool& escapePressed) override {
        escapePressed = true;
        return {};
    }
    void showOnScreen(const EmployeeRecord&, const PayResult&, const std::string&, RunKind) override {}
    void announceStoppingEmployee(const EmployeeRecord& card, int cardNumber, int code) override {
        if (code == kExitNegativeAmount) negativeNames.push_back(cp737ToUtf8(card.surname));
        stoppingCodes.push_back(code);
        stoppingCards.push_back(cardNumber);
    }
    void showProgress(const std::string&, bool) override {}

private:
    std::size_t next_ = 0;
};

// A run of the month over the fixture's service, made on 10 May 2024: its
// statements to files, over all employees; a test sets what its case needs.
struct StatementFileRun {
    StatementFileRun(const ServiceFixture& fixture, int month, int year, int periodIndex) {
        options.payrollMonth = static_cast<std::uint16_t>(month);
        options.payrollYear = static_cast<std::uint16_t>(year);
        options.payrollYearText = std::to_string(year);
        options.periodIndex = periodIndex;
        options.statementsMode = StatementsMode::statements;
        options.statementScope = StatementScope::all;
        setup.options = &options;
        setup.outputDestination = Destination::File;
        setup.service = &fixture.service;
        setup.fileBase = "TESTSX";
        setup.printer = buildPrinterControl(options.printerModel);
        setup.today = Date{10, 5, 2024};
        setup.questions = &questions;
        setup.host = &host;
    }
    StatementFileRun(const StatementFileRun&) = delete;  // the set-up points into it

    RunOptions options;
    TestHost host;
    BatchQuestions questions;
    StatementSetup setup;
};

// The regular statement with the fixed items of the fixture's cards.
class FixedItemsStatement : public Statement {
public:
    FixedItemsStatement(StatementSetup setup, const ServiceFixture& fixture)
        : Statement(setup, RunContext{}, "mis",
                    periodName(setup.options->payrollMonth) + " " + setup.options->payrollYearText),
          fixture_(fixture) {}

protected:
    PayResult computeEmployee(const EmployeeRecord&) override { return fixedPay(currentRecord_); }
    // The pay of the fixture's card at `position`.
    PayResult fixedPay(int position) const {
        const TestCard& fixed = fixture_.card(position);
        PayResult pay;
        pay.items = fixed.items;
        pay.daysWorked = fixed.daysWorked;
        pay.insuranceDays = fixed.daysWorked * 25 / 30;
        pay.strikeDays = fixed.strikeDays;
        return pay;
    }
    int registrySlot() const override { return options().payrollMonth; }

private:
    const ServiceFixture& fixture_;
};

}  // namespace misthos::testing
