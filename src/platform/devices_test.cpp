/*
 * Runs the output streams against a temporary folder and reads the resulting files back. The
 * fixture makes that folder the start directory, so relative names resolve inside it, and puts the
 * default settings back afterwards. One test covers printer ports set as a file, a command,
 * nothing and an unusable path; the other follows a file through move, close and drop, then the
 * sink and a missing folder.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/devices.h"
#include "platform/dos_path.h"
#include "platform/failure.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("misthos-devices-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        setStartDirectory(root);
    }
    void TearDown() override {
        setConfig(Config::defaults());
        fs::remove_all(root);
    }
    std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path root;
};

TEST_F(Devices, PrinterPortsGoToAFileOrACommand) {
    Config settings = Config::defaults();
    settings.printerPorts = {"printer1.prn", "| cat > " + (root / "piped.prn").string(), "", "/nonexistent/dir/x"};
    setConfig(settings);
    EXPECT_TRUE(printerPortReady(1));
    EXPECT_TRUE(printerPortReady(2));
    EXPECT_FALSE(printerPortReady(3));  // not configured
    EXPECT_FALSE(printerPortReady(4));  // cannot be opened
    // Each pass destroys its stream without close(). A port file is written at its end, not as a
    // pending file, so both jobs must stay.
    for (int job = 0; job < 2; ++job) {
        OutputStream p = OutputStream::openDosName("LPT1");
        p.write("\x1b@page\r\n");
    }
    EXPECT_EQ(contents(root / "printer1.prn"), "\x1b@page\r\n\x1b@page\r\n");  // a port file collects the jobs
    {
        OutputStream p = OutputStream::openPrinterPort(2);
        EXPECT_EQ(p.kind(), OutputStream::Kind::Pipe);
        p.write("through the pipe\r\n");
    }
    EXPECT_EQ(contents(root / "piped.prn"), "through the pipe\r\n");
    EXPECT_THROW(OutputStream::openPrinterPort(3), ProgramStop);
}

TEST_F(Devices, FilesAndTheNulSink) {
    {
        OutputStream f = OutputStream::openDosName("out.txt");
        f.write("abc");
        // Bytes written before and after the move must land in the same file.
        OutputStream moved = std::move(f);
        EXPECT_FALSE(f.isOpen());
        moved.write("def");
        moved.close();
    }
    EXPECT_EQ(contents(root / "out.txt"), "abcdef");
    {
        // A stream dropped before its close() leaves the earlier file whole
        // and no temporary file beside it.
        OutputStream f = OutputStream::openDosName("out.txt");
        f.write("cut");
        f.flush();
    }
    EXPECT_EQ(contents(root / "out.txt"), "abcdef");
    OutputStream nul = OutputStream::openDosName("nul");
    nul.write("gone");
    // The one entry is out.txt; a leftover temporary file or a host file called nul would make it
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 1);
    try {
        // The folder is missing, not just the file, so the number is 3 and not 2.
        OutputStream::openDosName("missing\\out.txt");
        FAIL();
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 3);
    }
}

}  // namespace
}  // namespace misthos
