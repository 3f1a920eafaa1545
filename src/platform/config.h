// The installation settings: misthos.toml in the start directory (UTF-8),
// read once at start and fixed for the run. Every text setting is held here
// in CP737, ready for the screen and the files. A missing file or key takes
// the built-in default; a malformed file ends the run with a message that
// names the line.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace misthos {

struct Config {
    // [screen]
    std::string titleLine;                       // row 1 title text, at most 80 characters
    std::array<std::string, 3> startBoxLines;    // the identification lines of the start box

    // [statements]
    int employeesPerPage = 14;                   // 14 when not given or not a positive number

    // [yearEnd]: the two accepted access codes of the year-end closing,
    // compared exactly.
    std::string yearEndCodeGreek;                // default "ΚΑΛΥΨΩ"
    std::string yearEndCodeLatin;                // default "KALYPO"

    // [xml]
    std::string pspNamespace23;                  // schema 2.3 URI, ends in "/psp/2.3"
    std::string pspNamespace22;                  // schema 2.2 URI, ends in "/psp/2.2"
    std::string pspNamespaceBase;                // schema location base, ends in "/psp"
    std::string xsiNamespace;                    // the XML Schema instance namespace
    std::string editorTelephone;                 // ten digits
    std::string editorEmail;
    // [xml.commitments]: eight digits each. Index = pay item 0..14 for the
    // administrative staff lines (items 0..10, 12, 13 and 14; index 11 unused),
    // plus the two teachers' lines.
    std::array<std::string, 15> commitmentNumbers;
    std::string teachersEarningsCommitment;
    std::string teachersEmployerCommitment;

    // [banks]
    std::string piraeusDebitAccount;             // 13 digits
    std::string piraeusCustomerCode;             // 4 digits
    std::string piraeusChargesAccount;           // 13 digits
    std::string alphaPayerCode;                  // 7 digits
    std::string alphaDebitAccount;               // 15 digits
    std::string eurobankPayerCode;               // 3 digits
    std::string eurobankPayerShortName;          // 10 characters, default "Α/θμια Εκπ"

    // [drives]: host directories standing for the DOS drives. Empty c: means
    // the start directory; empty a: means no diskette (bank files then go to
    // "euro\" on drive c:).
    std::string driveA;                          // host path, UTF-8
    std::string driveC;                          // host path, UTF-8

    // [printers]: lpt1..lpt4, each a device or file path, or "| command" to
    // pipe the output into (for example "| lp -o raw"). UTF-8, host side.
    std::array<std::string, 4> printerPorts;
    // lpt1Format .. lpt4Format: "raw" (the printer's bytes, the default) or
    // "pdf" (a PDF of each printout, for "| lp" on any CUPS printer).
    std::array<bool, 4> printerPortPdf{};

    // The built-in defaults.
    static Config defaults();
};

// Reads the settings file; a missing file gives the defaults. A malformed file
// or a key of the wrong type throws ProgramStop (code 12) whose detail names
// the file, the line and the fault.
Config loadConfig(const std::filesystem::path& file);
// The same from a text (tests); `sourceName` is used in messages.
Config parseConfig(std::string_view tomlText, std::string_view sourceName = "misthos.toml");

// The settings of the run: set once at start (frame), read everywhere.
// Until set they are the defaults.
const Config& config();
void setConfig(Config settings);

// The file name in the start directory.
inline constexpr const char* kConfigFileName = "misthos.toml";

// A complete misthos.toml listing every setting at its default, commented
// (the demo installation writes it; the README shows it).
std::string defaultConfigText();

}  // namespace misthos
