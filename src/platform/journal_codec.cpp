/*
 * Writes the journal as one string of bytes and reads it back. The layout is a magic line, the
 * files with their runs of bytes, the renames, and an 8-byte sum over all before it; numbers go
 * low byte first and each list is preceded by its count. JournalEncoder appends these parts in the
 * order it is called, which must be the order the decoder reads. decodeJournal checks magic and
 * sum before it parses, reads into a local Journal, and hands that out when the whole of it parsed
 * and no name was refused.
 */
#include "platform/journal_codec.h"

namespace misthos {

const char* const kJournalFileName = ".misthos-journal";

namespace {

// Version 3 names every file relative to its folder. Versions 1 and 2 (an
// earlier misthos) named them by absolute paths: whole ones are refused as
// names outside, never applied.
constexpr std::string_view kMagic = "MISTHOS-JOURNAL-3\n";
// The version 1 magic must stay first: decodeJournal picks the byte-wise sum by comparing with
// element 0.
constexpr std::string_view kAbsoluteMagics[] = {"MISTHOS-JOURNAL-1\n", "MISTHOS-JOURNAL-2\n"};

// The checksum that closes a journal: FNV-1a over 8-byte words (one
// multiplication per word; a journal changed in one place always gives
// another sum), over bytes in version 1.
std::uint64_t journalChecksum(std::string_view bytes, bool overWords) {
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t h = 1469598103934665603ULL;
    std::size_t i = 0;
    if (overWords) {
        // Takes whole words while 8 bytes are left; the loop below takes the rest singly. 21 bytes
        // make two words and five bytes, and without overWords all 21 go through the second loop.
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word = 0;
            // Built from byte 7 down, so the word is the same whatever the byte order of the
            // machine.
            for (int b = 7; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(bytes[i + b]);
            h ^= word;
            h *= kPrime;
        }
    }
    for (; i < bytes.size(); ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= kPrime;
    }
    return h;
}

// Low byte first: 0x1234 in 4 bytes is 34 12 00 00. Higher bits are dropped, so the value must fit
// the width.
void putNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putText(std::string& out, std::string_view text) {
    putNumber(out, text.size(), 4);
    out += text;
}

// "SXOL1.eap" takes 14 bytes: one for the root, four for the length, nine of text.
void putName(std::string& out, const JournalName& name) {
    out.push_back(static_cast<char>(name.root));
    putText(out, name.relative);
}

// A failed read is remembered: the position jumps to the end and later reads give 0 or an empty
// view. Callers can therefore read several fields and ask ok() once.
class JournalReader {
public:
    explicit JournalReader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    std::uint64_t number(int size) {
        // Compares with what is left instead of adding to pos_, which a huge size could overflow;
        // pos_ never passes the end, so the subtraction cannot wrap.
        if (!ok_ || static_cast<std::size_t>(size) > bytes_.size() - pos_) return fail();
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= std::uint64_t(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        return value;
    }
    // The view points into the bytes being read and must not outlive them.
    std::string_view bytes(std::uint64_t size) {
        if (!ok_ || size > bytes_.size() - pos_) return fail(), std::string_view();
        std::string_view value = bytes_.substr(pos_, size);
        pos_ += size;
        return value;
    }
    std::string_view text() { return bytes(number(4)); }
    std::size_t position() const { return pos_; }

private:
    std::uint64_t fail() {
        ok_ = false;
        pos_ = bytes_.size();
        return 0;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// A name read back; false when it leaves its folder.
bool readName(JournalReader& in, JournalName& name) {
    const std::uint64_t root = in.number(1);
    // Read before the root is judged, so that a refused name is still consumed and the next field
    // starts at its right place.
    name.relative = std::string(in.text());
    if (!in.ok()) return true;  // a cut journal: told by the caller
    if (root > static_cast<std::uint64_t>(JournalRoot::Submissions)) return false;
    name.root = static_cast<JournalRoot>(root);
    return isJournalRelativeName(name.relative);
}

// "PRINTS/a.tmp" gives "PRINTS"; a name without a slash gives an empty folder.
std::string_view folderOf(std::string_view relative) {
    std::size_t cut = relative.rfind('/');
    return cut == std::string_view::npos ? std::string_view() : relative.substr(0, cut);
}

bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// The checksum of everything before its last 8 bytes closes a journal.
bool checksumHolds(std::string_view bytes, bool overWords) {
    // Without this the subtractions below would wrap.
    if (bytes.size() < 8) return false;
    JournalReader sum(bytes.substr(bytes.size() - 8));
    return sum.number(8) == journalChecksum(bytes.substr(0, bytes.size() - 8), overWords);
}

}  // namespace

bool isJournalRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    std::size_t pos = 0;
    // Runs once more when pos equals the size, so the empty part after a closing slash is seen:
    // "x/" is refused.
    while (pos <= name.size()) {
        std::size_t next = name.find('/', pos);
        if (next == std::string_view::npos) next = name.size();
        std::string_view part = name.substr(pos, next - pos);
        if (part.empty() || part == "." || part == "..") return false;
        pos = next + 1;
    }
    return true;
}

// The decoder reads exactly fileCount files, so file() must be called that many times.
JournalEncoder::JournalEncoder(std::size_t fileCount, std::size_t expectedSize) {
    out_.reserve(expectedSize + 64);
    out_ += kMagic;
    putNumber(out_, fileCount, 4);
}

void JournalEncoder::file(const JournalName& name, const FileWrites& writes) {
    putName(out_, name);
    putNumber(out_, writes.runCount(), 4);
    writes.forEachRun([&](std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
        putNumber(out_, offset, 8);
        putNumber(out_, size, 4);
        out_.append(reinterpret_cast<const char*>(bytes), size);
    });
}

// Needed even for 0 renames, because the decoder expects the count.
void JournalEncoder::renames(std::size_t count) { putNumber(out_, count, 4); }

void JournalEncoder::rename(const JournalName& from, const JournalName& to) {
    putName(out_, from);
    putName(out_, to);
}

std::string JournalEncoder::finish() {
    // The sum is computed before putNumber appends, so it does not cover itself.
    putNumber(out_, journalChecksum(out_, true), 8);
    return std::move(out_);
}

JournalReading decodeJournal(std::string_view bytes, Journal& journal) {
    for (std::string_view old : kAbsoluteMagics) {
        if (startsWith(bytes, old)) {
            // Version 2 already summed over words. The names in these journals are not parsed; the
            // sum alone decides between the two answers.
            const bool overWords = old != kAbsoluteMagics[0];
            return checksumHolds(bytes, overWords) ? JournalReading::NamesOutside : JournalReading::NotWhole;
        }
    }
    if (!startsWith(bytes, kMagic) || bytes.size() < kMagic.size() + 8 || !checksumHolds(bytes, true))
        return JournalReading::NotWhole;
    JournalReader in(bytes.substr(kMagic.size(), bytes.size() - kMagic.size() - 8));
    Journal read;
    // A refused name does not stop the parse, so that bytes that fail to parse are still reported
    // as NotWhole.
    bool inside = true;
    // The count comes from the journal; ok() ends the loop at the first read past the end, however
    // large the count is.
    for (std::uint64_t n = in.number(4); in.ok() && n > 0; --n) {
        JournalName name;
        // readName stands left of && so that it runs, and consumes its bytes, even when inside is
        // already false.
        inside = readName(in, name) && inside;
        // A file named twice gets one FileWrites, where later runs cover earlier ones.
        FileWrites& file = read.files[name];
        for (std::uint64_t r = in.number(4); in.ok() && r > 0; --r) {
            std::uint64_t offset = in.number(8);
            std::string_view data = in.bytes(in.number(4));
            if (in.ok() && offset > (std::uint64_t(1) << 40)) inside = false;  // beyond any record file
            if (in.ok()) file.keep(offset, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        }
    }
    for (std::uint64_t n = in.number(4); in.ok() && n > 0; --n) {
        JournalName from, to;
        inside = readName(in, from) && inside;
        inside = readName(in, to) && inside;
        // A temporary file is renamed over its target in the same folder.
        inside = inside && from.root == to.root && folderOf(from.relative) == folderOf(to.relative);
        read.renames.emplace_back(std::move(from), std::move(to));
    }
    // A sum that holds over bytes that do not parse is no journal of ours.
    if (!in.ok() || in.position() != bytes.size() - kMagic.size() - 8) return JournalReading::NotWhole;
    if (!inside) return JournalReading::NamesOutside;
    // The caller's journal is replaced here and left untouched on the other results.
    journal = std::move(read);
    return JournalReading::Whole;
}

}  // namespace misthos
