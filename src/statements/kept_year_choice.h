// The year a yearly printout or export reads: the open registry, or a year
// kept at its closing (store/kept_years.h). Asked after the service is
// chosen, only when the service has kept years.
#pragma once
#include <optional>
#include <string>

#include "store/payroll_file.h"
#include "store/registry_file.h"

namespace misthos {

class Ui;
struct RunOptions;

// The open registry (nullopt) or a kept year.
using RegistryYear = std::optional<int>;

// On the status line: "Ετος μητρώου (Enter: το τρέχον; φυλαγμένα 2024 2025): "
// until Enter (the open registry) or a kept year; a year not kept is refused
// with the bell. Without kept years nothing is asked. nullopt after Esc.
std::optional<RegistryYear> chooseRegistryYear(Ui& ui, const std::string& base);

// The cards and the registry of the year: the open files, or the kept ones
// (a kept registry shorter than its cards is damaged: error 100).
PayrollFile openCardsOfYear(const std::string& base, RegistryYear year);
RegistryFile openRegistryOfYear(const std::string& base, RegistryYear year, int cardCount);

// The run options as they stood in the year after a kept year, when its
// yearly printouts and exports were made: payroll year Y + 1. The open
// registry's options are left as they are.
RunOptions optionsForYear(const RunOptions& options, RegistryYear year);

}  // namespace misthos
