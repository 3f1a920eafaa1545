// The kind of a payroll run. Its number is also what a registry slot holds:
// a slot's number says the kind of the run that fills it (runKindOfSlot).
#pragma once
#include <cstdint>

namespace misthos {

// runKind: 0 regular (also the differences and increase runs), 1 bonus,
// 2 overtime, 3 special fees, 5 leave compensation.
enum class RunKind : std::uint8_t {
    regular = 0,
    bonus = 1,
    overtime = 2,
    specialFee = 3,
    leaveCompensation = 5,
};

}  // namespace misthos
