// What the program and its PDF drawing module share. The drawing calls cairo
// and pango, whose forty-odd libraries would take most of the start-up of
// every command if the program linked them, so it is a module of its own,
// misthos-pdf.so (print/pdf_drawing_module.cpp), that the PDF writer loads the
// first time it draws a PDF. The module holds no code of the program's other
// files and opens no file: the program renders the pages and takes the
// bytes, the module only draws. Everything here is header-only for that.
#pragma once
#include <algorithm>
#include <functional>
#include <string_view>

#include "print/page_render.h"

namespace misthos {

// Where the PDF's bytes go as they are made; it throws ProgramStop on failure.
using PdfByteSink = std::function<void(std::string_view)>;

inline constexpr double kPdfPointsPerInch = 72.0;
inline constexpr double kPdfMargin = 28.35;  // 10 mm, in points

// The height a line's characters take: its spacing, at most 1/6 inch (a
// zero spacing prints at 1/6 too).
inline int glyphHeightUnits(const PrintedLine& line) {
    return line.spacing > 0 ? std::min(line.spacing, kSixLinesPerInch) : kSixLinesPerInch;
}

// The sheet of every page, in points.
struct PdfSheet {
    double width = 0, height = 0;
};

// The pages to draw, rendered by the program one at a time, each with the
// scale that fits it inside the margins of the sheet.
class PdfPageFeed {
public:
    // The next page and its scale; false after the last.
    virtual bool next(PrintedPage& page, double& scale) = 0;

protected:
    ~PdfPageFeed() = default;
};

// The module's one entry point, an extern "C" function of this name that
// returns the module's table.
inline constexpr const char* kPdfModuleFile = "misthos-pdf.so";
inline constexpr const char* kPdfModuleEntry = "misthos_pdf_drawing_module";

struct PdfDrawingModule {
    const char* version;  // of the program the module was built with
    // The PDF of every page of `pages`, on sheets of `sheet`, into `sink`,
    // its creation date `createdAt` (ISO 8601, "2024-05-10T00:00:00Z"); the
    // pages drawn. Throws ProgramStop (the font missing, cairo failing) and
    // whatever the feed or the sink throw.
    int (*draw)(PdfPageFeed& pages, const PdfSheet& sheet, const char* createdAt, const PdfByteSink& sink);
};

using PdfDrawingModuleEntry = const PdfDrawingModule* (*)();

}  // namespace misthos
