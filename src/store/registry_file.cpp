/*
 * Moves a service's yearly registry between disk and memory through one RecordFile, as whole
 * 5875-byte records or single 235-byte slots, and holds the arithmetic that payroll runs apply to
 * a slot. The single-slot updates read the slot, change the decoded struct and write it back, so
 * the struct carries its raw bytes along. A run hands the same RegistryWriting to its
 * writeRegistrySlot calls, and a refusal recorded there silences the later ones. Positions count
 * from 0, slots from 1.
 */
#include "store/registry_file.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/cp737.h"
#include "platform/failure.h"
#include "store/file_names.h"
#include "util/amounts.h"

namespace misthos {

namespace {
// The contribution base of one insurance day: item 11 / 10.52 bounds the
// insurance days of a stored month.
constexpr double kDailyInsuranceAmount = 10.52;
}  // namespace

RegistryFile RegistryFile::open(const std::string& base) {
    // The name is checked before it becomes part of a path.
    checkBaseName(base);
    RegistryFile f;
    f.file_ = RecordFile::open(registryFileName(base), RegistryRecord::kSize);
    return f;
}

RegistryFile RegistryFile::openForReading(const std::string& base) {
    checkBaseName(base);
    RegistryFile f;
    f.file_ = RecordFile::openForReading(registryFileName(base), RegistryRecord::kSize);
    return f;
}

RegistryFile RegistryFile::openNamedForReading(const std::string& dosName) {
    RegistryFile f;
    f.file_ = RecordFile::openForReading(dosName, RegistryRecord::kSize);
    return f;
}

// The count is compared before the caller receives the file, so a run cannot start on a registry
// that is too short. Surplus records pass: 5 records for 4 cards are accepted.
RegistryFile RegistryFile::openFor(const std::string& base, int cardCount) {
    RegistryFile f = open(base);
    checkRegistryCoversPayroll(f.recordCount(), cardCount, base);
    return f;
}

void checkRegistryCoversPayroll(int registryRecords, int cardCount, const std::string& base) {
    if (registryRecords < cardCount)
        throw ProgramStop(kReadBeyondEnd, true,
                          "damaged registry file " + cp737ToUtf8(registryFileName(base)) + ": it holds " +
                              std::to_string(registryRecords) + " records for " + std::to_string(cardCount) +
                              " cards; nothing was written");
}

RegistryRecord RegistryFile::read(int position) const {
    std::vector<std::uint8_t> bytes(RegistryRecord::kSize);
    file_.read(static_cast<std::size_t>(position), bytes.data());
    return RegistryRecord::decode(bytes.data());
}

void RegistryFile::write(int position, const RegistryRecord& record) {
    std::vector<std::uint8_t> bytes(RegistryRecord::kSize);
    record.encode(bytes.data());
    file_.write(static_cast<std::size_t>(position), bytes.data());
}

// Reads 235 bytes at the slot's offset inside the record; slot 3 starts at 2 * 235 = 470.
RegistrySlot RegistryFile::readSlot(int position, int k) const {
    std::array<std::uint8_t, RegistrySlot::kSize> bytes{};
    file_.readPart(static_cast<std::size_t>(position), RegistryRecord::slotOffset(k), bytes.size(), bytes.data());
    return RegistrySlot::decode(bytes.data());
}

// A slot number outside 1..25 must not reach slotOffset: for 0 the unsigned conversion of k - 1
// would wrap to a huge offset.
void RegistryFile::preloadSlot(int k) {
    if (k < 1 || k > RegistryRecord::kSlotCount) return;  // readSlot refuses it, named
    file_.preloadPart(RegistryRecord::slotOffset(k), RegistrySlot::kSize);
}

// Replaces the whole slot, so a caller that wants to keep any of its content reads it first, as
// addToRegistrySlot does.
void RegistryFile::writeSlot(int position, int k, const RegistrySlot& slot) {
    std::array<std::uint8_t, RegistrySlot::kSize> bytes{};
    slot.encode(bytes.data());
    file_.writePart(static_cast<std::size_t>(position), RegistryRecord::slotOffset(k), bytes.size(), bytes.data());
}

void RegistryFile::appendEmpty() {
    std::vector<std::uint8_t> zeros(RegistryRecord::kSize, 0);
    file_.append(zeros.data());
}

std::vector<RegistryRecord> RegistryFile::readAll() const {
    std::vector<std::uint8_t> bytes = file_.readAll();
    std::vector<RegistryRecord> records(file_.recordCount());
    // Record p starts at byte p * 5875 of the single buffer.
    for (std::size_t p = 0; p < records.size(); ++p)
        records[p] = RegistryRecord::decode(bytes.data() + p * RegistryRecord::kSize);
    return records;
}

void appendEmptyRegistryRecord(const std::string& base) {
    RegistryFile f = RegistryFile::open(base);
    f.appendEmpty();
}

void rebuildRegistryFile(const std::string& base, int cardCount) {
    checkBaseName(base);
    // A negative card count becomes 0 and gives an empty file; cast unclamped, it would turn into
    // an enormous size. Two cards give 11750 zero bytes.
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::max(cardCount, 0)) * RegistryRecord::kSize, 0);
    replaceFileContents(registryFileName(base), zeros);
}

