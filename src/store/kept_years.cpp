/*
 * Keeps a service's registry and payroll as copies in one folder per year under MHTR, and finds
 * and reads those copies back. The name builders fix the layout, and whether a year counts as kept
 * is read from the disk each time, by looking for its registry copy. Before that copy exists,
 * keepPaidCards can save the payroll as it stands for one month; afterwards it writes nothing.
 * closingRefusal belongs before keepYearFiles, which does not itself look for earlier copies.
 * cardsAsPaid reads a month's cards back and, for a kept year, reorders them to their positions
 * after the closing.
 */
#include "store/kept_years.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/record_file.h"
#include "store/registry_record.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRegistryDirectory = "MHTR";

// Pads to two digits, so month 3 gives "03".
std::string twoDigits(int month) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", month);
    return text;
}

// A folder name of four digits: a year's.
std::optional<int> yearOfFolderName(const std::string& name) {
    if (name.size() != 4 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The length and digit tests above mean stoi can neither throw nor overflow here.
    return std::stoi(name);
}

}  // namespace

std::string keptYearFolder(int year) { return std::string(kRegistryDirectory) + "\\" + std::to_string(year); }

std::string keptRegistryFileName(std::string_view base, int year) {
    return keptYearFolder(year) + "\\" + std::string(base) + ".mtr";
}

std::string keptPayrollFileName(std::string_view base, int year) {
    return keptYearFolder(year) + "\\" + std::string(base) + ".eap";
}

// The month sits between base and extension: base "abc", year 2023, month 3 gives
// "MHTR\2023\abc.03.eap", which cannot collide with the year's own "abc.eap".
std::string paidCardsFileName(std::string_view base, int year, int month) {
    return keptYearFolder(year) + "\\" + std::string(base) + "." + twoDigits(month) + ".eap";
}

// Throws KeptYearUnusable when something stands at the folder's name but cannot serve. An absent
// folder passes, since that just means nothing is kept yet and makeYearFolder may still create it.
void checkYearFolderUsable(int year) {
    const std::string name = keptYearFolder(year);
    const fs::path path = resolveDosPath(name);
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link at this name is refused as not
    // being a folder.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return;
    if (!fs::is_directory(status))
        throw KeptYearUnusable("the kept year's folder " + cp737ToUtf8(name) + " is not a folder");
    // Both rights are needed: R_OK to list the folder, X_OK to reach the files in it.
    if (::access(path.c_str(), R_OK | X_OK) != 0)
        throw KeptYearUnusable("the kept year's folder " + cp737ToUtf8(name) + " cannot be read");
}

// The registry copy alone decides; the payroll copy is not consulted. An unusable folder throws
// instead of giving false, so it is not mistaken for a year that was never kept.
bool isYearKept(std::string_view base, int year) {
    checkYearFolderUsable(year);
    return fileExists(keptRegistryFileName(base, year));
}

std::vector<int> yearFolders() {
    std::vector<int> years;
    const fs::path registry = resolveDosPath(kRegistryDirectory);
    std::error_code ec;
    // If MHTR cannot be opened, ec is set at once, the loop does not run and the result is an
    // empty list.
    for (fs::directory_iterator it(registry, ec), end; !ec && it != end; it.increment(ec)) {
        std::optional<int> year = yearOfFolderName(it->path().filename().string());
        if (year && it->is_directory(ec)) years.push_back(*year);
    }
    // Directory iteration has no defined order, so the years are sorted ascending here.
    std::sort(years.begin(), years.end());
    return years;
}

// A year folder holding only monthly card files is left out, because those are written before the
// year is kept.
std::vector<int> keptYears(std::string_view base) {
    std::vector<int> years;
    for (int year : yearFolders())
        if (fileExists(keptRegistryFileName(base, year))) years.push_back(year);
    return years;
}

std::string keptYearsText(const std::vector<int>& years) {
    if (years.empty()) return "none";
    std::string text;
    for (int year : years) text += (text.empty() ? "" : ", ") + std::to_string(year);
    return text;
}

