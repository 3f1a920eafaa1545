// Dates of the payroll: day, month, year as three 16-bit words (6 bytes in the
// records); day 0 means no date. Day counts use 30-day months.
#pragma once
#include <cstdint>

namespace misthos {

struct Date {
    std::uint16_t day = 0;
    std::uint16_t month = 0;
    std::uint16_t year = 0;
    bool isSet() const { return day != 0; }
    friend bool operator==(const Date&, const Date&) = default;
};

}  // namespace misthos
