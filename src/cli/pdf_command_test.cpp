// misthos pdf and misthos run --to pdf, run as the user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/cp737.h"
#include "print/pdf_test_support.h"
#include "statements/statement_test_support.h"

namespace misthos {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::pdfInfo;
using testing::pdfLayoutText;
using testing::quotedPath;
using testing::runShell;

// The command goes through the shell with MISTHOS_TODAY in its environment for this one call. 2>&1
// joins stderr to the captured text, so one string serves for the JSON and for error messages. The
// arguments are pasted in as they stand, so a path has to go through quotedPath first.
testing::ShellResult misthos(const std::string& arguments) {
    return runShell("MISTHOS_TODAY=2024-05-10 " + std::string(MISTHOS_BINARY) + " " + arguments + " 2>&1");
}

TEST(PdfCommand, KeywordsChooseThePrinterModel) {
    testing::ServiceFixture fixture("cli_pdf");
    const fs::path file = fixture.root() / "hp.prn", pdf = fixture.root() / "hp.pdf";
    const std::string esc = "\x1b";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the command reads them. One form feed stands between the two texts and none follows the
    // second.
    std::ofstream(file, std::ios::binary) << esc + "(s3B" + "ΜΙΣΘΟΔΟΣΙΑ"_cp + esc + "(s0B\r\n\f" + "ΣΕΛΙΔΑ 2"_cp + "\r\n";

    testing::ShellResult hp = misthos("pdf " + quotedPath(file) + " --out " + quotedPath(pdf) + " hp");
    ASSERT_EQ(hp.exitCode, 0) << hp.out;
    // The whole output is compared, so a stray warning on stderr would fail here too. The count is
    // 2 although the file holds one form feed: text after the last one makes a page of its own.
    EXPECT_EQ(hp.out, "{\"pdf\":\"" + pdf.string() + "\",\"pages\":2,\"printerModel\":\"HP Laser\"}\n");
    EXPECT_EQ(pdfLayoutText(pdf), "ΜΙΣΘΟΔΟΣΙΑ\n\fΣΕΛΙΔΑ 2\n\f");
    EXPECT_EQ(pdfInfo(pdf, "Page size"), "595.276 x 841.89 pts (A4)");

    // Read as the default Epson bytes, the PCL strings are not its own: the
    // escape is dropped and the rest of them is text.
    testing::ShellResult epson = misthos("pdf " + quotedPath(file) + " --out " + quotedPath(pdf));
    ASSERT_EQ(epson.exitCode, 0) << epson.out;
    EXPECT_NE(epson.out.find("\"printerModel\":\"Epson Mode\""), std::string::npos);
    // Position 0 means the page starts with this text. The "(" after each escape is gone as well,
    // so "(s3B" leaves "s3B" and "(s0B" leaves "s0B".
    EXPECT_EQ(pdfLayoutText(pdf).find("s3BΜΙΣΘΟΔΟΣΙΑs0B"), 0u) << pdfLayoutText(pdf);
}

// Exit code 2 stands for a missing file, an empty file and wrong usage alike, so each of those
// cases also looks for its own message.
TEST(PdfCommand, MissingEmptyOrMalformedInputWritesNoPdf) {
    testing::ServiceFixture fixture("cli_pdf_bad");
    const fs::path pdf = fixture.root() / "out.pdf";
    testing::ShellResult missing = misthos("pdf " + quotedPath(fixture.root() / "none.prn") + " --out " + quotedPath(pdf));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.out.find("Δε βρίσκω το αρχείο"), std::string::npos) << missing.out;
    EXPECT_FALSE(fs::exists(pdf));

