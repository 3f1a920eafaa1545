// The overviews of the registry utilities: which slots of the year have been
// written, for all services (generalCheck) and per employee of one service
// (serviceCheck), the strike days of every monthly payment (strikeOverview),
// and the consistency check of every service's files (checkFiles). The menu
// targets are overviewAllServices, overviewOneService, strikeOverview and
// checkFiles (frame/menu_actions.h); the cell texts are declared here.
#pragma once
#include <string>

#include "store/employee_record.h"
#include "store/registry_record.h"

namespace misthos {

// The heading rows of the three overviews (CP737).
std::string generalCheckHeading1();
std::string generalCheckHeading2();
std::string serviceCheckHeading1();
std::string serviceCheckHeading2();
std::string strikeOverviewHeading();

// The two-character cell of slot k (1..25) of the general check, given how
// many registry records have the slot in use.
std::string generalCheckCell(int slot, int recordsInUse);
// The two-character cell of slot k of one employee in the service check.
std::string serviceCheckCell(const RegistryRecord& record, int slot);
// The four-character cell of month m (1..12) in the strike overview.
std::string strikeCell(const RegistryRecord& record, int month);
// The strike days a monthly slot implies: item 27 x 25 / (E - F); false when
// the slot shows no days (no deduction, or E equal to F).
bool strikeDays(const RegistrySlot& slot, double& days);

// "  3  " + name in 20 + "  ": the start of an employee line.
std::string overviewLineStart(int sequenceNumber, const EmployeeRecord* card);

}  // namespace misthos
