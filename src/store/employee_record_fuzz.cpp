// libFuzzer target: any 400 bytes decode into a card without overrun and
// encode back to the same bytes; fields set in memory read back as set.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/employee_record.h"

using misthos::EmployeeRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> image(EmployeeRecord::kSize, 0);
    std::memcpy(image.data(), data, std::min(size, image.size()));
    EmployeeRecord card = EmployeeRecord::decode(image.data());
    auto out = card.encoded();
    if (std::memcmp(out.data(), image.data(), image.size()) != 0) std::abort();

    // The rest of the input becomes new field values.
    if (size > EmployeeRecord::kSize) {
        std::string extra(reinterpret_cast<const char*>(data) + EmployeeRecord::kSize, size - EmployeeRecord::kSize);
        card.surname = extra;
        card.iban = extra;
        card.workHours = static_cast<double>(extra.size()) / 10.0;
        card.ikaInsured = extra.size() % 2 != 0;
        EmployeeRecord back = EmployeeRecord::decode(card.encoded().data());
        if (back.surname != extra.substr(0, 20) || back.iban != extra.substr(0, 25)) std::abort();
        if (back.ikaInsured != card.ikaInsured || back.amka != card.amka) std::abort();
        if (std::abs(back.workHours - card.workHours) > 1e-6) std::abort();
    }
    return 0;
}
