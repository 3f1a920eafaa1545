/*
 * Pins down, with literal tables and no files on disk, how a registry's year is chosen and which
 * submission names count as recorded runs.
 */
#include "store/registry_year.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"

namespace misthos {
namespace {

TEST(RegistryYear, FromTheKeptYearsAndTheRecordedRuns) {
    struct Case {
        std::vector<int> kept;
        std::vector<RecordedRun> runs;
        int year;
    };
    const Case cases[] = {
        {{}, {}, 2023},                                   // nothing known: the year before the payroll year
        {{}, {{4, 2024}, {12, 2023}, {1, 2024}}, 2024},   // the latest run
        {{2023}, {}, 2024},                               // the year after the last closing
        {{2022, 2023}, {{12, 2023}}, 2024},               // runs of a kept year do not count
        {{2023}, {{13, 2024}, {2, 2024}}, 2024},
    };
    // The fallback 2023 is passed for every row, but only the first, with both lists empty, yields
    // it; kept years 2022 and 2023 with a December 2023 run give 2023 + 1 = 2024.
    for (const Case& c : cases) EXPECT_EQ(registryYear(c.kept, c.runs, 2023), c.year);
}

TEST(RegistryYear, RunsAreReadFromTheSubmissionsOfTheServiceAndCategory) {
    struct Case {
        const char* name;
        StaffCategory category;
        int period, year;  // 0: not a run of this service and category
    };
    using enum StaffCategory;
    const Case cases[] = {
        {"SXOL1 ΑΠΡΙΛΙΟΣ 2024 ΙΚΑ.xml", teachers, 4, 2024},
        {"sxol1 ΔΕΚΕΜΒΡΙΟΣ 2023 ΙΚΑ  Τρίμ Αποδ.xml", teachers, 12, 2023},
        {"SXOL1 ΑΠΡΙΛΙΟΣ 2024 ΙΚΑ  Διοικ.xml", teachers, 0, 0},
        {"SXOL1 ΑΠΡΙΛΙΟΣ 2024 ΙΚΑ  Διοικ.xml", administrative, 4, 2024},
        {"SXOL1 ΑΠΡΙΛΙΟΣ 2024 ΙΚΑ.xml", administrative, 0, 0},
        {"SXOL12 ΑΠΡΙΛΙΟΣ 2024 ΙΚΑ.xml", teachers, 0, 0},
        {"SXOL1 Υπερωρίες 10052024 ΙΚΑ.xml", teachers, 0, 0},
        {"SXOL1 Διαφορές 10052024.xml", teachers, 0, 0},
        {"SXOL1 ΑΠΡΙΛΙΟΣ 20x4 ΙΚΑ.xml", teachers, 0, 0},
    };
    for (const Case& c : cases) {
        // The base is passed blank-padded and in capitals, so the lower-case "sxol1" row must
        // still match, while "SXOL12" must not match as a mere prefix.
        auto run = recordedRunOfName(utf8ToCp737(c.name), "SXOL1   ", c.category);
        EXPECT_EQ(run.has_value(), c.year != 0) << c.name;
        // EXPECT_EQ does not stop the test on failure, so this guard keeps an empty optional from
        // being dereferenced.
        if (run) {
            EXPECT_EQ(run->periodIndex, c.period) << c.name;
            EXPECT_EQ(run->year, c.year) << c.name;
        }
    }
    // Date lists day, month, year: 10 May 2024, then 2 January 2025.
    EXPECT_TRUE(yearStillOpen(2024, Date{10, 5, 2024}));
    EXPECT_FALSE(yearStillOpen(2024, Date{2, 1, 2025}));
}

}  // namespace
}  // namespace misthos
