// The years kept in a data directory. The year-end closing keeps a year's
// registry and payroll file whole under a folder of the year, "MHTR\" + year,
// before it empties the registry; every run recorded in the registry keeps
// there the cards as it paid them, one file per month. A kept year is never
// overwritten, and it can be read as it was before the closing.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "store/employee_record.h"

namespace misthos {

// "MHTR\2026": the folder of a year.
std::string keptYearFolder(int year);
// "MHTR\2026\" + base + ".mtr" and ".eap": the year's registry and cards as
// they were before the closing.
std::string keptRegistryFileName(std::string_view base, int year);
std::string keptPayrollFileName(std::string_view base, int year);
// "MHTR\2026\" + base + ".05.eap": the cards as the recorded run of the
// month paid them.
std::string paidCardsFileName(std::string_view base, int year, int month);

// A year folder that cannot hold kept files: there but not a folder, or not
// readable. `message` names it (UTF-8); a batch command ends with error 5.
struct KeptYearUnusable : ProgramStop {
    explicit KeptYearUnusable(const std::string& text) : ProgramStop(kAccessDenied, true, text), message(text) {}
    std::string message;
};
// Ends with KeptYearUnusable when the year's folder is there but is not a
// folder or cannot be read; a missing folder is fine.
void checkYearFolderUsable(int year);

// True when the service's year was closed and kept (its kept registry is
// there).
bool isYearKept(std::string_view base, int year);
// The years that have a folder in "MHTR\", oldest first: kept years, and
// years whose recorded runs kept the cards they paid.
std::vector<int> yearFolders();
// The service's kept years, oldest first.
std::vector<int> keptYears(std::string_view base);
// "2024, 2025", or "none".
std::string keptYearsText(const std::vector<int>& years);

// A year asked for that is not kept; `message` names the kept ones (UTF-8).
struct YearNotKept {
    std::string message;
};
// Ends with YearNotKept when the service's year is not kept (or
// KeptYearUnusable when its folder cannot be read).
void requireKeptYear(std::string_view base, int year);

// The months of the year whose recorded runs kept their cards, in order.
std::vector<int> monthsWithPaidCards(std::string_view base, int year);

// Creates the year's folder when it is not there (the folder above synced),
// so that whole files can be written into it; made inside a transaction, it
// goes again if the transaction is rolled back.
void makeYearFolder(int year);

// The cards of the month as its recorded run paid them, or as the year was
// kept at its closing when the run kept none; nullopt when neither is there.
// The cards stand at the positions of the open payroll file: a kept year's
// cards are taken in the order the closing gave them.
std::optional<std::vector<EmployeeRecord>> cardsAsPaid(std::string_view base, int year, int month, bool yearKept);

// The positions the closing gave the kept cards: for each kept card, its
// position in the payroll file after the closing (-1 for a deleted card).
// The live cards follow their statement order; equal orders keep their file
// order.
std::vector<int> positionsAfterClosing(const std::vector<EmployeeRecord>& keptCards);

}  // namespace misthos

namespace misthos {

class PendingFile;

// Why a service's year cannot be closed.
struct ClosingRefusal {
    enum class Kind {
        alreadyKept,  // the year is kept for the service: `names` are its kept files
        nothingPaid,  // the registry holds no paid period (or is not there)
    };
    Kind kind = Kind::nothingPaid;
    int year = 0;
    std::string base;
    std::vector<std::string> names;  // DOS names (CP737)

    // What the batch command says (UTF-8) and what the screen shows (CP737).
    std::string message() const;
    std::string screenText() const;
};

// The refusal of closing the service's year, or nullopt when it may be
// closed. Ends with KeptYearUnusable when the year's folder is unusable.
std::optional<ClosingRefusal> closingRefusal(std::string_view base, int year);

// The year's registry and payroll file copied whole into the year's folder
// (made when missing), as pending files of the caller's transaction: they
// are in place with its commit, or not at all.
std::vector<PendingFile> keepYearFiles(std::string_view base, int year);

// After a run recorded the registry period `slot` of the year: for a month
// (slots 1..12) the payroll file is kept as paidCardsFileName, a pending
// file of the run's transaction. A kept year is never written into. Gives
// the name of the file kept, or an empty name when none was.
std::string keepPaidCards(std::string_view base, int year, int slot);

// A whole new file (a pending file) holding the bytes of another.
void copyFileInto(PendingFile& target, const std::string& sourceDosName);

}  // namespace misthos