// ---- Slots -------------------------------------------------------------------

RunKind runKindOfSlot(int slot) {
    if (slot >= 13 && slot <= 15) return RunKind::bonus;
    if (slot == 16) return RunKind::leaveCompensation;
    if (slot >= 17 && slot <= 19) return RunKind::overtime;
    // Besides 1..12 and 20..25, a number outside the record's slots also ends here.
    return RunKind::regular;
}

LoadedSlot loadSlot(const RegistryRecord& record, int slot, RunKind runKind, int bonusKind) {
    return loadSlot(record.slot(slot), runKind, bonusKind);
}

LoadedSlot loadSlot(const RegistrySlot& s, RunKind runKind, int bonusKind) {
    LoadedSlot loaded;
    loaded.payItems = s.amounts;
    loaded.daysWorked = s.quantity;
    if (runKind == RunKind::regular) {
        loaded.contributionBase = s.amounts[11];
        // daysWorked still holds the stored quantity at this point. With item 11 at 263 and 24
        // days, the candidates are 25 and 20, so 20 is taken.
        loaded.insuranceDays = roundUnits(std::min(s.amounts[11] / kDailyInsuranceAmount, loaded.daysWorked * 5.0 / 6.0));
    } else {
        loaded.insuranceDays = 0;
        // In a summed slot the quantity is a count of sums, not days, so it is replaced; bonusKind
        // 0 gives 0 days.
        loaded.daysWorked = 120.0 * bonusKind;
    }
    return loaded;
}

std::uint8_t slotQuantity(double daysWorked) {
    if (daysWorked > 255) return 255;
    // The negated comparison also sends NaN to 0; converting NaN to a byte would be undefined.
    if (!(daysWorked > 0)) return 0;
    return static_cast<std::uint8_t>(std::min(255.0, roundUnits(daysWorked)));
}

bool writeRegistrySlot(RegistryFile& file, int position, int slot, const PayAmounts& items, double daysWorked,
                       std::uint16_t statementOrder, RegistryWriting& writing, OverwriteQuestion& question) {
    // Tested before the read, so a refused run no longer touches the file.
    if (!writing.enabled) return false;
    RegistrySlot s = file.readSlot(position, slot);
    // In a run over all employees, cards after the first are overwritten unasked, because the
    // first card's answer stands for them. Slot 20 counts as in use even at quantity 0, so it can
    // raise the question while empty.
    if (RegistryRecord::isSlotInUse(slot, s) && (writing.selectedEmployees || statementOrder == 1)) {
        if (!question.confirm()) {
            writing.enabled = false;
            return false;
        }
    }
    s.quantity = slotQuantity(daysWorked);
    s.amounts = items;
    file.writeSlot(position, slot, s);
    return true;
}

// Works in memory only; the caller stores the slot. At 255 the count stops while the amounts go on
// growing.
void addToSlot(RegistrySlot& slot, const PayAmounts& items, RunKind runKind) {
    // A byte: a 256th sum would wrap to 0 and make the slot look empty.
    if (slot.quantity < 255) ++slot.quantity;
    for (int i = 0; i < kPayItemCount; ++i) {
        if (runKind == RunKind::overtime && i == 1)
            slot.amounts[i] = items[i];  // the hourly overtime rate is not a sum
        else
            slot.amounts[i] += items[i];
    }
}

void addToRegistrySlot(RegistryFile& file, int position, int slot, const PayAmounts& items, RunKind runKind) {
    RegistrySlot s = file.readSlot(position, slot);
    addToSlot(s, items, runKind);
    file.writeSlot(position, slot, s);
}

int writeDifferencesSlot(RegistryRecord& record, const PayAmounts& items, int payrollMonth) {
    // January wraps to December, 12. The quantity doubles as the in-use mark, so the month stored
    // must not be 0.
    auto previousMonth = static_cast<std::uint8_t>(payrollMonth == 1 ? 12 : payrollMonth - 1);
    for (int k = 25; k >= 22; --k) {
        if (!record.isSlotInUse(k)) {
            record.slot(k).quantity = previousMonth;
            record.slot(k).amounts = items;
            return k;
        }
    }
    // Slot 21 is not tested for being in use: on a cleared slot the amounts are 0 and the first
    // addition amounts to a plain store. Its quantity keeps only the latest month.
    RegistrySlot& s = record.slot(21);
    s.quantity = previousMonth;
    for (int i = 0; i < kPayItemCount; ++i) s.amounts[i] += items[i];
    return 21;
}

int writeDifferencesSlot(RegistryFile& file, int position, const PayAmounts& items, int payrollMonth) {
    // The whole record is read because the choice may look at four slots and land in a fifth.
    RegistryRecord record = file.read(position);
    int slot = writeDifferencesSlot(record, items, payrollMonth);
    file.write(position, record);
    return slot;
}

}  // namespace misthos
