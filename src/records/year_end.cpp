#include "records/year_end.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "session/main_bar.h"
#include "session/session.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "platform/keys.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "screen/char_sets.h"
#include "screen/ui.h"
#include "screen/written_files.h"
#include "store/employee_record.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "store/record_file.h"
#include "store/registry_file.h"
#include "util/clock.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

namespace fs = std::filesystem;

// ---- The ordering tree ----------------------------------------------------------

// One node per live card: its file position and statementOrder. Kept in one
// vector for the service and released with it.
struct OrderNode {
    int position = 0;
    std::uint16_t order = 0;
    int left = -1, right = -1;
};

class OrderingTree {
public:
    explicit OrderingTree(std::size_t capacity) { nodes_.reserve(capacity); }

    // Hangs the card where its order leads (equal orders go right) and counts
    // every left step as an order change.
    void insert(int position, std::uint16_t order) {
        int added = int(nodes_.size());
        nodes_.push_back(OrderNode{position, order});
        if (added == 0) return;
        int at = 0;
        for (;;) {
            OrderNode& node = nodes_[std::size_t(at)];
            int& branch = order < node.order ? node.left : node.right;
            if (order < node.order) ++leftSteps_;
            if (branch < 0) {
                branch = added;
                return;
            }
            at = branch;
        }
    }

    // The positions in order (left subtree, node, right subtree), without
    // recursion: an already ordered file makes the tree one long chain.
    std::vector<int> positionsInOrder() const {
        std::vector<int> out;
        out.reserve(nodes_.size());
        std::vector<int> stack;
        int at = nodes_.empty() ? -1 : 0;
        while (at >= 0 || !stack.empty()) {
            while (at >= 0) {
                stack.push_back(at);
                at = nodes_[std::size_t(at)].left;
            }
            at = stack.back();
            stack.pop_back();
            out.push_back(nodes_[std::size_t(at)].position);
            at = nodes_[std::size_t(at)].right;
        }
        return out;
    }

    int leftSteps() const { return leftSteps_; }

private:
    std::vector<OrderNode> nodes_;
    int leftSteps_ = 0;
};

std::uint16_t statementOrderOf(const std::uint8_t* card) {
    return std::uint16_t(card[0] | (card[1] << 8));
}

// ---- File steps -------------------------------------------------------------------

PendingFile newWholeFile(const std::string& dosName) {
    return PendingFile::create(resolveDosPath(dosName), cp737ToUtf8(dosName));
}

// ---- The screen -------------------------------------------------------------------

// The code as typed: a mark for each key, Backspace takes the last one back,
// Enter ends it; nullopt after Esc. An extended key counts as character 0,
// which no code holds.
std::optional<std::string> readAccessCode(Ui& ui) {
    constexpr std::size_t kLongestCode = 20;
    const int startColumn = ui.whereX();
    std::string typed;
    for (;;) {
        int key = ui.readKey();
        if (key == key::Enter) return typed;
        if (key == key::Esc) return std::nullopt;
        if (key == key::Backspace) {
            if (!typed.empty()) typed.pop_back();
        } else if (typed.size() < kLongestCode) {
            typed += key::isExtended(key) ? '\0' : char(key & 0xFF);
        } else {
            ui.beep();
        }
        ui.gotoXY(startColumn, ui.whereY());
        ui.clearToEndOfLine();
        ui.write(std::string(typed.size(), '*'));
    }
}

// The year to close, the default proposed; nullopt after Esc.
std::optional<int> askClosingYear(Ui& ui, int proposed) {
    ui.helpEnterOrMenu("Δεκτό το έτος"_cp);
    ui.write("Ετος που κλείνει: "_cp);
    const int column = ui.whereX();
    for (;;) {
        FieldEditor editor;
        editor.maxLength = 4;
        editor.allowedChars = digitChars();
        editor.text = std::to_string(proposed);
        ui.gotoXY(column, ui.whereY());
        ui.editField(editor);
        if (ui.escapePressed) {
            ui.escapePressed = false;
            return std::nullopt;
        }
        const int year = editor.text.size() == 4 ? std::stoi(editor.text) : 0;
        if (year >= kFirstClosingYear && year <= kLastClosingYear) return year;
        ui.refuse("Λάθος έτος"_cp);
    }
}

