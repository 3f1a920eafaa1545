// The print-file browser: the list of a service's print files and the
// commands on it. The viewer and the bank files are in their own files.
#include "outputs/print_browser.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "exports/bank_files.h"
#include "exports/deposit_list_parser.h"
#include "exports/deposit_list_commands.h"
#include "session/main_bar.h"
#include "session/menu_actions.h"
#include "session/session.h"
#include "util/clock.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/failure.h"
#include "print/pdf_writer.h"
#include "records/service_choice.h"
#include "screen/written_files.h"
#include "store/data_files.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

// The summary's destination line steps screen, printer, file, screen again.
Destination nextDestination(Destination d) {
    switch (d) {
        case Destination::Screen: return Destination::Printer;
        case Destination::Printer: return Destination::File;
        // File shares the return below the switch, so a value outside the three also steps to
        // Screen and no path is left without a result.
        case Destination::File: break;
    }
    return Destination::Screen;
}

// The DOS pattern match of an extension: letters one by one, "?" any
// letter, "*" the rest.
bool extensionMatches(std::string_view extension, std::string_view pattern) {
    // The star is tested before the length of the extension, so ".EL*" takes ".EL" itself as well
    // as ".EL1": at index 3 the pattern shows "*" and the match ends. Without a star both must end
    // together, so ".SUM1" fails against ".SUM".
    std::size_t i = 0;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (i >= extension.size()) return false;
        if (pattern[i] != '?' && upperChar(pattern[i]) != upperChar(extension[i])) return false;
    }
    return i == extension.size();
}

// The first line of a file, read as text (at most 4 KB of it).
std::string firstLineOf(const fs::path& path, std::string_view dosName) {
    std::FILE* file = openRegularFileForReading(path, cp737ToUtf8(dosName));
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    // With no newline in the block, find gives npos and substr keeps all of it, so a one-line file
    // without a line end still yields its line. An empty file yields an empty string.
    std::vector<std::string> lines = splitTextLines(bytes.substr(0, bytes.find('\n')));
    return lines.empty() ? std::string() : lines.front();
}

// The title is cut to 25 bytes, one screen column each in CP737. A list's title is its first line
// from byte 26 on, and a first line of 25 bytes or fewer gives an empty one; the size test also
// keeps substr from throwing. For a deduction file 19 bytes of title and the 6 of the mark make up
// the same 25.
std::string entryTitle(std::string_view base, const PrintFileEntry& entry, const std::string& firstLine) {
    std::string title;
    if (entry.isList) title = trimLeft(firstLine.size() > 25 ? std::string_view(firstLine).substr(25) : "");
    else title = "** " + trimRight(base) + entry.extension + " **";
    if (entry.isDeductionFile) return title.substr(0, 25 - 6) + "(κρατ)"_cp;
    return title.substr(0, 25);
}

}  // namespace

