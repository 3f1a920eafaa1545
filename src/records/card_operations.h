// The management of the employee cards of the current service: new card,
// show, correct, delete or transfer, restore, statement order, change of
// service (the items of payroll entry 1, declared in frame/menu_actions.h).
// After every operation the live cards carry the orders 1..n, the deleted
// ones 0, and every card has its registry record at its position.
#pragma once
#include <string>

#include "session/menu_actions.h"
#include "store/employee_record.h"

namespace misthos {

class PayrollFile;
class Ui;

// The renumbering of card s to order `newOrder` in an open payroll file: the
// live cards between the old and the new order shift by one. False (nothing
// changed) when the card is deleted or the order lies outside
// 1..maxStatementOrder. The file is read once; only the changed cards (and
// the chosen one) are written.
bool moveStatementOrder(PayrollFile& payroll, int sequenceNumber, int newOrder);

// A record another program changed since the operator was shown it: the
// save is refused with a message (the caller shows the record again).
void refuseChangedMeanwhile(Ui& ui);

// Marks card s deleted (statementOrder 0) and moves every later live order
// up by one. The file is read once. Returns the card as it was.
EmployeeRecord deleteCardAndCloseGap(PayrollFile& payroll, int sequenceNumber);

// The transfer's arrival: the card appended to the receiving payroll file
// with amtNumber 0 and the next free statement order, and an empty registry
// record appended to the receiving registry file. Returns the new card.
EmployeeRecord appendTransferredCard(PayrollFile& receiving, const std::string& receivingBase,
                                     EmployeeRecord card);

}  // namespace misthos