// The question of one service; it says so when the registry already holds
// months of the new year, which the closing empties with the rest.
std::string closingQuestion(int year, std::string_view serviceTitle, const std::vector<int>& newYearMonths) {
    std::string question = "Κλείσιμο έτους "_cp + std::to_string(year);
    if (!newYearMonths.empty()) question += " ΚΑΙ ΜΗΝΩΝ "_cp + std::to_string(year + 1);
    return question + ": "_cp + std::string(trimRight(serviceTitle)) + " (Ν/Ο)"_cp;
}

void clearScreen(Ui& ui) {
    ui.workWindow();
    ui.useNormalColour();
    ui.clearWindow();
}

}  // namespace

std::string registryBackupFileName(std::string_view base) { return "MHTR\\" + std::string(base) + ".BAK"; }

bool isYearEndAccessCode(std::string_view typed, std::string_view codeGreek, std::string_view codeLatin) {
    return typed == codeGreek || typed == codeLatin;
}

YearEndCounts closeServiceYear(const std::string& base, int year) {
    checkBaseName(base);
    const std::string payrollName = payrollFileName(base);
    const std::string registryName = registryFileName(base);
    // Without the registry's directory the payroll file would be compacted
    // while the registry stays on the old positions.
    if (!directoryExists("MHTR")) stopWithIoError(kPathNotFound, "MHTR");
    if (std::optional<ClosingRefusal> refusal = closingRefusal(base, year)) throw *refusal;

    // The closing is one change: the compacted cards, the emptied registry
    // and the two backups (the old cards and the old registry, a matching
    // pair) are put in place together, or none of them is.
    WriteTransaction transaction;
    YearEndCounts counts;
    RecordFile payroll = RecordFile::openForReading(payrollName, EmployeeRecord::kSize);
    const std::vector<std::uint8_t> cards = payroll.readAll();
    const std::size_t cardCount = payroll.recordCount();
    OrderingTree tree(cardCount);
    for (std::size_t p = 0; p < cardCount; ++p) {
        std::uint16_t order = statementOrderOf(&cards[p * EmployeeRecord::kSize]);
        if (order == 0) {
            ++counts.deleted;
            continue;
        }
        ++counts.live;
        tree.insert(int(p), order);
    }
    counts.orderChanges = tree.leftSteps();
    // A damaged registry stops the closing here, before anything is written.
    const bool hasRegistry = fileExists(registryName);
    if (hasRegistry) (void)RecordFile::openForReading(registryName, RegistryRecord::kSize);

    // The year itself, kept whole before the registry is emptied.
    std::vector<PendingFile> kept = keepYearFiles(base, year);
    PendingFile backup = newWholeFile(backupFileName(base));
    backup.write(std::string_view(reinterpret_cast<const char*>(cards.data()), cards.size()));
    PendingFile registryBackup;
    if (hasRegistry) {
        registryBackup = newWholeFile(registryBackupFileName(base));
        copyFileInto(registryBackup, registryName);
    }
    PendingFile compacted = newWholeFile(payrollName);
    for (int position : tree.positionsInOrder()) {
        compacted.write(std::string_view(
            reinterpret_cast<const char*>(&cards[std::size_t(position) * EmployeeRecord::kSize]), EmployeeRecord::kSize));
    }
    for (PendingFile& file : kept) file.commit();
    backup.commit();
    if (hasRegistry) registryBackup.commit();
    compacted.commit();
    rebuildRegistryFile(base, counts.live);
    transaction.commit();
    return counts;
}

