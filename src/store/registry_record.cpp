/*
 * Converts registry records between file bytes and slots. Each slot keeps its source bytes in
 * `raw`, and encoding lays the current fields over them, so whatever the fields do not cover
 * survives a read and write.
 */
#include "store/registry_record.h"

#include <algorithm>

namespace misthos {

RegistrySlot RegistrySlot::decode(const std::uint8_t* b) {
    RegistrySlot s;
    std::copy(b, b + kSize, s.raw.begin());
    record_table::decodeFields(kRegistrySlotFields, b, s);
    return s;
}

void RegistrySlot::encode(std::uint8_t* b) const {
    // Must precede encodeFields: copied afterwards, the old bytes would undo changed fields.
    std::copy(raw.begin(), raw.end(), b);
    record_table::encodeFields(kRegistrySlotFields, *this, b);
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
