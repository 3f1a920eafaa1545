/*
 * Exercises the store on real files in a scratch data directory: payroll cards, the service table,
 * registry slots, numbered lists, name checks and text outputs. Most tests write through one
 * object and then reopen or reread the file, so that they judge what reached the disk and not what
 * memory holds. Refusals are checked by the code of the ProgramStop they throw, and for damaged
 * files also by comparing the bytes before and after. Output streams count as written only once
 * closed, which several tests rely on.
 */
#include <gtest/gtest.h>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "store/data_files.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"
#include "store/store_test_support.h"

namespace misthos {
namespace {

using Files = testing::StoreDirectory;

// Runs the action and returns the code of the ProgramStop that ended it, or -1 when it finished
// normally. Any other exception passes through and fails the test.
int stopCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramStop& stop) {
        return stop.code;
    }
    return -1;
}

TEST_F(Files, FirstCardOfAnEmptyFileAndTheNewCardDefaults) {
    createServiceFiles("SXOL1");
    PayrollFile payroll = PayrollFile::open("SXOL1");
    EXPECT_EQ(payroll.cardCount(), 0);
    EXPECT_EQ(payroll.maxStatementOrder(), 0);
    // The file is empty, so both the sequence number and the statement order come out as 0 + 1.
    // The year 2024 is the one the service starts in; the end date falls in 2025.
    EmployeeRecord card = newCardDefaults(payroll.cardCount() + 1, payroll.maxStatementOrder() + 1, 2024);
    EXPECT_EQ(card.statementOrder, 1);
    EXPECT_EQ(card.amtNumber, 1);
    EXPECT_EQ(card.branch, "ΠΕ2"_cp);
    EXPECT_EQ(card.oldScaleStep, 18);
    EXPECT_TRUE(card.ikaInsured);
    EXPECT_EQ(card.serviceStartDate, (Date{1, 9, 2024}));
    EXPECT_EQ(card.serviceEndDate, (Date{21, 6, 2025}));
    auto bytes = card.encoded();
    EXPECT_EQ(bytes[200], 0);
    // The reserved area runs from 339 to the end of the card, 400 - 339 = 61 bytes, and a new card
    // leaves it zero.
    EXPECT_EQ(std::count(bytes.begin() + 339, bytes.end(), 0), 61);
    EXPECT_EQ(payroll.appendCard(card), 1);
}

TEST_F(Files, CardsAreReadAndWrittenAtTheirSequenceNumbers) {
    createServiceFiles("S");
    PayrollFile payroll = PayrollFile::open("S");
    for (int s = 1; s <= 4; ++s) {
        EmployeeRecord c = newCardDefaults(s, static_cast<std::uint16_t>(s), 2024);
        c.surname = "ΚΑΡΤΑ "_cp + std::to_string(s);
        payroll.appendCard(c);
    }
    EmployeeRecord third = payroll.readCard(3);
    EXPECT_EQ(third.surname, "ΚΑΡΤΑ 3"_cp);
    third.statementOrder = 0;  // deleted: everything else stays
    payroll.writeCard(3, third);
    payroll.close();

    PayrollFile again = PayrollFile::open("S");
    EXPECT_EQ(again.cardCount(), 4);
    EXPECT_TRUE(again.readCard(3).isDeleted());
    EXPECT_EQ(again.readCard(3).surname, "ΚΑΡΤΑ 3"_cp);
    // The deleted card now holds order 0, but card 4 still holds 4, so the maximum is unchanged.
    EXPECT_EQ(again.maxStatementOrder(), 4);
    EXPECT_EQ(again.readAllCards().size(), 4u);
    // Deleting card 3 left four cards in place, so 5 is the first number past the end.
    EXPECT_EQ(stopCode([&] { again.readCard(5); }), 100);
}

TEST_F(Files, DamagedPayrollFileIsRefusedBeforeAnyWrite) {
    // Two whole cards and one byte more, 801 bytes: the length is no multiple of the record size.
    auto damaged = testing::junk(2 * EmployeeRecord::kSize + 1, 1);
    writeBytes(data() / "BAD.eap", damaged);
    EXPECT_EQ(stopCode([] { PayrollFile::open("BAD"); }), 100);
    EXPECT_EQ(readBytes(data() / "BAD.eap"), damaged);
}

