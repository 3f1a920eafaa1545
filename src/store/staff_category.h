// The staff whose payroll a data directory holds: the teaching staff
// ("anapl") or the administrative staff ("danapl"). The salary scales, the
// pay-item catalogue, the statement headers and the submission's codes and
// names differ by it.
#pragma once
#include <cstdint>

namespace misthos {

enum class StaffCategory : std::uint8_t { teachers = 0, administrative = 1 };

}  // namespace misthos
