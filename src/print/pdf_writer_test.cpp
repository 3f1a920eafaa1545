#include "print/pdf_writer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "print/output.h"
#include "print/pdf_test_support.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::pdfFonts;
using testing::pdfInfo;
using testing::pdfLayoutText;

const char* const kA4Portrait = "595.276 x 841.89 pts (A4)";
const char* const kA4Landscape = "841.89 x 595.276 pts (A4)";

fs::path golden(const std::string& name) { return fs::path(MISTHOS_TESTDATA) / "pdf" / name; }

class PdfFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("misthos-pdf-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "anapl" / "PRINTS");
        setStartDirectory(root);
    }
    void TearDown() override {
        setConfig(Config::defaults());
        fs::remove_all(root);
    }
    fs::path prints() const { return root / "anapl" / "PRINTS"; }
    fs::path writePrintFile(const std::string& name, const std::string& bytes) {
        fs::path p = prints() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path root;
};

// Every font of the PDF is DejaVu Sans Mono (regular or bold) and embedded.
void expectDejaVuEmbedded(const fs::path& pdf) {
    std::istringstream fonts(pdfFonts(pdf));
    int count = 0;
    for (std::string line; std::getline(fonts, line);) {
        if (line.empty()) continue;
        ++count;
        EXPECT_NE(line.find("DejaVuSansMono"), std::string::npos) << line;
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        ASSERT_GE(w.size(), 6u) << line;
        EXPECT_EQ(w[w.size() - 5], "yes") << "not embedded: " << line;
    }
    EXPECT_GT(count, 0);
}

// A narrow Epson printout: a title in large print, a condensed boxed table
// with a bold name, an underlined line, two pages.
std::string epsonStatement() {
    const PrinterControl e = buildPrinterControl(4);
    std::string s;
    s += "ΥΠΟΥΡΓΕΙΟ ΠΑΙΔΕΙΑΣ"_cp + "                    " + "Σελίδα   1"_cp + "\r\n";
    s += "          " + e.largeOn() + "ΚΑΤΑΣΤΑΣΗ"_cp + "\r\n";
    s += e.condensedPitch();
    s += "┌───┬────────────────────┬───────┐"_cp + "\r\n";
    s += "│Α/Α│ ΟΝΟΜΑΤΕΠΩΝΥΜΟ      │ΒΑΣΙΚΟΣ│"_cp + "\r\n";
    s += "├───┼────────────────────┼───────┤"_cp + "\r\n";
    s += "│  1│"_cp + e.boldOn() + "ΒΛΑΧΟΥ ΑΙΚΑΤΕΡΙΝΗ   "_cp + e.boldOff() + "│2409.00│"_cp + "\r\n";
    s += e.underlineOn() + "│  2│ΓΕΩΡΓΙΟΥ ΠΑΡΑΣΚΕΥΗ  │1250.00│"_cp + e.underlineOff() + "\r\n";
    s += "└───┴────────────────────┴───────┘"_cp + "\r\n";
    s += e.normalPitch() + "\f";
    s += "Σ Υ Ν Ο Λ Α   3659.00"_cp + "\r\n\f";
    return s;
}

