/*
 * Turns the words of the command line into run options. applyStartupKeywords first resets the
 * options, then looks up each word with matchKeyword and lets applyKeyword set the matching field.
 * The advance-pay month shift is only noted during that loop and carried out after it, and the
 * year text is derived last from the final year.
 */
#include "frame/keywords.h"

#include <array>
#include <cstdio>

#include "platform/cp737.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The size must equal the number of rows: a larger one would leave entries with a null text, which
// matchKeyword would then compare.
constexpr std::array<KeywordEntry, 21> kKeywords = {{
    {"FARDY", Keyword::Fardy},
    {"EIDIKA", Keyword::Eidika},
    {"SAMONIMOI", Keyword::Samonimoi},
    {"EPOXI", Keyword::Epoxi},
    {"NOALLINCYEAR", Keyword::NoAllIncYear},
    {"KENHGRAM", Keyword::KenhGram},
    {"MISH", Keyword::Mish},
    {"FRONT", Keyword::Front},
    {"3", Keyword::Triple},
    {"XA", Keyword::Xa},
    {"TSAY", Keyword::Tsay},
    {"TEADY", Keyword::Teady},
    {"OLYMPIA", Keyword::Olympia},
    {"EPSON", Keyword::Epson},
    {"IBM", Keyword::Ibm},
    {"HP", Keyword::Hp},
    {"HP2", Keyword::Hp2},
    {"BROTHER", Keyword::Brother},
    {"LPT2", Keyword::Lpt2},
    {"LPT3", Keyword::Lpt3},
    {"LPT4", Keyword::Lpt4},
}};

constexpr std::size_t kMaxParameterLength = 80;

// The flags the start-up clears before reading the words.
void clearKeywordFlags(RunOptions& o) {
    // altContributionRules is not among these; applyStartupKeywords clears it itself.
    o.blankLineBeforeHeader = false;
    o.fixedOvertimeRate = false;
    o.lpt2 = o.lpt3 = o.lpt4 = false;
    o.altExpenditureCodes = false;
    o.keepDifferencesPeriod = false;
    o.advancePayMode = false;
    o.teadyContribution = false;
    o.skipDifferencesAnalysis = false;
    o.tripleSpecialFee = false;
    o.headerCode690 = false;
}

// Applies one keyword; returns true for SAMONIMOI and EIDIKA, whose month
// shift waits until every word is read.
bool applyKeyword(RunOptions& o, Keyword k) {
    switch (k) {
        case Keyword::Fardy: o.paperWidth = PaperWidth::wide; break;
        case Keyword::Eidika:
        case Keyword::Samonimoi: o.advancePayMode = true; return true;
        case Keyword::Epoxi: o.altExpenditureCodes = true; break;
        case Keyword::NoAllIncYear: o.keepDifferencesPeriod = true; break;
        case Keyword::KenhGram: o.blankLineBeforeHeader = true; break;
        case Keyword::Mish: o.halfOvertimeRate = true; break;
        case Keyword::Front: o.fixedOvertimeRate = true; break;
        case Keyword::Triple: o.tripleSpecialFee = true; break;
        case Keyword::Xa: o.skipDifferencesAnalysis = true; break;
        case Keyword::Tsay: o.altContributionRules = true; break;
        case Keyword::Teady: o.teadyContribution = true; break;
        case Keyword::Olympia: o.headerCode690 = true; break;
        // The printer keywords share one field, so a later one replaces an earlier one. The LPT
        // flags are separate and can be on together.
        case Keyword::Epson: o.printerModel = 4; break;
        case Keyword::Ibm: o.printerModel = 5; break;
        case Keyword::Hp: o.printerModel = 0; break;
        case Keyword::Hp2: o.printerModel = 3; break;
        case Keyword::Brother: o.printerModel = 2; break;
        case Keyword::Lpt2: o.lpt2 = true; break;
        case Keyword::Lpt3: o.lpt3 = true; break;
        case Keyword::Lpt4: o.lpt4 = true; break;
    }
    return false;
}

}  // namespace

std::span<const KeywordEntry> keywordTable() { return kKeywords; }

std::optional<Keyword> matchKeyword(std::string_view wordUtf8) {
    std::string word = upperText(utf8ToCp737(wordUtf8));
    // The cut comes after the conversion, so it counts CP737 characters: a Greek letter is two
    // bytes in UTF-8 but one here.
    if (word.size() > kMaxParameterLength) word.resize(kMaxParameterLength);
    for (const auto& entry : kKeywords) {
        if (word == entry.text) return entry.keyword;
    }
    return std::nullopt;
}

std::string yearText(int year) {
    char text[16];
    // Shorter years are padded, so 987 gives "0987".
    std::snprintf(text, sizeof text, "%04d", year);
    return text;
}

void applyStartupKeywords(RunOptions& o, std::span<const std::string> wordsUtf8, Date today) {
    o.staffCategory = StaffCategory::teachers;
    o.altContributionRules = false;
    o.todayDay = today.day;
    o.payrollMonth = today.month;
    o.payrollYear = today.year;
    // The reset must precede the loop, or it would wipe what the words have set.
    clearKeywordFlags(o);
    bool advancePay = false;
    for (const auto& word : wordsUtf8) {
        // applyKeyword has to stay on the left of ||. On the right it would be skipped once
        // advancePay is true, and every word after SAMONIMOI would be lost.
        if (auto keyword = matchKeyword(word)) advancePay = applyKeyword(o, *keyword) || advancePay;
    }
    if (advancePay) {
        o.staffCategory = StaffCategory::administrative;
        // December gives 12 % 12 + 1 = 1 and 12 / 12 = 1 year more; June gives 7 and 0. Both lines
        // start from today, so giving EIDIKA and SAMONIMOI together still shifts one month.
        o.payrollMonth = static_cast<std::uint16_t>(today.month % 12 + 1);
        o.payrollYear = static_cast<std::uint16_t>(today.year + today.month / 12);
    }
    o.payrollYearText = yearText(o.payrollYear);
}

}  // namespace misthos
