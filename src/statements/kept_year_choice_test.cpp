// The year asked before a yearly printout of a service with kept years.
#include "statements/kept_year_choice.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dos_path.h"
#include "platform/headless_terminal.h"
#include "records/records_test_support.h"
#include "screen/ui.h"
#include "store/file_names.h"
#include "store/kept_years.h"

namespace misthos {
namespace {

// Eight closed years: the question names the latest five and fits its row
// with the year typed; an earlier kept year is taken all the same.
TEST(KeptYearChoice, ManyKeptYearsLeaveTheQuestionOnItsRow) {
    testing::Installation inst;
    inst.addService("ΣΧΟΛΕΙΟ"_cp, "SXOL1");
    inst.addCards("SXOL1", {1});
    const auto keep = [](const std::string& from, const std::string& to) {
        std::filesystem::copy_file(resolveDosPath(from), resolveDosPath(to));
    };
    for (int year = 2017; year <= 2024; ++year) {
        makeYearFolder(year);
        keep(payrollFileName("SXOL1"), keptPayrollFileName("SXOL1", year));
        keep(registryFileName("SXOL1"), keptRegistryFileName("SXOL1", year));
    }
    HeadlessTerminal terminal("2017<Snap><Enter>");
    Ui ui(terminal);
    EXPECT_EQ(chooseRegistryYear(ui, "SXOL1"), std::optional<RegistryYear>(2017));
    ASSERT_EQ(terminal.snapshots().size(), 1u);
    EXPECT_NE(terminal.snapshots()[0].find(
                  "\n Ετος μητρώου (Enter: το τρέχον; φυλαγμένα ... 2020 2021 2022 2023 2024): 2017"),
              std::string::npos)
        << terminal.snapshots()[0];
}

}  // namespace
}  // namespace misthos
