// One service (paying unit) of the installation: a 166-byte record of
// "sxoleia.dat"; the record at position p is service number p + 1.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace misthos {

struct ServiceRecord {
    static constexpr std::size_t kSize = 166;

    // CP737 strings without the length byte; the comment gives the capacity.
    std::string title;           // 0: string[25]
    std::string eapCode;         // 26: string[9]
    std::string city;            // 36: string[15]
    std::string treasuryOffice;  // 52: string[15]
    std::string liquidatorName;  // 68: string[35]
    std::string fileName;        // 104: string[10]; only its first 8 characters are used
    std::string debitAccount;    // 115: string[20]
    std::string customerCode;    // 136: string[7]
    std::string contractNumber;  // 144: string[4]

    // The bytes the record was decoded from; the reserved area 149..165 lives here.
    std::array<std::uint8_t, kSize> raw{};

    static ServiceRecord decode(const std::uint8_t* bytes);
    void encode(std::uint8_t* bytes) const;
    std::array<std::uint8_t, kSize> encoded() const;

    // The base name of the service's files: the first 8 characters of fileName.
    std::string fileBase() const { return fileName.substr(0, 8); }
};

}  // namespace misthos