TEST_F(Files, ServiceTableHoldsEveryRecordAndRewritesThroughATemporaryFile) {
    ServiceTable table;
    for (int n = 1; n <= 60; ++n) {  // more than the 50 of old: none is hidden
        ServiceRecord r;
        r.title = "ΣΧΟΛΕΙΟ "_cp + std::to_string(n);
        r.fileName = "S" + std::to_string(n);
        appendService(table, r);
    }
    // Loaded afresh from disk, so the count also shows that each append reached the file.
    ServiceTable loaded = loadServiceTable();
    ASSERT_EQ(loaded.serviceCount(), 60);
    EXPECT_EQ(loaded.service(60).fileName, "S60");

    // The deletion changes both the table passed in and the file, which the reread below confirms.
    deleteService(loaded, 2);
    EXPECT_EQ(loaded.service(2).fileName, "S3");  // later services move one place down
    ServiceTable reread = loadServiceTable();
    EXPECT_EQ(reread.serviceCount(), 59);
    EXPECT_EQ(reread.service(2).fileName, "S3");
    // The temporary file must be gone once the rewritten table is in place.
    EXPECT_FALSE(std::filesystem::exists(data() / "sxoleia.dat.new~"));

    ServiceRecord corrected = reread.service(5);
    corrected.city = "ΒΟΛΟΣ"_cp;
    writeService(reread, 5, corrected);
    EXPECT_EQ(loadServiceTable().service(5).city, "ΒΟΛΟΣ"_cp);
}

TEST_F(Files, DamagedOrMissingServiceFile) {
    EXPECT_FALSE(serviceFileExists());
    EXPECT_EQ(stopCode([] { loadServiceTable(); }), 2);
    int dialogs = 0;
    // With the file missing, the dialog callback runs once; as it creates nothing here, the run
    // still ends with code 2.
    EXPECT_EQ(stopCode([&] { startServiceTable([&] { ++dialogs; }); }), 2);
    EXPECT_EQ(dialogs, 1);

    // One byte short of three whole records.
    auto damaged = testing::junk(ServiceRecord::kSize * 3 - 1, 2);
    writeBytes(data() / "SXOLEIA.DAT", damaged);  // any case: DOS names
    EXPECT_TRUE(serviceFileExists());
    EXPECT_EQ(stopCode([] { loadServiceTable(); }), 100);
    ServiceTable table;
    // Appending must not build on a damaged file: it stops with the same code as loading, and the
    // bytes stay as they were.
    EXPECT_EQ(stopCode([&] { appendService(table, ServiceRecord{}); }), 100);
    EXPECT_EQ(readBytes(data() / "SXOLEIA.DAT"), damaged);
}

TEST_F(Files, ServiceFileNamesThatLeaveTheDataDirectoryAreRefused) {
    // The accepted rows show the cut to eight characters and the trimming of blanks. "X..Y" has no
    // separator, yet is refused because ".." anywhere in the base is enough.
    const struct {
        const char* fileName;
        const char* base;  // empty: refused
    } cases[] = {
        {"SXOL1", "SXOL1"},       {"SXOLEIO12", "SXOLEIO1"}, {"AB   ", "AB"},  {"..\\x", ""},
        {"a/b", ""},              {"c:x", ""},               {"..", ""},       {"", ""},
        {"X..Y", ""},
    };
    for (const auto& c : cases) {
        ServiceTable table;
        ServiceRecord r;
        r.fileName = c.fileName;
        table.services.push_back(r);
        if (*c.base) {
            EXPECT_EQ(serviceFileBase(table, 1), c.base) << c.fileName;
        } else {
            EXPECT_EQ(stopCode([&] { serviceFileBase(table, 1); }), 5) << c.fileName;
            // fileBaseOf only cuts and trims; the refusal comes from the check at the start of
            // createServiceFiles, before it creates a file.
            EXPECT_EQ(stopCode([&] { createServiceFiles(fileBaseOf(c.fileName)); }), 5) << c.fileName;
        }
    }
}

