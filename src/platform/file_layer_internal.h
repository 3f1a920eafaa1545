// What the parts of the file layer share (primitives, commit, folder lock,
// recovery); no other code includes this.
#pragma once
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_commit.h"
#include "platform/journal_codec.h"
#include "platform/pending_writes.h"

namespace misthos::file_layer {

namespace fs = std::filesystem;

// ---- Temporary files and signals (file_commit.cpp) -------------------------------

// A new hidden temporary name beside `target`, tagged with the leaf name of
// the data folder whose lock its writer holds (`owner`): in a folder that
// data folders share (the XML submissions), only that folder's recovery
// removes it.
fs::path newTemporaryPath(const fs::path& target, const fs::path& owner);
// Whether `leaf` is a temporary file's name; `owner` receives its tag.
bool isTemporaryName(const std::string& leaf, std::string* owner = nullptr);
// The temporary files a stop signal removes, until they are in place or
// named by a journal on the disk.
void rememberTemporary(const fs::path& path);
void forgetTemporary(const fs::path& path);

// Holds the stop signals from before a journal's rename until the commit
// ends, so that an operation is never torn by them.
class CommitSection {
public:
    CommitSection();
    ~CommitSection();
    CommitSection(const CommitSection&) = delete;
    CommitSection& operator=(const CommitSection&) = delete;

private:
    sigset_t old_;
};

// ---- Applying changes (file_commit.cpp) -------------------------------------------

// The changes of one operation by host path: what a commit applies and
// what recovery applies again from a journal.
struct Changes {
    std::vector<std::pair<fs::path, const FileWrites*>> files;
    std::vector<std::pair<fs::path, fs::path>> renames;  // temporary -> target
};
// Writes the records (then syncs them), renames (then syncs their folders).
// Each step may be repeated: a rename whose temporary is gone was made.
void applyChanges(const Changes& changes);

fs::path journalPath(const fs::path& folder);
// The applied journal an earlier misthos left after every operation: its
// changes are in the files already.
fs::path oldAppliedJournalPath(const fs::path& folder);
// A journal (or an earlier misthos's applied one) lies in `folder`.
bool holdsJournal(const fs::path& folder);

// ---- Recovery (file_recovery.cpp) ---------------------------------------------------

// The folder of a journal's names: the data folder itself, or the folder of
// the XML submissions beside it.
fs::path rootFolder(JournalRoot root, const fs::path& dataFolder);
// The name of `path` in the journal of `dataFolder`; a path outside both
// roots ends the operation before anything is written.
JournalName journalNameOf(const fs::path& path, const fs::path& dataFolder);

// Completes or throws away the journal of `folder`, then removes the
// temporary files left there; the caller holds its exclusive lock. An
// unreadable journal, or one naming a file outside, ends the run and stays.
void completeJournal(const fs::path& folder);
// Whether this program may write everything the journal of `folder` names.
bool mayCompleteJournal(const fs::path& folder);

// A journal read through in memory by a reader that may not complete it:
// its record writes by host path, and the targets of its renames with the
// temporary files that hold their new contents.
struct ReadThrough {
    Journal journal;
    std::map<std::string, const FileWrites*, std::less<>> files;
    std::map<std::string, fs::path, std::less<>> renamed;
};
// Brings the journal read through for `folder` up to date with the disk:
// read when it is new (and said, once), dropped when it is gone or not whole
// (its operation never began). An unreadable journal, or one naming a file
// outside, ends the run.
void refreshReadThrough(const fs::path& folder);
// Drops it: the journal was completed here.
void dropReadThrough(const fs::path& folder);
// The journals read through now.
const std::vector<std::shared_ptr<const ReadThrough>>& activeReadThroughs();

// The file a reader opens for `path`: the temporary file holding its new
// content while a journal that renames it is read through.
fs::path pathToRead(const fs::path& path);

// ---- Locks (folder_lock.cpp) ----------------------------------------------------------

// The key of a folder's lock: its canonical path.
std::string lockKey(const fs::path& folder);
// True when this process holds the lock of `folder`.
bool holdsLock(const fs::path& folder);
// Says that `folder`'s last operation waits for a program that may write.
void sayReadThrough(const fs::path& folder);

}  // namespace misthos::file_layer
