/*
 * Checks the slot rules of the registry against real files in a test directory, and some of them
 * on records held in memory. Each file-based case starts from service T1 with three all-zero
 * records, writes through the slot functions and then reads back, either decoded or as raw bytes.
 * The cases cover rounding, the overwrite question, sums, differences, loading, and files whose
 * size does not fit.
 */
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "store/data_files.h"
#include "store/registry_file.h"
#include "store/store_test_support.h"

namespace misthos {
namespace {

// Gives each test its own open registry of three empty records at positions 0 to 2. Tests that go
// through functions opening the file by name close this handle first.
class RegistrySlots : public testing::StoreDirectory {
protected:
    void SetUp() override {
        StoreDirectory::SetUp();
        createServiceFiles("T1");
        file = RegistryFile::open("T1");
        for (int i = 0; i < 3; ++i) file.appendEmpty();
    }
    // Pay item i gets base + i, so neighbouring items differ and an amount stored under the wrong
    // index shows: items(100) puts 138 into item 38.
    static PayAmounts items(double base) {
        PayAmounts a{};
        for (int i = 0; i < kPayItemCount; ++i) a[i] = base + i;
        return a;
    }
    RegistryFile file;
};

// Answers the overwrite question and counts how often it was asked.
struct ScriptedQuestion : OverwriteQuestion {
    bool answer = true;
    int asked = 0;
    bool confirm(int) override {
        ++asked;
        return answer;
    }
};

TEST_F(RegistrySlots, StoredQuantityIsRoundedDaysCappedAt255) {
    // The pairs sit on the edges: 0.4 and 0.5 on either side of the rounding point, 255.4 and 300
    // above the cap, -3 below zero.
    const struct {
        double days;
        int quantity;
    } cases[] = {{0, 0}, {0.4, 0}, {0.5, 1}, {21.5, 22}, {30, 30}, {255, 255}, {255.4, 255}, {300, 255}, {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(slotQuantity(c.days), c.quantity) << c.days;
}

TEST_F(RegistrySlots, WritingAnEmptySlotAsksNothing) {
    ScriptedQuestion q;
    RegistryWriting writing;
    // Order 1 is the one that would raise the question on a used slot, so a count of 0 shows that
    // the empty slot alone prevents it.
    EXPECT_TRUE(writeRegistrySlot(file, 1, 3, items(100), 25, 1, writing, q));
    EXPECT_EQ(q.asked, 0);
    RegistryRecord r = file.read(1);
    EXPECT_EQ(r.slot(3).quantity, 25);
    EXPECT_NEAR(r.slot(3).amounts[38], 138, 1e-6);
    EXPECT_EQ(file.read(0).slot(3).quantity, 0);  // the neighbours are untouched
    EXPECT_EQ(file.read(2).slot(3).quantity, 0);
}

TEST_F(RegistrySlots, OverwriteQuestionOnFirstCardGovernsAWholeRun) {
    ScriptedQuestion q;
    RegistryWriting writing;
    // Both slots are empty here, so this first run stores 30 days for two cards without a
    // question.
    writeRegistrySlot(file, 0, 4, items(1), 30, 1, writing, q);
    writeRegistrySlot(file, 1, 4, items(1), 30, 2, writing, q);
    // Second run over all employees: the slot is in use.
    q.answer = false;
    RegistryWriting second;
    // The slot now holds 30 and the order is 1, so the question is put; the "no" must leave the 30
    // in place.
    EXPECT_FALSE(writeRegistrySlot(file, 0, 4, items(500), 20, 1, second, q));
    EXPECT_EQ(q.asked, 1);
    // The refusal lives in the RegistryWriting object, which is why the next call is given the
    // same one.
    EXPECT_FALSE(second.enabled);
    // Writing stays off for the rest of the run, even for an empty slot.
    EXPECT_FALSE(writeRegistrySlot(file, 2, 4, items(500), 20, 3, second, q));
    EXPECT_EQ(q.asked, 1);
    EXPECT_EQ(file.read(0).slot(4).quantity, 30);
    EXPECT_EQ(file.read(2).slot(4).quantity, 0);

    // A yes (or a card that is not first) overwrites without asking again.
    q.answer = true;
    // A fresh state is needed, since the second run's stays disabled after its refusal.
    RegistryWriting third;
    // Order 2 in a run over all employees: the used slot is overwritten and the question count
    // stays at 1.
    EXPECT_TRUE(writeRegistrySlot(file, 1, 4, items(500), 20, 2, third, q));
    EXPECT_EQ(q.asked, 1);
    EXPECT_EQ(file.read(1).slot(4).quantity, 20);
}

TEST_F(RegistrySlots, SelectedEmployeesAreAskedOneByOne) {
    ScriptedQuestion q;
    RegistryWriting writing;
    writeRegistrySlot(file, 1, 6, items(1), 30, 2, writing, q);
    writeRegistrySlot(file, 2, 6, items(1), 30, 3, writing, q);
    // Aggregate order is enabled, then selectedEmployees.
    RegistryWriting selected{true, true};
    // Order 2 would pass unasked in a full run; here the selection alone raises the question, once
    // for each used slot.
    EXPECT_TRUE(writeRegistrySlot(file, 1, 6, items(9), 10, 2, selected, q));
    EXPECT_EQ(q.asked, 1);
    q.answer = false;
    EXPECT_FALSE(writeRegistrySlot(file, 2, 6, items(9), 10, 3, selected, q));
    EXPECT_EQ(q.asked, 2);
    EXPECT_EQ(file.read(1).slot(6).quantity, 10);
    EXPECT_EQ(file.read(2).slot(6).quantity, 30);
}

TEST_F(RegistrySlots, StoringAPeriodChangesOnlyItsOwnBytes) {
    // A year of odd bytes in every record; one period written, one summed.
    auto junk = testing::junk(3 * RegistryRecord::kSize, 11);
    for (int p = 0; p < 3; ++p) {
        // Clears the quantity, the first byte of each slot, and leaves the junk amounts. Slot 7
        // thus counts as empty, and the sum in slot 19 starts counting from 0.
        for (std::size_t k = 0; k < 25; ++k) junk[p * RegistryRecord::kSize + k * RegistrySlot::kSize] = 0;
        file.write(p, RegistryRecord::decode(junk.data() + p * RegistryRecord::kSize));
    }
    ScriptedQuestion q;
    RegistryWriting writing;
    ASSERT_TRUE(writeRegistrySlot(file, 1, 7, items(40), 22, 2, writing, q));
    addToRegistrySlot(file, 2, 19, items(3), RunKind::overtime);

    const RecordFile& raw = file.file();
    std::vector<std::uint8_t> after = raw.readAll();
    ASSERT_EQ(after.size(), junk.size());
    // Tells whether a file offset falls into the 235 bytes of one slot; the end is exclusive.
    auto inSlot = [](std::size_t byte, int position, int slot) {
        std::size_t start = position * RegistryRecord::kSize + RegistryRecord::slotOffset(slot);
        return byte >= start && byte < start + RegistrySlot::kSize;
    };
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The two slots written on purpose are skipped; every other byte has to match the junk
        // exactly.
        if (inSlot(i, 1, 7) || inSlot(i, 2, 19)) continue;
        ASSERT_EQ(after[i], junk[i]) << "byte " << i;
    }
    EXPECT_EQ(file.read(1).slot(7).quantity, 22);
    EXPECT_NEAR(file.read(1).slot(7).amounts[5], 45, 1e-6);
    // An empty quantity does not reset the amounts, so the sum starts from the junk value and
    // grows by items(3)[2], which is 5.
    double before = RegistryRecord::decode(junk.data() + 2 * RegistryRecord::kSize).slot(19).amounts[2];
    EXPECT_EQ(file.read(2).slot(19).quantity, 1);
    EXPECT_DOUBLE_EQ(file.read(2).slot(19).amounts[2], before + 5);
}

TEST_F(RegistrySlots, AddingSumsAmountsAndCountsTheSums) {
    PayAmounts overtime{};
    overtime[0] = 10;    // hours
    overtime[1] = 6.34;  // hourly rate
    overtime[2] = 63.40;
    addToRegistrySlot(file, 0, 19, overtime, RunKind::overtime);
    // A changed rate tells replacing from adding: the stored rate must end at 10, not 16.34.
    overtime[1] = 10;
    addToRegistrySlot(file, 0, 19, overtime, RunKind::overtime);
    RegistrySlot s = file.read(0).slot(19);
    EXPECT_EQ(s.quantity, 2);  // an empty slot summed once holds 1
    EXPECT_NEAR(s.amounts[0], 20, 1e-6);
    EXPECT_NEAR(s.amounts[1], 10, 1e-6);  // replaced in an overtime run
    EXPECT_NEAR(s.amounts[2], 126.80, 1e-6);

    // Slot 18 is an overtime slot by number, yet addToSlot goes by the run kind passed in, so item
    // 1 is summed: 10 + 10.
    addToRegistrySlot(file, 0, 18, overtime, RunKind::specialFee);
    addToRegistrySlot(file, 0, 18, overtime, RunKind::specialFee);
    EXPECT_NEAR(file.read(0).slot(18).amounts[1], 20, 1e-6);  // summed in other runs

    RegistrySlot full;
    full.quantity = 255;
    addToSlot(full, overtime, RunKind::regular);
    EXPECT_EQ(full.quantity, 255);  // never wraps to an empty-looking 0
}

TEST_F(RegistrySlots, DifferencesFillSlots25To22ThenAddIntoSlot21) {
    RegistryRecord r;
    const int expected[] = {25, 24, 23, 22, 21, 21};
    // Payroll months 3 to 8 store the months 2 to 7. The fifth and sixth calls both land in slot
    // 21.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(writeDifferencesSlot(r, items(1), 3 + i), expected[i]) << i;
    EXPECT_EQ(r.slot(25).quantity, 2);  // the previous month
    EXPECT_EQ(r.slot(22).quantity, 5);
    EXPECT_EQ(r.slot(21).quantity, 7);  // the latest previous month
    EXPECT_NEAR(r.slot(21).amounts[5], 12, 1e-6);  // two entries of 6 added

    RegistryRecord january;
    writeDifferencesSlot(january, items(1), 1);
    EXPECT_EQ(january.slot(25).quantity, 12);

    // The file variant starts from the untouched record at position 2, so it takes slot 25 again,
    // with month 4 for payroll month 5.
    EXPECT_EQ(writeDifferencesSlot(file, 2, items(1), 5), 25);
    EXPECT_EQ(file.read(2).slot(25).quantity, 4);
}

TEST_F(RegistrySlots, LoadSlotSetsTheWorkingValuesByRunKind) {
    RegistryRecord r;
    r.slot(3).quantity = 30;
    r.slot(3).amounts[11] = 2000;
    LoadedSlot regular = loadSlot(r, 3, RunKind::regular, 0);
    EXPECT_EQ(regular.daysWorked, 30);
    EXPECT_EQ(regular.contributionBase, 2000);
    EXPECT_EQ(regular.insuranceDays, 25);  // min(190.11, 25)
    r.slot(3).amounts[11] = 200;
    // With the smaller base the amount becomes the tighter bound, where the days were before.
    EXPECT_EQ(loadSlot(r, 3, RunKind::regular, 0).insuranceDays, 19);  // 19.01
    // Slot 13 is empty in this record, so the 120 days can only come from bonusKind.
    LoadedSlot bonus = loadSlot(r, 13, RunKind::bonus, 1);
    EXPECT_EQ(bonus.daysWorked, 120);
    EXPECT_EQ(bonus.insuranceDays, 0);

    // Entry k - 1 is the expected numeric value of the run kind for slot k.
    const int kinds[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 5, 2, 2, 2, 0, 0, 0, 0, 0, 0};
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(static_cast<int>(runKindOfSlot(k)), kinds[k - 1]) << k;
}

TEST_F(RegistrySlots, AppendAndRebuildKeepOneRecordPerCard) {
    file.close();
    appendEmptyRegistryRecord("T1");
    // Three records from SetUp plus the one just appended.
    EXPECT_EQ(std::filesystem::file_size(data() / "MHTR" / "T1.mtr"), 4 * RegistryRecord::kSize);
    // Rebuilding replaces the contents, so the file shrinks from four records to two.
    rebuildRegistryFile("T1", 2);
    auto bytes = readBytes(data() / "MHTR" / "T1.mtr");
    EXPECT_EQ(bytes.size(), 2 * RegistryRecord::kSize);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data() / "MHTR"), {}), 1);  // no temporary left
}

