// The record tables: every byte of a record belongs to one field or to a
// spare area, and a change of one member alone changes that field's bytes and
// nothing else, so that decoding and encoding cannot disagree about a field.
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "store/employee_record.h"
#include "store/record_table.h"
#include "store/registry_record.h"
#include "store/service_record.h"
#include "store/store_test_support.h"

namespace misthos {
namespace {

using testing::junk;
using testing::otherValue;

struct Span {
    std::size_t begin, end;
    friend bool operator==(const Span&, const Span&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Span& s) {
        return out << "[" << s.begin << ", " << s.end << ")";
    }
};

// The bytes of a record of `size` bytes that no field of the table covers.
template <class Table>
std::vector<Span> uncoveredBytes(const Table& table, std::size_t size) {
    std::vector<Span> gaps;
    std::size_t next = 0;
    record_table::forEachField(table, [&](const auto& field) {
        if (field.offset > next) gaps.push_back({next, field.offset});
        next = field.end();
    });
    if (next < size) gaps.push_back({next, size});
    return gaps;
}

template <class Table>
std::set<std::string_view> names(const Table& table) {
    std::set<std::string_view> all;
    record_table::forEachField(table, [&](const auto& field) { all.insert(field.name); });
    return all;
}

TEST(RecordTables, EveryByteBelongsToOneFieldOrToASpareArea) {
    EXPECT_EQ(uncoveredBytes(kEmployeeFields, EmployeeRecord::kSize), (std::vector<Span>{{200, 201}, {339, 400}}));
    EXPECT_EQ(uncoveredBytes(kServiceFields, ServiceRecord::kSize), (std::vector<Span>{{149, 166}}));
    EXPECT_EQ(uncoveredBytes(kRegistrySlotFields, RegistrySlot::kSize), std::vector<Span>{});

    // One name per field: the dump's keys are unique.
    EXPECT_EQ(names(kEmployeeFields).size(), std::tuple_size_v<decltype(kEmployeeFields)>);
    EXPECT_EQ(names(kServiceFields).size(), std::tuple_size_v<decltype(kServiceFields)>);
    EXPECT_EQ(names(kRegistrySlotFields).size(), std::tuple_size_v<decltype(kRegistrySlotFields)>);
}

// For every field of the table, over the image: the member alone set to
// another value, then encoded over the kept image. Only that field's bytes
// change, and decoding them gives back the new value with every other field
// as it was.
template <class Record, class Table>
void expectEachFieldOwnsItsBytes(const Table& table, const std::vector<std::uint8_t>& image) {
    const Record before = Record::decode(image.data());
    record_table::forEachField(table, [&](const auto& field) {
        SCOPED_TRACE(std::string(field.name));
        Record changed = before;
        changed.*field.member = otherValue(field.codec, before.*field.member);
        ASSERT_NE(changed.*field.member, before.*field.member);
        std::vector<std::uint8_t> out(Record::kSize);
        changed.encode(out.data());

        std::vector<std::size_t> changedInside, changedOutside;
        for (std::size_t i = 0; i < Record::kSize; ++i) {
            if (out[i] == image[i]) continue;
            (i >= field.offset && i < field.end() ? changedInside : changedOutside).push_back(i);
        }
        EXPECT_EQ(changedOutside, std::vector<std::size_t>{}) << "bytes written outside the field";
        EXPECT_FALSE(changedInside.empty());

        Record back = Record::decode(out.data());
        record_table::forEachField(table, [&](const auto& other) {
            EXPECT_EQ(back.*other.member, changed.*other.member) << "read back: " << other.name;
        });
    });
}

TEST(RecordTables, AChangeOfOneMemberChangesExactlyThatFieldsBytes) {
    // Junk images (length bytes past their fields, Real48 forms that are not
    // canonical) and an all-zero one (a record built in memory).
    std::vector<std::vector<std::uint8_t>> cards{std::vector<std::uint8_t>(EmployeeRecord::kSize, 0)};
    std::vector<std::vector<std::uint8_t>> services{std::vector<std::uint8_t>(ServiceRecord::kSize, 0)};
    std::vector<std::vector<std::uint8_t>> slots{std::vector<std::uint8_t>(RegistrySlot::kSize, 0)};
    for (unsigned salt = 1; salt <= 8; ++salt) {
        cards.push_back(junk(EmployeeRecord::kSize, salt));
        services.push_back(junk(ServiceRecord::kSize, salt));
        slots.push_back(junk(RegistrySlot::kSize, salt));
    }
    for (const auto& image : cards) expectEachFieldOwnsItsBytes<EmployeeRecord>(kEmployeeFields, image);
    for (const auto& image : services) expectEachFieldOwnsItsBytes<ServiceRecord>(kServiceFields, image);
    for (const auto& image : slots) expectEachFieldOwnsItsBytes<RegistrySlot>(kRegistrySlotFields, image);
}

}  // namespace
}  // namespace misthos
