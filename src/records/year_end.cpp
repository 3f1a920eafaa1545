#include "records/year_end.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "session/main_bar.h"
#include "session/session.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "platform/keys.h"
#include "records/service_choice.h"
#include "screen/ui.h"
#include "screen/written_files.h"
#include "store/employee_record.h"
#include "store/file_names.h"
#include "store/record_file.h"
#include "store/registry_file.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

namespace fs = std::filesystem;

constexpr int kAccessCodeLength = 6;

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

[[noreturn]] void stopOnFile(int err, std::string_view dosName) {
    stopWithIoError(dosErrorFromErrno(err), cp737ToUtf8(dosName));
}

// A file's bytes copied into a new whole file, a block at a time.
void copyInto(PendingFile& target, const std::string& sourceName) {
    const std::string name = cp737ToUtf8(sourceName);
    int fd = openRegularFile(resolveDosPath(sourceName), O_RDONLY, name);
    std::vector<char> block(1 << 20);
    for (;;) {
        ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            stopOnFile(err, sourceName);
        }
        if (n == 0) break;
        target.write(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
}

PendingFile newWholeFile(const std::string& dosName) {
    return PendingFile::create(resolveDosPath(dosName), cp737ToUtf8(dosName));
}

// ---- The screen -------------------------------------------------------------------

// Six keys without echo, joined into their characters (an extended key counts
// as character 0, which no code holds).
std::string readAccessCode(Ui& ui) {
    std::string typed;
    for (int i = 0; i < kAccessCodeLength; ++i) {
        int key = ui.readKey();
        typed += key::isExtended(key) ? '\0' : char(key & 0xFF);
    }
    return typed;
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

YearEndCounts closeServiceYear(const std::string& base) {
    checkBaseName(base);
    const std::string payrollName = payrollFileName(base);
    const std::string registryName = registryFileName(base);
    // Without the registry's directory the payroll file would be compacted
    // while the registry stays on the old positions.
    if (!directoryExists("MHTR")) stopWithIoError(kPathNotFound, "MHTR");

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

    PendingFile backup = newWholeFile(backupFileName(base));
    backup.write(std::string_view(reinterpret_cast<const char*>(cards.data()), cards.size()));
    PendingFile registryBackup;
    if (hasRegistry) {
        registryBackup = newWholeFile(registryBackupFileName(base));
        copyInto(registryBackup, registryName);
    }
    PendingFile compacted = newWholeFile(payrollName);
    for (int position : tree.positionsInOrder()) {
        compacted.write(std::string_view(
            reinterpret_cast<const char*>(&cards[std::size_t(position) * EmployeeRecord::kSize]), EmployeeRecord::kSize));
    }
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
    const std::string typed = readAccessCode(ui);
    if (!isYearEndAccessCode(typed, session.settings.yearEndCodeGreek, session.settings.yearEndCodeLatin)) {
        ui.refuse("Λάθος κωδικός: το τέλος έτους δεν έγινε (ο κωδικός με κεφαλαία γράμματα)"_cp);
        return;
    }

    clearScreen(ui);
    for (;;) {
        std::optional<PayrollFile> payroll = chooseExistingService(session);
        if (!payroll) return;
        payroll->close();
        clearScreen(ui);
        const std::string base = session.currentFileBase();
        YearEndCounts counts = closeServiceYear(base);
        ui.write("\r\r\r\n");
        ui.write(yearEndReport(currentServiceTitle(session), base, counts));
        // The report stays on the screen while the next service is asked.
        const std::string written = writtenFilesMessage(
            {payrollFileName(base), backupFileName(base), registryFileName(base), registryBackupFileName(base)});
        ui.writeLine(written);
        ui.showStatus(written);
    }
}

}  // namespace misthos
