#include "records/slot_operations.h"

#include <algorithm>
#include <functional>

#include "platform/file_commit.h"
#include "records/card_operations.h"

#include "session/session.h"
#include "pay/pay_items.h"
#include "platform/cp737.h"
#include "records/card_screens.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "screen/ui.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/registry_year.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

enum class SlotWork { Show, Correct, Sum, Delete };

// The pay-item names a slot is shown with: overtime slots keep hours, rate
// and amount in items 0..2.
std::array<std::string, kPayItemCount> slotItemNames(const Session& session, int slot) {
    PayItemTables tables = loadPayItemCatalogue(session.options);
    if (runKindOfSlot(slot) == RunKind::overtime) renameForOvertime(tables);
    return tables.names;
}

// One slot of the current registry record on the pay-items screen.
struct SlotScreen {
    PayAmounts items{};
    std::unique_ptr<PayItemsForm> form;
};

std::vector<std::uint8_t> encodedRecord(const RegistryRecord& record) {
    std::vector<std::uint8_t> bytes(RegistryRecord::kSize);
    record.encode(bytes.data());
    return bytes;
}

// A change of one employee's registry record, made on the file as it is now:
// refused when another program changed the record since it was read, and
// the record as it now stands is taken for the next choice.
bool saveRegistryChange(Session& session, int position, const RegistryRecord& asRead,
                        const std::function<void(RegistryFile&)>& change) {
    WriteTransaction transaction;
    RegistryFile current = RegistryFile::open(session.currentFileBase());
    if (position >= current.recordCount() || encodedRecord(current.read(position)) != encodedRecord(asRead)) {
        if (position < current.recordCount()) session.registry = current.read(position);
        refuseChangedMeanwhile(session.ui);
        return false;
    }
    change(current);
    transaction.commit();
    session.registry = current.read(position);
    return true;
}

void loadSlotScreen(Session& session, SlotScreen& screen, int slot) {
    const RunKind runKind = runKindOfSlot(slot);
    screen.items = loadSlot(session.registry, slot, runKind, 0).payItems;
    screen.form = std::make_unique<PayItemsForm>(session, screen.items, slotItemNames(session, slot));
    screen.form->setRunKind(runKind);
    screen.form->setHeading(employeeFullName(session.card.surname, session.card.firstName), periodName(slot));
}

// The work on the slots of one employee; returns to the card choice when it
// is done with this employee (Esc in the slot choice, after a sum or a
// deletion, or after Esc on the screen while correcting).
void workOnSlots(Session& session, SlotWork work, const PayrollFile& payroll, RegistryFile& registry,
                 int sequenceNumber) {
    Ui& ui = session.ui;
    int& slot = session.registrySlot;
    for (;;) {
        auto chosen = chooseSlot(session, payroll, registry, sequenceNumber, slot);
        if (!chosen) {
            ui.escapePressed = false;  // back to the card choice
            return;
        }
        const RegistryRecord asRead = session.registry;
        SlotScreen screen;
        loadSlotScreen(session, screen, slot);
        ui.fullScreenWindow();
        screen.form->draw();
        ui.workWindow();
        const int position = sequenceNumber - 1;
        switch (work) {
            case SlotWork::Show:
                continue;  // another slot of the same card, the screen stays
            case SlotWork::Correct: {
                if (!screen.form->run() || ui.escapePressed) {
                    ui.escapePressed = false;
                    return;
                }
                RegistryRecord changed = asRead;
                changed.slot(slot).amounts = screen.items;  // the quantity stays
                saveRegistryChange(session, position, asRead, [&](RegistryFile& f) { f.write(position, changed); });
                continue;
            }
            case SlotWork::Sum: {
                if (askOnStatusLine(ui, 21, "Θα αθροίσεις σε  ΑΥΤΗ την εγγραφή (N/O) ;"_cp)) {
                    screen.items.fill(0);
                    if (screen.form->run() && !ui.escapePressed) {
                        saveRegistryChange(session, position, asRead, [&](RegistryFile& f) {
                            addToRegistrySlot(f, position, slot, screen.items, runKindOfSlot(slot));
                        });
                    }
                }
                ui.escapePressed = false;
                return;
            }
            case SlotWork::Delete: {
                if (session.registry.isSlotInUse(slot)) {
                    ui.helpYesNo();
                    if (askOnStatusLine(ui, 21, "Θα διαγράψεις ΑΥΤΗ την εγγραφή (N/O) ;"_cp)) {
                        RegistryRecord changed = asRead;
                        changed.slot(slot).clear();
                        saveRegistryChange(session, position, asRead,
                                           [&](RegistryFile& f) { f.write(position, changed); });
                    }
                } else {
                    ui.bell(3);
                    ui.showStatus("Η εγγραφή "_cp + std::to_string(slot) + " είναι κενή"_cp);
                }
                return;
            }
        }
    }
}

void runSlotOperation(Session& session, SlotWork work) {
    Ui& ui = session.ui;
    if (!serviceFilesReady(session)) return;
    const std::string base = session.currentFileBase();
    PayrollFile payroll = PayrollFile::open(base);
    RegistryFile registry = RegistryFile::openFor(base, payroll.cardCount());
    session.registrySlot = 1;
    for (;;) {
        auto chosen = chooseCard(session, payroll);
        if (!chosen) return;
        if (*chosen < 1 || *chosen > payroll.cardCount()) {
            ui.escapePressed = true;  // no such card: as a failed read
            return;
        }
        session.registry = registry.read(*chosen - 1);
        session.card = payroll.readCard(*chosen);
        workOnSlots(session, work, payroll, registry, *chosen);
    }
}

}  // namespace

void showRegistrySlot(Session& session) { runSlotOperation(session, SlotWork::Show); }
void correctRegistrySlot(Session& session) { runSlotOperation(session, SlotWork::Correct); }
void sumIntoRegistrySlot(Session& session) { runSlotOperation(session, SlotWork::Sum); }
void deleteRegistrySlot(Session& session) { runSlotOperation(session, SlotWork::Delete); }

bool ScreenOverwriteQuestion::confirm(int slot) {
    Ui& ui = session_.ui;
    const WindowState saved = ui.saveWindowState();
    // The period it would replace: of the year the registry holds, which in
    // January before the closing is still the year before.
    const RunOptions& o = session_.options;
    const int year = registryYearOf(session_.currentFileBase(), o.staffCategory, o.payrollYear);
    const std::string period = trimRight(periodName(slot)) + " " + std::to_string(year) + ": ";
    const std::string question = period + "Το ΜΗΤΡΩΟ είναι ήδη γραμμένο ... Να καταχωρηθεί ; (Ν/Ο)"_cp;
    // From column 5, unless the longer periods' names ("Δ.ΧΡΙΣΤΟΥΓΕΝΝΩΝ")
    // need the row's first columns to end before its last, with the cursor.
    const int column = std::clamp(80 - static_cast<int>(question.size()), 1, 5);
    const bool yes = askOnStatusLine(ui, column, question);
    ui.restoreWindowState(saved);
    return yes;
}

}  // namespace misthos
