#include "store/service_record.h"

#include <algorithm>

#include "store/record_fields.h"

namespace misthos {

using namespace record_fields;

namespace {

struct StringField {
    std::string ServiceRecord::*member;
    std::size_t offset;
    std::size_t capacity;
};

// The service record is strings only: (field, offset, capacity).
const StringField kFields[] = {
    {&ServiceRecord::title, 0, 25},           {&ServiceRecord::eapCode, 26, 9},
    {&ServiceRecord::city, 36, 15},           {&ServiceRecord::treasuryOffice, 52, 15},
    {&ServiceRecord::liquidatorName, 68, 35}, {&ServiceRecord::fileName, 104, 10},
    {&ServiceRecord::debitAccount, 115, 20},  {&ServiceRecord::customerCode, 136, 7},
    {&ServiceRecord::contractNumber, 144, 4},
};

}  // namespace

ServiceRecord ServiceRecord::decode(const std::uint8_t* b) {
    ServiceRecord r;
    std::copy(b, b + kSize, r.raw.begin());
    for (const auto& f : kFields) r.*f.member = readString(b + f.offset, f.capacity);
    return r;
}

void ServiceRecord::encode(std::uint8_t* b) const {
    std::copy(raw.begin(), raw.end(), b);
    for (const auto& f : kFields) writeString(b + f.offset, f.capacity, this->*f.member);
}

std::array<std::uint8_t, ServiceRecord::kSize> ServiceRecord::encoded() const {
    std::array<std::uint8_t, kSize> bytes{};
    encode(bytes.data());
    return bytes;
}

}  // namespace misthos