TEST_F(Files, FileExistsLooksAtTheFirst79CharactersAndIgnoresCase) {
    std::string name(79, 'n');
    touch(data() / name);
    EXPECT_TRUE(fileExists(name));
    // The 82 characters are cut to the 79 of the existing file. The next name has only 78, so it
    // is a different one and is not found.
    EXPECT_TRUE(fileExists(name + "xyz"));
    EXPECT_FALSE(fileExists(name.substr(1)));
    touch(data() / "MHTR" / "Ab.mtr");
    EXPECT_TRUE(fileExists("mhtr\\AB.MTR"));
    EXPECT_TRUE(fileExists(registryFileName("ab")));
    EXPECT_FALSE(fileExists("MHTR"));  // a directory is no file
    EXPECT_FALSE(fileExists("a:\\pay.dat"));  // no diskette drive
    EXPECT_FALSE(fileExists("nul"));
}

TEST_F(Files, CreatingServiceFilesNeedsTheRegistryDirectory) {
    std::filesystem::remove_all(data() / "MHTR");
    EXPECT_EQ(stopCode([] { createServiceFiles("S"); }), 3);
    // The directory is now in small letters. Creating goes through "mhtr\" and opening through
    // "MHTR\", and both must reach it.
    std::filesystem::create_directory(data() / "mhtr");
    createServiceFiles("S");
    EXPECT_TRUE(std::filesystem::exists(data() / "mhtr" / "S.mtr"));
    EXPECT_EQ(RegistryFile::open("S").recordCount(), 0);  // opened as "MHTR\"
}

TEST_F(Files, NumberedListTakesTheFirstFreeCharacter) {
    // A number is taken when its list is put in place.
    auto list = [&] {
        // Closing puts the list in place; without it the same character would be given out again.
        NumberedListFile l = openNumberedListFile("SX");
        l.stream.close();
        return l.dosName;
    };
    EXPECT_EQ(list(), "PRINTS\\SX.el1");
    EXPECT_EQ(list(), "PRINTS\\SX.el2");
    EXPECT_EQ(list(), "PRINTS\\SX.el3");
    std::filesystem::remove(data() / "PRINTS" / "SX.el2");
    EXPECT_EQ(list(), "PRINTS\\SX.el2");
    // 1, 2 and 3 are taken by now, so these six calls use up 4 to 9.
    for (int i = 0; i < 6; ++i) list();
    // The characters from ":" to "?" are all forbidden in a DOS name, which makes "@" the first
    // one after "9".
    EXPECT_EQ(list(), "PRINTS\\SX.el@");  // after "9" the following characters
    {
        auto dropped = openNumberedListFile("SX");
        dropped.stream.write("stopped\r\n");  // never closed: takes no number
    }
    {
        // The dropped list left "A" free, so this one takes it. Its contents are the marker that
        // the end of the test looks for.
        auto l = openNumberedListFile("SX");
        l.stream.write("x\r\n");
        l.stream.close();
    }
    // When every name is taken the run ends rather than overwrite a list.
    for (int i = 0; i < 200; ++i) {
        try {
            list();
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.code, 5);
            EXPECT_NE(stop.detail.find("SX.el"), std::string::npos);
            EXPECT_EQ(readBytes(data() / "PRINTS" / "SX.elA"), (std::vector<std::uint8_t>{'x', '\r', '\n'}));
            return;
        }
    }
    FAIL() << "the numbering never ended";
}

TEST_F(Files, DisketteAndEuroDirectory) {
    EXPECT_FALSE(diskettePresent());
    // The three characters "a:\" give way to "C:\", the first three of the current directory, and
    // "euro\" follows.
    EXPECT_EQ(redirectToEuroDirectory("a:\\pay.dat"), "C:\\euro\\pay.dat");
    EXPECT_EQ(resolveDosPath(redirectToEuroDirectory("a:\\pay.dat")), root / "euro" / "pay.dat");

    Config settings = Config::defaults();
    settings.driveA = (root / "floppy").string();
    setConfig(settings);
    EXPECT_FALSE(diskettePresent());  // configured but missing: not ready
    std::filesystem::create_directory(root / "floppy");
    EXPECT_TRUE(diskettePresent());
    EXPECT_EQ(redirectToEuroDirectory("a:\\pay.dat"), "a:\\pay.dat");
    EXPECT_EQ(resolveDosPath("a:\\pay.dat"), root / "floppy" / "pay.dat");
}

