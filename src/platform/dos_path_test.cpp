/*
 * Checks name resolution against a real folder tree, made anew for each fixture test. The fixture
 * loads the default settings and makes the tree's root the start directory, which thereby also
 * stands for drive c:. The tests then cover matching of components, devices and drives, and moves
 * of the current directory; a last one, without the fixture, checks plain base names.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

class DosPath : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("misthos-dospath-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "anapl" / "MHTR");
        fs::create_directories(root / "anapl" / "Prints");
        fs::create_directories(root / "danapl");
        fs::create_directories(root / "xml");
        // The mixed case is deliberate: neither spelling used in the tests equals the entry, so
        // both must go through the search that ignores case.
        std::ofstream(root / "anapl" / "MHTR" / "Sxol1.MTR");
        setConfig(Config::defaults());
        setStartDirectory(root);
    }
    void TearDown() override {
        setConfig(Config::defaults());
        returnToStartDirectory();
        fs::remove_all(root);
    }
    static int stopCode(std::string_view name) {
        try {
            // Gives the stop's error number, or -1 when the name resolves, which is no DOS error
            // number.
            resolveDosName(name);
        } catch (const ProgramStop& stop) {
            return stop.code;
        }
        return -1;
    }
    fs::path root;
};

TEST_F(DosPath, ComponentsMatchExistingEntriesIgnoringCase) {
    // Every case below is resolved from anapl, so an assertion ends the test here if the move
    // fails. It also shows that "\euro\pay.dat" starts at the drive's root and not at the current
    // directory.
    ASSERT_TRUE(changeDirectory("ANAPL"));
    EXPECT_EQ(currentDirectory(), root / "anapl");
    const struct {
        const char* name;
        fs::path expected;
    } cases[] = {
        {"MHTR\\SXOL1.mtr", root / "anapl" / "MHTR" / "Sxol1.MTR"},
        {"mhtr\\sxol1.MTR", root / "anapl" / "MHTR" / "Sxol1.MTR"},
        {"PRINTS\\SXOL1.mis", root / "anapl" / "Prints" / "SXOL1.mis"},  // a new file keeps its spelling
        {"..\\xml\\", root / "xml"},
        {"..\\DANAPL", root / "danapl"},
        {".\\mhtr\\..\\sxoleia.dat", root / "anapl" / "sxoleia.dat"},
        {"c:\\", root},
        {"C:\\ANAPL\\mhtr", root / "anapl" / "MHTR"},
        {"\\euro\\pay.dat", root / "euro" / "pay.dat"},
        {"c:mhtr", root / "anapl" / "MHTR"},  // the drive's current directory
    };
    for (const auto& c : cases) EXPECT_EQ(resolveDosPath(c.name), c.expected) << c.name;
}

TEST_F(DosPath, DevicesAndDrives) {
    const struct {
        const char* name;
        ResolvedName::Kind kind;
        int port;
    } devices[] = {
        {"nul", ResolvedName::Kind::Null, 0},   {"NUL", ResolvedName::Kind::Null, 0},
        {"lpt1", ResolvedName::Kind::Printer, 1}, {"LPT4:", ResolvedName::Kind::Printer, 4},
        {"prn", ResolvedName::Kind::Printer, 1},  {"lpt5", ResolvedName::Kind::File, 0},
        {"nul.xml", ResolvedName::Kind::File, 0},
    };
    for (const auto& d : devices) {
        ResolvedName r = resolveDosName(d.name);
        EXPECT_EQ(r.kind, d.kind) << d.name;
        EXPECT_EQ(r.printerPort, d.port) << d.name;
    }
    EXPECT_EQ(stopCode("a:\\pay.dat"), 152);  // no diskette drive configured
    EXPECT_EQ(stopCode("d:\\x"), 15);
    EXPECT_EQ(driveDirectory('c'), root);

    // The new settings take effect at once, without another setStartDirectory(). The folder floppy
    // does not exist, and resolving does not ask for it: "PAY.DAT" just keeps its spelling. Drive
    // c: now begins at anapl, so "c:\mhtr" finds the MHTR inside it.
    Config settings = Config::defaults();
    settings.driveA = "floppy";  // relative to the start directory
    settings.driveC = (root / "anapl").string();
    setConfig(settings);
    EXPECT_EQ(resolveDosPath("A:\\PAY.DAT"), root / "floppy" / "PAY.DAT");
    EXPECT_EQ(resolveDosPath("c:\\mhtr"), root / "anapl" / "MHTR");
}

TEST_F(DosPath, CurrentDirectoryAndReturnToStart) {
    EXPECT_EQ(currentDosDirectory(), "C:\\");
    EXPECT_FALSE(changeDirectory("nosuch"));
    EXPECT_FALSE(changeDirectory("a:\\"));  // no diskette drive: refused, not fatal
    EXPECT_EQ(currentDirectory(), root);
    EXPECT_TRUE(changeDirectory("anapl"));
    EXPECT_EQ(currentDosDirectory(), "C:\\anapl");
    // Taken from anapl, where the previous step left the program; from the start directory ".."
    // would lead out of the tree.
    EXPECT_TRUE(changeDirectory("..\\danapl"));
    EXPECT_EQ(currentDirectory(), root / "danapl");
    EXPECT_THROW(changeDirectoryOrStop("..\\nosuch"), ProgramStop);
    // The leading "/" makes the walk begin at the host's root instead of drive c:.
    EXPECT_TRUE(changeDirectory(root.string() + "/anapl"));  // a host path as typed in the dialog
    EXPECT_EQ(currentDirectory(), root / "anapl");
    returnToStartDirectory();
    EXPECT_EQ(currentDirectory(), root);
}

// "a.." names no parent folder but is refused as well, since two dots in a row anywhere in the
// name are enough.
TEST(DosBaseName, OnlyPlainNamesStayInTheirDirectory) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {{"SXOL1", true}, {"A-B_C", true}, {"ΣΧΟΛ"_cp, true}, {"", false}, {".", false},
                 {"..", false},   {"..\\x", false}, {"a/b", false},  {"x\\", false},  {"c:x", false},
                 {"a..", false}};
    for (const auto& c : cases) EXPECT_EQ(isPlainBaseName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace misthos
