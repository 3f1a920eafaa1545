/*
 * Turns the TOML settings text into a Config and can write a commented file of the defaults. One
 * table of text settings drives the defaults, the reading and the written file, so the three stay
 * in step; smaller tables serve the start box, the printers and the commitment items. parseConfig
 * starts from the defaults, overwrites what the text gives and throws ProgramStop at the first
 * malformed value, while loadConfig feeds it a file. The result takes effect only when a caller
 * passes it to setConfig, which replaces the one Config that config hands out.
 */
#include "platform/config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include <toml++/toml.h>

#include "platform/cp737.h"
#include "platform/failure.h"

namespace misthos {

namespace {

// The error number of a settings file that cannot be read as settings.
constexpr int kMalformedSettings = kInvalidFileAccess;

// A text setting: where it lives in the file and in Config, its default, and
// whether it is program text (CP737) or a host path / command (UTF-8).
struct TextSetting {
    const char* section;  // dotted table path
    const char* key;
    std::string Config::*member;
    const char* defaultUtf8;
    bool programText;
    // Counted after conversion, so in CP737 characters for program text; a longer text is cut, not
    // refused.
    std::size_t maxLength;  // 0: no limit
    const char* comment;
};

// One row gives a setting its default, its reading in parseConfig and its line in
// defaultConfigText. A row in a new section also needs a textIn call there, and a new top-level
// section an entry in checkSections. Rows of one section are written in the order they have here.
const TextSetting kTextSettings[] = {
    {"screen", "title", &Config::titleLine, "   Μισθοδοσία Πρωτοβάθμιας Εκπαίδευσης", true, 80,
     "title text of screen row 1"},
    {"yearEnd", "accessCodeGreek", &Config::yearEndCodeGreek, "ΚΑΛΥΨΩ", true, 0,
     "access code of the year-end closing, Greek capitals"},
    {"yearEnd", "accessCodeLatin", &Config::yearEndCodeLatin, "KALYPO", true, 0,
     "access code of the year-end closing, Latin capitals"},
    {"xml", "pspNamespace23", &Config::pspNamespace23, "http://www.example.gr/psp/2.3", true, 0,
     "namespace of the payroll submission, schema 2.3"},
    {"xml", "pspNamespace22", &Config::pspNamespace22, "http://www.example.gr/psp/2.2", true, 0,
     "namespace of the payroll submission, schema 2.2 (overtime)"},
    {"xml", "pspNamespaceBase", &Config::pspNamespaceBase, "http://www.example.gr/psp", true, 0,
     "schema location base"},
    {"xml", "xsiNamespace", &Config::xsiNamespace, "http://www.w3.org/2001/XMLSchema-instance", true, 0,
     "XML Schema instance namespace"},
    {"xml", "editorTelephone", &Config::editorTelephone, "2100000000", true, 0,
     "editor telephone, ten digits"},
    {"xml", "editorEmail", &Config::editorEmail, "misthodosia@example.gr", true, 0, "editor e-mail"},
    {"xml.commitments", "teachersEarnings", &Config::teachersEarningsCommitment, "00000020", true, 0,
     "teachers' earnings line"},
    {"xml.commitments", "teachersEmployer", &Config::teachersEmployerCommitment, "00000021", true, 0,
     "teachers' employer line"},
    {"banks.piraeus", "debitAccount", &Config::piraeusDebitAccount, "0000000000000", true, 0, "13 digits"},
    {"banks.piraeus", "customerCode", &Config::piraeusCustomerCode, "0000", true, 0, "4 digits"},
    {"banks.piraeus", "chargesAccount", &Config::piraeusChargesAccount, "0000000000000", true, 0,
     "13 digits, receives the charges"},
    {"banks.alpha", "payerCode", &Config::alphaPayerCode, "0000000", true, 0, "7 digits"},
    {"banks.alpha", "debitAccount", &Config::alphaDebitAccount, "000000000000000", true, 0, "15 digits"},
    {"banks.eurobank", "payerCode", &Config::eurobankPayerCode, "000", true, 0, "3 digits"},
    {"banks.eurobank", "payerShortName", &Config::eurobankPayerShortName, "Α/θμια Εκπ", true, 0,
     "at most 10 characters"},
    {"drives", "a", &Config::driveA, "", false, 0,
     "host directory of drive a: (the diskette); empty: no diskette, bank files go to c:\\euro\\"},
    {"drives", "c", &Config::driveC, "", false, 0, "host directory of drive c:; empty: the start directory"},
};

// The bank settings go into fixed-width records: each has its form, and a
// value that does not fit is refused when the settings are read, before any
// bank file could be written with the wrong width.
struct BankSettingForm {
    // Section and key are looked up in the parsed file, not through kTextSettings, so they must be
    // spelled as in the row there; a name that matches nothing in the file is skipped.
    const char* section;
    const char* key;
    std::size_t length;
    bool digitsOnly;  // exactly `length` digits; otherwise at most `length` characters
};

const BankSettingForm kBankSettingForms[] = {
    {"banks.piraeus", "debitAccount", 13, true},  {"banks.piraeus", "customerCode", 4, true},
    {"banks.piraeus", "chargesAccount", 13, true}, {"banks.alpha", "payerCode", 7, true},
    {"banks.alpha", "debitAccount", 15, true},    {"banks.eurobank", "payerCode", 3, true},
    {"banks.eurobank", "payerShortName", 10, false},
};

// The first two lines sit inside the innermost frame of the start box: 20 columns.
const char* const kStartBoxDefaults[3] = {"Πρόγραμμα Μισθοδοσίας", "Πρωτοβάθμια Εκπ/ση",
                                          ""};
const char* const kPrinterDefaults[4] = {"/dev/lp0", "/dev/lp1", "/dev/lp2", "/dev/lp3"};

// Commitment keys by pay item; item 11 has none.
const int kCommitmentItems[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};

// Adding 100 and dropping the leading 1 pads the item to two digits: 7 gives "107", then "07",
// then "00000007". The eight-digit width holds for items 0 to 99.
std::string commitmentDefault(int item) {
    std::string text = "000000" + std::to_string(100 + item).substr(1);
    return text;
}

std::string fromUtf8(const std::string& utf8, bool programText, std::size_t maxLength) {
    std::string text = programText ? utf8ToCp737(utf8) : utf8;
    // The cut comes after the conversion because CP737 has one byte per character: 80 Greek
    // letters take 160 bytes in UTF-8, and cutting there could split a letter.
    if (maxLength != 0 && text.size() > maxLength) text.resize(maxLength);
    return text;
}

// Callers use the checked pointer afterwards without an else branch, which is correct only because
// this never returns. A line of 0 or less is left out of the message.
[[noreturn]] void malformed(std::string_view sourceName, int line, const std::string& what) {
    std::ostringstream message;
    message << sourceName;
    if (line > 0) message << " line " << line;
    message << ": " << what;
    throw ProgramStop(kMalformedSettings, true, message.str());
}

// A missing section, a missing key and a section path that does not lead to a table all give
// nullptr, which callers take as not set. Only the section may be dotted.
const toml::node* find(const toml::table& root, std::string_view section, std::string_view key) {
    toml::node_view<const toml::node> view = root.at_path(section);
    const toml::table* table = view.as_table();
    if (!table) return nullptr;
    return table->get(key);
}

// A text setting: missing keeps the default, a non-string is malformed.
void readText(const toml::table& root, std::string_view sourceName, std::string_view section,
              std::string_view key, std::string& target, bool programText, std::size_t maxLength) {
    const toml::node* node = find(root, section, key);
    // Returning before target is touched is what keeps the default that parseConfig put there. An
    // empty text counts as given and replaces the default.
    if (!node) return;
    const auto* value = node->as_string();
    if (!value) {
        malformed(sourceName, static_cast<int>(node->source().begin.line),
                  std::string(section) + "." + std::string(key) + " must be a text in double quotes");
    }
    target = fromUtf8(value->get(), programText, maxLength);
}

// Digit forms are measured in UTF-8 bytes, since a digit is one byte and anything else fails
// anyway. The other form is measured in CP737, where a ten-character Greek name counts as 10
// though it takes more bytes in UTF-8. An empty text fails the digit forms but passes the other.
bool fitsForm(const BankSettingForm& form, std::string_view utf8) {
    if (!form.digitsOnly) return utf8ToCp737(utf8).size() <= form.length;
    return utf8.size() == form.length &&
           std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void checkBankSettings(const toml::table& root, std::string_view sourceName) {
    for (const BankSettingForm& form : kBankSettingForms) {
        const toml::node* node = find(root, form.section, form.key);
        const auto* value = node ? node->as_string() : nullptr;
        // Absent keys pass here and keep their defaults; a value that is not a string has already
        // been refused by readText, which parseConfig runs first.
        if (!value || fitsForm(form, value->get())) continue;
        std::string expected = form.digitsOnly ? std::to_string(form.length) + " digits"
                                               : "at most " + std::to_string(form.length) + " characters";
        malformed(sourceName, static_cast<int>(node->source().begin.line),
                  std::string(form.section) + "." + form.key + " = \"" + value->get() + "\": must be " + expected);
    }
}

// employeesPerPage: a positive number, given as a number or a text; anything
// else keeps 14.
int readEmployeesPerPage(const toml::table& root) {
    const toml::node* node = find(root, "statements", "employeesPerPage");
    if (!node) return 14;
    long long value = 0;
    if (const auto* number = node->as_integer()) {
        value = number->get();
    } else if (const auto* text = node->as_string()) {
        const std::string& s = text->get();
        // from_chars skips no blanks and takes no plus sign, and the end test demands that the
        // whole text was used, so "18" gives 18 while " 18", "18x", "" and a number too large for
        // long long give 14.
        auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (error != std::errc() || end != s.data() + s.size()) return 14;
    } else {
        return 14;
    }
    // The range is tested on the long long, before the cast, so a huge number cannot wrap into a
    // valid int: 1000 is kept, 1001 gives 14.
    return value > 0 && value <= 1000 ? static_cast<int>(value) : 14;
}

// lptNFormat: "raw" or "pdf" (any case); anything else is malformed.
bool readPortFormat(const toml::table& root, std::string_view sourceName, int port) {
    const std::string key = "lpt" + std::to_string(port) + "Format";
    const toml::node* node = find(root, "printers", key);
    if (!node) return false;
    const auto* value = node->as_string();
    // A value of another type becomes an empty text, which matches neither format and so is
    // refused below along with unknown words.
    std::string format = value ? value->get() : "";
    // tolower is undefined for most negative values, and bytes of UTF-8 letters are negative where
    // char is signed, hence the cast to unsigned char.
    for (char& ch : format) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (format != "raw" && format != "pdf")
        malformed(sourceName, static_cast<int>(node->source().begin.line),
                  "printers." + key + " must be \"raw\" or \"pdf\"");
    return format == "pdf";
}

// The sections must be tables when present.
void checkSections(const toml::table& root, std::string_view sourceName) {
    // Without this check `screen = 1` would look to find like an absent section, and its settings
    // would quietly take their defaults.
    for (const char* section : {"screen", "statements", "yearEnd", "xml", "banks", "drives", "printers"}) {
        const toml::node* node = root.get(section);
        if (node && !node->is_table())
            malformed(sourceName, static_cast<int>(node->source().begin.line),
                      std::string(section) + " must be a section ([" + section + "])");
    }
}

Config* currentConfig() {
    static Config settings = Config::defaults();
    return &settings;
}

std::string quoted(const std::string& utf8) {
    std::string out = "\"";
    // Only the quote and the backslash are escaped, so the text must hold no line breaks or other
    // control characters.
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Config Config::defaults() {
    Config c;
    for (const auto& s : kTextSettings) c.*s.member = fromUtf8(s.defaultUtf8, s.programText, s.maxLength);
    for (int i = 0; i < 3; ++i) c.startBoxLines[i] = fromUtf8(kStartBoxDefaults[i], true, 80);
    // Item 11 is not in the list, so its element stays an empty string.
    for (int item : kCommitmentItems) c.commitmentNumbers[item] = commitmentDefault(item);
    for (int i = 0; i < 4; ++i) c.printerPorts[i] = kPrinterDefaults[i];
    c.employeesPerPage = 14;
    return c;
}

Config parseConfig(std::string_view tomlText, std::string_view sourceName) {
    toml::table root;
    try {
        root = toml::parse(tomlText, sourceName);
    } catch (const toml::parse_error& error) {
        malformed(sourceName, static_cast<int>(error.source().begin.line), std::string(error.description()));
    }
    checkSections(root, sourceName);
    Config c = Config::defaults();
    for (const auto& s : kTextSettings)
        readText(root, sourceName, s.section, s.key, c.*s.member, s.programText, s.maxLength);
    checkBankSettings(root, sourceName);
    for (int i = 0; i < 3; ++i)
        readText(root, sourceName, "screen", "startBoxLine" + std::to_string(i + 1), c.startBoxLines[i], true, 80);
    for (int item : kCommitmentItems)
        readText(root, sourceName, "xml.commitments", "item" + std::to_string(item), c.commitmentNumbers[item],
                 true, 0);
    for (int i = 0; i < 4; ++i)
        readText(root, sourceName, "printers", "lpt" + std::to_string(i + 1), c.printerPorts[i], false, 0);
    for (int i = 0; i < 4; ++i) c.printerPortPdf[i] = readPortFormat(root, sourceName, i + 1);
    c.employeesPerPage = readEmployeesPerPage(root);
    return c;
}

Config loadConfig(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Config::defaults();
    std::ostringstream text;
    // An empty file inserts nothing and leaves an empty text, which parses to no keys and so also
    // gives the defaults.
    text << in.rdbuf();
    return parseConfig(text.str(), file.filename().string());
}

const Config& config() { return *currentConfig(); }
// Assigns into the one shared object, so references handed out by config stay valid and show the
// new values. Nothing is locked, so no other thread may be reading meanwhile.
void setConfig(Config settings) { *currentConfig() = std::move(settings); }

std::string defaultConfigText() {
    std::string out;
    out += "# Installation settings of misthos. Every key may be left out: it then takes\n";
    out += "# the value shown here. Texts are UTF-8.\n";
    std::string section;
    // Writes a header only when the name changes. TOML allows a table to be defined once, so all
    // lines of a section must be written together, without another section in between.
    auto openSection = [&](const std::string& name) {
        if (name == section) return;
        section = name;
        out += "\n[" + name + "]\n";
    };
    auto line = [&](const std::string& key, const std::string& value, const char* comment) {
        out += key + " = " + value;
        if (comment && *comment) out += std::string("  # ") + comment;
        out += "\n";
    };
    auto textDefault = [](const char* utf8) { return quoted(utf8); };
    const auto textIn = [&](const char* sectionName) {
        for (const auto& s : kTextSettings)
            if (std::string_view(s.section) == sectionName) {
                openSection(s.section);
                line(s.key, textDefault(s.defaultUtf8), s.comment);
            }
    };
    textIn("screen");
    for (int i = 0; i < 3; ++i)
        line("startBoxLine" + std::to_string(i + 1), textDefault(kStartBoxDefaults[i]),
             i == 0 ? "the three lines of the start box" : "");
    openSection("statements");
    // Unquoted, so that it reads back as an integer; the number must match the 14 in
    // readEmployeesPerPage and Config::defaults.
    line("employeesPerPage", "14", "employees per statement page");
    textIn("yearEnd");
    textIn("xml");
    openSection("xml.commitments");
    out += "# commitment numbers, eight digits: item0..item14 for the administrative staff\n";
    for (int item : kCommitmentItems) line("item" + std::to_string(item), quoted(commitmentDefault(item)), "");
    // The section is already open, so this adds the two teachers' lines without a second header.
    textIn("xml.commitments");
    textIn("banks.piraeus");
    textIn("banks.alpha");
    textIn("banks.eurobank");
    textIn("drives");
    openSection("printers");
    out += "# each port: a device or file path, or \"| command\" to pipe into (\"| lp -o raw\")\n";
    for (int i = 0; i < 4; ++i) line("lpt" + std::to_string(i + 1), quoted(kPrinterDefaults[i]), "");
    out += "# what each port receives: \"raw\", the printer's bytes, or \"pdf\", a PDF of each\n";
    out += "# printout (with \"| lp\" it prints on any CUPS printer)\n";
    for (int i = 0; i < 4; ++i) line("lpt" + std::to_string(i + 1) + "Format", quoted("raw"), "");
    return out;
}

}  // namespace misthos