TEST_F(PdfFiles, NarrowPrintoutOnA4PortraitWithItsTextAndFonts) {
    fs::path printFile = writePrintFile("SXOL1.mis", epsonStatement());
    std::optional<fs::path> pdf = writePrintFilePdf(printFile, buildPrinterControl(4), PdfPaper::portrait);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(*pdf, root / "anapl" / "PDF" / "SXOL1.mis.pdf");
    EXPECT_EQ(fileBytes(*pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(pdfInfo(*pdf, "Pages"), "2");
    EXPECT_EQ(pdfInfo(*pdf, "Page size"), kA4Portrait);
    expectDejaVuEmbedded(*pdf);
    EXPECT_EQ(pdfLayoutText(*pdf), fileBytes(golden("epson_narrow.txt")));

    // On a grid of the condensed pitch (7/120 inch, 4.2 points) the rules and
    // bars of every row of the table fall in the same columns: 0, 4, 25, 33
    // after the indent.
    std::istringstream fixed(testing::commandOutput("pdftotext -layout -fixed 4.2 " + testing::quotedPath(*pdf) + " -"));
    const std::u32string boxChars = U"┌┬┐│├┼┤└┴┘";
    int rows = 0;
    std::optional<std::vector<std::size_t>> first;
    for (std::string line; std::getline(fixed, line);) {
        std::vector<std::size_t> columns;
        std::size_t column = 0;
        for (std::size_t pos = 0; pos < line.size(); ++column)
            if (boxChars.find(nextUtf8(line, pos)) != std::u32string::npos) columns.push_back(column);
        if (columns.empty()) continue;
        ++rows;
        if (!first) first = columns;
        EXPECT_EQ(columns, *first) << line;
    }
    EXPECT_EQ(rows, 6);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 4u);
    EXPECT_EQ((*first)[1] - (*first)[0], 4u);
    EXPECT_EQ((*first)[2] - (*first)[0], 25u);
    EXPECT_EQ((*first)[3] - (*first)[0], 33u);
}

// A wide HP printout: 136 columns at 10 characters per inch, on landscape,
// every line whole from its first to its last character.
TEST_F(PdfFiles, WidePrintoutOnA4LandscapeWithWholeLines) {
    const PrinterControl hp = buildPrinterControl(0);
    std::string s = hp.largeOff() + hp.underlineOff() + hp.boldOff();
    s += hp.boldOn() + "ΑΡΧΗ"_cp + hp.boldOff() + std::string(62, ' ') + "ΜΕΣΗ"_cp + std::string(62, ' ') +
         "ΤΕΛΟΣ"_cp + "\r\n";
    for (int i = 1; i <= 3; ++i) {
        std::string line = "│"_cp + std::to_string(i) + std::string(133, '.') + "│"_cp;
        s += line + "\r\n";
    }
    s += "\f";
    fs::path printFile = writePrintFile("SXOL1.mis", s);
    std::optional<fs::path> pdf = writePrintFilePdf(printFile, hp, PdfPaper::landscape);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdfInfo(*pdf, "Pages"), "1");
    EXPECT_EQ(pdfInfo(*pdf, "Page size"), kA4Landscape);
    expectDejaVuEmbedded(*pdf);
    EXPECT_EQ(pdfLayoutText(*pdf), fileBytes(golden("hp_wide.txt")));
}

// Plain text with the receipts' page length: one PDF page per printed page.
TEST_F(PdfFiles, OnePdfPagePerPrintedPage) {
    std::string s = "\x1b" "C\x03";
    for (int i = 1; i <= 7; ++i) s += "ΑΠΟΔΕΙΞΗ "_cp + std::to_string(i) + "\r\n";
    fs::path printFile = writePrintFile("SXOL1.apo", s);
    std::optional<fs::path> pdf = writePrintFilePdf(printFile, buildPrinterControl(1), PdfPaper::portrait);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdfInfo(*pdf, "Pages"), "3");
    std::string text = pdfLayoutText(*pdf);
    EXPECT_NE(text.find("ΑΠΟΔΕΙΞΗ 3\n\f"), std::string::npos) << text;
    EXPECT_NE(text.find("ΑΠΟΔΕΙΞΗ 7"), std::string::npos) << text;
}

// One print file always gives the same PDF: its creation date comes from
// SOURCE_DATE_EPOCH, else from the fixed day (MISTHOS_TODAY, pinned by the
// tests), and only without both from the clock.
TEST_F(PdfFiles, ThePdfOfAPrintFileIsTheSameEveryTime) {
    fs::path printFile = writePrintFile("SXOL1.mis", epsonStatement());
    EXPECT_EQ(pdfCreationDate(), "2024-05-10T00:00:00Z");
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    EXPECT_EQ(pdfCreationDate(), "2023-11-14T22:13:20Z");
    std::optional<fs::path> pdf = writePrintFilePdf(printFile, buildPrinterControl(4), PdfPaper::portrait);
    ASSERT_TRUE(pdf);
    const std::string first = fileBytes(*pdf);
    const std::size_t created = first.find("/CreationDate (");
    ASSERT_NE(created, std::string::npos);
    EXPECT_NE(first.substr(created, 40).find("20231114221320Z)"), std::string::npos) << first.substr(created, 40);
    ::sleep(1);  // a second later, the same bytes
    writePrintFilePdf(printFile, buildPrinterControl(4), PdfPaper::portrait);
    EXPECT_EQ(fileBytes(*pdf), first);
    ::setenv("SOURCE_DATE_EPOCH", "soon", 1);  // not a number of seconds: the fixed day
    EXPECT_EQ(pdfCreationDate(), "2024-05-10T00:00:00Z");
    ::unsetenv("SOURCE_DATE_EPOCH");
}

