// The statements of the runs that pay one extra amount per employee: the
// overtime hours and the special-employment allowance. Two lines per
// employee in a compact box of their own, 20 employees per page, the amounts
// added into the registry's hourly-paid slots (19 overtime, 18 special fees);
// overtime also writes its submission in the 2.2 schema, special fees none.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "statements/statement.h"

namespace misthos {

// The statement of an overtime run (print file "ype"): the kind's set-up
// (allowances whole, selected employees) is made on setup.options.
std::unique_ptr<Statement> makeOvertimeStatement(StatementSetup setup);
// The statement of a special-fees run (print file "eid").
std::unique_ptr<Statement> makeSpecialFeeStatement(StatementSetup setup);

namespace layout {

// The two employee lines of each kind (line 2 without its underline
// switches); `hours` and `rate` are the overtime run's working values.
std::string overtimeLine1(int serialNumber, const EmployeeRecord& card, double hours, const Amounts& items);
std::string overtimeLine2(const EmployeeRecord& card, double rate, const Amounts& items);
std::string specialFeeLine1(int serialNumber, const EmployeeRecord& card, const Amounts& items);
std::string specialFeeLine2(const EmployeeRecord& card, const Amounts& items);
// The two lines of a totals block (after its empty line).
std::array<std::string, 2> overtimeTotalsLines(std::string_view text, const Amounts& totals);
std::array<std::string, 2> specialFeeTotalsLines(std::string_view text, const Amounts& totals);

}  // namespace layout
}  // namespace misthos
