/*
 * Builds the help, usage and version texts as strings and leaves the printing to the caller. A
 * single table describes the batch commands; the lookup, a command's usage and full help, and the
 * program's summary all read it, so a change to an entry shows in each of them. Line breaks inside
 * the table's texts are written by hand, and the helpers add the indentation that keeps later
 * lines under the first. Only the keyword list is wrapped by code, from the table the start-up
 * keywords come from. An unknown command gives an empty string, not an error.
 */
#include "cli/usage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/keywords.h"

#ifndef MISTHOS_VERSION
#error "MISTHOS_VERSION (the project version) comes from CMakeLists.txt"
#endif

namespace misthos {

namespace {

// One option of a help text; a '\n' in the text starts a line under the first.
struct Option {
    // Both pointers refer to string literals, so copies of an Option are cheap and stay valid.
    // Neither may be null, since the layout code builds strings from them.
    const char* name;
    const char* text;
};

// One command's entry in the help table. The text fields must not be null; a part with nothing to
// say is an empty string or an empty option list, and commandHelp then leaves out that block
// together with its blank line.
struct CommandText {
    const char* name;
    const char* summary;   // a line in the program's help
    const char* synopsis;  // from "misthos NAME" on, further lines indented from the "m"
    const char* intro;     // what the command does, before its options
    // The options appear in the order given here, normally the order of the synopsis.
    std::vector<Option> options;
    const char* outro;  // after the options; may be empty
};

// The options several commands share, written once.
const Option kRoot{"--root DIR", "the start directory (default: the current directory)"};
// Nothing wraps an option's text. It starts at column 24, so a line of it has 56 characters before
// it passes 80, and a longer text needs its own line break, as here.
const Option kAdmin{"--admin", "the administrative staff (DIR/danapl; default: the\nteaching staff, DIR/anapl)"};
const Option kService{"--service N", "the service's number in the service table"};
// Two options that belong together share one entry. This name has 19 characters, which still
// leaves room for the text on the same line.
const Option kMonthYear{"--month M, --year Y", "the payroll period (default: the system date's)"};
const Option kBonus{"--bonus B", "easter (default), christmas or leave-allowance"};
const Option kDays{"--days D", "not the whole period: D working days"};
const Option kAllowanceDays{"--allowance-days D", "the days of allowances (default 30)"};
const Option kStrikeDays{"--strike-days D", "strikes happened, D days"};
const Option kHours{"--hours H", "the overtime hours of each card (default 0)"};
const Option kAllowancesWhole{"--allowances-whole", "the allowances paid whole"};
const Option kQuarterly{"--quarterly", "the quarterly-earnings variant (regular)"};
const Option kKeywords{"KEYWORD", "the start-up keywords (misthos --help)"};

// The order of the entries is the order of both command lists in the program's help.
const std::vector<CommandText>& commandTexts() {
    // The table is built on the first call and lives until the program ends, so references and
    // pointers into it stay valid. The shared options above are copied in; they hold only pointers
    // to literals and are ready before any code runs, so the first call may come at any time.
    static const std::vector<CommandText> texts = {
        {"demo", "write a demo installation into a new or empty directory", "misthos demo DIR",
         "Writes a demo installation into DIR, which is new or empty: three services per\n"
         "staff category, two of them with cards and registry, the third without files;\n"
         "euro/, xml/ and misthos.toml with every key at its default. The registries\n"
         "hold the months of this year before today; made in January to March, the\n"
         "first service of each staff category also has the year before closed and kept\n"
         "(MHTR/<year>/, twelve months and the bonuses), the second still holds it open.\n"
         "Over an existing installation it refuses with exit status 2.",
         {},
         ""},
        {"dump", "print the service table, a service's cards or its registry as JSON",
         "misthos dump services --root DIR [--admin]\n"
         "misthos dump cards    --root DIR [--admin] --service N [--year Y]\n"
         "misthos dump registry --root DIR [--admin] --service N [--card S]\n"
         "                      [--year Y]",
         "Prints the records of the service table, of a service's payroll file or of its\n"
         "registry as JSON, with their field names: amounts with two decimals, dates as\n"
         "[day,month,year], strings UTF-8 as stored.",
         {kRoot, kAdmin, kService, {"--card S", "one registry record only"},
          {"--year Y", "a closed year, as it was kept at its closing\n(MHTR/Y/<base>.eap and .mtr)"}},
         ""},
        {"compute", "print one card's 39 pay items under a run kind as JSON",
         "misthos compute --root DIR [--admin] --service N --card S --kind KIND\n"
         "                [--month M] [--year Y]\n"
         "                [--bonus easter|christmas|leave-allowance]\n"
         "                [--days D] [--allowance-days D] [--strike-days D]\n"
         "                [--hours H] [--allowances-whole] [--quarterly]\n"
         "                [KEYWORD ...]\n"
         "KIND: regular, bonus, leave-compensation, overtime, special-fee",
         "Computes one employee's pay under a run kind and prints it, writing no file:\n"
         "{\"card\":S,\"kind\":...,\"month\":M,\"year\":Y,\"items\":[39 numbers],\n"
         " \"daysWorked\":x,\"insuranceDays\":x,\"strikeDays\":x}",
         {kRoot, kAdmin, kService, {"--card S", "the card's number in the payroll file"},
          {"--kind KIND", "regular, bonus, leave-compensation, overtime or\nspecial-fee"},
          kMonthYear, kBonus,
          kDays, kAllowanceDays, kStrikeDays, kHours, kAllowancesWhole, kQuarterly, kKeywords},
         ""},
        {"run", "make a payroll run of one service: print file, deposit list, XML",
         "misthos run --root DIR [--admin] --service N --kind KIND\n"
         "            [--month M] [--year Y]\n"
         "            [--bonus easter|christmas|leave-allowance]\n"
         "            [--to file|printer|pdf] [--analyses (with --to printer)]\n"
         "            [--record] [--cards S,S,...] [--days D] [--allowance-days D]\n"
         "            [--strike-days D] [--hours H] [--allowances-whole]\n"
         "            [--quarterly]\n"
         "            overtime: --cards S,... [--title T]\n"
         "                      [--overtime-start D] [--overtime-end D]\n"
         "            differences: --cards S,... --from D --until D\n"
         "                         [--entitled F=V,...] [--received F=V,...]\n"
         "            [KEYWORD ...]\n"
         "KIND: regular, bonus, leave-compensation, overtime, special-fee,\n"
         "      differences, annual-increase",
         "Makes a payroll run of one service without a terminal, with the statement,\n"
         "computation and writers of the runs menu.",
         {kRoot, kAdmin, kService,
          {"--kind KIND", "regular, bonus, leave-compensation, overtime,\n"
                          "special-fee, differences (retroactive) or\n"
                          "annual-increase"},
          kMonthYear, kBonus,
          {"--to file|printer|pdf", "the print file PRINTS/<base>.<ext> (default), the\n"
                                    "printer port of misthos.toml, or the print file and\n"
                                    "its PDF"},
          {"--analyses", "pay analyses instead of the statement (with\n--to printer only)"},
          {"--record", "write each printed employee's period into the registry"},
          {"--cards S,S,...", "these employees, in this order (default: all live\n"
                              "cards in statement order); needed for overtime and\n"
                              "differences"},
          kDays, kAllowanceDays, kStrikeDays, kHours, kAllowancesWhole, kQuarterly,
          {"--title T", "the overtime statement's title (at most 80 characters)"},
          {"--overtime-start D, --overtime-end D", "the overtime period (dd/mm/yyyy)"},
          {"--from D, --until D", "the period of the differences (dd/mm/yyyy)"},
          {"--entitled F=V,...", "changes to the image of what was due (differences)"},
          {"--received F=V,...", "changes to the image of what was paid (differences);\n"
                                 "F: branch, grade, step, children, deductions, reduction,\n"
                                 "remote, unhealthy, position"},
          kKeywords},
         "Besides the print file it writes the deposit list PRINTS/<base>.el<digit> and\n"
         "the XML submission under ../xml/, and prints, paths relative to the data\n"
         "directory: {\"printFile\":...,\"depositList\":...,\"xml\":...,\"employees\":N,\n"
         "\"totals\":[39 numbers]}"},
        {"pdf", "convert a print file to PDF", "misthos pdf FILE --out PDF [KEYWORD ...]",
         "Converts a print file (the bytes the printer would receive) to PDF, one page\n"
         "per printed page, with selectable text.",
         {{"FILE", "the print file"},
          {"--out PDF", "the PDF to write"},
          {"KEYWORD", "the start-up keywords; they pick the printer model\n(default Epson)"}},
         ""},
        {"check", "compare a month with the previous one, check the identifiers",
         "misthos check --root DIR [--admin] --service N --month M --year Y\n"
         "              [--threshold PCT] [--to file|pdf] [KEYWORD ...]",
         "Computes the month as a regular run would and compares it with the previous\n"
         "period in the registry (month M-1; December's for January, from the kept year\n"
         "Y-1 once that year is closed), then checks the\n"
         "identifiers (ΑΦΜ, ΑΜΚΑ, IBAN) across the cards. Prints JSON: \"employees\"\n"
         "with the reasons flagged (new, gone, net-change, item-appears,\n"
         "item-disappears, days-change), \"identifiers\", \"totals\" and \"flagged\".",
         {kRoot, kAdmin, kService, {"--month M, --year Y", "the month to check"},
          {"--threshold PCT", "a change of the net beyond PCT % is flagged (default 10)"},
          {"--to file|pdf", "also the printed report PRINTS/<base>.chk, or it and\nits PDF"},
          kKeywords},
         "The exit status is 0 whether or not anything is flagged."},
        {"close-year", "close a year: keep it under MHTR/<year>, empty the registry",
         "misthos close-year --root DIR [--admin] (--service N | --all) --year Y\n"
         "                   --code CODE",
         "The year-end closing of the registry menu: each service's registry and payroll\n"
         "file are kept whole as MHTR/Y/<base>.mtr and MHTR/Y/<base>.eap, the payroll\n"
         "file is rewritten with its live cards in statement order (the old one as\n"
         "<base>.BAK) and the registry emptied, all services in one transaction. A year\n"
         "already kept, a registry without a paid period or a wrong code is refused\n"
         "with exit status 2, and nothing changes. Prints {\"year\":Y,\"closed\":[{\n"
         "\"service\":N,\"fileBase\":...,\"kept\":[paths],\"cards\":n,\"deleted\":n,\n"
         "\"orderChanges\":n}],\"skipped\":[services without a payroll file]}.",
         {kRoot, kAdmin, kService, {"--all", "every service of the table that has a payroll file"},
          {"--year Y", "the year closed"},
          {"--code CODE", "the year-end access code (yearEnd in misthos.toml)"}},
         ""},
    };
    return texts;
}

// The name must match exactly, case included. The result points into the static table and is null
// for an unknown name, which each caller has to test before using it.
const CommandText* findCommand(std::string_view name) {
    for (const auto& text : commandTexts())
        if (name == text.name) return &text;
    return nullptr;
}

// The lines of a text, the first after `first`, the rest after as many blanks.
std::string indented(std::string_view text, std::string_view first) {
    // With "usage: " as first, the dump synopsis starts right after it and its next two commands
    // start under the first "misthos", seven blanks in.
    std::string out(first);
    // The width is counted in bytes, so first has to be plain ASCII for the lines to align; a
    // Greek letter in UTF-8 would count as two.
    const std::string rest(first.size(), ' ');
    for (char c : text) {
        out += c;
        // The blanks follow each line break at once, so a text that ended with one would leave a
        // line of blanks. The closing line break is added below, and the texts in the table carry
        // none.
        if (c == '\n') out += rest;
    }
    return out + "\n";
}

// Where the option texts begin, counted from the left edge with 0 as the first column. Making it
// larger shortens the room for the texts, whose line breaks are set by hand.
constexpr std::size_t kOptionColumn = 24;

// Lays out the options in two columns, names on the left and texts from kOptionColumn on. Both the
// commands' help and the program's own options go through here, so they line up alike.
std::string optionLines(const std::vector<Option>& options) {
    std::string out;
    for (const auto& option : options) {
        std::string head = std::string("  ") + option.name;
        // A name of up to 20 characters shares its line with the text: two blanks before it, two
        // after, 24 in all. "--to file|printer|pdf" has 21, so it takes a line of its own and its
        // text starts on the next.
        if (head.size() + 2 > kOptionColumn) {  // at least two blanks before the text
            out += head + "\n";
            // Emptied so that the padding below turns it into 24 blanks, which puts the text on
            // the following line in the usual column.
            head.clear();
        }
        // This can only lengthen head: one that would be too long has just been printed and
        // cleared. Without the check above, resize would cut off the end of a long name.
        head.resize(kOptionColumn, ' ');
        out += indented(option.text, head);
    }
    return out;
}

// The width of the 80-column terminal the program is written for; a line may fill it exactly.
constexpr std::size_t kLineWidth = 80;

// "Keywords: FARDY EIDIKA ...", wrapped under the first keyword.
std::string keywordLines() {
    // Its nine characters are also the indentation of the wrapped lines, so a change of the
    // wording moves them along with it.
    const std::string head = "Keywords:";
    std::string out = head;
    // Characters already on the current line, kept in step with out by hand: each piece added to
    // the text has to be counted here as well.
    std::size_t column = head.size();
    for (const auto& entry : keywordTable()) {
        const std::string word = entry.text;
        // The 1 is the blank before the word. At column 70 a word of 9 characters ends exactly at
        // 80 and stays; one of 10 would reach 81 and starts a new line.
        if (column + 1 + word.size() > kLineWidth) {
            out += "\n" + std::string(head.size(), ' ');
            // A new line begins with as many blanks as the heading has characters, so the count
            // restarts there and not at zero.
            column = head.size();
        }
        out += " " + word;
        column += 1 + word.size();
    }
    return out + "\n";
}

}  // namespace

// Compares whole words, so forms such as "--HELP" or "-help" do not count as a request for help.
bool isHelpWord(std::string_view word) { return word == "--help" || word == "-h"; }

// Tells whether commandUsage and commandHelp have a text for this name. It reads the help table
// alone, so a new command needs an entry there before its help can be shown.
bool isDocumentedCommand(std::string_view command) { return findCommand(command) != nullptr; }

// The result ends with a line break and has no blank line after it, so it can stand alone under an
// error message or open the full help. An unknown command gives an empty string.
std::string commandUsage(std::string_view command) {
    const CommandText* text = findCommand(command);
    return text ? indented(text->synopsis, "usage: ") : std::string();
}

// Joins the blocks in reading order: usage, introduction, options, closing text. A blank line goes
// before each block after the first, so a block that is left out leaves no gap.
std::string commandHelp(std::string_view command) {
    const CommandText* text = findCommand(command);
    if (!text) return {};
    // The usage already ends its own line, so the line break added here makes the blank line
    // before the introduction.
    std::string out = commandUsage(command) + "\n" + text->intro + "\n";
    // The demo command has no options; without this check its help would end in a stray blank
    // line.
    if (!text->options.empty()) out += "\n" + optionLines(text->options);
    // Looks at the first character to see whether the closing text is empty, which is why outro
    // may be "" but not null.
    if (*text->outro) out += std::string("\n") + text->outro + "\n";
    return out;
}

// Puts together the program's overview: how to start it, its own options, the keywords, one line
// for each command, the synopses and the exit statuses. The command parts come from the table,
// while the options and statuses are written out here and must be changed by hand when the
// program's behaviour changes.
std::string programHelp() {
    std::string out =
        "usage: misthos [--root DIR] [--keys FILE --screen-out FILE] [KEYWORD ...]\n"
        "       misthos COMMAND [OPTION ...]\n"
        "       misthos --help | --version | COMMAND --help\n"
        "\n"
        "Payroll of the teaching and administrative staff of public primary-education\n"
        "services: a full-screen program for an 80 x 25 terminal in a UTF-8 locale, and\n"
        "batch commands that print JSON on stdout.\n"
        "\n";
    // These options belong to the program itself and not to a command, so they are listed here and
    // not in the table. "--keys FILE --screen-out FILE" is too long for the name column and gets
    // its own line.
    out += optionLines({
        {"--root DIR", "the start directory (default: the current\n"
                       "directory): the data in DIR/anapl and DIR/danapl,\n"
                       "the settings in DIR/misthos.toml"},
        {"--keys FILE --screen-out FILE", "read the keys from FILE, append screen snapshots to\nthe other file"},
        {"KEYWORD", "a start-up keyword, in any case; other words are ignored"},
        {"--help", "this text; COMMAND --help: that command's"},
        {"--version", "the version"},
    });
    out += "\n" + keywordLines() + "\nCommands:\n";
    // The least column for the summaries; the next loop widens it when a name needs more room.
    std::size_t summaryColumn = 11;
    // The 3 stands for two blanks before the name and at least one after. "close-year" has 10
    // characters, so the summaries start at column 13. This pass has to finish before the first
    // line is written, or the lines would not align.
    for (const auto& text : commandTexts()) summaryColumn = std::max(summaryColumn, std::strlen(text.name) + 3);
    for (const auto& text : commandTexts()) {
        std::string head = std::string("  ") + text.name;
        // The column is at least three more than any name's length, so this pads the name and
        // never cuts it.
        head.resize(summaryColumn, ' ');
        out += head + text.summary + "\n";
    }
    out += "\n";
    // The synopses follow without "usage: ", indented by two blanks; their further lines get the
    // same two, which keeps the alignment set in the table.
    for (const auto& text : commandTexts()) out += indented(text.synopsis, "  ");
    out +=
        "\n"
        "Exit status: 0 done; 1 and 3 the statement totals disagree; 5 a negative\n"
        "amount; 7 an unknown branch; 10 an unknown grade; 255 Ctrl+C or the end of a\n"
        "key script; 9 a terminal the program cannot use; 2 a malformed command line;\n"
        "otherwise the error number of a failed file or device operation (2 file not\n"
        "found, 3 path not found, 12 a malformed misthos.toml, 100 a damaged data file,\n"
        "101 disk full, 159 printer out of paper, ...).\n"
        "Environment: MISTHOS_TODAY=YYYY-MM-DD sets the system date; LANG or LC_ALL a\n"
        "UTF-8 locale.\n"
        "See misthos(1).\n";
    return out;
}

// MISTHOS_VERSION has to be a quoted string for this to compile. Unlike the help texts the result
// has no line break at its end, so the caller adds one if it wants it.
std::string versionText() { return std::string("misthos ") + MISTHOS_VERSION; }

}  // namespace misthos
