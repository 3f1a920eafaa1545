// The journal's bytes: what an operation changes, written beside the data
// before anything changes, so that a stop in the middle is completed by the
// next program. Its decoder decides where bytes are written, so it trusts
// nothing: every name is relative to the data folder (or to the folder of
// the XML submissions beside it), without "..", and a journal not whole
// (cut, or not a journal) is told from one whole that names a file outside.
#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pending_writes.h"

namespace misthos {

// The folder a journal's name is relative to.
enum class JournalRoot : std::uint8_t {
    DataFolder = 0,   // the journal's own folder
    Submissions = 1,  // the XML submissions folder beside it ("..\xml\")
};

struct JournalName {
    JournalRoot root = JournalRoot::DataFolder;
    std::string relative;  // "/"-separated, as isJournalRelativeName accepts
    auto operator<=>(const JournalName&) const = default;
};

// A name that stays inside its folder: not empty, not absolute, no empty,
// "." or ".." component, no NUL.
bool isJournalRelativeName(std::string_view name);

struct Journal {
    std::map<JournalName, FileWrites> files;                  // record writes, by file
    std::vector<std::pair<JournalName, JournalName>> renames;  // temporary -> target
};

// The encoder, fed in order: the files with their writes, then the renames.
class JournalEncoder {
public:
    // `expectedSize`: the bytes to reserve (the kept writes and their names).
    JournalEncoder(std::size_t fileCount, std::size_t expectedSize);
    void file(const JournalName& name, const FileWrites& writes);
    void renames(std::size_t count);
    void rename(const JournalName& from, const JournalName& to);
    // The journal, closed by its checksum.
    std::string finish();

private:
    std::string out_;
};

enum class JournalReading {
    Whole,         // read whole: apply it
    NotWhole,      // cut or not a journal: its operation never began, throw it away
    NamesOutside,  // whole, but a name leaves its folder: refuse it, keep it
};

JournalReading decodeJournal(std::string_view bytes, Journal& journal);

extern const char* const kJournalFileName;

}  // namespace misthos
