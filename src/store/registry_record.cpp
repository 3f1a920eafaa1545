#include "store/registry_record.h"

#include <algorithm>

#include "store/record_fields.h"

namespace misthos {

using namespace record_fields;

RegistrySlot RegistrySlot::decode(const std::uint8_t* b) {
    RegistrySlot s;
    std::copy(b, b + kSize, s.raw.begin());
    s.quantity = b[0];
    for (int i = 0; i < kPayItemCount; ++i) s.amounts[i] = readAmount(b + 1 + 6 * i);
    return s;
}

void RegistrySlot::encode(std::uint8_t* b) const {
    std::copy(raw.begin(), raw.end(), b);
    b[0] = quantity;
    for (int i = 0; i < kPayItemCount; ++i) writeAmount(b + 1 + 6 * i, amounts[i]);
}

RegistryRecord RegistryRecord::decode(const std::uint8_t* b) {
    RegistryRecord r;
    for (int k = 0; k < kSlotCount; ++k) r.slots[k] = RegistrySlot::decode(b + k * RegistrySlot::kSize);
    return r;
}

void RegistryRecord::encode(std::uint8_t* b) const {
    for (int k = 0; k < kSlotCount; ++k) slots[k].encode(b + k * RegistrySlot::kSize);
}

}  // namespace misthos