// Every printable code of the code page comes back as its character (the
// no-break space 0xFF as pdftotext gives it, a blank), in the font.
TEST_F(PdfFiles, EveryCharacterOfTheCodePageIsTextInThePdf) {
    std::string codes;
    for (int code = 33; code < 256; ++code)
        if (code != 127) codes += static_cast<char>(code);
    fs::path printFile = writePrintFile("SXOL1.mis", "\x0f" + codes + "x\r\n");  // condensed: one line
    std::optional<fs::path> pdf = writePrintFilePdf(printFile, buildPrinterControl(4), PdfPaper::portrait);
    ASSERT_TRUE(pdf);
    std::string expected = cp737ToUtf8(codes.substr(0, codes.size() - 1)) + " x\n\n\f";
    EXPECT_EQ(testing::commandOutput("pdftotext " + testing::quotedPath(*pdf) + " -"), expected);
    expectDejaVuEmbedded(*pdf);
}

TEST_F(PdfFiles, EmptyOrTextlessPrintFileGivesNoPdf) {
    EXPECT_FALSE(writePrintFilePdf(writePrintFile("SXOL1.mis", ""), buildPrinterControl(4), PdfPaper::portrait));
    EXPECT_FALSE(writePrintFilePdf(writePrintFile("SXOL1.dor", "\x1b" "E\r\n\r\n"), buildPrinterControl(4), PdfPaper::portrait));
    EXPECT_FALSE(fs::exists(root / "anapl" / "PDF"));
    // A missing print file ends with "file not found" and writes nothing.
    try {
        writePrintFilePdf(prints() / "SXOL1.xxx", buildPrinterControl(4), PdfPaper::portrait);
        ADD_FAILURE() << "no ending";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 2);
        EXPECT_TRUE(stop.ioError);
    }
    // A folder is refused, not read.
    fs::create_directory(prints() / "SXOL1.dir");
    try {
        writePrintFilePdf(prints() / "SXOL1.dir", buildPrinterControl(4), PdfPaper::portrait);
        ADD_FAILURE() << "no ending";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 5);
    }
}

TEST_F(PdfFiles, AnExistingPdfFolderIsReusedInItsOwnCase) {
    fs::create_directory(root / "anapl" / "pdf");
    fs::path printFile = writePrintFile("SXOL1.mis", "text\r\n");
    std::optional<fs::path> pdf = writePrintFilePdf(printFile, buildPrinterControl(4), PdfPaper::portrait);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(*pdf, root / "anapl" / "pdf" / "SXOL1.mis.pdf");
    EXPECT_FALSE(fs::exists(root / "anapl" / "PDF"));
}

// A source that fails in the middle of the drawing pass (its second).
class FailingSource : public ByteSource {
public:
    explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(char* out, std::size_t max) override {
        if (pass_ == 2 && reads_++ > 0) throw ProgramStop(154, true, "read fails");
        return inner_.read(out, std::min<std::size_t>(max, 100));
    }
    void rewind() override {
        ++pass_;
        reads_ = 0;
        inner_.rewind();
    }

private:
    std::string bytes_;
    StringByteSource inner_{bytes_};
    int pass_ = 0;
    int reads_ = 0;
};

