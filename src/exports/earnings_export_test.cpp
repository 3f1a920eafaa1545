#include "exports/earnings_export.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "exports/exports_test_support.h"
#include "exports/tax_file.h"
#include "pay/pay_items.h"
#include "pay/registry_printouts.h"
#include "platform/failure.h"

namespace misthos {
namespace {

using namespace misthos::testing;

// Compares with the golden file; MISTHOS_WRITE_GOLDEN=1 writes it instead
// (then every line is checked by hand before it is kept).
void expectGolden(const char* name, const std::string& bytes) {
    if (std::getenv("MISTHOS_WRITE_GOLDEN")) {
        std::ofstream(goldenPath(name), std::ios::binary) << bytes;
        return;
    }
    EXPECT_EQ(readBytes(goldenPath(name)), bytes) << name;
}

std::array<std::string, kPayItemCount> teacherItemNames() {
    return loadPayItemCatalogue(StaffCategory::teachers, false, false).names;
}

TEST(YearTotals, AllPeriodsInUseAddUp) {
    YearTotals t = yearTotals(papadopoulos().card, papadopoulos().registry, 2023);
    EXPECT_DOUBLE_EQ(t.gross(), 2000);           // January and the Christmas bonus
    EXPECT_DOUBLE_EQ(t.totals[20], 11);          // 5 + 1 + 2 + 3
    EXPECT_DOUBLE_EQ(t.contributions, 151);      // 100 + 20 + 11 + 10 + 4 + 6
    EXPECT_DOUBLE_EQ(t.taxable, 1849);
    EXPECT_DOUBLE_EQ(t.taxBeforeReduction, 100);  // 98.50 before the 1.5 % reduction
    EXPECT_EQ(t.serviceDays, 360);
}

TEST(YearTotals, DaysOfServiceInTheTaxYear) {
    struct Case {
        Date start, end;
        int taxYear, days;
    } cases[] = {
        {{16, 3, 2023}, {20, 6, 2023}, 2023, 95},   // 15 + 30 + 30 + 20
        {{16, 3, 2023}, {20, 6, 2023}, 2022, 0},
        {{1, 9, 2020}, {}, 2023, 360},              // no end date: to 31/12
        {{}, {30, 4, 2023}, 2023, 120},             // no start date: from 1/1
        {{1, 9, 2023}, {21, 6, 2024}, 2023, 120},   // September to December
        {{1, 9, 2024}, {21, 6, 2025}, 2023, 0},
    };
    for (const Case& c : cases) {
        EmployeeRecord card;
        card.serviceStartDate = c.start;
        card.serviceEndDate = c.end;
        EXPECT_EQ(yearTotals(card, RegistryRecord{}, c.taxYear).serviceDays, c.days)
            << c.start.day << "/" << c.start.month << " - " << c.end.day << "/" << c.end.month;
    }
}

TEST(YearTotals, NegativeAmountStopsWithCode5) {
    try {
        yearExport({papadopoulos(), withNegative()}, 2023);
        FAIL() << "no stop";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 5);
        EXPECT_FALSE(stop.ioError);
    }
    EXPECT_THROW(taxFile({withNegative()}, Date{15, 2, 2025}, 2024, "Α"_cp), ProgramStop);
}

// The exports add up the year as the registry printouts do: one sum, the
// same check. A residue below half a cent is no negative amount, and the
// tax record keeps its digits (no "-" in a zero field).
TEST(YearTotals, TheSumOfTheRegistryPrintouts) {
    ExportEmployee e = papadopoulos();
    e.registry.slot(20).amounts[16] = -0.004;  // slot 20 always counts
    e.registry.slot(20).amounts[27] = -0.001;
    YearTotals t = yearTotals(e.card, e.registry, 2023);
    PayItems printed = sumYear(e.registry);
    for (int k = 0; k < kPayItemCount; ++k) {
        if (k == 20) continue;  // the exports' item 20 gathers 20, 21, 23 and 24
        EXPECT_DOUBLE_EQ(t.totals[std::size_t(k)], printed[std::size_t(k)]) << k;
    }
    EXPECT_DOUBLE_EQ(t.tax(), 98.50);
    std::string record = taxFileEmployeeRecord(e.card, t);
    ASSERT_EQ(record.size(), std::size_t(kTaxRecordLength) + 2);
    EXPECT_EQ(record.find('-'), std::string::npos);
    EXPECT_EQ(record, taxFileEmployeeRecord(papadopoulos().card, yearTotals(papadopoulos().card, papadopoulos().registry, 2023)));

    e.registry.slot(20).amounts[27] = -0.01;  // a negative cent stops both
    EXPECT_THROW(yearTotals(e.card, e.registry, 2023), ProgramStop);
    EXPECT_THROW(sumYear(e.registry), ProgramStop);
}

TEST(PeriodExport, GoldenFile) {
    // January: Papadopoulos and Charis have it, Vasilakou is skipped.
    expectGolden("period.txt", periodExport({papadopoulos(), vasilakou(), withNegative()}, true, teacherItemNames()));
}

TEST(PeriodExport, WithoutHeadingsAndEachEmployeeWithItsPeriod) {
    ExportEmployee march = vasilakou();
    march.period = 3;
    std::string out = periodExport({papadopoulos(), march}, false, teacherItemNames());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
    EXPECT_EQ(out.substr(0, 10), "123456789\t");
    EXPECT_NE(out.find("\t0123456789\t3\r\n"), std::string::npos);
    EXPECT_EQ(periodExportLine(papadopoulos().card, papadopoulos().registry.slot(1), 1).substr(37, 18),
              " 1.2345000000E+03\t");
}

TEST(YearExport, GoldenFile) { expectGolden("year.txt", yearExport({papadopoulos(), vasilakou()}, 2023)); }

TEST(TaxFile, GoldenFile) {
    // Made on 15/2/2024 from a registry of 2023: the header names 2023 and
    // the days of service are those of 2023.
    std::string file = taxFile({papadopoulos(), vasilakou()}, Date{15, 2, 2024}, 2023, "1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΆΡΤΑΣ"_cp);
    expectGolden("tax.fmy", file);
    std::size_t records = 0;
    for (std::size_t at = 0; at < file.size(); at += kTaxRecordLength + 2, ++records)
        EXPECT_EQ(file.substr(at + kTaxRecordLength, 2), "\r\n") << "record " << records;
    EXPECT_EQ(records, 5u);
    EXPECT_EQ(file.size(), 5u * (kTaxRecordLength + 2));
}

TEST(ExportFileNames, TrimmedNameWithPlaceAndExtension) {
    EXPECT_EQ(periodExportFileName("SXOL1   "), "PRINTS\\SXOL1.txt");
    EXPECT_EQ(yearExportFileName("ΒΕΒ 2024 "_cp), "c:\\" + "ΒΕΒ 2024"_cp + ".txt");
    EXPECT_EQ(taxFileName("fmy24"), "c:\\fmy24.fmy");
}

}  // namespace
}  // namespace misthos
