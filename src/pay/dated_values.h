// Values that change on given dates (starting salaries, contribution
// ceilings, allowance tables, the 2011-2013 phases): tables of (first date,
// value) in date order, read by one lookup against the run's reference date.
#pragma once
#include <span>

#include "util/dates.h"

namespace misthos {

template <class T>
struct DatedValue {
    Date from;  // the first date on which the value applies
    T value;
};

// The value of the latest entry whose first date lies before the reference
// date (appliesFrom), or `before` when none does. Entries are in date order.
template <class T>
T valueOn(std::span<const DatedValue<T>> table, Date referenceDate, T before) {
    T result = before;
    for (const DatedValue<T>& entry : table) {
        if (!appliesFrom(entry.from, referenceDate)) break;
        result = entry.value;
    }
    return result;
}

template <class T, std::size_t N>
T valueOn(const DatedValue<T> (&table)[N], Date referenceDate, T before) {
    return valueOn(std::span<const DatedValue<T>>(table, N), referenceDate, before);
}

// The first of a month as a rule date.
constexpr Date firstOf(int month, int year) {
    return Date{1, static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(year)};
}

}  // namespace misthos