TEST_F(RegistrySlots, DamagedRegistryEndsTheOperationAndWritesNothing) {
    file.close();
    auto path = data() / "MHTR" / "T1.mtr";
    // Two whole records and 100 stray bytes: the size is no multiple of 5875, and opening must
    // fail before the append.
    auto damaged = testing::junk(2 * RegistryRecord::kSize + 100, 5);
    writeBytes(path, damaged);
    try {
        appendEmptyRegistryRecord("T1");
        FAIL() << "a damaged registry file was opened";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 100);
        EXPECT_NE(stop.detail.find("T1.mtr"), std::string::npos);
    }
    EXPECT_EQ(readBytes(path), damaged);

    // The size is now valid, so only the comparison with the card count can refuse the file.
    writeBytes(path, std::vector<std::uint8_t>(2 * RegistryRecord::kSize, 0));
    EXPECT_THROW(RegistryFile::openFor("T1", 3), ProgramStop);  // shorter than the payroll file
    EXPECT_NO_THROW(RegistryFile::openFor("T1", 2));
    RegistryFile two = RegistryFile::open("T1");
    // Two records occupy positions 0 and 1, so position 2 is the first one past the end.
    EXPECT_THROW(two.read(2), ProgramStop);  // beyond the end: error 100, never garbage
}

}  // namespace
}  // namespace misthos
