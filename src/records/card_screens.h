// The four card screens: the employee card, the service card, the pay-items
// screen and the differences screen. Each is a form bound to record buffers
// for its whole life; create it when an operation starts, destroy it at the
// end. A caller writes the record back only when run() returns true.
#pragma once
#include <array>
#include <string>

#include "screen/form.h"
#include "store/employee_record.h"
#include "store/registry_file.h"
#include "store/service_record.h"
#include "util/dates.h"

namespace misthos {

struct Session;

// A form of the card screens: besides the screen, it reads the session (the
// current service, the pay-item names, the payroll period).
class RecordForm : public Form {
protected:
    explicit RecordForm(Session& session);
    Session& session_;
};

// The employee card: 35 fields on the card `card`. The labels of the pay-item
// fields come from the working pay-item names (reloaded when built).
class EmployeeCardForm : public RecordForm {
public:
    EmployeeCardForm(Session& session, EmployeeRecord& card);
    // sequenceNumber: the card's "α/α" shown in the header.
    void setSequenceNumber(int sequenceNumber) { sequenceNumber_ = sequenceNumber; }
    void draw() override;
    int nextField(int index, int key) const override;
protected:
    // A card is saved only with a branch and a grade the scales know.
    int fieldToCorrect() override;
private:
    void build();
    EmployeeRecord& card_;
    int sequenceNumber_ = 0;
};

// The service card: 9 text fields on `service`; "Ονομα Αρχείου" is reached
// only while a new service is being created.
class ServiceCardForm : public RecordForm {
public:
    ServiceCardForm(Session& session, ServiceRecord& service);
    void setCreating(bool creating) { creating_ = creating; }
    // The number shown as "α/α".
    void setServiceNumber(int number) { serviceNumber_ = number; }
    void draw() override;
    int nextField(int index, int key) const override;
protected:
    bool showsHelp() const override { return false; }
private:
    ServiceRecord& service_;
    bool creating_ = false;
    int serviceNumber_ = 0;
};

// The pay-items screen: 38 amounts of `items` (item 38 has no field); the
// totals are recomputed and shown after every visit.
class PayItemsForm : public RecordForm {
public:
    // names: the 39 working pay-item names (for overtime slots items 0..2
    // carry the overtime names); an overtime run kind leaves items 0 and 1
    // out of item 11.
    PayItemsForm(Session& session, PayAmounts& items, const std::array<std::string, 39>& names);
    void setRunKind(RunKind runKind) { runKind_ = runKind; }
    // Row 1: service title, the employee's name centred, the statement title.
    void setHeading(std::string employeeName, std::string statementTitle);
    void draw() override;
    int nextField(int index, int key) const override;
    // The totals of the screen, in their order (11, 13, 15, 35, 31, 32, 36,
    // then 37 and 38 by the advance-pay mode).
    static void computeTotals(PayAmounts& items, RunKind runKind, bool advancePayMode);
    // Writes the computed items again.
    void showTotals();
protected:
    void afterVisit(int index) override;
private:
    PayAmounts& items_;
    RunKind runKind_ = RunKind::regular;
    std::string employeeName_, statementTitle_;
};

// The differences screen: the period and two columns of nine card fields,
// the left on the entitled image, the right on the received one.
class DifferencesForm : public RecordForm {
public:
    // names: the working pay-item names (items 3, 5, 6 and 7 label rows 17..20).
    DifferencesForm(Session& session, Date& periodStart, Date& periodEnd, EmployeeRecord& entitled,
                    EmployeeRecord& received, const std::array<std::string, 39>& names);
    // The card shown in the header (its number, amtNumber, order, names).
    void setCard(int sequenceNumber, const EmployeeRecord& card) { sequenceNumber_ = sequenceNumber; card_ = &card; }
    // A repeat pass for the same employee shows the period start.
    void setRepeatPass(bool repeat) { repeatPass_ = repeat; }
    void draw() override;
    int nextField(int index, int key) const override;
private:
    Date& periodStart_;
    Date& periodEnd_;
    int sequenceNumber_ = 0;
    const EmployeeRecord* card_ = nullptr;
    bool repeatPass_ = false;
};

}  // namespace misthos