TEST_F(Files, TextOutputsAndTheNulSink) {
    OutputStream nul = openTextFileForWriting("nul");
    EXPECT_EQ(nul.kind(), OutputStream::Kind::Null);
    nul.write("discarded");
    nul.close();
    nul.close();  // closing twice is harmless
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data()), {}), 2);  // MHTR, PRINTS only

    {
        OutputStream out = openTextFileForWriting(printFileName("SX", "mis"));
        out.write("ΓΡΑΜΜΗ\r\n"_cp);
        out.close();
    }
    // Six letters of one byte each in CP737, plus CR and LF.
    EXPECT_EQ(readBytes(data() / "PRINTS" / "SX.mis").size(), 8u);
    {
        OutputStream out = openTextFileForWriting(printFileName("SX", "mis"));
        // Seven bytes and no close, so a size still at 8 below proves that the earlier file was
        // kept.
        out.write("ΚΟΜΜΕΝΗ"_cp);
    }
    EXPECT_EQ(readBytes(data() / "PRINTS" / "SX.mis").size(), 8u);  // the stopped one dropped
    // A single entry also means that the abandoned output left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data() / "PRINTS"), {}), 1);
    EXPECT_EQ(stopCode([] { openTextFileForWriting("NOSUCH\\x.txt"); }), 3);
}

// One period of every registry record read at once: each later read of it
// is what the file holds, with the writes of an open transaction laid over
// it; a write outside a transaction is seen too.
TEST_F(Files, APreloadedSlotReadsAsTheFileWithItsWrites) {
    createServiceFiles("PRE");
    const int records = 3000;  // several slices of the preload
    std::vector<std::uint8_t> bytes = testing::junk(records * RegistryRecord::kSize, 7);
    writeBytes(data() / "MHTR" / "PRE.mtr", bytes);
    RegistryFile registry = RegistryFile::open("PRE");
    // The expected slot, worked out from the bytes in memory without going through RegistryFile.
    // Positions count from 0.
    auto slotBytes = [&](int position, int k) {
        const auto* at = bytes.data() + position * RegistryRecord::kSize + RegistryRecord::slotOffset(k);
        return RegistrySlot::decode(at).raw;
    };
    registry.preloadSlot(7);
    // The first two records, one in the middle and the last, so that both ends of the preload are
    // covered.
    for (int p : {0, 1, 1499, 2999}) {
        EXPECT_EQ(registry.readSlot(p, 7).raw, slotBytes(p, 7)) << p;
        EXPECT_EQ(registry.readSlot(p, 8).raw, slotBytes(p, 8)) << p;  // another slot: from the file
    }
    RegistrySlot changed = registry.readSlot(1499, 7);
    changed.quantity = 30;
    changed.amounts[0] = 1234.5;
    {
        // Never committed, so leaving the block discards the write. Until then reads must show the
        // new values, for this record only.
        WriteTransaction transaction;
        registry.writeSlot(1499, 7, changed);
        EXPECT_EQ(registry.readSlot(1499, 7).quantity, 30);
        EXPECT_EQ(registry.readSlot(1499, 7).amounts[0], 1234.5);
        EXPECT_EQ(registry.readSlot(1500, 7).raw, slotBytes(1500, 7));
    }  // not committed: the file keeps its bytes
    // The preloaded copy must drop the discarded write as well, or it would differ from the file.
    EXPECT_EQ(registry.readSlot(1499, 7).raw, slotBytes(1499, 7));
    registry.writeSlot(2000, 7, changed);  // outside a transaction: on the disk at once
    EXPECT_EQ(registry.readSlot(2000, 7).amounts[0], 1234.5);
    EXPECT_EQ(registry.readSlot(1999, 7).raw, slotBytes(1999, 7));
}

}  // namespace
}  // namespace misthos
