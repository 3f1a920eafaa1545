#include "exports/bank_files.h"

#include <gtest/gtest.h>

#include "exports/deposit_list_parser.h"
#include "exports/deposit_list_commands.h"
#include "platform/cp737.h"

namespace misthos {
namespace {

// A data line as a statement writes it: name in 18, 6 blanks, account in 15,
// amount in 11, then the other columns.
std::string dataLine(const std::string& name, const std::string& account, const std::string& amount11) {
    std::string line = name;
    line.resize(24, ' ');
    std::string acct = account;
    acct.resize(15, ' ');
    return line + acct + amount11 + "   445.50    0.30";
}

TEST(DepositList, FieldsOfADataLine) {
    std::string line = dataLine("ΔΕ ΛΑ ΚΡΟΥΑ ΑΝΝΑ"_cp, "5100200307", "    1234.50");
    EXPECT_DOUBLE_EQ(depositLineAmount(line), 1234.50);
    EXPECT_EQ(depositLineAccount(line), "5100200307     ");
    DepositLineName name = depositLineName(line);
    EXPECT_EQ(name.surname, "ΔΕ"_cp);
    EXPECT_EQ(name.rest.substr(0, 6), "ΛΑ ΚΡΟ"_cp);
    // Not a number: 0; a short line: blanks and 0.
    EXPECT_DOUBLE_EQ(depositLineAmount(dataLine("Α"_cp, "1", "     12.3x5")), 0);
    EXPECT_DOUBLE_EQ(depositLineAmount("ΑΒΓ"_cp), 0);
    EXPECT_EQ(depositLineAccount("short"), std::string(15, ' '));
}

TEST(DepositList, OnlyANumberNotBelowZeroIsPayable) {
    const struct {
        const char* amount11;
        bool payable;
        double value;
    } cases[] = {{"    1234.50", true, 1234.50}, {"       0.00", true, 0}, {"         12", true, 12},
                 {"  -12139.00", false, 0},   {"      12.3x5", false, 0}, {"           ", false, 0},
                 {"     1.2.3", false, 0},      {"        inf", false, 0}, {"          .", false, 0}};
    for (const auto& c : cases) {
        std::optional<double> amount = payableLineAmount(dataLine("Α"_cp, "1", c.amount11));
        EXPECT_EQ(amount.has_value(), c.payable) << c.amount11;
        if (amount) {
            EXPECT_DOUBLE_EQ(*amount, c.value) << c.amount11;
        }
    }
    DepositList list = parseDepositList({"t", "", "----", dataLine("ΑΒ"_cp, "1", "      10.00"),
                                         dataLine("ΓΔ ΕΖ"_cp, "2", "     -10.00"), "----"});
    EXPECT_EQ(list.firstDataLineNumber, 4);
    std::optional<UnpayableLine> bad = firstUnpayableLine(list);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->lineNumber, 5);
    EXPECT_EQ(bad->name, "ΓΔ ΕΖ"_cp);
    EXPECT_EQ(bad->amountText, "-10.00");
    EXPECT_EQ(deductionRefusal(10.01, 10.00), "Η κράτηση ξεπερνά το ποσό της γραμμής (10.00)"_cp);
    EXPECT_EQ(deductionRefusal(10.00, 10.00), "");
    EXPECT_EQ(deductionRefusal(0, 0), "");
    EXPECT_EQ(deductionRefusal(-0.01, 10.00), "Η κράτηση δεν μπορεί να είναι αρνητική"_cp);
}

TEST(DepositList, WithoutARuleThereAreNoDataLines) {
    DepositList list = parseDepositList({"title", "ΑΒΓ"_cp, "more"});
    EXPECT_TRUE(list.dataLines.empty());
    ServiceRecord service;
    service.customerCode = "12345";
    BankFile file = agroticFile(list, service, Date{13, 4, 2024}, Date{20, 5, 2024});
    ASSERT_EQ(file.bytes.size(), 220u);  // header and trailer only
    EXPECT_EQ(file.bytes.substr(110, 30), "34312345" "0000000" "000000000000000");
}

TEST(BankFiles, ChargesAndDeposits) {
    // Charge 0.30 on 0.25: no charge, the whole 0.25 is paid.
    EXPECT_DOUBLE_EQ(lineCharge(0.30, 0.25), 0);
    EXPECT_DOUBLE_EQ(lineCharge(0.30, 0.30), 0);
    EXPECT_DOUBLE_EQ(lineCharge(0.30, 0.31), 0.30);
    // Πειραιώς with charge 0: no charges record, but the count is lines + 1.
    DepositList list = parseDepositList({"t", "----", dataLine("Α Β"_cp, "1234567890123", "      10.00"), "----"});
    Config settings;
    settings.piraeusDebitAccount = "1111111111111";
    settings.piraeusCustomerCode = "2222";
    settings.piraeusChargesAccount = "3333333333333";
    PiraeusOptions o;
    o.debitDate = Date{16, 4, 2024};
    o.charge = 0;
    BankFile file = piraeusFile(list, settings, o);
    ASSERT_EQ(file.bytes.size(), 2u * 134u);
    EXPECT_EQ(file.bytes.substr(60, 5), "00002");
    EXPECT_EQ(file.bytes.substr(134, 29), "D1234567890123000000000001000");
}

TEST(BankFiles, DefaultDebitDates) {
    EXPECT_EQ(defaultDebitDate(15, 1, 2024), (Date{16, 12, 2024}));  // December, the year unchanged
    EXPECT_EQ(defaultDebitDate(16, 5, 2024), (Date{1, 5, 2024}));
    EXPECT_EQ(defaultAgroticDebitDate(13, 5, 2024), (Date{13, 4, 2024}));
    EXPECT_EQ(defaultAgroticDebitDate(14, 5, 2024), (Date{26, 5, 2024}));
    EXPECT_EQ(eurobankFileName(12), "a:\\F0000012.606");
}

TEST(Summary, ChargesOfMergedPeople) {
    const std::string a = dataLine("ΑΛΦΑ"_cp, "1", "       0.50"), b = dataLine("ΒΗΤΑ"_cp, "2", "       0.20");
    // Twice in lists marked 2: amounts added, charge counted twice; merged
    // 1.00 is not below 0.60.
    SummaryTable twice;
    twice.addList({a}, 2, 0.30);
    twice.addList({a}, 2, 0.30);
    const SummaryPerson& p = twice.people().begin()->second;
    EXPECT_DOUBLE_EQ(p.amount, 1.00);
    EXPECT_DOUBLE_EQ(p.charge, 0.60);
    // First found below the charge in a list marked 2: no charge from it,
    // even when a later list (marked 1) raises the amount.
    SummaryTable low;
    low.addList({b}, 2, 0.30);
    low.addList({a.substr(0, 39) + b.substr(39)}, 1, 0.30);
    EXPECT_DOUBLE_EQ(low.people().begin()->second.charge, 0);
    // The merged amount below the doubled charge: no charge at all.
    const std::string c30 = dataLine("ΓΑΜΑ"_cp, "3", "       0.30"), c01 = dataLine("ΓΑΜΑ"_cp, "3", "       0.01");
    SummaryTable below;
    below.addList({c30}, 2, 0.30);
    below.addList({c01}, 2, 0.30);
    EXPECT_DOUBLE_EQ(below.people().begin()->second.charge, 0.60);
    EXPECT_DOUBLE_EQ(summaryPersonCharge(below.people().begin()->second), 0);
    // Marked 1 and marked 2: charged once.
    SummaryTable once;
    once.addList({a}, 1, 0.30);
    once.addList({a}, 2, 0.30);
    EXPECT_DOUBLE_EQ(summaryPersonCharge(once.people().begin()->second), 0.30);
}

}  // namespace
}  // namespace misthos
