// The year a service's registry holds. The registry file keeps no year of
// its own: its periods are months and payments of one year, emptied at the
// year-end closing. That year is known from the years the closings have
// kept (store/kept_years.h) and from the runs recorded for the service: the
// cards each run recorded in the registry paid, kept under its year
// ("MHTR\2024\<base>.04.eap"), and the payroll submissions of its runs,
// named by period and year ("..\xml\<base> ΑΠΡΙΛΙΟΣ 2024 ΙΚΑ.xml").
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "store/staff_category.h"
#include "util/dates.h"

namespace misthos {

// A run recorded for the service: its period (1..12 a month, 13..16 the
// bonuses and the leave compensation) and its payroll year.
struct RecordedRun {
    int periodIndex = 0;
    int year = 0;
};

// The registry's year: the year of the latest run recorded after the last
// kept year; with no such run the year after the last kept one; with
// neither, `fallbackYear` (the year before the payroll year, the year whose
// certificates are printed after it has ended).
int registryYear(const std::vector<int>& keptYears, const std::vector<RecordedRun>& recordedRuns, int fallbackYear);

// The run a submission's file name (CP737, without its folder) records for
// the service and staff category: "<base> <period> <year> ΙΚΑ[  Διοικ]...xml";
// nullopt for another service's or category's file or another name.
std::optional<RecordedRun> recordedRunOfName(std::string_view name, std::string_view fileBase,
                                             StaffCategory staffCategory);

// The runs recorded for a service of the staff category (in its data
// directory): the months whose cards the runs recorded in the registry kept,
// and the payroll submissions of its regular and bonus runs in "..\xml\"
// (the overtime and differences submissions are named by their day, not
// their period).
std::vector<RecordedRun> recordedRunsOf(std::string_view fileBase, StaffCategory staffCategory);

// registryYear of the service in the current data directory: its kept
// years, its recorded runs, and `fallbackYear`.
int registryYearOf(std::string_view fileBase, StaffCategory staffCategory, int fallbackYear);

// The year has not ended on `today`: the registry holds only part of it.
bool yearStillOpen(int year, Date today);

}  // namespace misthos
