// The employees of the export tests: cards and registry records with the
// amounts the golden files of testdata/exports were checked against.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exports/earnings_export.h"
#include "platform/cp737.h"

namespace misthos::testing {

inline EmployeeRecord exportCard(const char* taxNumber, const char* surname, const char* firstName,
                                 const char* fatherName, Date start, Date end) {
    EmployeeRecord c;
    c.statementOrder = 1;
    c.taxNumber = taxNumber;
    c.surname = utf8ToCp737(surname);
    c.firstName = utf8ToCp737(firstName);
    c.fatherName = utf8ToCp737(fatherName);
    c.oldScaleStep = 5;
    c.bankAccount = "0123456789";
    c.serviceStartDate = start;
    c.serviceEndDate = end;
    return c;
}

// Serves all year; January and the Christmas bonus; tax 98.50 in the year.
inline ExportEmployee papadopoulos() {
    ExportEmployee e{exportCard("123456789", "ΠΑΠΑΔΟΠΟΥΛΟΣ", "ΓΙΩΡΓΟΣ", "ΝΙΚ", Date{1, 9, 2020}, Date{}),
                     RegistryRecord{}, 1};
    RegistrySlot& jan = e.registry.slot(1);
    jan.quantity = 30;
    jan.amounts[0] = 1234.5;
    jan.amounts[1] = 0.01;
    jan.amounts[11] = 1500;
    jan.amounts[15] = 1500;
    jan.amounts[16] = 98.5;
    jan.amounts[17] = 20;
    jan.amounts[18] = 10;
    jan.amounts[20] = 5;
    jan.amounts[21] = 1;
    jan.amounts[23] = 2;
    jan.amounts[24] = 3;
    jan.amounts[26] = 4;
    jan.amounts[27] = 6;
    jan.amounts[35] = 100;
    jan.amounts[36] = 1200;
    jan.amounts[38] = 600;  // not exported: only items 0..36
    RegistrySlot& christmas = e.registry.slot(14);
    christmas.quantity = 1;
    christmas.amounts[15] = 500;
    christmas.amounts[36] = 500;
    // An empty slot's bytes are never read.
    e.registry.slot(5).amounts[15] = 99999;
    return e;
}

// σ and ς in the surname, a short tax number, long names cut; served
// 16/3 to 20/6 of 2023 (95 days); March only.
inline ExportEmployee vasilakou() {
    ExportEmployee e{exportCard("98765432", "Βασιλάκος", "ΕΛΕΝΗ-ΜΑΡΙΑ", "ΔΗΜΗΤΡΙΟΣ", Date{16, 3, 2023},
                                Date{20, 6, 2023}),
                     RegistryRecord{}, 1};
    RegistrySlot& march = e.registry.slot(3);
    march.quantity = 15;
    march.amounts[15] = 750.25;
    march.amounts[16] = 12.34;
    march.amounts[35] = 50.1;
    march.amounts[36] = 687.81;
    return e;
}

// A correction with a negative amount in January (the period export writes
// it with its minus sign; the year totals refuse it).
inline ExportEmployee withNegative() {
    ExportEmployee e{exportCard("111111111", "ΧΑΡΗΣ", "ΑΝΝΑ", "", Date{}, Date{}), RegistryRecord{}, 1};
    e.registry.slot(1).quantity = 1;
    e.registry.slot(1).amounts[0] = -12.5;
    e.registry.slot(1).amounts[36] = 0.004;
    return e;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::filesystem::path goldenPath(const char* name) {
    return std::filesystem::path(MISTHOS_TESTDATA) / "exports" / name;
}

}  // namespace misthos::testing
