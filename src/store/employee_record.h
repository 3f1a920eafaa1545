// The payroll card of one employee: a 400-byte record of the service's payroll
// file (base + ".eap"); the card with sequence number s lies at position s - 1.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "store/record_table.h"
#include "util/dates.h"

namespace misthos {

// The fields in card order; where each lies and how it is stored is
// kEmployeeFields below.
struct EmployeeRecord {
    static constexpr std::size_t kSize = 400;
    static constexpr std::uint8_t kGradeSt = 0x91;  // the grade byte standing for "ΣΤ"

    // Strings are CP737, without the length byte. Byte-integer fields hold
    // only the low byte of what is typed.
    std::uint16_t statementOrder = 0;  // 0 marks a deleted card
    std::string registryNumber;
    std::string bankAccount;
    std::uint16_t amtNumber = 0;
    Date serviceStartDate;
    Date serviceEndDate;
    std::string taxNumber;
    std::string taxOffice;
    std::string surname;
    std::string firstName;
    std::string fatherName;
    std::string branch;
    std::uint8_t oldScaleStep = 0;
    bool reducedContrib12m = false;
    std::uint8_t deductionCategory = 0;
    std::array<double, 7> oldSchemeAmounts{};  // feed pay items 1, 3, 2, 7, 8, 5, 6
    std::uint8_t grade = 0;                    // 0x80..0x84 "Α".."Ε", 0x91 "ΣΤ"
    bool mtpyMember = false;
    bool teaxMember = false;
    bool ikaInsured = false;
    bool unpaidLeave = false;
    double fixedTax = 0;
    double tsmedeAmount = 0;
    double postalSavingsInstalment = 0;
    double depositsLoansInstalment = 0;
    double undulyPaidRecovery = 0;
    char specialCase = 0;  // a CP737 letter, blank or 0 = none
    std::int8_t scaleStep = 0;
    std::uint16_t insurancePackageCode = 0;
    double oldSchemeAmount9 = 0;
    std::string address;
    std::string phone;
    double workHours = 0;
    std::string iban;  // without "GR"
    std::string idCardNumber;
    std::string amka;
    std::array<double, 2> teaxAmounts{};
    double targetIncentivePct = 0;
    double unhealthyAllowance = 0;
    std::int8_t children = 0;
    double remoteAreaAllowance = 0;
    double positionAllowance = 0;
    double reductionDifference = 0;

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

// The card's layout: (name, offset, codec, member), in byte order.
inline constexpr auto kEmployeeFields = [] {
    using namespace record_table;
    using record_table::Field;  // not the form engine's Field
    using C = EmployeeRecord;
    return std::tuple{
        Field{"statementOrder", 0, Word{}, &C::statementOrder},
        Field{"registryNumber", 2, Text{9}, &C::registryNumber},
        Field{"bankAccount", 12, Text{15}, &C::bankAccount},
        Field{"amtNumber", 28, Word{}, &C::amtNumber},
        Field{"serviceStartDate", 30, DateWords{}, &C::serviceStartDate},
        Field{"serviceEndDate", 36, DateWords{}, &C::serviceEndDate},
        Field{"taxNumber", 42, Text{9}, &C::taxNumber},
        Field{"taxOffice", 52, Text{11}, &C::taxOffice},
        Field{"surname", 64, Text{20}, &C::surname},
        Field{"firstName", 85, Text{14}, &C::firstName},
        Field{"fatherName", 100, Text{10}, &C::fatherName},
        Field{"branch", 111, Text{6}, &C::branch},
        Field{"oldScaleStep", 118, Byte{}, &C::oldScaleStep},
        Field{"reducedContrib12m", 119, Flag{}, &C::reducedContrib12m},
        Field{"deductionCategory", 120, Byte{}, &C::deductionCategory},
        Field{"oldSchemeAmounts", 121, Amount{}, &C::oldSchemeAmounts},
        Field{"grade", 163, Letter{}, &C::grade},
        Field{"mtpyMember", 164, Flag{}, &C::mtpyMember},
        Field{"teaxMember", 165, Flag{}, &C::teaxMember},
        Field{"ikaInsured", 166, Flag{}, &C::ikaInsured},
        Field{"unpaidLeave", 167, Flag{}, &C::unpaidLeave},
        Field{"fixedTax", 168, Amount{}, &C::fixedTax},
        Field{"tsmedeAmount", 174, Amount{}, &C::tsmedeAmount},
        Field{"postalSavingsInstalment", 180, Amount{}, &C::postalSavingsInstalment},
        Field{"depositsLoansInstalment", 186, Amount{}, &C::depositsLoansInstalment},
        Field{"undulyPaidRecovery", 192, Amount{}, &C::undulyPaidRecovery},
        Field{"specialCase", 198, Letter{}, &C::specialCase},
        Field{"scaleStep", 199, Byte{}, &C::scaleStep},
        // 200: spare
        Field{"insurancePackageCode", 201, Word{}, &C::insurancePackageCode},
        Field{"oldSchemeAmount9", 203, Amount{}, &C::oldSchemeAmount9},
        Field{"address", 209, Text{20}, &C::address},
        Field{"phone", 230, Text{10}, &C::phone},
        Field{"workHours", 241, Amount{}, &C::workHours},
        Field{"iban", 247, Text{25}, &C::iban},
        Field{"idCardNumber", 273, Text{10}, &C::idCardNumber},
        Field{"amka", 284, Text{11}, &C::amka},
        Field{"teaxAmounts", 296, Amount{}, &C::teaxAmounts},
        Field{"targetIncentivePct", 308, Amount{}, &C::targetIncentivePct},
        Field{"unhealthyAllowance", 314, Amount{}, &C::unhealthyAllowance},
        Field{"children", 320, Byte{}, &C::children},
        Field{"remoteAreaAllowance", 321, Amount{}, &C::remoteAreaAllowance},
        Field{"positionAllowance", 327, Amount{}, &C::positionAllowance},
        Field{"reductionDifference", 333, Amount{}, &C::reductionDifference},
        // 339..399: reserved
    };
}();
static_assert(record_table::inByteOrderWithin(kEmployeeFields, EmployeeRecord::kSize));

}  // namespace misthos
