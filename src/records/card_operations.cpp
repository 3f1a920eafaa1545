#include "records/card_operations.h"

#include "session/session.h"
#include "platform/cp737.h"
#include "platform/file_commit.h"
#include "records/card_screens.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "screen/ui.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"

namespace misthos {

// ---- The file work of the operations ---------------------------------------------------

namespace {

// The all-zero registry record of a card appended at `position`: appended,
// or written over a record left past the last card (which belongs to none).
void emptyRegistryRecordAt(RegistryFile& registry, int position) {
    if (registry.recordCount() > position)
        registry.write(position, RegistryRecord{});
    else
        registry.appendEmpty();
}

}  // namespace

// Kept until a key is pressed: the card choice that follows writes its own
// prompt on the status line.
void refuseChangedMeanwhile(Ui& ui) {
    ui.beep();
    ui.statusLineWindow(2);
    ui.write("Η καρτέλα άλλαξε από άλλο misthos στο μεταξύ· δείτε τη ξανά"_cp);
    ui.pressAnyKey();
    ui.statusLineClear();
}

namespace {

// True when the card on disk is still the one the operator was shown; a
// card another program changed meanwhile is refused with a message, so that
// no correction is lost without a word.
bool cardStillAsRead(Ui& ui, const PayrollFile& payroll, int sequenceNumber, const EmployeeRecord& read) {
    if (sequenceNumber <= payroll.cardCount() && payroll.readCard(sequenceNumber).encoded() == read.encoded())
        return true;
    refuseChangedMeanwhile(ui);
    return false;
}

}  // namespace

bool moveStatementOrder(PayrollFile& payroll, int sequenceNumber, int newOrder) {
    std::vector<EmployeeRecord> cards = payroll.readAllCards();
    if (sequenceNumber < 1 || sequenceNumber > static_cast<int>(cards.size())) return false;
    int maxOrder = 0;
    for (const auto& c : cards) maxOrder = std::max<int>(maxOrder, c.statementOrder);
    EmployeeRecord& chosen = cards[static_cast<std::size_t>(sequenceNumber - 1)];
    const int e = chosen.statementOrder;
    const int a = newOrder;
    if (chosen.isDeleted() || a < 1 || a > maxOrder) return false;
    for (std::size_t p = 0; p < cards.size(); ++p) {
        EmployeeRecord& card = cards[p];
        const int s = static_cast<int>(p) + 1;
        if (s == sequenceNumber) {
            card.statementOrder = static_cast<std::uint16_t>(a);
            payroll.writeCard(s, card);
            continue;
        }
        if (card.isDeleted()) continue;
        const int o = card.statementOrder;
        int changed = o;
        if (a < e && o >= a && o <= e) changed = o + 1;
        if (a > e && o >= e && o <= a) changed = o - 1;
        if (changed == o) continue;
        card.statementOrder = static_cast<std::uint16_t>(changed);
        payroll.writeCard(s, card);
    }
    return true;
}

EmployeeRecord deleteCardAndCloseGap(PayrollFile& payroll, int sequenceNumber) {
    std::vector<EmployeeRecord> cards = payroll.readAllCards();
    EmployeeRecord before = cards.at(static_cast<std::size_t>(sequenceNumber - 1));
    const int k = before.statementOrder;
    EmployeeRecord deleted = before;
    deleted.statementOrder = 0;
    payroll.writeCard(sequenceNumber, deleted);
    for (std::size_t p = 0; p < cards.size(); ++p) {
        EmployeeRecord& card = cards[p];
        if (static_cast<int>(p) + 1 == sequenceNumber || card.isDeleted() || card.statementOrder <= k) continue;
        card.statementOrder = static_cast<std::uint16_t>(card.statementOrder - 1);
        payroll.writeCard(static_cast<int>(p) + 1, card);
    }
    return before;
}

EmployeeRecord appendTransferredCard(PayrollFile& receiving, const std::string& receivingBase,
                                     EmployeeRecord card) {
    card.amtNumber = 0;
    card.statementOrder = static_cast<std::uint16_t>(receiving.maxStatementOrder() + 1);
    // The registry record must land at the card's position: a registry file
    // shorter than the payroll file stops here, before anything is written.
    RegistryFile registry = RegistryFile::openFor(receivingBase, receiving.cardCount());
    const int position = receiving.appendCard(card) - 1;
    emptyRegistryRecordAt(registry, position);
    return card;
}

// ---- The operations of the card sub-menu ---------------------------------------------------

namespace {

void drawCard(Session& session, EmployeeCardForm& form, int sequenceNumber) {
    form.setSequenceNumber(sequenceNumber);
    form.draw();
    session.ui.workWindow();
}

// The card choice of an operation that needs a live or a deleted card: the
// card chosen, read and drawn. nullopt after Esc; 0 when the card is not in
// the state wanted (three bells, and the next choice follows).
enum class Wanted { LiveCard, DeletedCard };
std::optional<int> chooseAndDrawCard(Session& session, EmployeeCardForm& form, const PayrollFile& payroll,
                                     Wanted wanted) {
    auto chosen = chooseAndReadCard(session, payroll, session.card);
    if (!chosen) return std::nullopt;
    drawCard(session, form, *chosen);
    if (session.card.isDeleted() != (wanted == Wanted::DeletedCard)) {
        session.ui.bell(3);
        session.ui.showStatus(wanted == Wanted::LiveCard ? "Η κάρτα είναι διαγραμμένη"_cp
                                                         : "Η κάρτα δεν είναι διαγραμμένη"_cp);
        return 0;
    }
    return chosen;
}

// The second half of a transfer: the receiving service chosen (its base);
// Esc (or "no" to a missing file) leaves a plain deletion.
std::optional<std::string> chooseReceivingService(Session& session) {
    Ui& ui = session.ui;
    ui.fullScreenWindow();
    ui.writeAt(15, 23, " υπηρεσία που θα πάει ( Esc = Διαγραφή )"_cp, ui.colours().normal);
    ui.workWindow();
    std::optional<PayrollFile> receiving = chooseExistingService(session);
    ui.fullScreenWindow();
    ui.fillAt(15, 23, 80 - 14, ' ', ui.colours().normal);
    ui.workWindow();
    ui.escapePressed = false;  // Esc in the service choice meant a plain deletion
    if (!receiving) return std::nullopt;
    return session.currentFileBase();
}

}  // namespace

void newCard(Session& session) {
    if (!serviceFilesReady(session)) return;
    Ui& ui = session.ui;
    const std::string base = session.currentFileBase();
    EmployeeCardForm form(session, session.card);
    for (;;) {
        PayrollFile payroll = PayrollFile::open(base);
        // Checked before the card is typed: its registry record must come at
        // its position.
        RegistryFile registry = RegistryFile::openFor(base, payroll.cardCount());
        const int sequenceNumber = payroll.cardCount() + 1;
        session.card = newCardDefaults(sequenceNumber,
                                       static_cast<std::uint16_t>(payroll.maxStatementOrder() + 1),
                                       session.options.payrollYear);
        form.setSequenceNumber(sequenceNumber);
        if (!form.run() || ui.escapePressed) return;
        drawCard(session, form, sequenceNumber);
        payroll.close();
        registry.close();
        // The card and its registry record go in together, on the files as
        // they are now (another program may have added a card meanwhile).
        WriteTransaction transaction;
        PayrollFile current = PayrollFile::open(base);
        RegistryFile currentRegistry = RegistryFile::openFor(base, current.cardCount());
        if (current.cardCount() + 1 != sequenceNumber) {
            refuseChangedMeanwhile(ui);
            continue;
        }
        emptyRegistryRecordAt(currentRegistry, current.appendCard(session.card) - 1);
        transaction.commit();
    }
}

void showCard(Session& session) {
    if (!serviceFilesReady(session)) return;
    EmployeeCardForm form(session, session.card);
    for (;;) {
        PayrollFile payroll = PayrollFile::open(session.currentFileBase());
        auto chosen = chooseAndReadCard(session, payroll, session.card);
        payroll.close();
        if (!chosen) return;
        drawCard(session, form, *chosen);
    }
}

void correctCard(Session& session) {
    if (!serviceFilesReady(session)) return;
    Ui& ui = session.ui;
    EmployeeCardForm form(session, session.card);
    for (;;) {
        PayrollFile payroll = PayrollFile::open(session.currentFileBase());
        auto chosen = chooseAndReadCard(session, payroll, session.card);
        if (!chosen) return;
        const EmployeeRecord asRead = session.card;
        form.setSequenceNumber(*chosen);
        if (!form.run() || ui.escapePressed) return;  // the card on disk stays as it was
        payroll.close();
        WriteTransaction transaction;
        PayrollFile current = PayrollFile::open(session.currentFileBase());
        if (!cardStillAsRead(ui, current, *chosen, asRead)) continue;
        current.writeCard(*chosen, session.card);
        transaction.commit();
    }
}

void transferCard(Session& session) {
    if (!serviceFilesReady(session)) return;
    Ui& ui = session.ui;
    EmployeeCardForm form(session, session.card);
    for (;;) {
        PayrollFile payroll = PayrollFile::open(session.currentFileBase());
        const ServiceSelection giving = session.serviceChoice;
        auto chosen = chooseAndDrawCard(session, form, payroll, Wanted::LiveCard);
        if (!chosen) return;
        if (*chosen == 0) continue;
        if (!askOnStatusLine(ui, 15, "Θα διαγράψεις/μεταφέρεις  ΑΥΤΗ την εγγραφή (N/O) ;"_cp)) continue;
        const EmployeeRecord asRead = session.card;
        payroll.close();
        std::optional<std::string> receivingBase = chooseReceivingService(session);
        // The giving service is current again: the next choice works on its files.
        session.serviceChoice.currentService = giving.currentService;
        session.serviceChoice.currentFileBase = giving.currentFileBase;

        // The deletion, the renumbering and the card's arrival in the other
        // service are one change: a stop leaves the card where it was.
        WriteTransaction transaction;
        PayrollFile current = PayrollFile::open(session.currentFileBase());
        if (!cardStillAsRead(ui, current, *chosen, asRead)) continue;
        const EmployeeRecord kept = deleteCardAndCloseGap(current, *chosen);
        if (receivingBase) {
            PayrollFile receiving = PayrollFile::open(*receivingBase);
            session.card = appendTransferredCard(receiving, *receivingBase, kept);
        }
        transaction.commit();
    }
}

void restoreCard(Session& session) {
    if (!serviceFilesReady(session)) return;
    EmployeeCardForm form(session, session.card);
    for (;;) {
        PayrollFile payroll = PayrollFile::open(session.currentFileBase());
        auto chosen = chooseAndDrawCard(session, form, payroll, Wanted::DeletedCard);
        if (!chosen) return;
        if (*chosen == 0) continue;
        if (!askOnStatusLine(session.ui, 15, "Θα επαναφέρεις ΑΥΤΗ την εγγραφή (N/O) ;"_cp)) continue;
        const EmployeeRecord asRead = session.card;
        payroll.close();
        WriteTransaction transaction;
        PayrollFile current = PayrollFile::open(session.currentFileBase());
        if (!cardStillAsRead(session.ui, current, *chosen, asRead)) continue;
        const std::uint16_t m = current.maxStatementOrder();
        session.card = current.readCard(*chosen);
        session.card.statementOrder = static_cast<std::uint16_t>(m + 1);
        current.writeCard(*chosen, session.card);
        transaction.commit();
        drawCard(session, form, *chosen);
    }
}

void changeStatementOrder(Session& session) {
    if (!serviceFilesReady(session)) return;
    Ui& ui = session.ui;
    EmployeeCardForm form(session, session.card);
    for (;;) {
        PayrollFile payroll = PayrollFile::open(session.currentFileBase());
        auto chosen = chooseAndDrawCard(session, form, payroll, Wanted::LiveCard);
        if (!chosen) return;
        if (*chosen == 0) continue;
        ui.workWindow();
        ui.gotoXY(1, 23);
        ui.clearToEndOfLine();
        ui.write("Νέος Αριθμός Κατάστασης : "_cp);
        ui.gotoXY(27, 23);
        const int a = ui.inputInteger(4);
        if (ui.escapePressed) return;
        const EmployeeRecord asRead = session.card;
        payroll.close();
        // Every order moves at once, or none does.
        WriteTransaction transaction;
        PayrollFile current = PayrollFile::open(session.currentFileBase());
        if (!cardStillAsRead(ui, current, *chosen, asRead)) continue;
        // An order outside 1..maxStatementOrder changes nothing and ends the item.
        if (!moveStatementOrder(current, *chosen, a)) {
            ui.refuse("Νέος αριθμός κατάστασης: από 1 έως "_cp + std::to_string(current.maxStatementOrder()));
            return;
        }
        transaction.commit();
        session.card = current.readCard(*chosen);
        drawCard(session, form, *chosen);
    }
}

}  // namespace misthos
