// The command-line keywords of an installation: staff category, payroll
// month, printer, paper and the switches that change pay rules and printed
// layouts. The interactive start-up and every batch command apply them the
// same way.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "session/run_options.h"
#include "util/dates.h"

namespace misthos {

// What a keyword does to the run options.
enum class Keyword {
    Fardy, Eidika, Samonimoi, Epoxi, NoAllIncYear, KenhGram, Mish, Front, Triple,
    Xa, Tsay, Teady, Olympia, Epson, Ibm, Hp, Hp2, Brother, Lpt2, Lpt3, Lpt4,
};

struct KeywordEntry {
    const char* text;  // the keyword as compared (Latin capitals and digits)
    Keyword keyword;
};

// Every keyword, in the order of the installation's keyword table.
std::span<const KeywordEntry> keywordTable();

// The keyword a command-line word stands for: the word (UTF-8 as typed) in
// CP737, upper-cased the Greek-aware way, cut to 80 characters, compared
// whole. nullopt for a word that is no keyword.
std::optional<Keyword> matchKeyword(std::string_view wordUtf8);

// The start-up routine's handling of the run options, in its order:
// category 0 and TSAY off; today's day, month and year; every keyword flag
// off (paper width, printer model and MISH keep their values); the words
// applied in order (unknown words ignored, the later word wins); EIDIKA
// counts as SAMONIMOI, which takes the administrative staff and moves the
// payroll month one month ahead (December to January of the next year);
// payrollYearText made equal to payrollYear.
void applyStartupKeywords(RunOptions& options, std::span<const std::string> wordsUtf8, Date today);

// Four digits of a year ("2024"); the form of payrollYearText.
std::string yearText(int year);

}  // namespace misthos
