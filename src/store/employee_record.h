// The payroll card of one employee: a 400-byte record of the service's payroll
// file (base + ".eap"); the card with sequence number s lies at position s - 1.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/dates.h"

namespace misthos {

struct EmployeeRecord {
    static constexpr std::size_t kSize = 400;
    static constexpr std::uint8_t kGradeSt = 0x91;  // the grade byte standing for "ΣΤ"

    // Strings are CP737, without the length byte; the comment gives the field
    // capacity. Byte-integer fields hold only the low byte of what is typed.
    std::uint16_t statementOrder = 0;      // 0: offset 0; 0 marks a deleted card
    std::string registryNumber;            // 2: string[9]
    std::string bankAccount;               // 12: string[15]
    std::uint16_t amtNumber = 0;           // 28
    Date serviceStartDate;                 // 30
    Date serviceEndDate;                   // 36
    std::string taxNumber;                 // 42: string[9]
    std::string taxOffice;                 // 52: string[11]
    std::string surname;                   // 64: string[20]
    std::string firstName;                 // 85: string[14]
    std::string fatherName;                // 100: string[10]
    std::string branch;                    // 111: string[6]
    std::uint8_t oldScaleStep = 0;         // 118
    bool reducedContrib12m = false;        // 119
    std::uint8_t deductionCategory = 0;    // 120
    std::array<double, 7> oldSchemeAmounts{};  // 121: feed pay items 1, 3, 2, 7, 8, 5, 6
    std::uint8_t grade = 0;                // 163: 0x80..0x84 "Α".."Ε", 0x91 "ΣΤ"
    bool mtpyMember = false;               // 164
    bool teaxMember = false;               // 165
    bool ikaInsured = false;               // 166
    bool unpaidLeave = false;              // 167
    double fixedTax = 0;                   // 168
    double tsmedeAmount = 0;               // 174
    double postalSavingsInstalment = 0;    // 180
    double depositsLoansInstalment = 0;    // 186
    double undulyPaidRecovery = 0;         // 192
    char specialCase = 0;                  // 198: a CP737 letter, blank or 0 = none
    std::int8_t scaleStep = 0;             // 199
    std::uint16_t insurancePackageCode = 0;  // 201
    double oldSchemeAmount9 = 0;           // 203
    std::string address;                   // 209: string[20]
    std::string phone;                     // 230: string[10]
    double workHours = 0;                  // 241
    std::string iban;                      // 247: string[25], without "GR"
    std::string idCardNumber;              // 273: string[10]
    std::string amka;                      // 284: string[11]
    std::array<double, 2> teaxAmounts{};   // 296
    double targetIncentivePct = 0;         // 308
    double unhealthyAllowance = 0;         // 314
    std::int8_t children = 0;              // 320
    double remoteAreaAllowance = 0;        // 321
    double positionAllowance = 0;          // 327
    double reductionDifference = 0;        // 333

    // The bytes the card was decoded from (all zero for a card built in
    // memory); the spare byte 200 and the reserved area 339..399 live here.
    std::array<std::uint8_t, kSize> raw{};

    // Reads the 400 bytes at `bytes`.
    static EmployeeRecord decode(const std::uint8_t* bytes);
    // Writes the 400 bytes of the card to `bytes`: the kept image with every
    // field written over it.
    void encode(std::uint8_t* bytes) const;
    std::array<std::uint8_t, kSize> encoded() const;

    // A card is deleted when its statementOrder is 0.
    bool isDeleted() const { return statementOrder == 0; }
    // The grade as shown and printed: "ΣΤ" for 0x91, the letter itself
    // otherwise, empty for 0 (CP737).
    std::string gradeText() const;
};

}  // namespace misthos
