/*
 * Works out today's date from three sources in a fixed order: the override kept in this process,
 * then the environment, then the machine's local clock. The first that yields a date wins.
 */
#include "util/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace misthos {

namespace {

std::optional<Date>& overrideDate() {
    static std::optional<Date> date;
    return date;
}

// MISTHOS_TODAY=YYYY-MM-DD.
std::optional<Date> environmentDate() {
    const char* text = std::getenv("MISTHOS_TODAY");
    if (!text) return std::nullopt;
    int y = 0, m = 0, d = 0;
    // Text that fails this test counts as no setting, so the clock decides. The day is tested
    // against 31 whatever the month: 2024-02-30 is accepted.
    if (std::sscanf(text, "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31 || y < 1900)
        return std::nullopt;
    return Date{static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(y)};
}

}  // namespace

std::optional<Date> fixedSystemDate() {
    if (overrideDate()) return overrideDate();
    return environmentDate();
}

Date systemDate() {
    if (auto fixed = fixedSystemDate()) return *fixed;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{static_cast<std::uint16_t>(local.tm_mday), static_cast<std::uint16_t>(local.tm_mon + 1),
                static_cast<std::uint16_t>(local.tm_year + 1900)};
}

void setSystemDateOverride(std::optional<Date> date) { overrideDate() = date; }

}  // namespace misthos
