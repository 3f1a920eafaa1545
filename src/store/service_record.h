// One service (paying unit) of the installation: a 166-byte record of
// "sxoleia.dat"; the record at position p is service number p + 1.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "store/record_table.h"

namespace misthos {

// Where each field lies and how long it may be is kServiceFields below.
struct ServiceRecord {
    static constexpr std::size_t kSize = 166;

    // CP737 strings without the length byte.
    std::string title;
    std::string eapCode;
    std::string city;
    std::string treasuryOffice;
    std::string liquidatorName;
    std::string fileName;  // only its first 8 characters are used
    std::string debitAccount;
    std::string customerCode;
    std::string contractNumber;

    // The bytes the record was decoded from; the reserved area 149..165 lives here.
    std::array<std::uint8_t, kSize> raw{};

    static ServiceRecord decode(const std::uint8_t* bytes);
    void encode(std::uint8_t* bytes) const;
    std::array<std::uint8_t, kSize> encoded() const;

    // The base name of the service's files: the first 8 characters of fileName.
    std::string fileBase() const { return fileName.substr(0, 8); }
};

// The service record's layout, strings only: (name, offset, codec, member).
inline constexpr auto kServiceFields = [] {
    using namespace record_table;
    using record_table::Field;  // not the form engine's Field
    using S = ServiceRecord;
    return std::tuple{
        Field{"title", 0, Text{25}, &S::title},
        Field{"eapCode", 26, Text{9}, &S::eapCode},
        Field{"city", 36, Text{15}, &S::city},
        Field{"treasuryOffice", 52, Text{15}, &S::treasuryOffice},
        Field{"liquidatorName", 68, Text{35}, &S::liquidatorName},
        Field{"fileName", 104, Text{10}, &S::fileName},
        Field{"debitAccount", 115, Text{20}, &S::debitAccount},
        Field{"customerCode", 136, Text{7}, &S::customerCode},
        Field{"contractNumber", 144, Text{4}, &S::contractNumber},
        // 149..165: reserved
    };
}();
static_assert(record_table::inByteOrderWithin(kServiceFields, ServiceRecord::kSize));

}  // namespace misthos
