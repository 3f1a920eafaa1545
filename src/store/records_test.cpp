/*
 * Pins the byte layout of the employee, service and registry records by writing images at literal
 * offsets, decoding them and comparing both the members and the bytes encoded again. Images are
 * laid over one of two backgrounds. Junk makes a wrong offset visible and shows that bytes no
 * member holds survive a round trip, while zeros show what encoding writes from the members alone.
 * For the second case the kept image must be gone first, so the tests clear raw or fill a fresh
 * record. The offsets are numbers on purpose: taken from the tables under test, they would move
 * along with a mistake there.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/cp737.h"
#include "store/employee_record.h"
#include "store/registry_record.h"
#include "store/service_record.h"
#include "store/store_test_support.h"
#include "util/real48.h"

namespace misthos {
namespace {

using testing::junk;

void putWord(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Only the length byte and the characters are written, so the rest of the field keeps the
// background. The text must fit the field's capacity, or it runs into the next field.
void putString(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s) {
    b[at] = static_cast<std::uint8_t>(s.size());
    std::memcpy(b.data() + at + 1, s.data(), s.size());
}
void putAmount(std::vector<std::uint8_t>& b, std::size_t at, double v) { encodeReal48(v, b.data() + at); }
// Real48 keeps 39 bits of fraction: amounts compare to a millionth.
void putDate(std::vector<std::uint8_t>& b, std::size_t at, int d, int m, int y) {
    // Three words of two bytes make a date six bytes long: one at 30 ends just where the next
    // begins, at 36.
    putWord(b, at, static_cast<std::uint16_t>(d));
    putWord(b, at + 2, static_cast<std::uint16_t>(m));
    putWord(b, at + 4, static_cast<std::uint16_t>(y));
}

// A card image written field by field at the offsets of the layout, a
// distinct value in every field, over the given background bytes so that a
// wrong offset reads something else.
std::vector<std::uint8_t> handMadeCard(std::vector<std::uint8_t> b, std::uint8_t yesByte) {
    // 258 is 0x0102, stored as the bytes 2 and 1. A reader that swapped them would get 513, which
    // a value below 256 in both bytes alike could not show.
    putWord(b, 0, 258);
    // The length goes to byte 2 and the six digits to 3..8. Bytes 9..11 still belong to the field
    // and keep the background, so a round trip has to preserve them too.
    putString(b, 2, "123456");
    putString(b, 12, "000123456789012");
    putWord(b, 28, 17);
    putDate(b, 30, 1, 9, 2010);
    putDate(b, 36, 30, 6, 2040);
    putString(b, 42, "123456789");
    putString(b, 52, "Α ΑΘΗΝΩΝ"_cp);
    putString(b, 64, "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp);
    putString(b, 85, "ΓΕΩΡΓΙΟΣ"_cp);
    putString(b, 100, "ΙΩΑΝ"_cp);
    putString(b, 111, "ΠΕ70"_cp);
    b[118] = 14;
    b[119] = 1;
    b[120] = 5;
    // Seven amounts of six bytes, 10.25 to 16.25, fill bytes 121..162. The grade follows directly
    // at 163.
    for (int k = 0; k < 7; ++k) putAmount(b, 121 + 6 * k, 10.25 + k);
    b[163] = 0x91;
    // The four flags at 164..167 alternate between no and yes, so a reader that is one byte off
    // gets the opposite answer.
    b[164] = 0;
    b[165] = 1;
    b[166] = 0;
    b[167] = yesByte;  // any non-zero byte is yes
    putAmount(b, 168, 55.5);
    putAmount(b, 174, 183.4);
    putAmount(b, 180, 85.3);
    putAmount(b, 186, 142.75);
    putAmount(b, 192, 40);
    b[198] = static_cast<std::uint8_t>("κ"_cp[0]);
    // 0xFF has to come back as -1. A reader that treats the byte as unsigned would give 255.
    b[199] = 0xFF;
    // Byte 200 is left to the background, which makes this word start at an odd offset. 50106 is
    // above 32767, so reading it as a signed word would give -15430.
    putWord(b, 201, 50106);
    putAmount(b, 203, 35.22);
    putString(b, 209, "ΠΑΤΗΣΙΩΝ 12"_cp);
    putString(b, 230, "2101234567");
    putAmount(b, 241, 18.5);
    putString(b, 247, "1234567890123456789012345");
    putString(b, 273, "ΑΒ123456"_cp);
    putString(b, 284, "01018012345");
    putAmount(b, 296, 12.5);
    putAmount(b, 302, 8);
    putAmount(b, 308, 10);
    putAmount(b, 314, 30);
    b[320] = 3;
    putAmount(b, 321, 100);
    putAmount(b, 327, 250);
    // A negative amount checks that the sign survives. It ends at byte 338, and 339..399 stay
    // background.
    putAmount(b, 333, -120);

    return b;
}

TEST(EmployeeRecord, ReadsEveryFieldAtItsOffset) {
    // The yes byte is 2 so that the final comparison fails if encoding turns an unchanged flag
    // into 1.
    auto b = handMadeCard(junk(EmployeeRecord::kSize, 7), 2);
    EmployeeRecord c = EmployeeRecord::decode(b.data());
    EXPECT_EQ(c.statementOrder, 258);
    EXPECT_EQ(c.registryNumber, "123456");
    EXPECT_EQ(c.bankAccount, "000123456789012");
    EXPECT_EQ(c.amtNumber, 17);
    EXPECT_EQ(c.serviceStartDate, (Date{1, 9, 2010}));
    EXPECT_EQ(c.serviceEndDate, (Date{30, 6, 2040}));
    EXPECT_EQ(c.taxNumber, "123456789");
    EXPECT_EQ(c.taxOffice, "Α ΑΘΗΝΩΝ"_cp);
    EXPECT_EQ(c.surname, "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp);
    EXPECT_EQ(c.firstName, "ΓΕΩΡΓΙΟΣ"_cp);
    EXPECT_EQ(c.fatherName, "ΙΩΑΝ"_cp);
    EXPECT_EQ(c.branch, "ΠΕ70"_cp);
    EXPECT_EQ(c.oldScaleStep, 14);
    EXPECT_TRUE(c.reducedContrib12m);
    EXPECT_EQ(c.deductionCategory, 5);
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(c.oldSchemeAmounts[k], 10.25 + k, 1e-6);
    EXPECT_EQ(c.grade, 0x91);
    // The stored byte 0x91 is the single CP737 letter Σ, while the text of the grade has two
    // letters. The two must not be compared or exchanged directly.
    EXPECT_EQ(c.gradeText(), "ΣΤ"_cp);
    EXPECT_FALSE(c.mtpyMember);
    EXPECT_TRUE(c.teaxMember);
    EXPECT_FALSE(c.ikaInsured);
    EXPECT_TRUE(c.unpaidLeave);
    EXPECT_NEAR(c.fixedTax, 55.5, 1e-6);
    EXPECT_NEAR(c.tsmedeAmount, 183.4, 1e-6);
    EXPECT_NEAR(c.postalSavingsInstalment, 85.3, 1e-6);
    EXPECT_NEAR(c.depositsLoansInstalment, 142.75, 1e-6);
    EXPECT_NEAR(c.undulyPaidRecovery, 40, 1e-6);
    EXPECT_EQ(c.specialCase, "κ"_cp[0]);
    EXPECT_EQ(c.scaleStep, -1);
    EXPECT_EQ(c.insurancePackageCode, 50106);
    EXPECT_NEAR(c.oldSchemeAmount9, 35.22, 1e-6);
    EXPECT_EQ(c.address, "ΠΑΤΗΣΙΩΝ 12"_cp);
    EXPECT_EQ(c.phone, "2101234567");
    EXPECT_NEAR(c.workHours, 18.5, 1e-6);
    EXPECT_EQ(c.iban, "1234567890123456789012345");
    EXPECT_EQ(c.idCardNumber, "ΑΒ123456"_cp);
    EXPECT_EQ(c.amka, "01018012345");
    EXPECT_NEAR(c.teaxAmounts[0], 12.5, 1e-6);
    EXPECT_NEAR(c.teaxAmounts[1], 8, 1e-6);
    EXPECT_NEAR(c.targetIncentivePct, 10, 1e-6);
    EXPECT_NEAR(c.unhealthyAllowance, 30, 1e-6);
    EXPECT_EQ(c.children, 3);
    EXPECT_NEAR(c.remoteAreaAllowance, 100, 1e-6);
    EXPECT_NEAR(c.positionAllowance, 250, 1e-6);
    EXPECT_NEAR(c.reductionDifference, -120, 1e-6);
    EXPECT_FALSE(c.isDeleted());

    // Unchanged, it gives back its image: junk past the strings, the flag
    // byte 2, the spare byte and the reserved area.
    auto out = c.encoded();
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), b);
}

// Encoding a card built in memory (no kept image) writes every field at its
// offset: the same image on a zero background.
TEST(EmployeeRecord, EncodesEveryFieldAtItsOffset) {
    // Here the yes byte has to be 1: without a kept image a true flag is encoded as 1, and a 2
    // could not be reproduced.
    auto image = handMadeCard(std::vector<std::uint8_t>(EmployeeRecord::kSize, 0), 1);
    EmployeeRecord c = EmployeeRecord::decode(image.data());
    // Without this the kept image would supply the bytes of a field that encoding forgot, and the
    // comparison would pass all the same.
    c.raw = {};
    auto out = c.encoded();
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), image);
}

// A length byte of 255 reads as exactly the field's capacity: the capacities
// of the layout, field by field.
TEST(Records, StringFieldsAreClampedToTheirCapacity) {
    // Capacity leaves out the length byte, so a field ends at offset + 1 + capacity:
    // registryNumber at 2 with 9 characters ends at 12, where bankAccount starts. The member
    // pointer lets one loop check fields of different names.
    const struct {
        std::size_t offset, capacity;
        std::string EmployeeRecord::*member;
    } cardFields[] = {
        {2, 9, &EmployeeRecord::registryNumber},   {12, 15, &EmployeeRecord::bankAccount},
        {42, 9, &EmployeeRecord::taxNumber},       {52, 11, &EmployeeRecord::taxOffice},
        {64, 20, &EmployeeRecord::surname},        {85, 14, &EmployeeRecord::firstName},
        {100, 10, &EmployeeRecord::fatherName},    {111, 6, &EmployeeRecord::branch},
        {209, 20, &EmployeeRecord::address},       {230, 10, &EmployeeRecord::phone},
        {247, 25, &EmployeeRecord::iban},          {273, 10, &EmployeeRecord::idCardNumber},
        {284, 11, &EmployeeRecord::amka},
    };
    for (const auto& f : cardFields) {
        // The offset serves as salt, which gives each field its own junk.
        auto b = junk(EmployeeRecord::kSize, static_cast<unsigned>(f.offset));
        b[f.offset] = 255;
        EmployeeRecord c = EmployeeRecord::decode(b.data());
        EXPECT_EQ(c.*f.member, std::string(reinterpret_cast<const char*>(&b[f.offset + 1]), f.capacity)) << f.offset;
        // Encoding must not rewrite a string nobody changed from its clamped text. For
        // registryNumber that would turn the length byte 255 into 9 and alter the file.
        auto out = c.encoded();
        EXPECT_EQ(out[f.offset], 255) << "an unchanged clamped string keeps its length byte";
    }
    // The last field, contractNumber, takes bytes 144..148, so its clamp also keeps the reserved
    // area from 149 on out of the text.
    const struct {
        std::size_t offset, capacity;
        std::string ServiceRecord::*member;
    } serviceFields[] = {
        {0, 25, &ServiceRecord::title},          {26, 9, &ServiceRecord::eapCode},
        {36, 15, &ServiceRecord::city},          {52, 15, &ServiceRecord::treasuryOffice},
        {68, 35, &ServiceRecord::liquidatorName}, {104, 10, &ServiceRecord::fileName},
        {115, 20, &ServiceRecord::debitAccount}, {136, 7, &ServiceRecord::customerCode},
        {144, 4, &ServiceRecord::contractNumber},
    };
    for (const auto& f : serviceFields) {
        // The + 1 gives title, at offset 0, the salt 1 instead of 0.
        auto b = junk(ServiceRecord::kSize, static_cast<unsigned>(f.offset) + 1);
        b[f.offset] = 255;
        ServiceRecord r = ServiceRecord::decode(b.data());
        EXPECT_EQ(r.*f.member, std::string(reinterpret_cast<const char*>(&b[f.offset + 1]), f.capacity)) << f.offset;
    }
}

TEST(EmployeeRecord, FieldsWrittenInMemoryLandAtTheirOffsets) {
    // This card was never decoded, so there is no earlier image behind it and whatever is not set
    // below must come out as the default.
    EmployeeRecord c;
    c.statementOrder = 3;
    c.surname = "ΝΙΚΟΛΑΟΥ"_cp;
    c.branch = "ΠΕ60"_cp;
    c.workHours = 14;
    c.children = -2;  // only the low byte is stored
    c.ikaInsured = true;
    c.amka = "123456789012345";  // longer than its 11 characters: cut
    auto b = c.encoded();
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[64], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[65]), 8), "ΝΙΚΟΛΑΟΥ"_cp);
    EXPECT_EQ(b[111], 4);
    EXPECT_NEAR(decodeReal48(&b[241]), 14, 1e-6);
    // -2 reduced to one byte is 254, or 0xFE.
    EXPECT_EQ(b[320], 0xFE);
    EXPECT_EQ(b[166], 1);
    // The length byte has to be cut together with the text. Had it stayed 15, it would claim four
    // characters more than the field holds.
    EXPECT_EQ(b[284], 11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[285]), 11), "12345678901");
    // The reserved area and the spare byte 200 have no member, so a card built in memory leaves
    // them zero.
    for (std::size_t i = 339; i < 400; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[200], 0);
}

// Images of pure junk (length bytes beyond their fields, Real48 bytes that
// are no canonical form) decode without overrun and encode back unchanged.
TEST(Records, JunkImagesRoundTripToTheSameBytes) {
    for (unsigned salt = 1; salt <= 200; ++salt) {
        auto e = junk(EmployeeRecord::kSize, salt);
        auto ee = EmployeeRecord::decode(e.data()).encoded();
        EXPECT_EQ(std::vector<std::uint8_t>(ee.begin(), ee.end()), e) << salt;
        auto s = junk(ServiceRecord::kSize, salt);
        auto se = ServiceRecord::decode(s.data()).encoded();
        EXPECT_TRUE(std::equal(se.begin(), se.end(), s.begin())) << salt;
        auto r = junk(RegistryRecord::kSize, salt);
        // The target starts as zeros, so a byte that encoding skips shows up wherever the junk is
        // not zero itself.
        std::vector<std::uint8_t> re(RegistryRecord::kSize);
        RegistryRecord::decode(r.data()).encode(re.data());
        EXPECT_EQ(re, r) << salt;
    }
}

TEST(Records, OverlongLengthByteIsClampedAndChangedStringsKeepTheJunkAfterThem) {
    auto b = junk(EmployeeRecord::kSize, 99);
    b[2] = 200;  // registryNumber is string[9]
    // Eleven letters fill bytes 65..75, and the junk goes on from 76 to the end of the field at
    // 84.
    putString(b, 64, "ΚΑΡΑΓΙΑΝΝΗΣ"_cp);
    EmployeeRecord c = EmployeeRecord::decode(b.data());
    EXPECT_EQ(c.registryNumber.size(), 9u);
    EXPECT_EQ(c.registryNumber, std::string(reinterpret_cast<const char*>(&b[3]), 9));

    // Six letters replace eleven: bytes 65..70 are new, 71..75 keep the last five letters of the
    // old name and 76..84 keep the junk.
    c.surname = "ΡΑΠΤΗΣ"_cp;
    c.registryNumber = "42";
    auto out = c.encoded();
    EXPECT_EQ(out[64], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[65]), 6), "ΡΑΠΤΗΣ"_cp);
    // Past the new length the old characters stay, as an in-place rewrite leaves them.
    EXPECT_TRUE(std::equal(out.begin() + 71, out.begin() + 85, b.begin() + 71));
    // A changed string does get its true length, 2 in place of 200. Only an untouched one keeps a
    // length byte past its capacity.
    EXPECT_EQ(out[2], 2);
    // The leftover letters stay invisible to a reader, because the length byte ends the text after
    // six characters.
    EXPECT_EQ(EmployeeRecord::decode(out.data()).surname, "ΡΑΠΤΗΣ"_cp);
}

TEST(ServiceRecord, ReadsEveryFieldAtItsOffset) {
    auto b = junk(ServiceRecord::kSize, 3);
    struct Field {
        std::size_t offset;
        std::string text;
        std::string ServiceRecord::*member;
    };
    const Field fields[] = {
        {0, "1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΘΗΝΩΝ"_cp, &ServiceRecord::title},
        {26, "100012345", &ServiceRecord::eapCode},
        {36, "ΑΘΗΝΑ"_cp, &ServiceRecord::city},
        {52, "Α ΑΘΗΝΩΝ"_cp, &ServiceRecord::treasuryOffice},
        {68, "ΠΑΠΑΔΑΚΗΣ ΕΜΜΑΝΟΥΗΛ"_cp, &ServiceRecord::liquidatorName},
        {104, "SXOL1", &ServiceRecord::fileName},
        {115, "04012345678901", &ServiceRecord::debitAccount},
        {136, "1234567", &ServiceRecord::customerCode},
        {144, "0012", &ServiceRecord::contractNumber},
    };
    // The texts are shorter than most of their fields, so junk remains behind them and the round
    // trip below covers it as well.
    for (const auto& f : fields) putString(b, f.offset, f.text);
    ServiceRecord s = ServiceRecord::decode(b.data());
    for (const auto& f : fields) EXPECT_EQ(s.*f.member, f.text) << f.offset;
    EXPECT_EQ(s.fileBase(), "SXOL1");
    auto out = s.encoded();
    EXPECT_TRUE(std::equal(out.begin(), out.end(), b.begin()));  // reserved 149..165 kept

    // Built in memory, every field lands at its offset on a zero background.
    std::vector<std::uint8_t> image(ServiceRecord::kSize, 0);
    for (const auto& f : fields) putString(image, f.offset, f.text);
    // The members stay as decoded and only the kept bytes go. The gaps behind the texts must now
    // be zero, not the junk of the first image.
    s.raw = {};
    out = s.encoded();
    EXPECT_TRUE(std::equal(out.begin(), out.end(), image.begin()));
}

// A distinct value in every field of all 25 slots: quantity k in slot k,
// amount k * 1000 + i + i / 100 for item i.
TEST(RegistryRecord, EveryQuantityAndAmountOfEverySlot) {
    // Slot 2, item 5 gives 2005.05 and slot 25, item 38 gives 25038.38. No two places share a
    // value, so a mix-up of slots or items cannot go unnoticed.
    auto value = [](int k, int i) { return k * 1000 + i + i / 100.0; };
    auto image = [&](std::vector<std::uint8_t> b) {
        for (int k = 1; k <= 25; ++k) {
            // A slot is one quantity byte and 39 amounts of six bytes, 235 in all. Slot numbers
            // start at 1, so slot 25 begins at 5640 and ends with the record at 5875.
            std::size_t slot = static_cast<std::size_t>(k - 1) * 235;
            b[slot] = static_cast<std::uint8_t>(k);
            for (int i = 0; i < 39; ++i) putAmount(b, slot + 1 + 6 * static_cast<std::size_t>(i), value(k, i));
        }
        return b;
    };
    // The background is passed by value, so this image and the zero one at the end are filled
    // independently by the same code.
    auto b = image(junk(RegistryRecord::kSize, 11));
    RegistryRecord r = RegistryRecord::decode(b.data());
    for (int k = 1; k <= 25; ++k) {
        EXPECT_EQ(r.slot(k).quantity, k);
        for (int i = 0; i < 39; ++i) EXPECT_NEAR(r.slot(k).amounts[i], value(k, i), 1e-6) << k << " " << i;
    }
    std::vector<std::uint8_t> out(RegistryRecord::kSize);
    r.encode(out.data());
    EXPECT_EQ(out, b);

    // From memory alone: the same bytes on a zero background.
    RegistryRecord fresh;
    // Quantity and amounts are copied separately so that nothing of the decoded junk image comes
    // along with the slot.
    for (int k = 1; k <= 25; ++k) {
        fresh.slot(k).quantity = r.slot(k).quantity;
        fresh.slot(k).amounts = r.slot(k).amounts;
    }
    // The buffer still holds the junk image, so encoding has to overwrite every byte of it, zeros
    // included, for the comparison to hold.
    fresh.encode(out.data());
    EXPECT_EQ(out, image(std::vector<std::uint8_t>(RegistryRecord::kSize, 0)));
}

TEST(RegistryRecord, SlotsAndAmountsAtTheirOffsets) {
    std::vector<std::uint8_t> b(RegistryRecord::kSize, 0);
    // Slot 5 starts at 4 * 235 = 940, and its item 11 at 940 + 1 + 66 = 1007.
    b[4 * 235] = 22;                              // slot 5 quantity
    putAmount(b, 4 * 235 + 1 + 6 * 11, 1234.56);  // slot 5, item 11
    // This is the last amount of the record, bytes 5869..5874. Its slot gets no quantity, which
    // the use check below relies on.
    putAmount(b, 24 * 235 + 1 + 6 * 38, 617.28);  // slot 25, item 38
    RegistryRecord r = RegistryRecord::decode(b.data());
    EXPECT_EQ(r.slot(5).quantity, 22);
    EXPECT_NEAR(r.slot(5).amounts[11], 1234.56, 1e-6);
    EXPECT_NEAR(r.slot(25).amounts[38], 617.28, 1e-6);
    EXPECT_TRUE(r.isSlotInUse(5));
    EXPECT_FALSE(r.isSlotInUse(6));
    EXPECT_TRUE(r.isSlotInUse(20));  // always, although all zero
    EXPECT_FALSE(r.isSlotInUse(25)); // amounts without a quantity: empty

    r.slot(1).quantity = 30;
    r.slot(1).amounts[0] = 1500;
    std::vector<std::uint8_t> out(RegistryRecord::kSize);
    r.encode(out.data());
    EXPECT_EQ(out[0], 30);
    EXPECT_NEAR(decodeReal48(&out[1]), 1500, 1e-6);
    // From byte 235 on lie slots 2 to 25. A change in slot 1 must leave them as they were.
    EXPECT_TRUE(std::equal(out.begin() + 235, out.end(), b.begin() + 235));
}

}  // namespace
}  // namespace misthos
