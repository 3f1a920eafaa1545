// The journal's codec: what it writes reads back whole; a journal cut
// anywhere or changed anywhere is not whole; a whole one that names a file
// outside its folder is told apart, so that it is kept rather than thrown
// away or applied.
#include "platform/journal_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace misthos {
namespace {

// keep copies the bytes, so the strings of the list need not outlive the call.
FileWrites writesOf(std::initializer_list<std::pair<std::uint64_t, std::string>> runs) {
    FileWrites writes;
    for (const auto& [offset, bytes] : runs)
        writes.keep(offset, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return writes;
}

// Gives the runs as "offset:bytes;" in offset order, so one string comparison checks places,
// contents and number of runs.
std::string runsOf(const FileWrites& writes) {
    std::string text;
    writes.forEachRun([&](std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
        text += std::to_string(offset) + ":" + std::string(reinterpret_cast<const char*>(bytes), size) + ";";
    });
    return text;
}

struct Sample {
    std::vector<std::pair<JournalName, FileWrites>> files;
    std::vector<std::pair<JournalName, JournalName>> renames;
};

// The counts are taken from the vectors, so they match the calls. An expected size of 0 is enough,
// since it is a reservation and the string grows as needed.
std::string encode(const Sample& sample) {
    JournalEncoder encoder(sample.files.size(), 0);
    for (const auto& [name, writes] : sample.files) encoder.file(name, writes);
    encoder.renames(sample.renames.size());
    for (const auto& [from, to] : sample.renames) encoder.rename(from, to);
    return encoder.finish();
}

Sample runJournal() {
    Sample sample;
    // The later offset is given first, so the test also sees the runs sorted.
    sample.files.emplace_back(JournalName{JournalRoot::DataFolder, "MHTR/SXOL1.mtr"},
                              writesOf({{5875 * 3 + 1, "slot"}, {0, "first"}}));
    sample.files.emplace_back(JournalName{JournalRoot::DataFolder, "SXOL1.eap"}, writesOf({{400, "card"}}));
    // Both renames stay within one root and one folder, as the decoder demands; the tests of
    // refusal below change one side of them.
    sample.renames.push_back({{JournalRoot::DataFolder, "PRINTS/.~misthos.1.1.anapl.tmp"},
                              {JournalRoot::DataFolder, "PRINTS/SXOL1.mis"}});
    sample.renames.push_back({{JournalRoot::Submissions, ".~misthos.1.2.anapl.tmp"},
                              {JournalRoot::Submissions, "SXOL1 ΜΑΙΟΣ 2024.xml"}});
    return sample;
}

TEST(JournalCodec, WhatItWritesReadsBackWhole) {
    const Sample sample = runJournal();
    Journal journal;
    ASSERT_EQ(decodeJournal(encode(sample), journal), JournalReading::Whole);
    ASSERT_EQ(journal.files.size(), 2u);
    // 5875 * 3 + 1 is 17626.
    EXPECT_EQ(runsOf(journal.files.at(sample.files[0].first)), "0:first;17626:slot;");
    EXPECT_EQ(runsOf(journal.files.at(sample.files[1].first)), "400:card;");
    EXPECT_EQ(journal.renames, sample.renames);
    // An operation of renames only, and an empty one.
    Sample renamesOnly;
    renamesOnly.renames = sample.renames;
    // The same journal is used again: its files from the first reading must be gone, as decoding
    // replaces the whole of it.
    ASSERT_EQ(decodeJournal(encode(renamesOnly), journal), JournalReading::Whole);
    EXPECT_TRUE(journal.files.empty());
    // The shortest whole journal has 34 bytes: 18 of magic, two counts of 4 and the sum of 8.
    EXPECT_EQ(decodeJournal(encode(Sample{}), journal), JournalReading::Whole);
}

TEST(JournalCodec, OneCutOrChangedAnywhereIsNotWhole) {
    const std::string bytes = encode(runJournal());
    Journal journal;
    // Short lengths fail on the magic or the minimum size; longer ones fail because their last 8
    // bytes, now taken as the sum, do not match.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(decodeJournal(bytes.substr(0, length), journal), JournalReading::NotWhole) << length;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        // Flipping one bit makes the byte differ whatever it was. In the magic it breaks the
        // prefix, elsewhere the sum.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_EQ(decodeJournal(changed, journal), JournalReading::NotWhole) << at;
    }
    // One byte more shifts the 8 bytes that are read as the sum.
    EXPECT_EQ(decodeJournal(bytes + "x", journal), JournalReading::NotWhole);
    EXPECT_EQ(decodeJournal(std::string(5000, '\xff'), journal), JournalReading::NotWhole);
}

TEST(JournalCodec, ANameOutsideItsFolderIsToldApart) {
    // These cover climbing out, an absolute name, empty and dot components, and the empty name.
    // The one with a NUL needs its length, or the string would end at "x".
    const std::string outside[] = {"../anapl/SXOL1.eap", "/etc/passwd", "MHTR/../../x", "MHTR//x", "./x", "x/.",
                                   "", std::string("x\0y", 3)};
    for (const std::string& relative : outside) {
        for (bool asRename : {false, true}) {
            // Made afresh each round, so that one bad name is tried at a time. The encoder does
            // not check names, which lets the test write them under a right sum.
            Sample sample = runJournal();
            if (asRename) sample.renames[0].second.relative = relative;
            else sample.files[0].first.relative = relative;
            Journal journal;
            EXPECT_EQ(decodeJournal(encode(sample), journal), JournalReading::NamesOutside) << relative;
            EXPECT_TRUE(journal.files.empty()) << "nothing of it is given out";
        }
    }
    // A root this program does not know, and a rename into another folder.
    Sample unknownRoot = runJournal();
    // Written as the byte 7, above the highest root, 1; readName refuses it before it becomes a
    // JournalRoot.
    unknownRoot.files[0].first.root = static_cast<JournalRoot>(7);
    Sample acrossFolders = runJournal();
    // The source lies in "PRINTS" and the target in the root's own folder.
    acrossFolders.renames[0].second.relative = "SXOL1.eap";
    Sample acrossRoots = runJournal();
    // Neither name has a folder part, so the difference of roots alone makes this one refused.
    acrossRoots.renames[1].second.root = JournalRoot::DataFolder;
    for (const Sample* sample : {&unknownRoot, &acrossFolders, &acrossRoots}) {
        Journal journal;
        EXPECT_EQ(decodeJournal(encode(*sample), journal), JournalReading::NamesOutside);
    }
}

TEST(JournalCodec, AnEarlierProgramsJournalOfAbsoluteNamesIsRefusedWhenWhole) {
    // Version 1: FNV-1a over the bytes before the 8-byte sum.
    std::string body = "MISTHOS-JOURNAL-1\n";
    // The length is given because the text is all NULs. The decoder does not parse the body of
    // this version, so its content matters only to the sum.
    body += std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8);
    std::uint64_t h = 1469598103934665603ULL;
    // Worked out here byte by byte, apart from the codec's own function, then appended low byte
    // first as the decoder reads it.
    for (unsigned char c : body) h = (h ^ c) * 1099511628211ULL;
    std::string whole = body;
    for (int i = 0; i < 8; ++i) whole.push_back(static_cast<char>((h >> (8 * i)) & 0xFF));
    Journal journal;
    EXPECT_EQ(decodeJournal(whole, journal), JournalReading::NamesOutside);
    // With its last byte gone the sum fails, and an old journal too is then NotWhole.
    EXPECT_EQ(decodeJournal(whole.substr(0, whole.size() - 1), journal), JournalReading::NotWhole);
}

}  // namespace
}  // namespace misthos
