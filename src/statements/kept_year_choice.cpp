/*
 * Lets the user pick the open registry or a kept year, and then opens the files and adapts the run
 * options for that choice. The chosen year is passed unchanged to the other functions, where an
 * empty value selects the open files and leaves the options alone.
 */
#include "statements/kept_year_choice.h"

#include "platform/cp737.h"
#include "platform/failure.h"
#include "screen/char_sets.h"
#include "screen/ui.h"
#include "session/run_options.h"
#include "store/kept_years.h"
#include "util/amounts.h"

namespace misthos {

std::optional<RegistryYear> chooseRegistryYear(Ui& ui, const std::string& base) {
    const std::vector<int> kept = keptYears(base);
    if (kept.empty()) return RegistryYear{};
    // The latest five on the row; any year kept before them is taken too.
    constexpr std::size_t kYearsShown = 5;
    std::string years = kept.size() > kYearsShown ? " ..." : "";
    // With the eight years 2017 to 2024 the loop starts at index 3, so the row reads "... 2020
    // 2021 2022 2023 2024".
    for (std::size_t k = kept.size() > kYearsShown ? kept.size() - kYearsShown : 0; k < kept.size(); ++k)
        years += " " + std::to_string(kept[k]);
    const std::string question = "Ετος μητρώου (Enter: το τρέχον; φυλαγμένα"_cp + years + "): "_cp;
    for (;;) {
        ui.statusLineWindow(2);
        ui.write(question);
        FieldEditor editor;
        editor.maxLength = 4;
        editor.allowedChars = digitChars();
        ui.editField(editor);
        // Both lines are cleared before the key is looked at, so Esc leaves no question behind
        // either.
        ui.statusLineClear();
        ui.messageLineClear();
        ui.workWindow();
        if (ui.escapePressed) return std::nullopt;
        if (editor.text.empty()) return RegistryYear{};
        // The editor lets through at most four digits and the empty text has already returned, so
        // the conversion cannot throw.
        const int year = std::stoi(editor.text);
        for (int k : kept)
            if (k == year) return RegistryYear{year};
        // On the message line: the question takes the status line again.
        ui.beep();
        ui.showMessage("Το έτος "_cp + editor.text + " δεν είναι φυλαγμένο"_cp);
    }
}

PayrollFile openCardsOfYear(const std::string& base, RegistryYear year) {
    return year ? PayrollFile::openNamedForReading(keptPayrollFileName(base, *year)) : PayrollFile::open(base);
}

RegistryFile openRegistryOfYear(const std::string& base, RegistryYear year, int cardCount) {
    if (!year) return RegistryFile::openFor(base, cardCount);
    const std::string name = keptRegistryFileName(base, *year);
    RegistryFile registry = RegistryFile::openNamedForReading(name);
    if (registry.recordCount() < cardCount)
        throw ProgramStop(kReadBeyondEnd, true,
                          "damaged kept registry file " + cp737ToUtf8(name) + ": it holds " +
                              std::to_string(registry.recordCount()) + " records for " + std::to_string(cardCount) +
                              " cards; nothing was written");
    return registry;
}

RunOptions optionsForYear(const RunOptions& options, RegistryYear year) {
    RunOptions o = options;
    // For the kept year 2023 the run gets 2024 both as number and as text; the two have to change
    // together.
    if (year) {
        o.payrollYear = *year + 1;
        o.payrollYearText = fixedDigits(static_cast<std::uint32_t>(o.payrollYear), 4);
    }
    return o;
}

}  // namespace misthos