void requireKeptYear(std::string_view base, int year) {
    if (isYearKept(base, year)) return;
    throw YearNotKept{"the year " + std::to_string(year) + " of " + cp737ToUtf8(base) +
                      " is not kept; the kept years: " + keptYearsText(keptYears(base))};
}

std::vector<int> monthsWithPaidCards(std::string_view base, int year) {
    std::vector<int> months;
    for (int month = 1; month <= 12; ++month)
        if (fileExists(paidCardsFileName(base, year, month))) months.push_back(month);
    return months;
}

// Does nothing more when the folder already exists, so only a folder made by this call is
// registered for removal on roll back. MHTR itself is not created: its absence ends the run.
void makeYearFolder(int year) {
    checkYearFolderUsable(year);
    const fs::path registry = resolveDosPath(kRegistryDirectory);
    if (!fs::is_directory(registry)) stopWithIoError(kPathNotFound, kRegistryDirectory);
    const fs::path folder = resolveDosPath(keptYearFolder(year));
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    if (!fs::create_directory(folder, ec) && ec)
        stopWithIoError(dosErrorFromErrno(ec.value()), cp737ToUtf8(keptYearFolder(year)));
    // Made for a run's or a closing's files: a run given up takes it away.
    removeFolderOnRollBack(folder);
    // The new folder's name is an entry of MHTR, so it is the parent that gets synced.
    syncFolder(registry);
}

// Maps each old position to its new one, with -1 for a deleted card. Statement orders 3, 0, 1 give
// live positions 0, 2, sorted to 2, 0, and so the result 1, -1, 0.
std::vector<int> positionsAfterClosing(const std::vector<EmployeeRecord>& keptCards) {
    std::vector<int> live;
    for (std::size_t p = 0; p < keptCards.size(); ++p)
        if (!keptCards[p].isDeleted()) live.push_back(static_cast<int>(p));
    // The stable sort keeps cards with equal statementOrder in their file order.
    std::stable_sort(live.begin(), live.end(), [&](int a, int b) {
        return keptCards[static_cast<std::size_t>(a)].statementOrder <
               keptCards[static_cast<std::size_t>(b)].statementOrder;
    });
    std::vector<int> after(keptCards.size(), -1);
    for (std::size_t i = 0; i < live.size(); ++i) after[static_cast<std::size_t>(live[i])] = static_cast<int>(i);
    return after;
}

// Prefers the month's own file. Without one, a kept year falls back to its payroll copy, while a
// year not yet kept gives nullopt.
std::optional<std::vector<EmployeeRecord>> cardsAsPaid(std::string_view base, int year, int month, bool yearKept) {
    std::string name = paidCardsFileName(base, year, month);
    if (!fileExists(name)) {
        if (!yearKept) return std::nullopt;
        name = keptPayrollFileName(base, year);
    }
    std::vector<EmployeeRecord> cards = PayrollFile::openNamedForReading(name).readAllCards();
    if (!yearKept) return cards;
    // Written before the closing: the cards move to where the closing put them.
    const std::vector<int> after = positionsAfterClosing(cards);
    std::vector<EmployeeRecord> moved;
    for (std::size_t p = 0; p < cards.size(); ++p) {
        const int to = after[p];
        if (to < 0) continue;
        // Targets may arrive out of order, so the vector grows as needed. Live cards map onto 0,
        // 1, 2 and so on without gaps, so no blank card remains at the end.
        if (static_cast<std::size_t>(to) >= moved.size()) moved.resize(static_cast<std::size_t>(to) + 1);
        moved[static_cast<std::size_t>(to)] = std::move(cards[p]);
    }
    return moved;
}

// ---- The closing's keeping ----------------------------------------------------

namespace {

std::string joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : std::string(separator)) + name;
    return text;
}

