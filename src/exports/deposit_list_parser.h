// The bank deposit list of a statement run ("PRINTS\" + base + ".el" + digit)
// and the lists made from it in the print-file browser (".kra", ".sum"): CP737
// text lines, a heading block up to the first line holding "----", the data
// lines, a closing "----" line and the totals, which are not read.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace misthos {

// The lines of a text file (CR LF or LF ends; a last line without an end
// counts). A file that cannot be opened or read ends the run with its DOS
// error.
std::vector<std::string> readTextLines(std::string_view dosName);
// The same for text already in memory.
std::vector<std::string> splitTextLines(std::string_view bytes);

// True when the line holds "----" (the rule above and below the data lines).
bool isListRule(std::string_view line);

struct DepositList {
    std::string firstLine;               // the heading: the statement title in characters 40..79
    std::vector<std::string> dataLines;  // the lines between the first two rules
    int firstDataLineNumber = 0;         // the line of the file (from 1) that dataLines[0] is
};
// The list read from its lines; without a rule there are no data lines.
DepositList parseDepositList(const std::vector<std::string>& lines);

// The fields of a data line (character positions from 1).
// Characters 42..51 with blanks removed, read as a decimal number; 0 when
// they are not one.
double depositLineAmount(std::string_view line);
// The amount a bank file can pay: characters 42..51 with blanks removed when
// they are digits with at most one decimal point; nullopt for a blank field,
// a text that is not such a number, or a negative amount.
std::optional<double> payableLineAmount(std::string_view line);
// Characters 25..39 (15 characters, blank-padded when the line is shorter).
std::string depositLineAccount(std::string_view line);
// Characters 1..39 split at their first blank: the surname and the rest.
struct DepositLineName {
    std::string surname;
    std::string rest;
};
DepositLineName depositLineName(std::string_view line);

// The list title offered as a description: the first line from character 40
// on with leading blanks removed.
std::string depositListTitle(const DepositList& list);

}  // namespace misthos