// A failure while the PDF is written leaves the earlier PDF and no
// temporary file; a sink's failure comes back as its ending.
TEST_F(PdfFiles, AFailedWriteKeepsTheEarlierPdf) {
    fs::path target = root / "old.pdf";
    std::ofstream(target) << "the earlier PDF";
    std::string bytes;
    for (int i = 0; i < 500; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    FailingSource failing(bytes);
    EXPECT_THROW(writePrintoutPdfFile(failing, buildPrinterControl(4), PdfPaper::portrait, target), ProgramStop);
    EXPECT_EQ(fileBytes(target), "the earlier PDF");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root)) ++files;
    EXPECT_EQ(files, 2);  // anapl and old.pdf

    // To a stream (a printer port) the failed PDF is never finished.
    FailingSource failingAgain(bytes);
    std::string sent;
    EXPECT_THROW(writePrintoutPdf(failingAgain, buildPrinterControl(4), [&](std::string_view pdf) { sent += pdf; }),
                 ProgramStop);
    EXPECT_EQ(sent.find("%%EOF"), std::string::npos);

    StringByteSource source(bytes);
    std::size_t written = 0;
    try {
        writePrintoutPdf(source, buildPrinterControl(4), [&](std::string_view pdf) {
            written += pdf.size();
            if (written > 2000) throw ProgramStop(101, true, "disk full");
        });
        ADD_FAILURE() << "no ending";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 101);
    }
    // The target's folder is missing: path not found, nothing written.
    StringByteSource again(bytes);
    try {
        writePrintoutPdfFile(again, buildPrinterControl(4), PdfPaper::portrait, root / "missing" / "x.pdf");
        ADD_FAILURE() << "no ending";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.code, 3);
    }
}

// The drawing module loaded from another file for the test, the program's
// own again after it.
struct ModuleFileForTest {
    explicit ModuleFileForTest(const fs::path& module) { setPdfModuleForTesting(module); }
    ~ModuleFileForTest() { setPdfModuleForTesting({}); }
};

// A module that cannot be loaded ends the drawing with "file not found",
// naming the file and why; nothing is written, an earlier PDF stays, and
// the program's own module draws again afterwards.
TEST_F(PdfFiles, AModuleThatCannotBeLoadedEndsNamingIt) {
    const fs::path notElf = root / "text" / "misthos-pdf.so";
    fs::create_directory(notElf.parent_path());
    std::ofstream(notElf) << "not a shared object\n";
    Dl_info math{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &math), 0);
    const struct {
        fs::path module;
        std::string why;  // in dlerror's words
    } cases[] = {
        {root / "none" / "misthos-pdf.so", "cannot open shared object file"},
        {notElf, notElf.string()},
        {math.dli_fname, "undefined symbol: misthos_pdf_drawing_module"},
    };
    const fs::path target = root / "old.pdf";
    std::ofstream(target) << "the earlier PDF";
    for (const auto& c : cases) {
        ModuleFileForTest module(c.module);
        const std::string beginning = "PDF module " + c.module.string() + " cannot be loaded: ";
        StringByteSource source("text\r\n");
        try {
            writePrintoutPdfFile(source, buildPrinterControl(4), PdfPaper::portrait, target);
            ADD_FAILURE() << "no ending for " << c.module;
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.code, kFileNotFound);
            EXPECT_TRUE(stop.ioError);
            EXPECT_EQ(stop.detail.rfind(beginning, 0), 0u) << stop.detail;
            EXPECT_NE(stop.detail.find(c.why, beginning.size()), std::string::npos) << stop.detail;
        }
        std::string sent;
        EXPECT_THROW(writePrintoutPdf(source, buildPrinterControl(4), [&](std::string_view pdf) { sent += pdf; }),
                     ProgramStop);
        EXPECT_EQ(sent, "");
    }
    EXPECT_EQ(fileBytes(target), "the earlier PDF");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root)) ++files;
    EXPECT_EQ(files, 3);  // anapl, text and old.pdf

    StringByteSource source("text\r\n");
    EXPECT_EQ(writePrintoutPdfFile(source, buildPrinterControl(4), PdfPaper::portrait, target), 1);
    EXPECT_EQ(pdfLayoutText(target), "text\n\f");
}

