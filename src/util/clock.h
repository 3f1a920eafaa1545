// The system date: the default payroll month, the dates of documents and
// file names. The environment variable MISTHOS_TODAY (YYYY-MM-DD) or a test
// override fixes it, so that batch runs and tests are repeatable.
#pragma once
#include <optional>

#include "util/dates.h"

namespace misthos {

// Today's date (day, month, four-digit year).
Date systemDate();
// The date fixed by a test or MISTHOS_TODAY; nullopt when the clock gives it.
std::optional<Date> fixedSystemDate();
// Fixes the date for the rest of the run (tests); nullopt returns to the clock.
void setSystemDateOverride(std::optional<Date> date);

}  // namespace misthos
