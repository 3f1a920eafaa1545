// The bank deposit list of a statement run, "PRINTS\" + base + ".el" + digit:
// its header on the first page, a line per paid employee, the totals.
#include "statements/statement.h"

#include "store/data_files.h"

namespace misthos {

void Statement::openDepositList() {
    NumberedListFile list = openNumberedListFile(setup_.fileBase);
    depositList_ = std::move(list.stream);
    depositListName_ = list.dosName;
}

void Statement::writeDepositLine(double amount, double secondTotalAddend) {
    double charge = layout::depositCharge(amount);
    lineText_.clear();
    layout::appendDepositListLine(lineText_, displayName_, card_->bankAccount, amount,
                                  pay_.items[item::kInsuranceTotal], charge);
    lineText_ += "\r\n";
    depositList_.write(lineText_);
    depositTotalAmount_ += amount;
    depositSecondTotal_ += secondTotalAddend;
}

void Statement::writeDepositListHeader() {
    for (const auto& text : layout::depositListHeader(service().title, statementTitle_)) {
        depositList_.write(text + "\r\n");
    }
}

void Statement::writeDepositListTotals() {
    for (const auto& text : layout::depositListTotals(depositTotalAmount_, depositSecondTotal_)) {
        depositList_.write(text + "\r\n");
    }
}

}  // namespace misthos
