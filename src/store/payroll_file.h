// The payroll file of a service (base + ".eap"): the employee cards at their
// positions; card s at position s - 1.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/employee_record.h"
#include "store/record_file.h"

namespace misthos {

class PayrollFile {
public:
    PayrollFile() = default;
    // openPayrollFile: base + ".eap" for reading and writing.
    static PayrollFile open(const std::string& base);
    static PayrollFile openForReading(const std::string& base);
    // A payroll file of another name for reading (a kept year's cards).
    static PayrollFile openNamedForReading(const std::string& dosName);

    bool isOpen() const { return file_.isOpen(); }
    void close() { file_.close(); }  // closePayrollFile
    int cardCount() const { return static_cast<int>(file_.recordCount()); }

    // Reads the card with sequence number s (1-based).
    EmployeeRecord readCard(int sequenceNumber) const;
    // Writes the card back at sequence number s.
    void writeCard(int sequenceNumber, const EmployeeRecord& card);
    // Appends the card; returns its sequence number (old count + 1).
    int appendCard(const EmployeeRecord& card);
    // The largest statementOrder over every card, deleted ones included; 0
    // for an empty file.
    std::uint16_t maxStatementOrder() const;
    // Every card in file order, in one read.
    std::vector<EmployeeRecord> readAllCards() const;
    // The cards in statement order, each with its position (from 0), in one
    // read; of cards sharing a statement order the first in the file stays.
    // Deleted cards are left out when asked. `considered` counts the cards
    // looked at (the live ones when deleted cards are left out).
    struct OrderedCards {
        std::vector<std::pair<EmployeeRecord, int>> cards;
        int considered = 0;
    };
    OrderedCards readCardsInStatementOrder(bool withoutDeleted) const;

    RecordFile& file() { return file_; }

private:
    RecordFile file_;
};

// The new card of the card management: all bytes zero, then amtNumber := the
// new sequence number, statementOrder as given (maxStatementOrder + 1), branch
// "ΠΕ2", oldScaleStep 18, deductionCategory 0, ikaInsured, service from
// "1/9/" + payrollYear to "21/6/" + (payrollYear + 1) mod 100 as the date
// parser completes it.
EmployeeRecord newCardDefaults(int sequenceNumber, std::uint16_t statementOrder, int payrollYear);

}  // namespace misthos
