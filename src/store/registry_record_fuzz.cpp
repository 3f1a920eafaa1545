// libFuzzer target: any 5875 bytes decode into a registry record and encode
// back to the same bytes; the slot operations keep every quantity a byte.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/registry_file.h"
#include "store/registry_record.h"

using namespace misthos;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> image(RegistryRecord::kSize, 0);
    std::memcpy(image.data(), data, std::min(size, image.size()));
    RegistryRecord record = RegistryRecord::decode(image.data());
    std::vector<std::uint8_t> out(RegistryRecord::kSize);
    record.encode(out.data());
    if (out != image) std::abort();

    PayAmounts items{};
    for (int i = 0; i < kPayItemCount; ++i) items[i] = record.slot(1 + i % 25).quantity;
    int month = size > 0 ? 1 + data[0] % 12 : 1;
    int slot = writeDifferencesSlot(record, items, month);
    if (slot < 21 || slot > 25 || record.slot(slot).quantity != (month == 1 ? 12 : month - 1)) std::abort();
    addToSlot(record.slot(19), items, RunKind::overtime);
    if (record.slot(19).quantity == 0) std::abort();  // a summed slot is in use
    LoadedSlot loaded = loadSlot(record, 1 + month, RunKind::regular, 1);
    if (loaded.daysWorked < 0 || loaded.daysWorked > 255) std::abort();
    return 0;
}
