#include "print/printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "print/output.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;

// Kept apart from the text that follows it: a hex escape takes in every hex digit after it, so
// "\x1bE" or "\x1bC" in one literal would not mean ESC and a letter.
const std::string E(1, '\x1b');
// Also makes the one-byte string b(0), which a "\0" literal cannot, since its conversion to
// std::string stops at the NUL.
std::string b(int v) { return std::string(1, static_cast<char>(v)); }

TEST(PrinterControl, TheTenStringsOfEveryModel) {
    using A = std::array<std::string, kPrinterSlotCount>;
    const std::string hp2Condensed = E + "(12G" + E + "(s0p18.75h9.5v0s0b6T";
    const std::string hp2Normal = E + "(12G" + E + "(s0p12.00h12.0v0s0b6T";
    // A row is a model and a column a PrinterSlot, matched by position alone; reordering the enum
    // means reordering every row.
    const A expected[kPrinterModelCount] = {
        {E + "(s16.67h", E + "(s10h", E + "(s14v5h", E + "(s12v10h", E + "&dD", E + "&d@", E + "(s3B",
         E + "(s0B", E + "(s12h", E + "(s10h"},
        {"", "", "", "", "", "", "", "", "", ""},
        {E + "(3X", E + "(1X", E + "(2X" + E + "&k26H", E + "(1X", E + "&dD", E + "&d@", E + "(s3B@",
         E + "(s0B@", E + "(1X", E + "(1X"},
        {hp2Condensed, hp2Normal, E + "(12G" + E + "(s0p9.38h13.9v0s0b6T", hp2Normal, E + "&dD", E + "&d@",
         E + "(s3B@", E + "(s0B@", hp2Condensed, hp2Normal},
        {b(15), b(18), b(14), "", E + "-" + b(1), E + "-" + b(0), E + "E", E + "F", E + "M", E + "P"},
        {b(15), b(18), b(14), "", E + "-" + b(1), E + "-" + b(0), E + "E", E + "F", b(15), b(18)},
    };
    for (int model = 0; model < kPrinterModelCount; ++model) {
        PrinterControl control = buildPrinterControl(model);
        EXPECT_EQ(control.model, model);
        for (int slot = 0; slot < kPrinterSlotCount; ++slot) {
            EXPECT_EQ(control.strings[slot], expected[model][slot]) << "model " << model << " slot " << slot;
            // The bound is met exactly by hp2Normal: 1 + 4 for ESC "(12G", then 1 + 21 for the
            // second sequence, 27 bytes.
            EXPECT_LE(control.strings[slot].size(), 27u);
        }
    }
    // The combined PCL sequence is sent whole, up to its final capital T.
    EXPECT_EQ(buildPrinterControl(3).condensedPitch().back(), 'T');
    EXPECT_EQ(buildPrinterControl(3).condensedPitch().size(), 26u);
}

TEST(PrinterControl, NamesAndTheCycleOfTheParametersDialog) {
    const char* names[] = {"HP Laser", "Windows", "Brother", "HP Laser 2", "Epson Mode", "IBM Mode"};
    for (int m = 0; m < kPrinterModelCount; ++m) EXPECT_EQ(printerModelName(m), names[m]);
    int model = 4;
    // Six steps from 4 go 5, 0, 1, 2, 3, 4; the wrap from 5 is also checked alone below.
    for (int i = 0; i < 6; ++i) model = nextPrinterModel(model);
    EXPECT_EQ(model, 4);
    EXPECT_EQ(nextPrinterModel(5), 0);
}

TEST(PrinterPort, DeviceNames) { EXPECT_EQ(printerDeviceName(3), "lpt3"); }

