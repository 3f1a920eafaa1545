// A printout's bytes read back as the printer would put them on paper: pages
// of lines of styled runs of Unicode text. The printer model's own control
// strings are read first (the print-file viewer shares that matching); the
// other escape sequences of the model's command language are read as far as
// they matter to the page (line spacing, page length, pitch, bold, underline)
// and skipped otherwise, never printed. Any bytes give pages in bounded
// steps: a page ends at a form feed, when its length is used up, and after
// kMaxLineFeedsPerPage line feeds; a line wraps at kCarriageInches.
//
// Typical use:
//     StringByteSource bytes(printFile);
//     PageRenderer renderer(buildPrinterControl(model), bytes);
//     PrintedPage page;
//     while (renderer.nextPage(page)) draw(page);
#pragma once
#include <array>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/printer.h"

namespace misthos {

// The model's control string that starts at `pos`, tried in the viewer's
// order (boldOn, boldOff, largeOn, largeOff, underlineOn, underlineOff,
// condensedPitch, normalPitch, elitePitch, picaPitch); empty strings never
// match.
std::optional<PrinterSlot> controlSlotAt(const PrinterControl& control, std::string_view bytes, std::size_t pos);

enum class Pitch : std::uint8_t { normal, elite, condensed };

// Characters per inch of a pitch on a model (HP Laser 2 prints its normal
// pitch at 12 and its condensed and elite at 18.75; Epson and IBM condensed
// at 17.14, HP at 16.67).
double charactersPerInch(int model, Pitch pitch);

struct RunStyle {
    Pitch pitch = Pitch::normal;
    bool doubleWidth = false;
    bool bold = false;
    bool underline = false;
    bool operator==(const RunStyle&) const = default;
};

// Characters of one style printed side by side.
struct TextRun {
    double x = 0;            // inches from the left edge of the printed area
    double charWidth = 0.1;  // inches each character takes (pitch and double width)
    RunStyle style;
    std::u32string text;
    double endX() const { return x + charWidth * static_cast<double>(text.size()); }
};

// Vertical positions count in 1/2160 inch: every line spacing the printers
// take (1/6, 1/8, 7/72, n/72, n/216, n/360 inch, n/48 inch) is a whole number.
inline constexpr int kVerticalUnitsPerInch = 2160;
inline constexpr int kSixLinesPerInch = kVerticalUnitsPerInch / 6;

struct PrintedLine {
    int top = 0;                     // from the top of the page
    int spacing = kSixLinesPerInch;  // the line spacing in force when it was printed
    std::vector<TextRun> runs;       // never empty
};

struct PrintedPage {
    std::vector<PrintedLine> lines;  // the lines that hold text, top to bottom
};

// Where the bytes come from, a piece at a time; rewind() starts again (a
// second pass over a print file).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `max` bytes into `out`; 0 at the end.
    virtual std::size_t read(char* out, std::size_t max) = 0;
    virtual void rewind() = 0;
};

class StringByteSource : public ByteSource {
public:
    explicit StringByteSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(char* out, std::size_t max) override;
    void rewind() override { pos_ = 0; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

inline constexpr int kMaxLineFeedsPerPage = 256;
inline constexpr double kCarriageInches = 16.0;
inline constexpr int kDefaultPageLength = 66 * kSixLinesPerInch;  // 11 inches

class PageRenderer {
public:
    PageRenderer(const PrinterControl& control, ByteSource& source);

    // The next printed page; false after the last. A page is given at each
    // form feed (also a blank one) and when its length is used up; the text
    // after the last form feed makes a last page when it printed anything.
    bool nextPage(PrintedPage& page);

private:
    std::size_t available(std::size_t wanted);
    bool step();
    bool applyControlString();
    void applySlot(PrinterSlot slot, bool& pitchSet);
    void escapeSequence();
    void escpSequence();
    void pclSequence();
    void pclParameter(char parameterised, char group, double value, char command);
    void skip(std::size_t count);
    void printCharacter(char32_t ch);
    void lineFeed();
    void moveDown(int units);
    void formFeed();
    void finishLine();
    void finishPage();
    void resetPrinter();
    void setPageLengthLines(int lines);
    double charWidth() const;
    RunStyle style() const;
    unsigned char byteAt(std::size_t offset) const;

    const PrinterControl control_;
    const bool pcl_;  // HP and Brother: PCL; Epson, IBM and plain text: ESC/P
    std::array<bool, 256> startsControl_{};
    ByteSource& source_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool sourceEnded_ = false;
    std::size_t pendingSkip_ = 0;

    Pitch pitch_ = Pitch::normal;
    bool wide_ = false;      // double width until switched off
    bool wideLine_ = false;  // double width for the rest of the line (SO)
    bool bold_ = false;
    bool underline_ = false;
    int spacing_ = kSixLinesPerInch;
    int pageLength_ = kDefaultPageLength;
    double x_ = 0;
    int top_ = 0;
    int lineFeeds_ = 0;

    int lineCharacters_ = 0;
    bool touched_ = false;        // something printed or fed on this page
    bool overflowStart_ = false;  // this page began because the last one was full

    PrintedLine line_;
    PrintedPage page_;   // the page being printed
    PrintedPage ready_;  // the page finished, for nextPage
    bool pageReady_ = false;
    bool ended_ = false;
};

}  // namespace misthos
