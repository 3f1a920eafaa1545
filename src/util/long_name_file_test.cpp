/*
 * Drives LongNameTextFile against real files in a temporary tree made afresh for each test. A test
 * gives the DOS name, opens, writes or reads through the class, and where bytes or names on the
 * disk matter it looks at the host side with the standard library, so the class does not vouch for
 * itself. Failures are seen both ways: the try opens hand back a number, while a plain open that
 * fails and a refused write throw ProgramStop. The DOS start and current directories live outside
 * the fixture, so each test sets them and puts them back.
 */
#include "util/long_name_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs as they are on the disk. A file that cannot be opened gives an
// empty string, so an expected empty file needs a check of its own.
std::string readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A start directory with the data directory "anapl" current and a sibling
// "xml", as an installation has them; the previous directories come back
// afterwards.
class LongNameFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedStart_ = startDirectory();
        savedCurrent_ = currentDirectory();
        // The process id and the test name keep tests running side by side in separate trees.
        root_ = fs::temp_directory_path() / ("misthos_lnf_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "anapl");
        fs::create_directories(root_ / "xml");
        // Comes before the change to "anapl", a relative name made under the new root.
        setStartDirectory(root_);
        ASSERT_TRUE(changeDirectory("anapl"));
    }
    void TearDown() override {
        // The directories are put back before the tree goes, so neither is left pointing into a
        // removed one.
        setStartDirectory(savedStart_);
        changeDirectory(savedCurrent_.string());
        fs::remove_all(root_);
    }
    fs::path root_;
    fs::path savedStart_, savedCurrent_;
};

const std::string kGreekName = "..\\xml\\ΣΧΟΛ 1 ΜΑΡΤΙΟΣ 2024 ΙΚΑ.xml"_cp;

TEST_F(LongNameFileTest, GreekNameWithBlanksBecomesUtf8FileBesideTheDataDirectory) {
    LongNameTextFile file;
    assignLongName(file, kGreekName);
    file.openWrite();
    const std::string bytes = "<a>\xCE\x91\xCE\xB2</a>";  // written as given, no conversion
    file.writeLine(bytes);
    file.write("x");
    file.close();
    fs::path host = root_ / "xml" / "ΣΧΟΛ 1 ΜΑΡΤΙΟΣ 2024 ΙΚΑ.xml";
    ASSERT_TRUE(fs::exists(host));
    EXPECT_EQ(readHostFile(host), bytes + "\r\nx");

    // Creating again truncates; an open written nothing stays empty, as the
    // XML file of a run that prints no employee.
    file.openWrite();
    file.close();
    EXPECT_EQ(fs::file_size(host), 0u);
}

TEST_F(LongNameFileTest, DirectoryNameMatchesInAnyCase) {
    LongNameTextFile file;
    file.assign("..\\XML\\Ab Cd.xml");
    file.openWrite();
    file.write("1");
    file.close();
    EXPECT_TRUE(fs::exists(root_ / "xml" / "Ab Cd.xml"));
}

TEST_F(LongNameFileTest, MissingDirectoryIsPathNotFound) {
    fs::remove_all(root_ / "xml");
    LongNameTextFile file;
    file.assign(kGreekName);
    // 3 and not 2: the directory is missing, not just the file.
    EXPECT_EQ(file.tryOpenWrite(), 3);
    EXPECT_FALSE(file.isOpen());
    try {
        file.openWrite();
        FAIL() << "no stop";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 3);
        EXPECT_TRUE(stop.ioError);
    }
    EXPECT_EQ(file.tryOpenRead(), 3);
    EXPECT_EQ(file.tryOpenAppend(), 3);
}

TEST_F(LongNameFileTest, MissingFileIsFileNotFound) {
    LongNameTextFile file;
    file.assign("..\\xml\\δεν υπάρχει.xml"_cp);
    EXPECT_EQ(file.tryOpenRead(), 2);
    // Opening for append does not create the file.
    EXPECT_EQ(file.tryOpenAppend(), 2);
}

TEST_F(LongNameFileTest, AppendAndReadBackAcrossBlocks) {
    LongNameTextFile file;
    file.assign(kGreekName);
    file.openWrite();
    std::string longLine(5000, 'a');
    file.writeLine("first");
    file.writeLine(longLine);
    file.close();
    file.openAppend();
    file.writeLine("last");
    file.close();

    file.openRead();
    std::string line;
    ASSERT_TRUE(file.readLine(line));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(file.readLine(line));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(file.readLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(file.readLine(line));
    EXPECT_EQ(file.readByte(), -1);
    file.close();
    file.close();  // a second close does nothing
}

TEST_F(LongNameFileTest, ManyWritesAcrossBlocksArriveWholeAndInOrder) {
    // Pieces of every size, one longer than a block, so that the block fills,
    // goes out and is filled again many times.
    LongNameTextFile file;
    file.assign(kGreekName);
    file.openWrite();
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 256 and the letter changes with each step, so a lost or swapped
        // piece shows: i = 300 gives 43 times 'o'. The lengths of 0 also try the empty write.
        std::string piece(std::size_t(i % 257), char('a' + i % 26));
        if (i == 1500) piece.assign(100000, '#');
        file.write(piece);
        expected += piece;
    }
    // Writing goes on after this, so bytes already flushed must not go out a second time at close.
    file.flush();
    file.writeLine("end");
    file.close();
    EXPECT_EQ(readHostFile(root_ / "xml" / "ΣΧΟΛ 1 ΜΑΡΤΙΟΣ 2024 ΙΚΑ.xml"), expected + "end\r\n");
}

TEST_F(LongNameFileTest, NullDeviceWritesNothing) {
    LongNameTextFile file;
    file.assign("nul");
    file.openWrite();
    file.writeLine("discarded");
    file.close();
    EXPECT_TRUE(fs::is_empty(root_ / "xml"));
    EXPECT_TRUE(fs::is_empty(root_ / "anapl"));
}

TEST_F(LongNameFileTest, AStoppedRunLeavesTheEarlierSubmission) {
    {
        LongNameTextFile file;
        file.assign(kGreekName);
        file.openWrite();
        file.write("<psp>earlier</psp>");
        file.close();
    }
    // stopProgram throws, so the file is destroyed while still open, before the handler is
    // entered; a plain truncating open would have lost the earlier text by then.
    try {
        LongNameTextFile file;
        file.assign(kGreekName);
        file.openWrite();
        file.write("<psp>");
        stopProgram(5);
    } catch (const ProgramStop&) {
    }
    EXPECT_EQ(readHostFile(root_ / "xml" / "ΣΧΟΛ 1 ΜΑΡΤΙΟΣ 2024 ΙΚΑ.xml"), "<psp>earlier</psp>");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "xml"), {}), 1);  // no temporary file left
}

TEST_F(LongNameFileTest, WritingAFileNotOpenForWritingStops) {
    LongNameTextFile file;
    file.assign(kGreekName);
    EXPECT_THROW(file.write("x"), ProgramStop);
    // Leaves an empty file, without which openRead would stop first.
    file.openWrite();
    file.close();
    file.openRead();
    EXPECT_THROW(file.write("x"), ProgramStop);
}

}  // namespace
}  // namespace misthos
