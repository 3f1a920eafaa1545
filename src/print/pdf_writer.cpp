/*
 * Turns a printout into a PDF in two passes over one source that can be rewound. The first renders
 * the pages just to count and measure them, which settles the paper and whether there is anything
 * to draw. The second renders them again, one at a time, and hands each with its scale to the
 * drawing module, loaded on the first call that needs it and kept for later ones. The bytes the
 * module makes go to a caller's sink or into a pending file that replaces the target when
 * complete. Failures leave as exceptions.
 */
#include "print/pdf_writer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "util/clock.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

// 210 by 297 mm: 210 / 25.4 * 72 = 595.276.
constexpr double kA4Short = 595.276, kA4Long = 841.890;  // points
constexpr double kNarrowCarriageInches = 8.5;

// Where the visible part of a run ends: trailing blanks count only underlined.
double visibleEnd(const TextRun& run) {
    if (run.style.underline) return run.endX();
    // "AB" and two blanks at x = 1 with characters 0.1 inch wide end at 1.2, not 1.4. A run of
    // blanks alone ends where it starts.
    std::size_t n = run.text.find_last_not_of(U' ');
    return n == std::u32string::npos ? run.x : run.x + run.charWidth * static_cast<double>(n + 1);
}

// ---- Pages on the sheet ---------------------------------------------------------

PdfSheet sheetOf(PdfPaper paper) {
    return paper == PdfPaper::landscape ? PdfSheet{kA4Long, kA4Short} : PdfSheet{kA4Short, kA4Long};
}

// The right end of the widest line and the bottom of the lowest, in inches.
struct PageExtent {
    double width = 0, height = 0;
};

PageExtent extentOf(const PrintedPage& page) {
    PageExtent extent;
    for (const PrintedLine& line : page.lines) {
        for (const TextRun& run : line.runs) extent.width = std::max(extent.width, visibleEnd(run));
        // The height of the characters counts, not the full spacing, so a large feed after the
        // last line does not shrink the page. The sum is in vertical units and is divided only
        // here to give inches.
        extent.height = std::max(extent.height, static_cast<double>(line.top + glyphHeightUnits(line)) /
                                                    kVerticalUnitsPerInch);
    }
    return extent;
}

// Printed size on the sheet inside the margins, never enlarged.
double scaleFor(const PageExtent& extent, const PdfSheet& sheet) {
    double scale = 1;
    const double width = extent.width * kPdfPointsPerInch, height = extent.height * kPdfPointsPerInch;
    // A page without width or height is skipped here, as it would divide by zero. The smaller of
    // the two ratios wins and serves both directions, so proportions hold. Example: 13.6 inches
    // are 979.2 points; portrait leaves 595.276 - 56.7 = 538.576 between the margins, a scale of
    // 0.55, while landscape gives about 0.80.
    if (width > 0) scale = std::min(scale, (sheet.width - 2 * kPdfMargin) / width);
    if (height > 0) scale = std::min(scale, (sheet.height - 2 * kPdfMargin) / height);
    return scale;
}

// The renderer's pages for the drawing module.
class RenderedPages final : public PdfPageFeed {
public:
    RenderedPages(const PrinterControl& control, ByteSource& source, const PdfSheet& sheet)
        : renderer_(control, source), sheet_(sheet) {}

    bool next(PrintedPage& page, double& scale) override {
        // After the last page `scale` keeps its old value; the drawing loop stops on false before
        // using it.
        if (!renderer_.nextPage(page)) return false;
        scale = scaleFor(extentOf(page), sheet_);
        return true;
    }

private:
    PageRenderer renderer_;
    const PdfSheet sheet_;
};

// ---- The file written whole -----------------------------------------------------

void writeAll(int fd, std::string_view bytes, const std::string& name) {
    // One write may take only part of the bytes: if 4 of 10 are accepted, the loop goes on with
    // the other 6. An interrupted call is simply repeated.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) stopWithErrno(name);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}


}  // namespace

// Leaves the source at its end, so whoever reads it next has to rewind first, as drawPdf does.
PrintoutSummary measurePrintout(ByteSource& source, const PrinterControl& control) {
    source.rewind();
    PrintoutSummary summary;
    PageRenderer renderer(control, source);
    PrintedPage page;
    while (renderer.nextPage(page)) {
        ++summary.pages;
        if (extentOf(page).width > kNarrowCarriageInches) ++summary.widePages;
    }
    return summary;
}

PdfPaper paperFor(const PrintoutSummary& summary) {
    // Landscape needs more than half the pages wide; doubling avoids the rounding of a division.
    // With 2 wide pages of 3, 4 > 3 gives landscape; with 2 of 4, the tie stays portrait, as does
    // an empty printout.
    return 2 * summary.widePages > summary.pages ? PdfPaper::landscape : PdfPaper::portrait;
}