// Works on the current directory, so the caller must already stand in "prints". It runs in two
// passes: the names are collected, sorted and cut to the limit first, and just the files kept are
// then opened and examined.
PrintFileScan scanPrintFiles(std::string_view base) {
    struct Found {
        std::string name;  // CP737
        fs::path path;
    };
    std::vector<Found> found;
    std::error_code ec;
    // The error_code forms do not throw: a directory that cannot be opened gives an empty scan,
    // and an error on the way ends the loop with the names found so far.
    for (fs::directory_iterator it(currentDirectory(), ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code for the file test, so that one entry that cannot be examined is passed
        // over without ending the loop through "ec".
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string name = utf8ToCp737(it->path().filename().string());
        // The last dot divides the name: "A.B.EL1" has the stem "A.B" and the extension ".EL1". A
        // name without a dot is all stem and can still match the base, with an empty extension.
        std::size_t dot = name.rfind('.');
        std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        if (!equalsIgnoringCase(stem, base)) continue;
        found.push_back({name, it->path()});
    }
    // Directory order is the host's; the names give a repeatable one.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });

    PrintFileScan scan;
    // The cut follows the order of the names, not the age of the files, because the times are read
    // only in the loop below.
    scan.moreFiles = found.size() > kMaxPrintFileEntries;
    if (scan.moreFiles) found.resize(kMaxPrintFileEntries);
    for (const Found& f : found) {
        PrintFileEntry entry;
        std::size_t dot = f.name.rfind('.');
        // The extension keeps its dot and its letter case as found on disk, since
        // PrintBrowser::dosName joins it to the base again to open the file. The upper-case copy
        // serves only the comparisons.
        entry.extension = dot == std::string::npos ? std::string() : f.name.substr(dot);
        std::string upper = upperText(entry.extension);
        entry.isDeductionFile = upper == ".KRA";
        // A deduction file counts as a list too, so the list commands work on it, and entryTitle
        // takes its title from the first line before adding the mark.
        entry.isList = extensionMatches(entry.extension, ".EL*") || upper == ".SUM" || entry.isDeductionFile;
        struct stat info {};
        // If stat fails the time stays 0, which gives the entry the date of the epoch and puts it
        // at the old end of the list.
        std::time_t seconds = 0;
        if (::stat(f.path.c_str(), &info) == 0) seconds = info.st_mtime;
        std::tm local{};
        localtime_r(&seconds, &local);
        entry.fileTime = static_cast<std::int64_t>(seconds);
        // struct tm counts months from 0 and years from 1900, hence the two additions.
        entry.date = Date{static_cast<std::uint16_t>(local.tm_mday), static_cast<std::uint16_t>(local.tm_mon + 1),
                          static_cast<std::uint16_t>(local.tm_year + 1900)};
        entry.hour = local.tm_hour;
        entry.minute = local.tm_min;
        // entryTitle reads the extension and both flags from the entry, so they must be set before
        // this call.
        entry.title = entryTitle(base, entry, firstLineOf(f.path, f.name));
        scan.entries.push_back(std::move(entry));
    }
    // Newest first. The sort is stable, so files with the same time keep the name order made above
    // and the list looks the same at each scan.
    std::stable_sort(scan.entries.begin(), scan.entries.end(),
                     [](const PrintFileEntry& a, const PrintFileEntry& b) { return a.fileTime > b.fileTime; });
    return scan;
}

// Services are numbered from 1. For a number outside the table the result refers to a static empty
// record, so the reference stays valid and callers need no test of their own.
const ServiceRecord& currentServiceRecord(const Session& session) {
    static const ServiceRecord none;
    int n = session.currentService();
    if (n < 1 || n > session.serviceTable.serviceCount()) return none;
    return session.serviceTable.service(n);
}

std::string printFileAgeText(const PrintFileEntry& entry, Date today, int todayWeekday) {
    // The count includes both ends: 1 is today, 2 yesterday. A weekday name serves counts 3 to 6,
    // that is two to five days back, and older files show their date. The day wanted is
    // todayWeekday - (d - 1), with 7 added before the remainder: weekday 1 and d = 4 give (1 - 4 +
    // 8) % 7 = 5. The fixed labels are ten columns wide like "dd-mm-yyyy", which keeps the times
    // in line.
    int d = dayCount(today, entry.date);
    std::string age;
    if (d == 1) age = "  Σήμερα  "_cp;
    else if (d == 2) age = "   Χθές   "_cp;
    else if (d >= 3 && d <= 6) age = weekdayName(((todayWeekday - d + 8) % 7 + 7) % 7);
    else if (d <= 0) age = "Μέλλον !!!"_cp;
    else age = fixedDigits(entry.date.day, 2) + "-" + fixedDigits(entry.date.month, 2) + "-" +
               fixedDigits(entry.date.year, 4);
    return age + "  " + fixedDigits(static_cast<std::uint32_t>(entry.hour), 2) + ":" +
           fixedDigits(static_cast<std::uint32_t>(entry.minute), 2);
}

// ---- The list screen and its commands ---------------------------------------------

namespace {

constexpr std::uint8_t kListFrameAttr = 7;
// Absolute screen columns and row of the border, counted from 1. The inside is columns 8 to 73, 66
// wide, and entry i stands on row 2 + i.
constexpr int kFrameLeft = 7, kFrameRight = 74, kFrameTop = 2;

// Runs the list for one service: run() draws it, takes a key and hands the highlighted entry to a
// command. The commands expect "prints" as the current directory and at least one entry in the
// table; the caller does not start it on an empty scan, and run() returns when the last entry
// goes. Session, settings and actions are held by reference and must outlive the object.
class PrintBrowser {
public:
    PrintBrowser(Session& session, BrowserSettings& settings, PrintFileScan scan, const PrintBrowserActions& actions)
        : session_(session), ui_(session.ui), settings_(settings), scan_(std::move(scan)), actions_(actions) {}

    void run();

private:
    std::vector<PrintFileEntry>& entries() { return scan_.entries; }
    std::string dosName(const PrintFileEntry& e) const { return session_.currentFileBase() + e.extension; }
    void drawList();
    void drawEntry(int i);
    bool deleteEntry(int i);
    void printList(const PrintFileEntry& e, bool doubleSpacing);
    void copyToPrinter(const PrintFileEntry& e);
    void makeDeductionList(const PrintFileEntry& e);
    void writePdf(const PrintFileEntry& e);
    void drawKeyHelp();
    void drawPdfKey();
    void summary();
    bool summaryDialog();
    void showMonthCheck(const PrintFileEntry& e);
    bool onListOnly(const PrintFileEntry& e, std::string_view key);
    bool printerGivenUp();
    void drawDeductionScreen(const PrintFileEntry& e);

    // A list made by "K" or "A" joins the table at once, with the bar on it.
    void showMadeList(int& selection);

    Session& session_;
    Ui& ui_;
    // Belongs to browsePrintFilesWith and outlives this browser, so a charge typed for one service
    // is offered again for the next.
    BrowserSettings& settings_;
    // The marks set with Enter live only here, not on disk, so a new scan loses them unless they
    // are carried over as showMadeList does.
    PrintFileScan scan_;
    const PrintBrowserActions& actions_;
    std::string madeList_;  // the DOS name (in "prints") of a list a command has just made
};

std::string helpText() {
    const std::string on = "\x01", off = "\x02";
    return on + " E " + off + "=Εμφάνιση"_cp + on + " Τ/2 "_cp + off + "=Εκτύπωση"_cp + on + " Δ "_cp + off +
           "=Διαγραφή"_cp + on + " Α "_cp + off + "=Αθροιστικά"_cp + on + " B " + off + "=Τράπεζες"_cp + on +
           " K " + off + "=Κρατήσεις"_cp;
}

// The check's key on the status line: the message line is full.
void drawMonthCheckHelp(Ui& ui) {
    const std::string key = " Σ "_cp, words = "=Σύγκριση με τον προηγούμενο μήνα (μηνιαία κατάσταση)"_cp;
    // Centres the two parts on column 40, one byte being one column in CP737: 3 + 53 = 56 bytes
    // start at column 12 and end at 67, clear of the PDF key at the right end of the same row.
    const int column = 40 - static_cast<int>(key.size() + words.size()) / 2;
    WindowState saved = ui.saveWindowState();
    ui.fullScreenWindow();
    ui.writeAt(column, CellScreen::kRows - 1, key, ui.colours().header);
    ui.writeAt(column + static_cast<int>(key.size()), CellScreen::kRows - 1, words, ui.colours().normal);
    ui.restoreWindowState(saved);
}

// "Σ" on a monthly statement's print file: the check of its month; on any
// other file the reason on the status line.
void PrintBrowser::showMonthCheck(const PrintFileEntry& e) {
    if (!actions_.showMonthCheck) {
        ui_.bell();  // no check in this build: the key is not offered
        return;
    }
    // Compared in upper case because the extension keeps the case it has on disk.
    if (upperText(e.extension) != ".MIS") {
        ui_.refuse("Σ: μόνο σε μηνιαία κατάσταση"_cp);
        return;
    }
    // The check leaves "prints" for the service's directory and comes back before it opens the
    // viewer, so the commands that follow find their files again.
    actions_.showMonthCheck(session_, dosName(e));
}

// The commands that work on a list only say so on any other file.
bool PrintBrowser::onListOnly(const PrintFileEntry& e, std::string_view key) {
    // On false the user has already been told why, so callers simply skip the command.
    if (e.isList) return true;
    ui_.refuse(std::string(key) + ": μόνο σε λίστα κατάθεσης"_cp);
    return false;
}

void PrintBrowser::drawList() {
    // The viewer, the deduction list and the summary use the whole screen.
    drawTitleLine(session_);
    ui_.workWindow();
    ui_.useNormalColour();
    ui_.clearWindow();
    drawKeyHelp();
    int count = static_cast<int>(entries().size());
    // The frame grows with the table: top border on row 2, entries from row 3, bottom border on
    // row count + 3. Four entries take rows 3 to 6 and the border row 7.
    ui_.setWindow(kFrameLeft, kFrameTop, kFrameRight, count + 3, ui_.colours().normal);
    ui_.drawFrame(currentServiceRecord(session_).title, FrameStyle::Double, kListFrameAttr, kListFrameAttr);
    for (int i = 1; i <= count; ++i) drawEntry(i);
    if (scan_.moreFiles) {
        ui_.fullScreenWindow();
        // Written over the bottom border, so the warning needs no row of its own.
        ui_.writeAt(kFrameLeft + 12, count + 3, " ΠΡΟΣΟΧΗ : Υπάρχουν και άλλα αρχεία ... "_cp,
                    ui_.colours().warning);
    }
    ui_.workWindow();
}

void PrintBrowser::drawEntry(int i) {
    const PrintFileEntry& e = entries()[static_cast<std::size_t>(i - 1)];
    const int row = kFrameTop + i;  // absolute
    const int inner = kFrameLeft + 1;
    WindowState saved = ui_.saveWindowState();
    ui_.fullScreenWindow();
    const std::uint8_t attr = ui_.colours().normal;
    // Blanks the row inside the frame first, so nothing of a longer title drawn there before shows
    // through.
    ui_.fillAt(inner, row, kFrameRight - kFrameLeft - 1, ' ', attr);
    ui_.writeAt(inner + 1, row, e.title, attr);
    Date today = systemDate();
    ui_.writeAt(inner + 34, row, printFileAgeText(e, today, weekday(today)), attr);
    if (!e.isList) {
        ui_.writeAt(inner + 55, row, "*******", attr);
    } else {
        // All three texts are 14 columns wide and start at column 60, so they end at 73, just
        // inside the right border. The clamp keeps the index within the array whatever the mark
        // holds.
        static const std::string marks[3] = {blanks(14), "χωρίς κράτηση "_cp, "  με κράτηση  "_cp};
        ui_.writeAt(inner + 52, row, marks[std::clamp(e.deductionMark, 0, 2)], attr);
    }
    ui_.restoreWindowState(saved);
}

std::string commandKeys() {
    // The literal is split after \x1b because E is a hex digit: joined, the escape would swallow
    // the letter. Both alphabets are listed, so a command works with either keyboard layout.
    return "\r\x1b" "ET2DABKSP" + "ΕΤΔΑΒΚΣΠ"_cp;
}

// The command letter in Latin form.
char latinCommand(int key) {
    // The two strings must keep the same order, as the position in one picks the letter from the
    // other: "Δ" is at index 2 and gives 'D'. Keys not among the Greek letters, such as Enter or
    // '2', pass through unchanged.
    static const std::string greek = "ΕΤΔΑΒΚΣΠ"_cp;
    static const std::string latin = "ETDABKSP";
    std::size_t at = greek.find(static_cast<char>(key));
    return at == std::string::npos ? static_cast<char>(key) : latin[at];
}

void PrintBrowser::run() {
    // Counts from 1 and stands outside the loop, so the bar stays on its entry after a command.
    int selection = 1;
    for (;;) {
        drawList();
        ChoiceLayout layout;
        layout.originColumn = kFrameLeft + 1;
        layout.originRow = kFrameTop + 1;
        layout.barWidth = kFrameRight - kFrameLeft - 1;
        layout.itemCount = static_cast<int>(entries().size());
        layout.endKeys = commandKeys();
        layout.restoreKeyHelp = [this] { drawKeyHelp(); };
        int key = ui_.choose(layout, selection);
        if (key == key::Esc) {
            ui_.escapePressed = false;
            return;
        }
        // Refers into the table, so it must not be used once deleteEntry has erased an entry or
        // showMadeList has replaced the scan. Both happen at the end of a turn, and the next turn
        // takes a fresh reference.
        PrintFileEntry& e = entries()[static_cast<std::size_t>(selection - 1)];
        switch (latinCommand(key)) {
            case '\r':
                if (!onListOnly(e, "Enter")) break;
                // Steps 0, 1, 2 and back to 0: no part in the summary, without deduction, with
                // deduction. The title of the list last stepped becomes the one the summary dialog
                // offers.
                e.deductionMark = (e.deductionMark + 1) % 3;
                settings_.statementTitle = e.title;
                break;
            case 'E': viewPrintFile(session_, dosName(e)); break;
            case 'T':
                if (e.isList) printList(e, false);
                else copyToPrinter(e);
                break;
            case '2': printList(e, true); break;
            case 'D':
                // False means the table is empty, and choose would have no item to stand on.
                if (!deleteEntry(selection)) return;
                selection = 1;
                break;
            case 'A': summary(); break;
            case 'B':
                if (onListOnly(e, "B")) bankPaymentFile(session_, settings_, dosName(e));
                break;
            case 'K':
                if (onListOnly(e, "K")) makeDeductionList(e);
                break;
            case 'S': showMonthCheck(e); break;
            case 'P': writePdf(e); break;
            default: break;
        }
        // Commands use this flag to tell that Esc was pressed. Left set, it would make the next
        // printer command believe that the wait was given up.
        ui_.escapePressed = false;
        if (!madeList_.empty()) showMadeList(selection);
    }
}

void PrintBrowser::showMadeList(int& selection) {
    // Copied and cleared at once, so the same list is not announced again after the next command.
    const std::string made = madeList_;
    madeList_.clear();
    // The marks of the lists still to be merged stay with them.
    std::vector<PrintFileEntry> before = entries();
    scan_ = scanPrintFiles(session_.currentFileBase());
    for (PrintFileEntry& now : entries()) {
        for (const PrintFileEntry& old : before)
            if (equalsIgnoringCase(old.extension, now.extension)) now.deductionMark = old.deductionMark;
        // A list made anew starts unmarked, even when it replaces a file of the same name whose
        // mark the loop above has just carried over.
        if (equalsIgnoringCase(session_.currentFileBase() + now.extension, made)) now.deductionMark = 0;
    }
    for (std::size_t i = 0; i < entries().size(); ++i)
        if (equalsIgnoringCase(session_.currentFileBase() + entries()[i].extension, made))
            selection = static_cast<int>(i) + 1;
    reportWrittenFiles(ui_, {"PRINTS\\" + made});
}

// The keys on the message line, and those it has no room for on the status
// line (the check's in the middle, the PDF key at the right end) unless a
// command's message stands there until the next key.
void PrintBrowser::drawKeyHelp() {
    ui_.showMessage(helpText());
    if (ui_.statusPending()) return;
    if (actions_.showMonthCheck) drawMonthCheckHelp(ui_);
    drawPdfKey();
}

void PrintBrowser::drawPdfKey() {
    WindowState saved = ui_.saveWindowState();
    ui_.fullScreenWindow();
    const ScreenColours& colours = ui_.colours();
    constexpr int kRow = CellScreen::kRows - 1;
    const std::string key = " Π "_cp, text = "=PDF";
    // The 7 bytes of key and text start at column 73 of an 80-column screen.
    const int column = CellScreen::kColumns - static_cast<int>(key.size() + text.size());
    ui_.writeAt(column, kRow, key, colours.header);
    ui_.writeAt(column + static_cast<int>(key.size()), kRow, text, colours.normal);
    ui_.restoreWindowState(saved);
}

// "P": the PDF of the highlighted file in the data directory's "PDF"
// folder; a file that prints nothing gives no PDF.
void PrintBrowser::writePdf(const PrintFileEntry& e) {
    std::optional<fs::path> pdf = writePrintFilePdf(resolveDosPath(dosName(e)), session_.printer,
                                                        pdfPaperOf(session_.options.paperWidth));
    if (!pdf) {
        ui_.refuse("Το αρχείο είναι ΑΔΕΙΟ"_cp);
        return;
    }
    // Shows just the folder and the file name, joined with a backslash in the DOS manner, not the
    // host's full path.
    ui_.showStatus("Γράφτηκε το "_cp + utf8ToCp737(pdf->parent_path().filename().string() + "\\" + pdf->filename().string()));
}

// Asks on the message line; on yes the file is erased. The entry leaves the
// table either way. False when the table is now empty.
bool PrintBrowser::deleteEntry(int i) {
    WindowState saved = ui_.saveWindowState();
    ui_.setWindow(1, 25, 80, 25, ui_.colours().normal);
    ui_.clearWindow();
    ui_.write(" Εισαι σίγουρος  ; (N/O)"_cp);
    bool yes = ui_.askYesNo();
    ui_.restoreWindowState(saved);
    if (yes) {
        std::string name = dosName(entries()[static_cast<std::size_t>(i - 1)]);
        std::error_code ec;
        // remove returns false without an error when the file is already gone, and that passes as
        // deleted. Only a real error stops the program.
        if (!fs::remove(resolveDosPath(name), ec) && ec) stopWithIoError(dosErrorFromErrno(ec.value()), cp737ToUtf8(name));
    }
    entries().erase(entries().begin() + (i - 1));
    return !entries().empty();
}

void PrintBrowser::printList(const PrintFileEntry& e, bool doubleSpacing) {
    // The file is read completely before the printer is opened, here and in copyToPrinter.
    std::vector<std::string> lines = readTextLines(dosName(e));
    TextOutput out = session_.openPrinterOutput();
    // Must come straight after the printer is opened, because it judges by the Esc flag which that
    // wait leaves behind.
    if (printerGivenUp()) return;
    if (session_.options.blankLineBeforeHeader) out.writeLine();
    int counter = 0;
    for (const std::string& line : lines) {
        if (line.find('\f') != std::string::npos) counter = 0;
        else ++counter;
        if (counter > 60) {
            endPage(out);
            out.writeLine();
            counter = 0;
        }
        out.writeLine(line);
        if (doubleSpacing && counter > 4) {
            out.writeLine();
            ++counter;
        }
    }
    // A last line with a form feed leaves the counter at 0, so no second page end follows it.
    if (counter > (doubleSpacing ? 1 : 0)) endPage(out);
    out.close();
    ui_.showStatus(printerOutputMessage(printerPort(session_.options)));
}

// After the printer wait: true, and the status line says so, when it was
// given up with Esc.
bool PrintBrowser::printerGivenUp() {
    if (!ui_.escapePressed) return false;
    ui_.showStatus(printerGivenUpMessage(printerPort(session_.options)));
    return true;
}

void PrintBrowser::copyToPrinter(const PrintFileEntry& e) {
    std::vector<std::string> lines = readTextLines(dosName(e));
    TextOutput out = session_.openPrinterOutput();
    if (printerGivenUp()) return;
    for (const std::string& line : lines) {
        // Only a line that is nothing but a form feed ends the page. The file brings its own page
        // layout, so no lines are counted here as printList does.
        if (line == "\f") endPage(out);
        else out.writeLine(line);
    }
    out.close();
    ui_.showStatus(printerOutputMessage(printerPort(session_.options)));
}

// The whole list is read before the ".kra" file is made, so "K" on a ".kra"
// entry rewrites that list safely; Esc in a deduction leaves without a file.
void PrintBrowser::makeDeductionList(const PrintFileEntry& e) {
    std::vector<std::string> lines = readTextLines(dosName(e));
    drawDeductionScreen(e);
    // The lines scroll under the headings, above the status line, which says
    // why a deduction is refused.
    ui_.setWindow(1, 3, CellScreen::kColumns, 23, ui_.colours().normal);
    bool cancelled = false;
    // Called back for each amount in the list. After Esc it can't stop deductionList, so it
    // answers 0 without asking for the rest, and the text is thrown away below.
    std::string text = deductionList(lines, [&](const std::string& name24, double amount) {
        if (cancelled) return 0.0;
        ui_.write(name24 + " (" + amountText(amount, 7, 2) + ") ");
        // Remembers where the input starts, right after the name and amount, so a refused
        // deduction is wiped and asked again in place.
        const int column = ui_.whereX();
        double d = 0;
        for (;;) {
            d = ui_.inputReal(6);
            if (ui_.escapePressed) break;
            std::string refusal = deductionRefusal(d, amount);
            if (refusal.empty()) break;
            // The line keeps its amount: the deduction is asked again.
            ui_.refuse(refusal);
            ui_.gotoXY(column, ui_.whereY());
            ui_.clearToEndOfLine();
        }
        ui_.writeLine();
        if (ui_.escapePressed) cancelled = true;
        return cancelled ? 0.0 : d;
    });
    ui_.workWindow();
    if (cancelled) return;
    // Setting the name is what makes run() scan again and put the bar on the new list. After Esc
    // it stays empty and the table is left as it was.
    madeList_ = writeDeductionListFile(session_.currentFileBase(), text);
}

// The deduction list's screen: what is being made from which list, the
// columns, and on the message line what to type and how to leave.
void PrintBrowser::drawDeductionScreen(const PrintFileEntry& e) {
    const ScreenColours& colours = ui_.colours();
    ui_.fullScreenWindow();
    ui_.useNormalColour();
    ui_.clearWindow();
    const std::string title = "ΚΡΑΤΗΣΕΙΣ ΑΠΟ ΤΗ ΛΙΣΤΑ "_cp + dosName(e) + "  " + trimRight(e.title);
    ui_.fillAt(1, 1, CellScreen::kColumns, ' ', colours.header);
    ui_.writeAt(1, 1, align(title, CellScreen::kColumns, 'C'), colours.header);
    // The widths follow the lines written by makeDeductionList: 24 for the name, 2 for " (", 7 for
    // the amount, 2 for ") ". The deduction is therefore typed from column 36.
    ui_.writeAt(1, 2, align("Ονοματεπώνυμο"_cp, 24, 'L') + "  " + align("Ποσό"_cp, 7, 'R') + "  " + "Κράτηση"_cp,
                colours.emphasis);
    ui_.showMessage("Δώσε την κράτηση κάθε υπαλλήλου και Enter (κενό = 0)  "_cp + "\x01 Esc \x02" + "= Ακύρωση"_cp);
}

bool PrintBrowser::summaryDialog() {
    SavedWindow window = ui_.openSavedWindow(10, 10, 60, 4, FrameStyle::Double, {});
    // The bar starts on the last row, so Enter alone accepts the values shown.
    int selection = 4;
    bool go = false;
    for (;;) {
        ui_.clearWindow();
        ui_.writeAtCurrent(1, 1, " Eξόδοs        : "_cp + destinationName(session_.outputDestination));
        ui_.writeAtCurrent(1, 2, " Ποσό κράτησης : "_cp + amountText(settings_.summaryCharge, 6, 2));
        ui_.writeAtCurrent(1, 3, " Τίτλος        : "_cp + settings_.statementTitle);
        ui_.writeAtCurrent(1, 4, " Συνέχεια..      "_cp);
        int key = ui_.choosePullDown(17, selection);
        // Leaves with "go" false, but a destination, charge or title changed before that stays
        // changed, since each is stored as soon as it is entered.
        if (key == key::Esc) break;
        if (selection == 4) {
            go = true;
            break;
        }
        if (selection == 1) session_.outputDestination = nextDestination(session_.outputDestination);
        if (selection == 2) {
            // The labels are 17 columns wide, so the value starts at 18. Esc during the input
            // keeps the old value and, with the flag cleared below, ends only the field, not the
            // dialog.
            ui_.gotoXY(18, 2);
            ui_.clearToEndOfLine();
            double charge = ui_.inputReal(4);
            if (!ui_.escapePressed) settings_.summaryCharge = charge;
        }
        if (selection == 3) {
            ui_.gotoXY(18, 3);
            ui_.clearToEndOfLine();
            std::string title = ui_.inputText(40);
            if (!ui_.escapePressed) settings_.statementTitle = title;
        }
        ui_.escapePressed = false;
    }
    ui_.closeSavedWindow(window);
    return go;
}

void PrintBrowser::summary() {
    const bool anyMarked = std::any_of(entries().begin(), entries().end(),
                                       [](const PrintFileEntry& e) { return e.deductionMark != 0; });
    if (!anyMarked) {
        ui_.refuse("A: σημείωσε πρώτα λίστες κατάθεσης με Enter"_cp);
        return;
    }
    if (!summaryDialog()) return;
    SummaryTable table;
    for (PrintFileEntry& e : entries()) {
        if (e.deductionMark == 0) continue;
        // The mark is kept in a local because the entry's own is cleared before the list is added.
        // From here on the marks are used up, also when the table stays empty or the printer is
        // given up.
        int mark = e.deductionMark;
        e.deductionMark = 0;
        table.addListFile(dosName(e), mark, settings_.summaryCharge);
    }
    if (table.empty()) return;
    const bool toFile = session_.outputDestination == Destination::File;
    const bool toPrinter = session_.outputDestination == Destination::Printer;
    ui_.fullScreenWindow();
    ui_.useNormalColour();
    ui_.clearWindow();
    TextOutput out;
    if (toPrinter) {
        out = session_.openPrinterOutput();
        if (printerGivenUp()) return;
    } else if (toFile) {
        // The name makes run() scan again after the command, and scanPrintFiles counts ".sum" as a
        // list, so the summary can itself be marked, printed or sent to the bank file.
        madeList_ = session_.currentFileBase() + ".sum";
        out = openPrintFile(madeList_, session_.printer);
    } else {
        out = openScreenOutput(session_.screenSink, session_.printer);
    }
    const SummaryText text = summaryText(table, currentServiceRecord(session_).title, settings_.statementTitle, toFile);
    for (const std::string& line : text.header) out.writeLine(line);
    int n = 0;
    for (const std::string& line : text.people) {
        ++n;
        // A full screen waits for a key before it is cleared. Output to a file or the printer runs
        // through without stopping.
        if (out.isScreen() && ui_.screen().cursorRow > 23) {
            ui_.pressAnyKey();
            ui_.fullScreenWindow();
            ui_.clearWindow();
        }
        // The page ends before the line is written, so person 55 opens the second page and person
        // 110 the third. The first page holds the heading and 54 people.
        if (toPrinter && n % 55 == 0) endPage(out);
        out.writeLine(line);
    }
    for (const std::string& line : text.footer) out.writeLine(line);
    // The count goes to the screen through ui_, not into "out", so it does not appear in the file
    // or on paper.
    ui_.write(" Εγγραφές   : "_cp + std::to_string(n));
    ui_.writeLine();
    if (toPrinter) endPage(out);
    else ui_.pressAnyKey();
    // Closed before returning, because run() then scans the directory and reads the first line of
    // the new file.
    out.close();
    ui_.escapePressed = false;
    if (toPrinter) ui_.showStatus(printerOutputMessage(printerPort(session_.options)));
}

}  // namespace

void browsePrintFilesWith(Session& session, const PrintBrowserActions& actions) {
    Ui& ui = session.ui;
    session.outputDestination = Destination::Screen;
    // Made once for all services visited, so charge and debit date carry over from one to the
    // next, while the title is cleared each time round.
    BrowserSettings settings;
    settings.summaryCharge = 0.30;
    settings.debitDate = defaultDebitDate(systemDate().day, session.options.payrollMonth, session.options.payrollYear);
    for (;;) {
        settings.statementTitle.clear();
        drawMainBar(session);
        std::optional<PayrollFile> payroll = chooseExistingService(session);
        if (!payroll) return;
        ui.workWindow();
        ui.useNormalColour();
        ui.clearWindow();
        // The browser's file names are relative to "prints". The step back up after the browser
        // closes must match this one, or the next service would be chosen from the wrong
        // directory.
        changeDirectoryOrStop("prints");
        PrintFileScan scan = scanPrintFiles(session.currentFileBase());
        // A service without print files opens no browser, and the choice of service simply comes
        // up again.
        if (!scan.entries.empty()) PrintBrowser(session, settings, std::move(scan), actions).run();
        payroll->close();
        changeDirectoryOrStop("..");
    }
}

// The payroll printouts item " Αρχείο Καταστάσεων": the browser with the
// month check of the statements.
void browsePrintFiles(Session& session) { browsePrintFilesWith(session, {showMonthCheck}); }

}  // namespace misthos