    // Opening the stream and dropping it at once leaves a file of zero bytes.
    std::ofstream(fixture.root() / "empty.prn");
    testing::ShellResult empty = misthos("pdf " + quotedPath(fixture.root() / "empty.prn") + " --out " + quotedPath(pdf));
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.out.find("Το αρχείο είναι ΑΔΕΙΟ"), std::string::npos) << empty.out;
    EXPECT_FALSE(fs::exists(pdf));

    // A folder exists but cannot be read as a print file, and it ends with 5 rather than the 2 of
    // a missing one.
    testing::ShellResult folder = misthos("pdf " + quotedPath(fixture.root()) + " --out " + quotedPath(pdf));
    EXPECT_EQ(folder.exitCode, 5) << folder.out;
    EXPECT_FALSE(fs::exists(pdf));

    testing::ShellResult usage = misthos("pdf --out " + quotedPath(pdf));
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.out.find("usage: misthos pdf FILE --out PDF"), std::string::npos) << usage.out;
}

TEST(RunToPdf, WritesThePrintFileAndItsPdf) {
    testing::ServiceFixture fixture("cli_run_pdf");
    fixture.write({{1, "ΑΝΤΩΝΙΟΥ", "ΜΑΡΙΑ"}, {2, "ΒΑΣΙΛΕΙΟΥ", "ΓΕΩΡΓΙΟΣ"}});
    const std::string root = quotedPath(fixture.root());
    const std::string run = "run --root " + root + " --service 1 --kind regular --month 5 --year 2024";
    testing::ShellResult toFile = misthos(run);
    ASSERT_EQ(toFile.exitCode, 0) << toFile.out;
    EXPECT_NE(toFile.out.find(",\"pdf\":null}"), std::string::npos) << toFile.out;
    const fs::path printFile = fixture.root() / "anapl" / "PRINTS" / "TESTSX.mis";
    // Kept now because the next run writes the same file name again.
    const std::string bytes = fileBytes(printFile);

    testing::ShellResult toPdf = misthos(run + " --to pdf");
    ASSERT_EQ(toPdf.exitCode, 0) << toPdf.out;
    EXPECT_NE(toPdf.out.find("\"printFile\":\"PRINTS/TESTSX.mis\""), std::string::npos) << toPdf.out;
    // The closing brace in the pattern checks that "pdf" is the last key of the object.
    EXPECT_NE(toPdf.out.find(",\"pdf\":\"PDF/TESTSX.mis.pdf\"}"), std::string::npos) << toPdf.out;
    EXPECT_EQ(fileBytes(printFile), bytes);  // the print file as --to file writes it
    // The help of the command names every key of its JSON, "pdf" among them.
    const std::string help = misthos("run --help").out;
    for (const char* key : {"printFile", "depositList", "xml", "employees", "totals", "pdf"}) {
        const std::string quoted = std::string("\"") + key + "\":";
        EXPECT_NE(toPdf.out.find(quoted), std::string::npos) << key;
        EXPECT_NE(help.find(quoted), std::string::npos) << key << " is not in\n" << help;
    }
    const fs::path pdf = fixture.root() / "anapl" / "PDF" / "TESTSX.mis.pdf";
    const std::string text = pdfLayoutText(pdf);
    EXPECT_NE(text.find("ΑΝΤΩΝΙΟΥ ΜΑΡΙΑ"), std::string::npos) << text;
    EXPECT_NE(text.find("ΒΑΣΙΛΕΙΟΥ ΓΕΩΡΓΙΟΣ"), std::string::npos) << text;
    // One PDF page per form feed of the print file.
    std::size_t formFeeds = 0;
    for (char ch : bytes) formFeeds += ch == '\f';
    // This equality needs a print file with nothing printed after its last form feed; trailing
    // text would add a page, as in the first test.
    EXPECT_EQ(pdfInfo(pdf, "Pages"), std::to_string(formFeeds));
    EXPECT_EQ(pdfInfo(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
    // Wide paper: landscape.
    testing::ShellResult wide = misthos(run + " --to pdf FARDY");
    ASSERT_EQ(wide.exitCode, 0) << wide.out;
    EXPECT_EQ(pdfInfo(pdf, "Page size"), "841.89 x 595.276 pts (A4)");

    // Refused while the arguments are checked, before the service is opened.
    testing::ShellResult analyses = misthos(run + " --to pdf --analyses");
    EXPECT_EQ(analyses.exitCode, 2);
    EXPECT_NE(analyses.out.find("--analyses prints to the printer only"), std::string::npos) << analyses.out;
}

}  // namespace
}  // namespace misthos
