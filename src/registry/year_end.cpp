#include "registry/year_end.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "frame/main_bar.h"
#include "frame/session.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/keys.h"
#include "registry/service_choice.h"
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

void eraseIfExists(const std::string& dosName) {
    if (!fileExists(dosName)) return;
    if (::unlink(resolveDosPath(dosName).c_str()) != 0) stopOnFile(errno, dosName);
}

// The payroll file becomes the backup while its name keeps pointing at the
// same, whole file: a second name is made first, so there is no moment
// without base + ".eap". Where the disk has no second names the file is
// renamed.
void keepAsBackup(const std::string& payrollName, const std::string& backupName) {
    const fs::path payroll = resolveDosPath(payrollName);
    const fs::path backup = resolveDosPath(backupName);
    if (::link(payroll.c_str(), backup.c_str()) == 0) return;
    const int err = errno;
    if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EOPNOTSUPP && err != EMLINK) stopOnFile(err, backupName);
    if (::rename(payroll.c_str(), backup.c_str()) != 0) stopOnFile(errno, backupName);
}

// The registry is the only record of what each employee was paid in the
// year, and the closing empties it: its bytes are kept first, whole, as
// "MHTR\" + base + ".BAK" beside it, the pair of the payroll file's backup
// (same card positions). Nothing else reads that file.
void keepRegistryCopy(const std::string& base) {
    const std::string registryName = registryFileName(base);
    if (!fileExists(registryName)) return;
    std::ifstream in(resolveDosPath(registryName), std::ios::binary);
    if (!in) stopOnFile(errno, registryName);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) stopOnFile(EIO, registryName);
    replaceFileContents(registryBackupFileName(base), bytes);
}

// "temp.bak" takes the place of the payroll file in one step.
void putWorkFileInPlace(const std::string& payrollName) {
    const fs::path work = resolveDosPath(kYearEndWorkFileName);
    const fs::path payroll = resolveDosPath(payrollName);
    if (::rename(work.c_str(), payroll.c_str()) != 0) stopOnFile(errno, payrollName);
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
    // The registry is rebuilt last; without its directory the payroll file
    // would be compacted while the registry stays on the old positions.
    if (!directoryExists("MHTR")) stopWithIoError(3, "MHTR");
    keepRegistryCopy(base);

    YearEndCounts counts;
    {
        RecordFile payroll = RecordFile::open(payrollName, EmployeeRecord::kSize);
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

        RecordFile work = RecordFile::create(kYearEndWorkFileName, EmployeeRecord::kSize);
        for (int position : tree.positionsInOrder()) work.append(&cards[std::size_t(position) * EmployeeRecord::kSize]);
        work.sync();
        work.close();
        payroll.close();
    }

    eraseIfExists(backupFileName(base));
    keepAsBackup(payrollName, backupFileName(base));
    putWorkFileInPlace(payrollName);
    rebuildRegistryFile(base, counts.live);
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
