// The yearly history of one card: a 5875-byte record of the registry file
// ("MHTR\" + base + ".mtr"), 25 period slots of 235 bytes; registry record s
// belongs to card s.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "store/record_table.h"

namespace misthos {

constexpr int kPayItemCount = 39;

// One period slot: slot k (1..25) lies at offset (k - 1) * 235.
struct RegistrySlot {
    static constexpr std::size_t kSize = 235;

    std::uint8_t quantity = 0;  // 0 = empty (days worked, sums, or a month)
    std::array<double, kPayItemCount> amounts{};  // amounts[i]: pay item i

    std::array<std::uint8_t, kSize> raw{};  // the bytes the slot was decoded from

    static RegistrySlot decode(const std::uint8_t* bytes);
    void encode(std::uint8_t* bytes) const;
    // Every byte zero: what deleting a slot leaves.
    void clear() { *this = RegistrySlot{}; }
};

// The slot's layout: (name, offset, codec, member).
inline constexpr auto kRegistrySlotFields = [] {
    using namespace record_table;
    using record_table::Field;  // not the form engine's Field
    return std::tuple{
        Field{"quantity", 0, Byte{}, &RegistrySlot::quantity},
        Field{"amounts", 1, Amount{}, &RegistrySlot::amounts},
    };
}();
static_assert(record_table::inByteOrderWithin(kRegistrySlotFields, RegistrySlot::kSize));

struct RegistryRecord {
    static constexpr std::size_t kSize = 5875;
    static constexpr int kSlotCount = 25;
    static constexpr int kAlwaysInUseSlot = 20;  // extraordinary fees: counted in use even when empty

    std::array<RegistrySlot, kSlotCount> slots{};  // slots[k - 1] is slot k

    RegistrySlot& slot(int k) & { return slots.at(static_cast<std::size_t>(k - 1)); }
    const RegistrySlot& slot(int k) const& { return slots.at(static_cast<std::size_t>(k - 1)); }
    // On a record read for one look (`file.read(s).slot(k)`) the slot is a
    // copy, so that no reference outlives the record.
    RegistrySlot slot(int k) && { return slots.at(static_cast<std::size_t>(k - 1)); }

    static RegistryRecord decode(const std::uint8_t* bytes);
    void encode(std::uint8_t* bytes) const;

    // Slot k (1..25) is in use when its quantity is not 0; slot 20 always is.
    static bool isSlotInUse(int k, const RegistrySlot& s) { return k == kAlwaysInUseSlot || s.quantity != 0; }
    bool isSlotInUse(int k) const { return isSlotInUse(k, slot(k)); }
    // Where slot k lies inside the record's bytes.
    static constexpr std::size_t slotOffset(int k) { return RegistrySlot::kSize * static_cast<std::size_t>(k - 1); }
};

}  // namespace misthos
