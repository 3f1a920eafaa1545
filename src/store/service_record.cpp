/*
 * Converts a service record to and from its 166 bytes, writing the fields over the bytes it was
 * read from so that the reserved area is kept.
 */
#include "store/service_record.h"

#include <algorithm>

namespace misthos {

ServiceRecord ServiceRecord::decode(const std::uint8_t* b) {
    ServiceRecord r;
    std::copy(b, b + kSize, r.raw.begin());
    record_table::decodeFields(kServiceFields, b, r);
    return r;
}

void ServiceRecord::encode(std::uint8_t* b) const {
    std::copy(raw.begin(), raw.end(), b);
    record_table::encodeFields(kServiceFields, *this, b);
}

std::array<std::uint8_t, ServiceRecord::kSize> ServiceRecord::encoded() const {
    // A record never decoded has a zero `raw`.
    std::array<std::uint8_t, kSize> bytes{};
    encode(bytes.data());
    return bytes;
}

}  // namespace misthos
