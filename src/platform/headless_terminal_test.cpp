/*
 * Drives the headless terminal through short scripts and checks the keys, the way a run ends and
 * the snapshots. The scripts come from memory or from files in the temporary folder, whose names
 * carry the process id so that parallel runs do not collide. Snapshots depend on the order of show
 * and readKey, so the tests alternate the two deliberately.
 */
#include "platform/headless_terminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/keys.h"

namespace misthos {
namespace {

// Reads one step and gives the exit code of the stop it causes, or -1 when an ordinary key came
// back instead.
int stopCode(HeadlessTerminal& terminal) {
    try {
        terminal.readKey();
    } catch (const ProgramStop& stop) {
        EXPECT_FALSE(stop.ioError);
        return stop.code;
    }
    return -1;
}

TEST(HeadlessTerminal, KeysThenTheCtrlBreakEnding) {
    HeadlessTerminal terminal("a<Up>");
    EXPECT_EQ(terminal.readKey(), 'a');
    EXPECT_EQ(terminal.readKey(), key::Up);
    EXPECT_EQ(terminal.stepsLeft(), 0u);
    EXPECT_EQ(stopCode(terminal), 255);  // the script ran out
    EXPECT_EQ(stopCode(terminal), 255);  // and stays out
}

TEST(HeadlessTerminal, CtrlCEndsAsCtrlBreak) {
    HeadlessTerminal terminal("<C-c>x");
    EXPECT_EQ(stopCode(terminal), 255);
}

TEST(HeadlessTerminal, PollingEndsWithTheScriptToo) {
    HeadlessTerminal terminal("<Esc>");
    EXPECT_EQ(terminal.pollKey(100), key::Esc);
    EXPECT_THROW(terminal.pollKey(100), ProgramStop);
}

TEST(HeadlessTerminal, SnapshotsInMemoryAndInTheFile) {
    auto file = std::filesystem::temp_directory_path() / ("misthos_snap_" + std::to_string(::getpid()) + ".txt");
    {
        // Old content that the constructor has to wipe; if it survived, the comparison of the
        // whole file below would fail.
        std::ofstream old(file);
        old << "left from an earlier run\n";
    }
    // The first snap is taken by the read that returns 'k', the second by the read that then meets
    // the end of the script.
    HeadlessTerminal terminal("<Snap>k<Snap>", file);
    CellScreen screen;
    screen.at(1, 1).ch = 0x80;   // Α
    screen.at(80, 25).ch = 0xC9;  // ╔ in the bottom right cell
    screen.at(2, 1).ch = 0x11;    // a control code shows its picture
    terminal.show(screen);
    EXPECT_EQ(terminal.readKey(), 'k');
    screen.at(1, 1).ch = 'B';
    terminal.show(screen);
    // The snap comes before the throw, so the second snapshot exists although this read delivers
    // no key.
    EXPECT_THROW(terminal.readKey(), ProgramStop);

    ASSERT_EQ(terminal.snapshots().size(), 2u);
    std::istringstream first(terminal.snapshots()[0]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(first, line);) lines.push_back(line);
    // 25 screen rows and the "----" line; getline gives no extra empty line after the last line
    // break.
    ASSERT_EQ(lines.size(), 26u);
    // Two glyphs and 78 blanks fill the 80 columns; the lengths in bytes differ, as the glyphs are
    // multibyte.
    EXPECT_EQ(lines[0], "Α◄" + std::string(78, ' '));
    EXPECT_EQ(lines[24], std::string(79, ' ') + "╔");
    EXPECT_EQ(lines[25], "----");
    EXPECT_EQ(terminal.snapshots()[1].substr(0, 1), "B");

    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, terminal.snapshots()[0] + terminal.snapshots()[1]);
    std::filesystem::remove(file);
}

TEST(HeadlessTerminal, FromFilesReadsTheScript) {
    auto dir = std::filesystem::temp_directory_path();
    auto keys = dir / ("misthos_keys_" + std::to_string(::getpid()) + ".txt");
    auto out = dir / ("misthos_out_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream script(keys);
        script << "Ν<Enter>\n<Snap>\n";
    }
    auto terminal = HeadlessTerminal::fromFiles(keys, out);
    // The Greek capital Ν, 0x8C in CP737; the line break after <Enter> in the script gives no key.
    EXPECT_EQ(terminal->readKey(), 0x8C);
    EXPECT_EQ(terminal->readKey(), key::Enter);
    EXPECT_THROW(terminal->readKey(), ProgramStop);
    EXPECT_EQ(terminal->snapshots().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(out));
    std::filesystem::remove(keys);
    std::filesystem::remove(out);
    // The script is opened before the terminal is built, so this failure does not create the
    // removed output file again.
    EXPECT_THROW(HeadlessTerminal::fromFiles(dir / "no_such_misthos_script", out), ProgramStop);
}

}  // namespace
}  // namespace misthos