// An ending inside the module (here the font missing) comes back to the
// program as its own: the message, the exit code, no PDF.
TEST_F(PdfFiles, AnEndingInsideTheModuleReachesTheProgram) {
    const fs::path noFonts = root / "no-fonts.conf", printFile = writePrintFile("SXOL1.mis", "text\r\n");
    std::ofstream(noFonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const testing::ShellResult result =
        testing::runShell("FONTCONFIG_FILE=" + testing::quotedPath(noFonts) + " " + MISTHOS_BINARY + " pdf " +
                          testing::quotedPath(printFile) + " --out " + testing::quotedPath(root / "x.pdf") + " 2>&1");
    EXPECT_EQ(result.exitCode, kFileNotFound);
    EXPECT_NE(result.out.find("(font DejaVu Sans Mono not found)"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(root / "x.pdf"));
}

// Without the printout's paper (a printer port), landscape when most pages
// hold a line wider than the narrow carriage.
TEST(PdfPaperChoice, MostPagesWideGiveLandscape) {
    const std::string wide = std::string(90, 'w') + "\r\n\f", narrow = std::string(80, 'n') + "\r\n\f";
    const PrinterControl epson = buildPrinterControl(4);
    auto paperOf = [&](const std::string& bytes) {
        StringByteSource source(bytes);
        return paperFor(measurePrintout(source, epson));
    };
    EXPECT_EQ(paperOf(wide + wide + narrow), PdfPaper::landscape);
    EXPECT_EQ(paperOf(wide + narrow), PdfPaper::portrait);
    EXPECT_EQ(paperOf(narrow), PdfPaper::portrait);
    // Condensed, 136 columns fit the narrow carriage.
    EXPECT_EQ(paperOf(epson.condensedPitch() + std::string(136, 'c') + "\r\n"), PdfPaper::portrait);
    EXPECT_EQ(pdfPaperOf(PaperWidth::wide), PdfPaper::landscape);
    EXPECT_EQ(pdfPaperOf(PaperWidth::narrow), PdfPaper::portrait);
}

struct NoWait : PrinterWaitUi {
    void showMessage(const std::string&) override {}
    void bell() override {}
    std::optional<int> pollKey(std::chrono::milliseconds) override { return 27; }
};

// A port set to "pdf" receives the PDF of the printout when it closes; a
// raw port the printer's bytes.
TEST_F(PdfFiles, APrinterPortCanReceivePdf) {
    Config settings = Config::defaults();
    settings.printerPorts = {(root / "lpt1.out").string(), (root / "lpt2.out").string(), "", ""};
    settings.printerPortPdf = {true, false, false, false};
    setConfig(settings);
    NoWait wait;
    for (int port : {1, 2}) {
        bool escape = false;
        TextOutput out = openPrinter(port, buildPrinterControl(0), wait, escape);
        out.control(PrinterSlot::boldOn);
        out.writeLine("ΣΕΛΙΔΑ 1"_cp);
        endPage(out);
        out.writeLine("ΣΕΛΙΔΑ 2"_cp);
        out.close();
    }
    fs::path pdf = root / "lpt1.out";
    EXPECT_EQ(fileBytes(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "2");
    EXPECT_EQ(pdfInfo(pdf, "Page size"), kA4Portrait);
    EXPECT_NE(pdfLayoutText(pdf).find("ΣΕΛΙΔΑ 2"), std::string::npos);
    const PrinterControl hp = buildPrinterControl(0);
    EXPECT_EQ(fileBytes(root / "lpt2.out"), hp.largeOff() + hp.underlineOff() + hp.boldOff() + hp.boldOn() +
                                                "ΣΕΛΙΔΑ 1"_cp + "\r\n\f" + "ΣΕΛΙΔΑ 2"_cp + "\r\n");
    // A printout that prints nothing sends nothing to a PDF port.
    bool escape = false;
    TextOutput out = openPrinter(1, buildPrinterControl(4), wait, escape);
    out.close();
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "2");
}

}  // namespace
}  // namespace misthos