std::string yearEndReport(std::string_view serviceTitle, std::string_view base, const YearEndCounts& counts) {
    std::string out;
    out += "Ονομα σχολειου  : "_cp + std::string(serviceTitle) + "\r\n";
    out += "Ονομα αρχειου   : "_cp + std::string(base) + "\r\n";
    out += "Συνολο Αρχειου  = "_cp + std::to_string(counts.live + counts.deleted) + "\r\n";
    out += "Διαγραμμενοι    = "_cp + std::to_string(counts.deleted) + "\r\n";
    out += "Αλλαγες σειρας  = "_cp + std::to_string(counts.orderChanges) + "\r\n";
    return out;
}

void closeYear(Session& session) {
    Ui& ui = session.ui;
    clearScreen(ui);
    ui.normalCursor();
    ui.writeLine("Επειδή η επιλογή αυτή είναι επικίνδυνη έχει κωδικό "_cp);
    ui.write("Παρακαλώ δώστε τον κωδικό: "_cp);
    const std::optional<std::string> typed = readAccessCode(ui);
    if (!typed) return;
    if (!isYearEndAccessCode(*typed, session.settings.yearEndCodeGreek, session.settings.yearEndCodeLatin)) {
        ui.refuse("Λάθος κωδικός: το τέλος έτους δεν έγινε (ο κωδικός με κεφαλαία γράμματα)"_cp);
        return;
    }

    clearScreen(ui);
    const std::optional<int> year = askClosingYear(ui, defaultClosingYear(systemDate()));
    if (!year) return;
    clearScreen(ui);
    for (;;) {
        std::optional<PayrollFile> payroll = chooseExistingService(session);
        if (!payroll) return;
        payroll->close();
        clearScreen(ui);
        const std::string base = session.currentFileBase();
        const std::string title = currentServiceTitle(session);
        // A refusal stays in the work area while the next service is asked.
        std::optional<std::string> refused;
        try {
            if (std::optional<ClosingRefusal> refusal = closingRefusal(base, *year)) refused = refusal->screenText();
        } catch (const KeptYearUnusable& unusable) {
            refused = utf8ToCp737(unusable.message);
        }
        if (refused) {
            ui.writeLine(*refused);
            ui.refuse(*refused);
            continue;
        }
        const std::vector<int> newYearMonths = monthsWithPaidCards(base, *year + 1);
        if (!newYearMonths.empty()) {
            std::string months = "Το ΜΗΤΡΩΟ έχει ήδη γραμμένους μήνες του "_cp + std::to_string(*year + 1) + ":";
            for (std::size_t i = 0; i < newYearMonths.size(); ++i)
                months += (i == 0 ? " " : ", ") + periodName(newYearMonths[i]);
            for (const std::string& row : rowsBrokenAfterCommas(months, CellScreen::kColumns - 1)) ui.writeLine(row);
            ui.writeLine("Με το κλείσιμο του "_cp + std::to_string(*year) + " σβήνονται και αυτοί."_cp);
        }
        ui.messageLineClear();  // the service choice's help is done with
        const bool confirmed = askOnStatusLine(ui, 1, closingQuestion(*year, title, newYearMonths));
        clearScreen(ui);
        if (!confirmed) continue;
        YearEndCounts counts = closeServiceYear(base, *year);
        ui.write("\r\r\r\n");
        ui.write(yearEndReport(title, base, counts));
        // The report stays on the screen while the next service is asked.
        const std::string written =
            writtenFilesMessage({keptRegistryFileName(base, *year), keptPayrollFileName(base, *year),
                                 payrollFileName(base), backupFileName(base), registryFileName(base),
                                 registryBackupFileName(base)});
        for (const std::string& row : rowsBrokenAfterCommas(written, CellScreen::kColumns - 1)) ui.writeLine(row);
        ui.showStatus(written);
    }
}

int defaultClosingYear(Date today) { return today.month <= 3 ? today.year - 1 : today.year; }

}  // namespace misthos
