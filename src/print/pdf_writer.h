// Printouts as PDF: the pages of the renderer drawn in DejaVu Sans Mono
// (embedded, the text selectable), each pitch set by the width of its
// characters so that the columns line up as on paper. One PDF page per
// printed page, on A4: portrait for a narrow-paper printout, landscape for a
// wide one, each page scaled down when needed so that every line is whole.
// Two passes over the bytes (measure, then draw a page at a time), so memory
// does not grow with the pages.
//
// The drawing itself (cairo and pango) is the module misthos-pdf.so
// (print/pdf_drawing.h), loaded the first time a PDF is drawn from beside
// the program (the build folder), else from where installing puts it
// (<prefix>/lib/misthos), both found from the program's own path. A module
// that cannot be loaded ends the drawing with error 2 naming the file.
//
// The PDFs of print files go to the "PDF" folder of the data directory,
// beside "PRINTS" (whose listing takes every file of a service's base name
// for a print file): "PRINTS\SXOL1.mis" gives "PDF/SXOL1.mis.pdf".
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "print/page_render.h"
#include "print/pdf_drawing.h"
#include "print/printer.h"

namespace misthos {

enum class PdfPaper { portrait, landscape };  // A4 either way

// The page of the run options' paper: landscape for wide paper.
inline PdfPaper pdfPaperOf(PaperWidth paperWidth) {
    return paperWidth == PaperWidth::wide ? PdfPaper::landscape : PdfPaper::portrait;
}

// What the first pass finds.
struct PrintoutSummary {
    int pages = 0;
    int widePages = 0;  // pages with a line wider than the narrow carriage (8.5 inches)
};
PrintoutSummary measurePrintout(ByteSource& source, const PrinterControl& control);

// The paper when the printout's own is not known (a printer port): landscape
// when most pages hold a line wider than the narrow carriage.
PdfPaper paperFor(const PrintoutSummary& summary);

// The PDF of the printout into `sink`; the pages written. A printout that
// prints nothing (no page) gives 0 and writes nothing. Without a paper it
// is chosen by paperFor.
int writePrintoutPdf(ByteSource& source, const PrinterControl& control, const PdfByteSink& sink,
                     std::optional<PdfPaper> paper = std::nullopt);

// The PDF written whole as `target`: under a temporary name in its folder,
// flushed, renamed into place, the folder flushed. On any failure the
// temporary file is removed, an earlier `target` stays, and ProgramStop is
// thrown. 0 pages: no file is written.
int writePrintoutPdfFile(ByteSource& source, const PrinterControl& control, PdfPaper paper,
                         const std::filesystem::path& target);

// A file read in pieces. Opening refuses what is not a regular file (a
// FIFO, device or folder: error 5); a missing file ends with error 2.
class FileByteSource : public ByteSource {
public:
    FileByteSource(const std::filesystem::path& path, std::string nameForMessages);
    // An open descriptor, closed with the source.
    FileByteSource(int fd, std::string nameForMessages) : fd_(fd), name_(std::move(nameForMessages)) {}
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;
    std::size_t read(char* out, std::size_t max) override;
    void rewind() override;
    bool empty() const { return size_ == 0; }
    // Adds the bytes at the end (a descriptor opened for writing).
    void append(std::string_view bytes);

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    std::string name_;
};

// A printout kept aside (an unnamed temporary file) until it is whole, then
// sent as a PDF: a printer port set to receive PDF.
class PrintoutSpool {
public:
    explicit PrintoutSpool(std::string nameForMessages);
    void write(std::string_view bytes);
    // The PDF of everything written into `sink`; nothing when it printed
    // nothing.
    void writePdf(const PrinterControl& control, const PdfByteSink& sink);

private:
    FileByteSource file_;
};

// "PDF" of the data directory for a print file in its "PRINTS" (an existing
// folder of that name in any case, else created), and the print file's name
// with ".pdf".
std::filesystem::path pdfPathForPrintFile(const std::filesystem::path& printFile);

// The PDF of a print file at pdfPathForPrintFile; nullopt (and no file) when
// the print file prints nothing, an empty file included.
std::optional<std::filesystem::path> writePrintFilePdf(const std::filesystem::path& printFile,
                                                       const PrinterControl& control, PdfPaper paper);

// The creation date written into every PDF, so that one print file always
// gives the same bytes: SOURCE_DATE_EPOCH (seconds) when set, else the day of
// MISTHOS_TODAY at midnight, else the clock; UTC, ISO 8601.
std::string pdfCreationDate();

// Tests only: the drawing module is loaded from `module` from now on (an
// empty path: from the program's own places again), the one loaded so far
// forgotten.
void setPdfModuleForTesting(const std::filesystem::path& module);

}  // namespace misthos
