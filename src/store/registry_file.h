// The registry file of a service ("MHTR\" + base + ".mtr"): registry record p
// belongs to the card at position p. The slot operations of the payroll runs
// and of the registry menu work on it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/record_file.h"
#include "store/registry_record.h"
#include "store/run_kind.h"

namespace misthos {

using PayAmounts = std::array<double, kPayItemCount>;

class RegistryFile {
public:
    RegistryFile() = default;
    // openRegistryFile: "MHTR\" + base + ".mtr" for reading and writing.
    static RegistryFile open(const std::string& base);
    static RegistryFile openForReading(const std::string& base);
    // A registry file of another name for reading (a kept year's).
    static RegistryFile openNamedForReading(const std::string& dosName);
    // Opens it for the cards of a payroll file of `cardCount` cards: a
    // registry file with fewer records is damaged and ends the operation
    // (error 100) before anything is written.
    static RegistryFile openFor(const std::string& base, int cardCount);

    bool isOpen() const { return file_.isOpen(); }
    void close() { file_.close(); }  // closeRegistryFile
    int recordCount() const { return static_cast<int>(file_.recordCount()); }

    // Record at file position p (sequence number - 1).
    RegistryRecord read(int position) const;
    void write(int position, const RegistryRecord& record);
    // Slot k of record p alone: a run that stores one period reads and
    // writes its 235 bytes, not the whole year.
    RegistrySlot readSlot(int position, int k) const;
    // Slot k of every record read at once: the readSlot calls of a run over
    // the whole service then cost no read each.
    void preloadSlot(int k);
    void writeSlot(int position, int k, const RegistrySlot& slot);
    // Appends 5875 zero bytes.
    void appendEmpty();
    // Every record in one read.
    std::vector<RegistryRecord> readAll() const;

    const RecordFile& file() const { return file_; }

private:
    RecordFile file_;
};

// Ends the operation when the registry file holds fewer records than the
// payroll file has cards.
void checkRegistryCoversPayroll(int registryRecords, int cardCount, const std::string& base);

// appendEmptyRegistryRecord: opens the registry file and appends one all-zero
// record (a card was appended to the payroll file).
void appendEmptyRegistryRecord(const std::string& base);
// rebuildRegistryFile: one all-zero record for every card, written whole
// (year-end closing: put in place with the closing's other files).
void rebuildRegistryFile(const std::string& base, int cardCount);

// ---- Slots -------------------------------------------------------------------

// The run kind a slot's number sets for the pay-items form: 1..12 and 20..25
// regular, 13..15 bonus, 16 leave compensation, 17..19 overtime.
RunKind runKindOfSlot(int slot);

// What loadSlot puts into the pay computation's working values.
struct LoadedSlot {
    PayAmounts payItems{};
    double daysWorked = 0;
    double contributionBase = 0;  // set for a regular slot
    double insuranceDays = 0;
};
// Slot k of the record: its amounts, daysWorked := quantity; for a regular one
// contributionBase := item 11 and insuranceDays := the smaller of item 11 /
// 10.52 and daysWorked * 5 / 6, rounded to units; otherwise insuranceDays 0
// and daysWorked := 120 * bonusKind.
LoadedSlot loadSlot(const RegistryRecord& record, int slot, RunKind runKind, int bonusKind);
// The same on one slot already taken out of its record.
LoadedSlot loadSlot(const RegistrySlot& slot, RunKind runKind, int bonusKind);

// The overwrite question of writeRegistrySlot ("Το ΜΗΤΡΩΟ είναι ήδη γραμμένο
// ... Να καταχωρηθεί ;"), asked by the screen code.
struct OverwriteQuestion {
    virtual ~OverwriteQuestion() = default;
    // True when the stored slot may be overwritten.
    virtual bool confirm() = 0;
};

// The state of one run's registry writing.
struct RegistryWriting {
    bool enabled = true;             // cleared by a "no"; while clear nothing is written
    bool selectedEmployees = false;  // statementScope "Ορισμένων"
};

// The stored quantity of a run's daysWorked: 255 above 255, else rounded to
// the nearest whole number (0 below 0.5).
std::uint8_t slotQuantity(double daysWorked);

// writeRegistrySlot: stores the run's pay items in slot k of record p. When
// the slot is in use and the run is over selected employees or the card's
// statementOrder is 1, the question is asked; "no" clears writing.enabled.
// Returns true when the slot was written.
bool writeRegistrySlot(RegistryFile& file, int position, int slot, const PayAmounts& items,
                       double daysWorked, std::uint16_t statementOrder, RegistryWriting& writing,
                       OverwriteQuestion& question);

// addToRegistrySlot: quantity + 1 (kept at 255 at most), each amount added;
// for overtime pay item 1 (the hourly rate) replaces the stored one.
void addToRegistrySlot(RegistryFile& file, int position, int slot, const PayAmounts& items, RunKind runKind);
// The same on a record in memory.
void addToSlot(RegistrySlot& slot, const PayAmounts& items, RunKind runKind);

// writeDifferencesSlot: the highest empty slot of 25, 24, 23, 22 takes the
// previous month as quantity and the items; when all four are in use, slot
// 21 takes the previous month and the items are added to its amounts.
// Returns the slot written.
int writeDifferencesSlot(RegistryFile& file, int position, const PayAmounts& items, int payrollMonth);
int writeDifferencesSlot(RegistryRecord& record, const PayAmounts& items, int payrollMonth);

}  // namespace misthos
