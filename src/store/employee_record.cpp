/*
 * Converts a payroll card between its 400-byte image and named fields, with one layout table
 * driving both directions.
 */
#include "store/employee_record.h"

#include <algorithm>

#include "platform/cp737.h"

namespace misthos {

EmployeeRecord EmployeeRecord::decode(const std::uint8_t* b) {
    EmployeeRecord r;
    std::copy(b, b + kSize, r.raw.begin());
    record_table::decodeFields(kEmployeeFields, b, r);
    return r;
}

void EmployeeRecord::encode(std::uint8_t* b) const {
    // The kept image goes first so that bytes no field covers (200, 339..399) survive a rewrite.
    std::copy(raw.begin(), raw.end(), b);
    record_table::encodeFields(kEmployeeFields, *this, b);
}

std::array<std::uint8_t, EmployeeRecord::kSize> EmployeeRecord::encoded() const {
    std::array<std::uint8_t, kSize> bytes{};
    encode(bytes.data());
    return bytes;
}

std::string EmployeeRecord::gradeText() const {
    if (grade == 0) return {};
    if (grade == kGradeSt) return "ΣΤ"_cp;
    return std::string(1, static_cast<char>(grade));
}

}  // namespace misthos
