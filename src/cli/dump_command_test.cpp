#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace misthos {
namespace {

namespace fs = std::filesystem;

struct Output {
    int exitCode = -1;
    std::string out;
};

Output run(const std::string& arguments) {
    Output result;
    std::string command = std::string(MISTHOS_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

class Dump : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("misthos-dump-" + std::to_string(::getpid()));
        fs::remove_all(root);
        demo = run("demo " + root.string());
    }
    static void TearDownTestSuite() { fs::remove_all(root); }
    static std::string rootOption() { return " --root " + root.string(); }
    static inline fs::path root;
    static inline Output demo;
};

TEST_F(Dump, Services) {
    ASSERT_EQ(demo.exitCode, 0) << demo.out;
    Output o = run("dump services" + rootOption());
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out.rfind("{\"services\":[{\"number\":1,\"title\":\"1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΘΗΝΩΝ\",\"eapCode\":", 0), 0u)
        << o.out.substr(0, 200);
    EXPECT_EQ(occurrences(o.out, "\"number\":"), 3u);
    for (const char* key : {"\"city\":", "\"treasuryOffice\":", "\"liquidatorName\":", "\"fileName\":\"SXOL1\"",
                            "\"debitAccount\":", "\"customerCode\":", "\"contractNumber\":"})
        EXPECT_NE(o.out.find(key), std::string::npos) << key;
    Output admin = run("dump services --admin" + rootOption());
    EXPECT_NE(admin.out.find("\"fileName\":\"DIPEA\""), std::string::npos);
}

TEST_F(Dump, CardsWithTheRecordTablesFieldNames) {
    ASSERT_EQ(demo.exitCode, 0);
    Output o = run("dump cards --service 1" + rootOption());
    ASSERT_EQ(o.exitCode, 0) << o.out;
    EXPECT_EQ(o.out.rfind("{\"service\":1,\"fileBase\":\"SXOL1\",\"cards\":[{\"number\":1,\"statementOrder\":1,", 0),
              0u);
    std::size_t cards = occurrences(o.out, "\"amtNumber\":");
    EXPECT_EQ(cards, 28u);
    for (const char* key :
         {"registryNumber", "bankAccount", "serviceStartDate", "serviceEndDate", "taxNumber", "taxOffice", "surname",
          "firstName", "fatherName", "branch", "oldScaleStep", "reducedContrib12m", "deductionCategory",
          "oldSchemeAmounts", "grade", "mtpyMember", "teaxMember", "ikaInsured", "unpaidLeave", "fixedTax",
          "tsmedeAmount", "postalSavingsInstalment", "depositsLoansInstalment", "undulyPaidRecovery", "specialCase",
          "scaleStep", "insurancePackageCode", "oldSchemeAmount9", "address", "phone", "workHours", "iban",
          "idCardNumber", "amka", "teaxAmounts", "targetIncentivePct", "unhealthyAllowance", "children",
          "remoteAreaAllowance", "positionAllowance", "reductionDifference"})
        EXPECT_EQ(occurrences(o.out, "\"" + std::string(key) + "\":"), cards) << key;
    EXPECT_NE(o.out.find("\"serviceStartDate\":[1,9,"), std::string::npos);
    EXPECT_NE(o.out.find("\"ikaInsured\":true"), std::string::npos);
    EXPECT_NE(o.out.find("\"workHours\":14.00"), std::string::npos);
    EXPECT_NE(o.out.find("\"specialCase\":\"κ\""), std::string::npos);
    EXPECT_NE(o.out.find("\"specialCase\":\"\""), std::string::npos);  // 0: empty
    EXPECT_NE(o.out.find("\"grade\":\"Σ\""), std::string::npos);       // the stored letter of ΣΤ
    EXPECT_NE(o.out.find("\"statementOrder\":0,"), std::string::npos);
}

TEST_F(Dump, RegistryWithAll25Slots) {
    ASSERT_EQ(demo.exitCode, 0);
    Output o = run("dump registry --service 2" + rootOption());
    ASSERT_EQ(o.exitCode, 0) << o.out.substr(0, 300);
    EXPECT_EQ(o.out.rfind("{\"service\":2,\"records\":[{\"number\":1,\"slots\":[{\"slot\":1,\"quantity\":30,\"amounts\":[", 0),
              0u);
    EXPECT_EQ(occurrences(o.out, "\"slots\":"), 17u);
    EXPECT_EQ(occurrences(o.out, "\"slot\":"), 17u * 25);
    EXPECT_EQ(occurrences(o.out, "\"slot\":25,"), 17u);
    EXPECT_NE(o.out.find("\"amounts\":[0.00,0.00,"), std::string::npos);

    Output one = run("dump registry --service 2 --card 17" + rootOption());
    EXPECT_EQ(one.out.rfind("{\"service\":2,\"records\":[{\"number\":17,\"slots\":[", 0), 0u);
    EXPECT_EQ(occurrences(one.out, "\"slot\":"), 25u);
    EXPECT_EQ(run("dump registry --service 2 --card 18" + rootOption()).exitCode, 2);
}

TEST_F(Dump, Errors) {
    ASSERT_EQ(demo.exitCode, 0);
    Output missing = run("dump cards --service 3" + rootOption());  // a service without files
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.out.find("Δε βρίσκω το αρχείο"), std::string::npos) << missing.out;
    EXPECT_EQ(run("dump cards --service 4" + rootOption()).exitCode, 2);
    EXPECT_EQ(run("dump things" + rootOption()).exitCode, 2);
    EXPECT_EQ(run("dump services --root " + (root / "nosuch").string()).exitCode, 3);
}

}  // namespace
}  // namespace misthos