// A scratch directory and printer ports pointing into it.
class PrinterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's directory.
        dir_ = fs::temp_directory_path() / ("misthos_print_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Without this reset a later test would inherit a port that points into the deleted
        // directory.
        setConfig(Config::defaults());
        fs::remove_all(dir_);
    }
    void setPort(int port, const std::string& target) {
        // Starts from the defaults, so a second call drops the port set by the first. Ports count
        // from 1, the array from 0.
        Config c = Config::defaults();
        c.printerPorts[port - 1] = target;
        setConfig(c);
    }
    static std::string readAll(const fs::path& p) {
        // Binary mode keeps "\r\n" as two bytes on every platform. A file that cannot be opened
        // reads as an empty string.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

struct FakeWaitUi : PrinterWaitUi {
    std::vector<int> keys;  // returned one per poll
    std::size_t next = 0;
    int bells = 0;
    std::vector<std::string> messages, statuses;
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void bell() override { ++bells; }
    std::optional<int> pollKey(std::chrono::milliseconds) override {
        if (next < keys.size()) return keys[next++];
        return std::nullopt;
    }
};

TEST_F(PrinterFiles, InitLineEndsFormFeedAndPageLengthsReachThePort) {
    const fs::path port = dir_ / "lpt1.out";
    setPort(1, port.string());
    struct Case {
        int model;
        std::string init;
    };
    // The init strings are spelled out instead of taken from buildPrinterControl, so a wrong table
    // entry cannot agree with itself.
    const Case cases[] = {
        {0, E + "(s12v10h" + E + "&d@" + E + "(s0B"},
        {1, ""},
        {2, E + "(1X"},
        {3, E + "(12G" + E + "(s0p12.00h12.0v0s0b6T" + E + "&d@" + E + "(s0B@"},
        {4, ""},
        {5, ""},
    };
    for (const auto& c : cases) {
        // Each model starts with no file, so the bytes of the previous one cannot mix into the
        // comparison.
        fs::remove(port);
        FakeWaitUi ui;
        bool esc = false;
        // Opening the port already sends the init string: the test never calls sendPrinterInit,
        // yet the expected bytes begin with it.
        TextOutput out = openPrinter(1, buildPrinterControl(c.model), ui, esc);
        EXPECT_FALSE(esc);
        EXPECT_EQ(ui.bells, 0) << "a ready port does not wait";
        out.writeLine("ΑΒΓ"_cp);
        out.control(PrinterSlot::boldOn);
        out.write("x");
        endPage(out);
        setPageLength22(out);
        setPageLength66(out);
        out.close();
        // For model 1 the init and boldOn are empty, but both page-length commands still arrive;
        // 22 and 66 travel as single bytes, not as digits.
        const std::string expected = c.init + "ΑΒΓ"_cp + "\r\n" + buildPrinterControl(c.model).boldOn() + "x\f" +
                                     E + "C" + b(22) + E + "C" + b(66);
        EXPECT_EQ(readAll(port), expected) << "model " << c.model;
    }
}

TEST_F(PrinterFiles, APortThatCannotBeOpenedIsNotReadyAndTheWaitEndsOnEsc) {
    setPort(2, (dir_ / "no-such-dir" / "lpt2").string());
    EXPECT_EQ(printerStatus(2), 8);
    EXPECT_EQ(printerStatus(3), 8) << "a port without a setting is not ready";
    FakeWaitUi ui;
    ui.keys = {'a', 'b', 27};
    bool esc = false;
    TextOutput out = openPrinter(2, buildPrinterControl(4), ui, esc);
    EXPECT_TRUE(esc);
    EXPECT_EQ(ui.bells, 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], std::string(1, '\0') + printerNotReadyText() + std::string(1, '\0'));
    EXPECT_EQ(cp737ToUtf8(printerNotReadyText()),
              "Ετοιμάστε τον εκτυπωτή και βάλτε το χαρτί στην αρχή πριν συνεχίσετε");
    // The status line names the port waited for and how to give up.
    ASSERT_EQ(ui.statuses.size(), 1u);
    EXPECT_EQ(cp737ToUtf8(ui.statuses[0]), "LPT2: ο εκτυπωτής δεν είναι έτοιμος   Esc = ακύρωση, δεν γράφεται τίποτα");
    EXPECT_FALSE(out.isOpen());
    out.writeLine("dropped");  // a cancelled printout writes nothing and does not fail
}

TEST_F(PrinterFiles, APipeCommandIsAlwaysReady) {
    const fs::path sink = dir_ / "piped";
    // A setting that begins with "|" is run as a command fed with the printout; the quotes keep
    // the path one shell word.
    setPort(1, "| cat > '" + sink.string() + "'");
    EXPECT_EQ(printerStatus(1), 16);
    FakeWaitUi ui;
    bool esc = false;
    TextOutput out = openPrinter(1, buildPrinterControl(1), ui, esc);
    out.writeLine("line");
    out.close();
    EXPECT_EQ(readAll(sink), "line\r\n");
}

// A print file holds the bytes the printer would get, control strings
// included; without PRINTS the run ends with "path not found".
TEST_F(PrinterFiles, APrintFileHoldsThePrinterBytes) {
    fs::create_directories(dir_ / "prints");
    setStartDirectory(dir_);
    // The DOS name says PRINTS while the directory is "prints": the lookup has to bridge the
    // difference in case.
    TextOutput out = openPrintFile("PRINTS\\SCHOOL1.mis", buildPrinterControl(3));
    EXPECT_EQ(out.destination(), Destination::File);
    // Unlike openPrinter, openPrintFile sends no init, so the caller does; the expected bytes hold
    // it once.
    sendPrinterInit(out);
    out.control(PrinterSlot::condensedPitch);
    out.writeLine("ΚΑΤΑΣΤΑΣΗ"_cp);
    endPage(out);
    out.close();
    const PrinterControl hp2 = buildPrinterControl(3);
    EXPECT_EQ(readAll(dir_ / "prints" / "SCHOOL1.mis"), hp2.largeOff() + hp2.underlineOff() + hp2.boldOff() +
                                                            hp2.condensedPitch() + "ΚΑΤΑΣΤΑΣΗ"_cp + "\r\n\f");
    fs::remove_all(dir_ / "prints");
    try {
        openPrintFile("PRINTS\\SCHOOL1.mis", hp2);
        ADD_FAILURE() << "a missing PRINTS directory must end the run";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 3);
        EXPECT_TRUE(stop.ioError);
    }
    returnToStartDirectory();
}

struct RecordingScreen : ScreenTextSink {
    std::string text;
    void writeScreenText(std::string_view t) override { text += t; }
};

TEST(TextOutputScreen, ControlStringsStayOffTheScreen) {
    RecordingScreen screen;
    TextOutput out = openScreenOutput(screen, buildPrinterControl(0));
    EXPECT_TRUE(out.isScreen());
    // Model 0 has a non-empty largeOn, so there is something to suppress; the page-length command
    // below is dropped as well.
    out.control(PrinterSlot::largeOn);
    out.writeLine("Τίτλος"_cp);
    setPageLength22(out);
    out.write("x");
    out.close();
    // Writing after close is silently ignored, as the missing text in the expected string shows.
    out.write("after close");
    EXPECT_EQ(screen.text, "Τίτλος"_cp + "\r\nx");
}

TEST(TextOutputScreen, DestinationNames) {
    EXPECT_EQ(cp737ToUtf8(destinationName(Destination::Screen)), "Οθόνη");
    EXPECT_EQ(cp737ToUtf8(destinationName(Destination::Printer)), "Εκτυπωτής");
    EXPECT_EQ(cp737ToUtf8(destinationName(Destination::File)), "Αρχείο");
}

}  // namespace
}  // namespace misthos
