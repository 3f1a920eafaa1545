/*
 * Turns typed entries into record values and answers a refused entry with an empty optional. The
 * integer converters check the range on the long before narrowing it, so a large entry cannot wrap
 * into range. Entries are CP737 bytes, which is why the Greek literals go through _cp before they
 * are compared.
 */
#include "screen/field_values.h"

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "screen/ui.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

std::optional<long> convertInteger(std::string_view entry) {
    long value = 0;
    if (!parseWholeNumber(entry, value)) return std::nullopt;
    return value;
}

std::optional<double> convertReal(std::string_view entry) {
    double value = 0;
    // An amount field refuses the empty entry that the typed inputs read as 0.
    if (entry.empty() || !parseTypedReal(entry, value)) return std::nullopt;
    return value;
}

std::optional<std::uint8_t> smallIntegerEntry(std::string_view entry) {
    auto value = convertInteger(entry);
    if (!value || *value < -32767 || *value > 32767) return std::nullopt;
    // The detour through unsigned long makes a negative value wrap, so the low byte is its two's
    // complement: -5 gives 251, which a cast to int8_t turns back into -5.
    return static_cast<std::uint8_t>(static_cast<unsigned long>(*value) & 0xFF);
}

std::optional<std::uint16_t> wordEntry(std::string_view entry) {
    auto value = convertInteger(entry);
    if (!value || *value < 0 || *value > 65534) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint8_t> deductionCategoryEntry(std::string_view entry) {
    auto value = convertInteger(entry);
    if (!value || *value < 0 || *value > 15) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::string dateCompletionYear(int payrollMonth, int payrollYear, bool fourDigitYear) {
    // Month 1 of 2024 with two digits gives 2023, written as 23.
    int year = payrollMonth == 1 ? payrollYear - 1 : payrollYear;
    return fourDigitYear ? fixedDigits(static_cast<std::uint32_t>(year), 4)
                         : fixedDigits(static_cast<std::uint32_t>(year), 2);
}

std::optional<Date> dateEntry(std::string_view entry, int payrollMonth, int payrollYear,
                              bool fourDigitYear) {
    std::string text(entry);
    // The year is appended even when one was typed: 1/9 becomes "1/9 2024", while in "15/3/21
    // 2024" parseDate takes the typed 21.
    text += ' ';
    text += dateCompletionYear(payrollMonth, payrollYear, fourDigitYear);
    Date date;
    if (!parseDate(text, date)) return std::nullopt;
    return date;
}

std::optional<std::uint8_t> gradeEntry(std::string_view entry) {
    if (entry.empty()) return std::nullopt;
    static const std::string kAlpha = "Α"_cp, kEpsilon = "Ε"_cp, kSigma = "Σ"_cp;
    // Compared as unsigned bytes, because CP737 letters lie above 127, where a plain char may be
    // negative.
    auto first = static_cast<std::uint8_t>(upperChar(entry[0]));
    bool letter = (first >= static_cast<std::uint8_t>(kAlpha[0]) &&
                   first <= static_cast<std::uint8_t>(kEpsilon[0])) ||
                  first == static_cast<std::uint8_t>(kSigma[0]);
    if (!letter && upperText(entry) != "ΣΤ"_cp) return std::nullopt;
    return first;
}

std::string gradeDisplay(std::uint8_t grade) {
    static const std::string kSigma = "Σ"_cp;
    if (grade == static_cast<std::uint8_t>(kSigma[0])) return "ΣΤ"_cp;
    if (grade == 0) return "  ";
    return std::string(1, static_cast<char>(grade)) + " ";
}

std::optional<bool> yesNoEntry(std::string_view entry) {
    if (entry.empty()) return std::nullopt;
    // Latin N and O stand beside the Greek letters that look the same. Only the first character
    // counts, so a whole "ναι" is yes.
    static const std::string kYes = "NnΝν"_cp, kNo = "OoΟο"_cp;
    if (kYes.find(entry[0]) != std::string::npos) return true;
    if (kNo.find(entry[0]) != std::string::npos) return false;
    return std::nullopt;
}

bool isSafeFileBase(std::string_view entry) {
    // Separators and ".." are searched for in the whole entry, also beyond the 8 characters tested
    // below.
    if (entry.find('/') != std::string_view::npos || entry.find('\\') != std::string_view::npos ||
        entry.find("..") != std::string_view::npos)
        return false;
    // Only the first 8 characters name the files; they must make a plain name.
    return isPlainBaseName(trimRight(entry.substr(0, 8)));
}

}  // namespace misthos
