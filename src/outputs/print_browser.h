// The print-file browser of a service ("PRINTS\" + base + ".*", newest
// first), its viewer, and the commands on the bank deposit lists: printing,
// deleting, marking, the deduction list, the summary of the marked lists and
// the bank payment files. browsePrintFiles (frame/menu_actions.h) is the
// menu item.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/dates.h"

namespace misthos {

struct Session;
struct ServiceRecord;

// The record of the current service (an empty one when the number lies
// outside the table).
const ServiceRecord& currentServiceRecord(const Session& session);

// One file of the list.
struct PrintFileEntry {
    std::string extension;        // with the dot, as the directory has it
    std::string title;            // at most 25 characters
    std::int64_t fileTime = 0;    // seconds, for the order
    Date date;                    // local date and time of the file
    int hour = 0, minute = 0;
    int deductionMark = 0;        // 0 none, 1 "χωρίς κράτηση", 2 "με κράτηση"
    bool isList = false;          // ".EL*", ".SUM", ".KRA"
    bool isDeductionFile = false; // ".KRA"
};

inline constexpr int kMaxPrintFileEntries = 20;

struct PrintFileScan {
    std::vector<PrintFileEntry> entries;  // newest first
    bool moreFiles = false;               // more than 20 files were found
};
// The files base + ".*" of the current directory: the first 20 by name, each
// with its title from its first line, sorted newest first.
PrintFileScan scanPrintFiles(std::string_view base);

// The age column: "  Σήμερα  ", "   Χθές   ", a weekday, "Μέλλον !!!" or
// the date, then two blanks and hh:mm. todayWeekday is 0 for Sunday.
std::string printFileAgeText(const PrintFileEntry& entry, Date today, int todayWeekday);

// What the browser does with the folders above it, handed in by the menu
// item (browsePrintFiles, frame/): on a monthly statement's print file, "Σ"
// shows the check of its month.
struct PrintBrowserActions {
    std::function<void(Session&, std::string_view statementDosName)> showMonthCheck;
};
// The browser with those actions (without one, its key only rings).
void browsePrintFilesWith(Session& session, const PrintBrowserActions& actions);

// The check of the month of a monthly statement's print file (a DOS name
// in the current directory, "PRINTS") for the current service, shown in
// the viewer; the bell when the file names no month. The computation's
// questions keep their defaults; nothing is written.
void showMonthCheck(Session& session, std::string_view statementDosName);

// What the browser keeps while it runs (set once on entry).
struct BrowserSettings {
    double summaryCharge = 0.30;
    Date debitDate;              // the bank files' debit date
    std::string statementTitle;  // the summary's title
};

// The viewer over the named file (a DOS name). Esc ends it.
void viewPrintFile(Session& session, std::string_view dosName);
// The same over a printout made in memory (shown whole: a file's 65530-byte
// limit is the file reading's).
void viewPrintText(Session& session, std::string bytes);

// The bank command on a list: the bank menu, the bank's dialog, the file and
// its summary. Esc anywhere returns without a file.
void bankPaymentFile(Session& session, BrowserSettings& settings, std::string_view listDosName);

// The Αγροτική file straight from the registry (the registry printouts item
// " Αγροτική Τράπεζα      "): the printout options and the month come from
// the run option dialogs, which the menu entry hands in.
struct AgroticRegistryDialogs {
    std::function<void(Session&)> printoutOptions;         // registryPrintoutOptions
    std::function<void(Session&)> month;                                // monthDialog
};
void writeAgroticBankFileWith(Session& session, const AgroticRegistryDialogs& dialogs);

}  // namespace misthos