namespace {

// ---- The drawing module ---------------------------------------------------------

const PdfDrawingModule* loadedModule = nullptr;  // loaded once, never unloaded
fs::path testModule;                             // set by tests only

[[noreturn]] void stopOnModule(const fs::path& path, const std::string& why) {
    throw ProgramStop(kFileNotFound, true, "PDF module " + path.string() + " cannot be loaded: " + why);
}

// The program's own folder (never the current one, nor one from the
// environment: the module runs as the program).
fs::path programFolder() {
    std::error_code ec;
    // The link names the running executable however it was started, unlike argv[0], which may be
    // relative or set by the caller.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) stopOnModule(kPdfModuleFile, "the program's own path is unknown (" + ec.message() + ")");
    return program.parent_path();
}

// Beside the program (a build folder), else where installing puts it.
fs::path modulePath() {
    if (!testModule.empty()) return testModule;
    const fs::path folder = programFolder();
    fs::path beside = folder / kPdfModuleFile;
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside;
    return (folder / MISTHOS_PDF_MODULE_FROM_PROGRAM / kPdfModuleFile).lexically_normal();
}

std::string lastDlError() {
    // dlerror hands out its message once and then returns null until the next failure, hence the
    // fallback text.
    const char* error = ::dlerror();
    return error ? error : "unknown error";
}

const PdfDrawingModule& drawingModule() {
    if (loadedModule) return *loadedModule;
    const fs::path path = modulePath();
    // RTLD_NOW resolves every function at once, so an unusable library fails here with a message
    // and not in the middle of a PDF. RTLD_LOCAL keeps the module's symbols from serving libraries
    // loaded later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) stopOnModule(path, lastDlError());
    auto entry = reinterpret_cast<PdfDrawingModuleEntry>(::dlsym(handle, kPdfModuleEntry));
    if (!entry) {
        // Copied before dlclose, which may replace the message.
        const std::string why = lastDlError();
        ::dlclose(handle);
        stopOnModule(path, why);
    }
    const PdfDrawingModule* module = entry();
    // C++ objects such as the page feed and the sink cross this boundary, so both sides must agree
    // on their layout. The versions are compared as whole strings before `draw` is called.
    if (!module || std::string_view(module->version) != MISTHOS_VERSION) {
        const std::string why = std::string("it is not the module of misthos ") + MISTHOS_VERSION;
        ::dlclose(handle);
        stopOnModule(path, why);
    }
    // Stored only after every check has passed, so a failed load is tried afresh on the next call.
    loadedModule = module;
    return *module;
}

}  // namespace

// Takes the first date available: SOURCE_DATE_EPOCH, then the fixed system date, then the clock.
// The first two make repeated runs give the same date; 1715299200 becomes 2024-05-10T00:00:00Z.
std::string pdfCreationDate() {
    char text[32];
    auto iso = [&](const std::tm& t) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &t);
        return std::string(text);
    };
    std::tm t{};
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        errno = 0;
        const long long seconds = std::strtoll(epoch, &end, 10);
        // Accepts only a whole, non-negative number: an empty value, "12x", "-5" or one that
        // overflows falls through to the next choice. Overflow shows only in errno, which is why
        // it is cleared before strtoll.
        if (*epoch && !*end && errno == 0 && seconds >= 0) {
            const std::time_t when = static_cast<std::time_t>(seconds);
            if (gmtime_r(&when, &t)) return iso(t);
        }
    }
    if (std::optional<Date> today = fixedSystemDate()) {
        // tm counts months from 0 and years from 1900, so May 2024 is 4 and 124. The time stays
        // midnight because `t` starts zeroed.
        t.tm_mday = today->day;
        t.tm_mon = today->month - 1;
        t.tm_year = today->year - 1900;
        return iso(t);
    }
    const std::time_t now = std::time(nullptr);
    gmtime_r(&now, &t);
    return iso(t);
}

namespace {

// The second pass: the pages rendered again and drawn one at a time into the sink.
int drawPdf(const PdfDrawingModule& module, ByteSource& source, const PrinterControl& control, PdfPaper paper,
            const PdfByteSink& sink) {
    const PdfSheet sheet = sheetOf(paper);
    source.rewind();
    RenderedPages pages(control, source, sheet);
    // The temporary date string lives until the whole call has returned, so the pointer holds for
    // as long as the module draws.
    return module.draw(pages, sheet, pdfCreationDate().c_str(), sink);
}

int drawPdfFile(ByteSource& source, const PrinterControl& control, PdfPaper paper, const fs::path& target) {
    // Loaded before the pending file is created, so a missing module fails without touching the
    // target's folder.
    const PdfDrawingModule& module = drawingModule();
    // Written whole: a failure half way leaves the earlier PDF.
    PendingFile file = PendingFile::create(target, target.string());
    const int pages = drawPdf(module, source, control, paper, [&](std::string_view bytes) { file.write(bytes); });
    file.commit();
    return pages;
}

}  // namespace

