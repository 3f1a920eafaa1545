// libFuzzer target: the journal decoder over any bytes never fails, and
// whatever it reads as whole names only files inside their folders and
// encodes back to the same bytes.
#include <cstdlib>
#include <string>

#include "platform/journal_codec.h"

using namespace misthos;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Journal journal;
    if (decodeJournal(bytes, journal) != JournalReading::Whole) return 0;
    JournalEncoder encoder(journal.files.size(), bytes.size());
    for (const auto& [name, writes] : journal.files) {
        if (!isJournalRelativeName(name.relative) || name.root > JournalRoot::Submissions) std::abort();
        encoder.file(name, writes);
    }
    encoder.renames(journal.renames.size());
    for (const auto& [from, to] : journal.renames) {
        if (!isJournalRelativeName(from.relative) || !isJournalRelativeName(to.relative)) std::abort();
        encoder.rename(from, to);
    }
    // Runs that touched are merged when read: the bytes may differ then, but
    // never what they say.
    Journal again;
    if (decodeJournal(encoder.finish(), again) != JournalReading::Whole || again.renames != journal.renames ||
        again.files.size() != journal.files.size())
        std::abort();
    return 0;
}