// True when any period of the registry holds anything: its bytes are not
// all zero.
bool registryHoldsPayments(std::string_view base) {
    const std::string name = registryFileName(base);
    if (!fileExists(name)) return false;
    const std::vector<std::uint8_t> bytes = RecordFile::openForReading(name, RegistryRecord::kSize).readAll();
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
}

}  // namespace

// The names are held in CP737 and converted to UTF-8 for this text; screenText below uses them
// unconverted.
std::string ClosingRefusal::message() const {
    if (kind == Kind::alreadyKept) {
        std::vector<std::string> utf8;
        for (const auto& name : names) utf8.push_back(cp737ToUtf8(name));
        return "the year " + std::to_string(year) + " of " + cp737ToUtf8(base) + " is already kept (" +
               joined(utf8, ", ") + "); nothing was changed";
    }
    return "the registry of " + cp737ToUtf8(base) + " holds no paid period; nothing was changed";
}

std::string ClosingRefusal::screenText() const {
    if (kind == Kind::alreadyKept)
        return "Το έτος "_cp + std::to_string(year) + " είναι ήδη φυλαγμένο: "_cp + joined(names, " ");
    return "Το ΜΗΤΡΩΟ του "_cp + base + " δεν έχει πληρωμές: το έτος δεν κλείνει"_cp;
}

// Returns nullopt when the closing may go ahead. Either copy alone is enough to refuse, and an
// already kept year is reported before an empty registry.
std::optional<ClosingRefusal> closingRefusal(std::string_view base, int year) {
    checkYearFolderUsable(year);
    ClosingRefusal refusal;
    refusal.year = year;
    refusal.base = std::string(base);
    for (const std::string& name : {keptRegistryFileName(base, year), keptPayrollFileName(base, year)})
        if (fileExists(name)) refusal.names.push_back(name);
    if (!refusal.names.empty()) {
        refusal.kind = ClosingRefusal::Kind::alreadyKept;
        return refusal;
    }
    if (!registryHoldsPayments(base)) {
        refusal.kind = ClosingRefusal::Kind::nothingPaid;
        return refusal;
    }
    return std::nullopt;
}

void copyFileInto(PendingFile& target, const std::string& sourceDosName) {
    const std::string name = cp737ToUtf8(sourceDosName);
    int fd = openRegularFile(resolveDosPath(sourceDosName), O_RDONLY, name);
    std::vector<char> block(1 << 20);
    for (;;) {
        ssize_t n = ::read(fd, block.data(), block.size());
        // A read interrupted by a signal has transferred nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved first because close may overwrite it.
            int err = errno;
            ::close(fd);
            stopWithIoError(dosErrorFromErrno(err), name);
        }
        if (n == 0) break;
        target.write(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
}

// The two files are returned without being committed here, unlike in keepPaidCards, so the caller
// decides when they take effect together with its other changes.
std::vector<PendingFile> keepYearFiles(std::string_view base, int year) {
    makeYearFolder(year);
    std::vector<PendingFile> kept;
    const std::pair<std::string, std::string> copies[] = {
        {registryFileName(base), keptRegistryFileName(base, year)},
        {payrollFileName(base), keptPayrollFileName(base, year)},
    };
    for (const auto& [from, to] : copies) {
        PendingFile file = PendingFile::create(resolveDosPath(to), cp737ToUtf8(to));
        copyFileInto(file, from);
        kept.push_back(std::move(file));
    }
    return kept;
}

// Returns the name written, or an empty string when the slot is outside 1..12 or the year is
// already kept. cardsAsPaid takes a kept year's monthly file to predate the closing and reorders
// it, so none may be written afterwards.
std::string keepPaidCards(std::string_view base, int year, int slot) {
    if (slot < 1 || slot > 12 || isYearKept(base, year)) return {};
    makeYearFolder(year);
    const std::string name = paidCardsFileName(base, year, slot);
    PendingFile file = PendingFile::create(resolveDosPath(name), cp737ToUtf8(name));
    copyFileInto(file, payrollFileName(base));
    file.commit();
    return name;
}

}  // namespace misthos