int writePrintoutPdf(ByteSource& source, const PrinterControl& control, const PdfByteSink& sink,
                     std::optional<PdfPaper> paper) {
    const PrintoutSummary summary = measurePrintout(source, control);
    // With no pages the module is not loaded and the sink gets no bytes. A paper given by the
    // caller wins over the measured one.
    return summary.pages == 0 ? 0
                              : drawPdf(drawingModule(), source, control, paper.value_or(paperFor(summary)), sink);
}

int writePrintoutPdfFile(ByteSource& source, const PrinterControl& control, PdfPaper paper, const fs::path& target) {
    // With no pages the target is left alone, including a PDF already there.
    return measurePrintout(source, control).pages == 0 ? 0 : drawPdfFile(source, control, paper, target);
}

FileByteSource::FileByteSource(const fs::path& path, std::string nameForMessages) : name_(std::move(nameForMessages)) {
    // A FIFO or a device is refused instead of waited on.
    fd_ = openRegularFile(path, O_RDONLY, name_);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) stopWithErrno(name_);
    // The size at opening; after that only append changes it.
    size_ = static_cast<std::size_t>(info.st_size);
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

// May return fewer bytes than asked for; 0 means the end of the file.
std::size_t FileByteSource::read(char* out, std::size_t max) {
    for (;;) {
        ssize_t n = ::read(fd_, out, max);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) stopWithErrno(name_);
    }
}

void FileByteSource::rewind() {
    if (::lseek(fd_, 0, SEEK_SET) < 0) stopWithErrno(name_);
}

namespace {

// An unnamed file in the temporary folder: gone when closed, also after a crash.
int unnamedTemporaryFile(const std::string& name) {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    // mkstemp fills in the X's in place, so the string must be writable and afterwards holds the
    // real name, which unlink needs.
    std::string pattern = (folder / "misthos-spool-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) stopWithErrno(name);
    ::unlink(pattern.c_str());
    ::fcntl(fd, F_SETFL, O_APPEND);  // written at the end, read from the start
    return fd;
}

}  // namespace

PrintoutSpool::PrintoutSpool(std::string nameForMessages)
    : file_(unnamedTemporaryFile(nameForMessages), nameForMessages) {}

// O_APPEND puts the bytes at the end even after a PDF pass has moved the read position, so writing
// can go on after writePdf.
void PrintoutSpool::write(std::string_view bytes) { file_.append(bytes); }

void PrintoutSpool::writePdf(const PrinterControl& control, const PdfByteSink& sink) {
    writePrintoutPdf(file_, control, sink);
}

void FileByteSource::append(std::string_view bytes) {
    writeAll(fd_, bytes, name_);
    size_ += bytes.size();
}

// The PDF folder sits beside the print file's own folder, and the full file name is kept:
// data/PRN/JOB.TXT gives data/PDF/JOB.TXT.pdf.
fs::path pdfPathForPrintFile(const fs::path& printFile) {
    const fs::path dataDirectory = printFile.parent_path().parent_path();
    fs::path folder = dataDirectory / "PDF";
    std::error_code ec;
    // An existing "pdf" or "Pdf" is used, so that a case-sensitive file system does not get a
    // second folder. If the listing fails, the name "PDF" stands.
    for (fs::directory_iterator it(dataDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc) && equalsIgnoringCase(it->path().filename().string(), "PDF")) {
            folder = it->path();
            break;
        }
    }
    if (!fs::is_directory(folder, ec)) {
        // create_directory also returns false, without an error, when the folder has appeared in
        // the meantime; only a real error stops.
        if (!fs::create_directory(folder, ec) && ec) stopWithIoError(dosErrorFromErrno(ec.value()), folder.string());
    }
    return folder / (printFile.filename().string() + ".pdf");
}

std::optional<fs::path> writePrintFilePdf(const fs::path& printFile, const PrinterControl& control,
                                          PdfPaper paper) {
    FileByteSource source(printFile, printFile.filename().string());
    // Checked before the target path is worked out, because that step may create the PDF folder.
    // Nothing to print therefore leaves no folder behind.
    if (source.empty() || measurePrintout(source, control).pages == 0) return std::nullopt;
    fs::path target = pdfPathForPrintFile(printFile);
    drawPdfFile(source, control, paper, target);
    return target;
}

// Forgetting the loaded table makes the next PDF load from the new path; an empty path brings back
// the normal search.
void setPdfModuleForTesting(const fs::path& module) {
    testModule = module;
    loadedModule = nullptr;
}

}  // namespace misthos
