// The management of the employee cards of the current service: new card,
// show, correct, delete or transfer, restore, statement order, change of
// service. After every operation the live cards carry the orders 1..n, the
// deleted ones 0, and every card has its registry record at its position.
#pragma once

namespace misthos {

struct Session;
class PayrollFile;

// The operations of the card sub-menu, each repeated until Esc.
void newCards(Session& session);
void showCards(Session& session);
void correctCards(Session& session);
void deleteOrTransferCards(Session& session);
void restoreCards(Session& session);
void renumberCards(Session& session);
void changeCardService(Session& session);

// The renumbering of one card to order `newOrder` in an open payroll file:
// the cards between shift by one. False (nothing changed) when the card is
// deleted or the order is outside 1..maxStatementOrder. Every card is read
// once, and only changed cards are written.
bool moveStatementOrder(PayrollFile& payroll, int sequenceNumber, int newOrder);
// Marks card s deleted and closes the gap in the orders after it; returns the
// card as it was before. Every card is read once.
void deleteCardAndCloseGap(PayrollFile& payroll, int sequenceNumber);

}  // namespace misthos
