/*
 * Checks keyword matching on its own and then the run options that result from whole word lists.
 * Most tests go through startWith, which applies the words to fresh options with a fixed date, so
 * expected months and years do not depend on the day of the run. The test of what start-up keeps
 * prepares its own options instead, because it needs values that differ from the defaults
 * beforehand.
 */
#include "frame/keywords.h"

#include <gtest/gtest.h>

#include <vector>

namespace misthos {
namespace {

// The default date is in June, so a month shift would stay within the year. Tests that need the
// change of year pass their own date.
RunOptions startWith(std::vector<std::string> words, Date today = {15, 6, 2024}) {
    RunOptions options;
    applyStartupKeywords(options, words, today);
    return options;
}

TEST(Keywords, EveryKeywordOfTheTableIsMatchedWholeAndCaseInsensitively) {
    for (const auto& entry : keywordTable()) {
        std::string lower = entry.text;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, and char may be signed.
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(matchKeyword(entry.text), entry.keyword) << entry.text;
        EXPECT_EQ(matchKeyword(lower), entry.keyword) << lower;
        // One extra letter must be enough to break the match. This guards against comparing only
        // the beginning of the word, which would also confuse HP with HP2.
        EXPECT_EQ(matchKeyword(std::string(entry.text) + "X"), std::nullopt) << entry.text;
    }
    EXPECT_EQ(matchKeyword("Fardy"), Keyword::Fardy);
    EXPECT_EQ(matchKeyword("FARD"), std::nullopt);
    EXPECT_EQ(matchKeyword(""), std::nullopt);
    // Greek capitals that resemble the sound of a keyword are not converted to Latin letters.
    EXPECT_EQ(matchKeyword("ΦΑΡΔΥ"), std::nullopt);
}

TEST(Keywords, EachKeywordSetsItsField) {
    struct Case {
        const char* word;
        // A plain function pointer is enough because the lambdas below capture nothing.
        bool (*check)(const RunOptions&);
    };
    // EPSON is absent because its printer model 4 is already the default, so the check without the
    // word would fail. SAMONIMOI and EIDIKA change several fields and have their own test.
    const Case cases[] = {
        {"fardy", [](const RunOptions& o) { return o.paperWidth == PaperWidth::wide; }},
        {"epoxi", [](const RunOptions& o) { return o.altExpenditureCodes; }},
        {"noallincyear", [](const RunOptions& o) { return o.keepDifferencesPeriod; }},
        {"kenhgram", [](const RunOptions& o) { return o.blankLineBeforeHeader; }},
        {"mish", [](const RunOptions& o) { return o.halfOvertimeRate; }},
        {"front", [](const RunOptions& o) { return o.fixedOvertimeRate; }},
        {"3", [](const RunOptions& o) { return o.tripleSpecialFee; }},
        {"xa", [](const RunOptions& o) { return o.skipDifferencesAnalysis; }},
        {"tsay", [](const RunOptions& o) { return o.altContributionRules; }},
        {"teady", [](const RunOptions& o) { return o.teadyContribution; }},
        {"olympia", [](const RunOptions& o) { return o.headerCode690; }},
        {"ibm", [](const RunOptions& o) { return o.printerModel == 5; }},
        {"hp", [](const RunOptions& o) { return o.printerModel == 0; }},
        {"hp2", [](const RunOptions& o) { return o.printerModel == 3; }},
        {"brother", [](const RunOptions& o) { return o.printerModel == 2; }},
        {"lpt2", [](const RunOptions& o) { return o.lpt2 && !o.lpt3 && !o.lpt4; }},
        {"lpt3", [](const RunOptions& o) { return o.lpt3; }},
        {"lpt4", [](const RunOptions& o) { return o.lpt4; }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.check(startWith({c.word}))) << c.word;
        // The same check must fail without the word, which proves that the keyword and not a
        // default set the field.
        EXPECT_FALSE(c.check(startWith({}))) << "without " << c.word;
    }
}

TEST(Keywords, DefaultsComeFromTheDateAndTheStartOrder) {
    RunOptions o = startWith({"nothing", "at", "all"}, {7, 3, 2025});
    EXPECT_EQ(o.todayDay, 7);
    EXPECT_EQ(o.payrollMonth, 3);
    EXPECT_EQ(o.payrollYear, 2025);
    EXPECT_EQ(o.payrollYearText, "2025");
    EXPECT_EQ(o.staffCategory, StaffCategory::teachers);
    // No word set this: 4 is the value RunOptions starts with, since start-up leaves the printer
    // model alone.
    EXPECT_EQ(o.printerModel, 4);
    EXPECT_EQ(o.paperWidth, PaperWidth::narrow);
    EXPECT_FALSE(o.advancePayMode);
}

TEST(Keywords, StartUpClearsFlagsButKeepsPaperPrinterAndMish) {
    RunOptions o;
    o.altContributionRules = true;
    o.teadyContribution = true;
    o.lpt3 = true;
    o.staffCategory = StaffCategory::administrative;
    o.paperWidth = PaperWidth::wide;
    o.printerModel = 2;
    o.halfOvertimeRate = true;
    // With no words at all, every difference from the values set above comes from the reset
    // itself.
    applyStartupKeywords(o, std::vector<std::string>{}, {1, 1, 2024});
    EXPECT_FALSE(o.altContributionRules);
    EXPECT_FALSE(o.teadyContribution);
    EXPECT_FALSE(o.lpt3);
    EXPECT_EQ(o.staffCategory, StaffCategory::teachers);
    // These three survive because start-up does not reset them, so a value set earlier stays until
    // a keyword changes it.
    EXPECT_EQ(o.paperWidth, PaperWidth::wide);
    EXPECT_EQ(o.printerModel, 2);
    EXPECT_TRUE(o.halfOvertimeRate);
}

TEST(Keywords, TheLaterPrinterKeywordWins) {
    // Both orders are tried, so neither printer can win through its place in the table.
    EXPECT_EQ(startWith({"EPSON", "HP"}).printerModel, 0);
    EXPECT_EQ(startWith({"HP", "EPSON"}).printerModel, 4);
    EXPECT_EQ(startWith({"HP2"}).printerModel, 3);
}

TEST(Keywords, AdvancePayModeMovesTheMonthAheadAndTakesTheAdministrativeStaff) {
    struct Case {
        const char* word;
        Date today;
        int month, year;
    };
    // December covers the change of year: month 12 becomes 1 and 2024 becomes 2025. June and
    // January stay in 2024 and become 7 and 2.
    const Case cases[] = {
        {"SAMONIMOI", {10, 12, 2024}, 1, 2025},
        {"samonimoi", {10, 6, 2024}, 7, 2024},
        {"EIDIKA", {10, 12, 2024}, 1, 2025},
        {"eidika", {1, 1, 2024}, 2, 2024},
    };
    for (const auto& c : cases) {
        RunOptions o = startWith({c.word}, c.today);
        EXPECT_TRUE(o.advancePayMode) << c.word;
        EXPECT_EQ(o.staffCategory, StaffCategory::administrative) << c.word;
        EXPECT_EQ(o.payrollMonth, c.month) << c.word;
        EXPECT_EQ(o.payrollYear, c.year) << c.word;
        // std::to_string does not pad, so it equals the four-digit text only for years from 1000
        // on, as here.
        EXPECT_EQ(o.payrollYearText, std::to_string(c.year)) << c.word;
        // Only month and year move ahead; the day remains today's.
        EXPECT_EQ(o.todayDay, c.today.day) << c.word;
    }
}

TEST(Keywords, TheCategoryStaysWhenATeachersKeywordFollows) {
    // Order of the words does not undo the month shift: it is applied after
    // all words are read.
    RunOptions o = startWith({"SAMONIMOI", "FARDY", "TSAY"}, {5, 12, 2023});
    // From 5 December 2023 the shift gives month 1 of 2024, although two other keywords follow
    // SAMONIMOI.
    EXPECT_EQ(o.staffCategory, StaffCategory::administrative);
    EXPECT_EQ(o.payrollMonth, 1);
    EXPECT_EQ(o.payrollYear, 2024);
    // The two words after SAMONIMOI must still take effect: remembering the month shift may not
    // stop the later keywords from being applied.
    EXPECT_EQ(o.paperWidth, PaperWidth::wide);
    EXPECT_TRUE(o.altContributionRules);
}

TEST(Keywords, AnOverlongWordIsCutBeforeTheComparison) {
    // A word of more than 80 characters is compared on its first 80 only, so
    // it never equals a short keyword.
    EXPECT_EQ(matchKeyword(std::string("FARDY") + std::string(100, ' ')), std::nullopt);
}

}  // namespace
}  // namespace misthos
