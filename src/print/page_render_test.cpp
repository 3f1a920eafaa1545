/*
 * Renders printer byte streams with PageRenderer and checks the pages against a compact text form
 * that holds positions, styles and text. A table of cases per printer model is run twice, once
 * from a string and once from a source that gives one byte per read, so a result cannot depend on
 * where a read ends. The remaining tests cover input without text, wrapping and page limits,
 * random bytes on each model, and the order in which control strings are matched.
 */
#include "print/page_render.h"

#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "platform/cp737.h"

namespace misthos {
namespace {

// Starts wherever the source stands, as it does not rewind. One page object is filled again and
// again, and push_back copies it before the next call overwrites it.
std::vector<PrintedPage> renderAll(int model, ByteSource& source) {
    PageRenderer renderer(buildPrinterControl(model), source);
    std::vector<PrintedPage> pages;
    PrintedPage page;
    while (renderer.nextPage(page)) pages.push_back(page);
    return pages;
}

std::vector<PrintedPage> renderAll(int model, const std::string& bytes) {
    StringByteSource source(bytes);
    return renderAll(model, source);
}

// One line per page ("page") and per printed line: its top in 1/216 inch,
// then each run as its x in 1/120 inch, pitch letter (n, e, c), W double width,
// B bold, U underline, and its text.
std::string describe(const std::vector<PrintedPage>& pages) {
    std::string out;
    for (const PrintedPage& page : pages) {
        out += "page\n";
        for (const PrintedLine& line : page.lines) {
            // Tops are held in tenths of 1/216 inch, so the division gives the unit of the
            // expected texts: a second line at 1/6 inch has top 360 and shows as 36. It is an
            // integer division, so a remainder is dropped.
            out += std::to_string(line.top / 10) + ":";
            for (const TextRun& run : line.runs) {
                char x[32];
                // In 1/120 inch a character at 10 per inch is 12.0 wide, one at 12 per inch 10.0.
                // One decimal is enough to tell the condensed widths 7.0, 7.2 and 6.4 apart.
                std::snprintf(x, sizeof x, " %.1f", run.x * 120);
                out += x;
                // The pitch value is the index into these letters, so the enumerators must keep
                // the order normal, elite, condensed. A new pitch needs a letter here too.
                out += "nec"[static_cast<int>(run.style.pitch)];
                if (run.style.doubleWidth) out += 'W';
                if (run.style.bold) out += 'B';
                if (run.style.underline) out += 'U';
                std::string text;
                for (char32_t ch : run.text) appendUtf8(text, ch);
                out += "\"" + text + "\"";
            }
            out += "\n";
        }
    }
    return out;
}

// The model's control string.
std::string c(int model, PrinterSlot slot) { return buildPrinterControl(model)[slot]; }

// The bytes are a std::string because printer commands may contain zero bytes; such literals need
// the s suffix, or they would be cut at the first zero.
struct Case {
    const char* what;
    int model;
    std::string bytes;
    std::string expected;
};

// The last line is ended too, so the text holds as many line feeds as lines: lines(2) is l1, CR
// LF, l2, CR LF. The page limits tested below count on that.
std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "l" + std::to_string(i) + "\r\n";
    return text;
}

using namespace std::string_literals;

// Model numbers as buildPrinterControl takes them; a change in its numbering must be followed
// here.
const int kEpson = 4, kIbm = 5, kHp = 0, kHp2 = 3, kBrother = 2, kPlain = 1;
using S = PrinterSlot;

// Expected x values are sums of character widths: x in pica (12), then y in elite (10) puts z at
// 22.0; double width doubles the step, so a large A puts the next character at 24.0. Literals are
// split after some hex escapes because a following letter such as C is itself a hex digit and
// would be read into the escape.
std::vector<Case> cases() {
    return {
        // ---- Epson ---------------------------------------------------------------
        {"lines at 1/6 inch", kEpson, "AB\r\nCD\r\n", "page\n0: 0.0n\"AB\"\n36: 0.0n\"CD\"\n"},
        {"condensed, bold, underline, back to normal", kEpson,
         c(kEpson, S::condensedPitch) + "a" + c(kEpson, S::boldOn) + "b" + c(kEpson, S::boldOff) +
             c(kEpson, S::underlineOn) + "c" + c(kEpson, S::underlineOff) + c(kEpson, S::normalPitch) + "d",
         "page\n0: 0.0c\"a\" 7.0cB\"b\" 14.0cU\"c\" 21.0n\"d\"\n"},
        {"large print lasts to the line's end", kEpson, "x" + c(kEpson, S::largeOn) + "AB\r\nC",
         "page\n0: 0.0n\"x\" 12.0nW\"AB\"\n36: 0.0n\"C\"\n"},
        {"elite and pica", kEpson, "x" + c(kEpson, S::elitePitch) + "y" + c(kEpson, S::picaPitch) + "z",
         "page\n0: 0.0n\"x\" 12.0e\"y\" 22.0n\"z\"\n"},
        {"bold goes on over line ends", kEpson, c(kEpson, S::boldOn) + "a\r\nb" + c(kEpson, S::boldOff) + "c",
         "page\n0: 0.0nB\"a\"\n36: 0.0nB\"b\" 12.0n\"c\"\n"},
        {"form feeds: a blank page between two, none after the last", kEpson, "a\f\fb\r\n\f",
         "page\n0: 0.0n\"a\"\npage\npage\n0: 0.0n\"b\"\n"},
        {"page length of two lines (ESC C 2)", kEpson, "\x1b" "C\x02" "a\r\nb\r\nc\r\n",
         "page\n0: 0.0n\"a\"\n36: 0.0n\"b\"\npage\n0: 0.0n\"c\"\n"},
        {"66 lines fill a page; the form feed after them adds no blank page", kEpson, lines(66) + "\f" + "next",
         [] {
             std::string e = "page\n";
             // The 66th line has its top at 65 * 36 = 2340, and its line feed reaches 2376, which
             // is 11 inches of 216 units. The page is then already complete, so the form feed that
             // follows must not end another one.
             for (int i = 0; i < 66; ++i) e += std::to_string(i * 36) + ": 0.0n\"l" + std::to_string(i + 1) + "\"\n";
             return e + "page\n0: 0.0n\"next\"\n";
         }()},
        {"line spacing 54/216, then 1/8 inch", kEpson, "\x1b" "3\x36" "a\r\nb\r\n\x1b" "0c\r\nd",
         "page\n0: 0.0n\"a\"\n54: 0.0n\"b\"\n108: 0.0n\"c\"\n135: 0.0n\"d\"\n"},
        {"unknown commands and graphics skipped, never printed", kEpson,
         "a\x1b" "x\x01\x07\x1b*\x00\x03\x00XYZ\x1b" "K\x02\x00QQb\x1b" "B\x08\x10\x00" "c"s,
         "page\n0: 0.0n\"abc\"\n"},
        {"code page 737 with box drawing", kEpson, "\x80\x98\xda\xc4\xbf\xb3\xe0",
         "page\n0: 0.0n\"Αα┌─┐│ω\"\n"},
        {"carriage return overprints; a tab goes to the next 8 columns", kEpson, "abc\r___\r\nx\ty",
         "page\n0: 0.0n\"abc\" 0.0n\"___\"\n36: 0.0n\"x       y\"\n"},
        {"master select: condensed bold underlined", kEpson, "\x1b!\x8c" "a\x1b!\x00" "b"s,
         "page\n0: 0.0cBU\"a\" 7.0n\"b\"\n"},
        {"absolute position ESC $ (1/60 inch)", kEpson, "a\x1b$\x3c\x00" "b"s, "page\n0: 0.0n\"a\" 120.0n\"b\"\n"},
        // ---- IBM: elite is the condensed SI ---------------------------------------
        {"IBM elite is condensed, pica normal", kIbm,
         c(kIbm, S::elitePitch) + "ab" + c(kIbm, S::picaPitch) + "c" + c(kIbm, S::largeOn) + "D\r\nE",
         "page\n0: 0.0c\"ab\" 14.0n\"c\" 26.0nW\"D\"\n36: 0.0n\"E\"\n"},
        // ---- HP Laser: PCL ------------------------------------------------------------
        {"HP large print lasts until its end string", kHp,
         c(kHp, S::largeOn) + "A\r\nB" + c(kHp, S::largeOff) + "C",
         "page\n0: 0.0nW\"A\"\n36: 0.0nW\"B\" 24.0n\"C\"\n"},
        {"HP condensed 16.67, bold, underline", kHp,
         c(kHp, S::condensedPitch) + c(kHp, S::boldOn) + "ab" + c(kHp, S::boldOff) + c(kHp, S::underlineOn) + "c" +
             c(kHp, S::underlineOff) + c(kHp, S::normalPitch) + "d",
         "page\n0: 0.0cB\"ab\" 14.4cU\"c\" 21.6n\"d\"\n"},
        {"HP: unknown PCL skipped, 8 lines per inch, raster data skipped", kHp,
         "\x1b&l1O\x1b&l8D" "a\r\n\x1b*b3WXYZb\x1b(10U\x1b" "9c",
         "page\n0: 0.0n\"a\"\n27: 0.0n\"bc\"\n"},
        {"HP: the page length command of the receipts", kHp, "\x1b" "C\x01" "a\r\nb",
         "page\n0: 0.0n\"a\"\npage\n0: 0.0n\"b\"\n"},
        // ---- HP Laser 2: the combined strings -----------------------------------------
        {"HP Laser 2 normal at 12, condensed at 18.75; normal also ends large", kHp2,
         c(kHp2, S::normalPitch) + "ab" + c(kHp2, S::condensedPitch) + "cd" + c(kHp2, S::largeOn) + "E" +
             c(kHp2, S::normalPitch) + "f",
         "page\n0: 0.0n\"ab\" 20.0c\"cd\" 32.8cW\"E\" 45.6n\"f\"\n"},
        // ---- Brother --------------------------------------------------------------------
        {"Brother large print (with its spacing string) and its end", kBrother,
         c(kBrother, S::largeOn) + "A" + c(kBrother, S::largeOff) + "b" + c(kBrother, S::condensedPitch) + "c" +
             c(kBrother, S::boldOn) + "d" + c(kBrother, S::boldOff),
         "page\n0: 0.0nW\"A\" 24.0n\"b\" 36.0c\"c\" 43.0cB\"d\"\n"},
        // ---- Plain text ("Windows") -----------------------------------------------------
        {"plain text: line feeds alone, page length, control bytes dropped", kPlain,
         "\x1b" "C\x02" "a\nb\x01\x02\x7f\nc", "page\n0: 0.0n\"a\"\n36: 0.0n\"b\"\npage\n0: 0.0n\"c\"\n"},
    };
}

TEST(PageRenderer, ControlStringCasesPerModel) {
    for (const Case& k : cases()) {
        // EXPECT lets the remaining cases run after a mismatch, and the case's description tells
        // which one failed.
        EXPECT_EQ(describe(renderAll(k.model, k.bytes)), k.expected) << k.what;
    }
}

// A source that gives one byte at a time: control strings cut between reads.
class TrickleSource : public ByteSource {
public:
    explicit TrickleSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(char* out, std::size_t max) override {
        // A return of 0 means the end of the input. With max 0 there is no room for a byte, so out
        // must not be touched.
        if (pos_ >= bytes_.size() || max == 0) return 0;
        *out = bytes_[pos_++];
        return 1;
    }
    void rewind() override { pos_ = 0; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

TEST(PageRenderer, ReadsInPiecesAsWhole) {
    for (const Case& k : cases()) {
        TrickleSource source(k.bytes);
        EXPECT_EQ(describe(renderAll(k.model, source)), k.expected) << k.what;
    }
    // Long graphics data skipped across many reads of the buffer.
    std::string big = "a\x1b" "K" + std::string("\x50\xc3", 2) + std::string(50000, 'Q') + "b";
    // The count bytes 0x50 0xc3, low byte first, make 0xc350 = 50000, exactly the number of Q
    // characters. One byte skipped too few would print a Q, one too many would lose the b.
    TrickleSource source(big);
    EXPECT_EQ(describe(renderAll(kEpson, source)), "page\n0: 0.0n\"ab\"\n");
}

TEST(PageRenderer, EmptyAndTextlessInputGiveNoPage) {
    EXPECT_TRUE(renderAll(kEpson, "").empty());
    // Setting bold and moving down two lines prints no character, and movement alone makes no
    // page. The form feed below differs: it ends a page even when nothing is on it.
    EXPECT_TRUE(renderAll(kHp, "\x1b(s3B\r\n\r\n").empty());
    EXPECT_EQ(renderAll(kEpson, "\f").size(), 1u);  // one blank page, as the viewer shows it
}

TEST(PageRenderer, LongLinesWrapAtTheCarriageAndPagesStayBounded) {
    // 200 characters at 10 per inch: 160 on the 16-inch carriage, 40 on the next line.
    std::vector<PrintedPage> pages = renderAll(kEpson, std::string(200, 'x'));
    // ASSERT, because the lines below index into the page and its lines and would read past the
    // end if the counts were wrong.
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines.size(), 2u);
    EXPECT_EQ(pages[0].lines[0].runs[0].text.size(), 160u);
    EXPECT_EQ(pages[0].lines[1].runs[0].text.size(), 40u);
    // Zero line spacing never moves down: the page ends after its most line feeds.
    pages = renderAll(kEpson, std::string("\x1b" "3") + '\0' + lines(300));
    // The 300 lines fit on exactly two pages only while the limit lies between 150 and 299; a
    // change of kMaxLineFeedsPerPage outside that range needs another line count here.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lines.size(), static_cast<std::size_t>(kMaxLineFeedsPerPage));
    // Carriage returns without line feeds: the line buffer is printed when full.
    std::string overprint;
    for (int i = 0; i < 5000; ++i) overprint += "ab\r";
    pages = renderAll(kEpson, overprint);
    ASSERT_EQ(pages.size(), 1u);
    // The 5000 passes hold 10000 characters with no line feed among them. They must come out as
    // five printed lines, all on the one page.
    EXPECT_EQ(pages[0].lines.size(), 5u);
}

// Bytes that are no printout: pages of text, no control character printed,
// for every model.
TEST(PageRenderer, ArbitraryBytesRenderAsTextInBoundedPages) {
    // A fixed seed, and a generator whose output the C++ standard defines, give the same bytes on
    // each run, so a failure can be repeated.
    std::mt19937 random(13);
    std::string bytes(300000, '\0');
    for (char& ch : bytes) ch = static_cast<char>(random() & 0xFF);
    for (int model = 0; model < kPrinterModelCount; ++model) {
        std::size_t characters = 0;
        std::vector<PrintedPage> pages = renderAll(model, bytes);
        EXPECT_FALSE(pages.empty()) << model;
        for (const PrintedPage& page : pages) {
            EXPECT_LE(page.lines.size(), static_cast<std::size_t>(kMaxLineFeedsPerPage));
            for (const PrintedLine& line : page.lines)
                for (const TextRun& run : line.runs) {
                    // Run ends are floating point sums of widths, so the comparison allows a tiny
                    // rounding excess over the carriage.
                    EXPECT_LE(run.endX(), kCarriageInches + 1e-6);
                    for (char32_t ch : run.text) {
                        // ASSERT stops at the first bad character instead of reporting thousands
                        // of them.
                        ASSERT_GE(ch, U' ') << model;
                        ASSERT_NE(ch, U'\x7f') << model;
                    }
                    characters += run.text.size();
                }
        }
        // At least 75000 of the 300000 bytes must come out as characters; a renderer that took too
        // much text for command data would fall below that. The upper limit holds for the total
        // and not byte by byte, since a tab turns into several blanks (x, tab, y gives seven)
        // while control bytes print nothing.
        EXPECT_GT(characters, bytes.size() / 4) << model;
        EXPECT_LE(characters, bytes.size()) << model;
    }
}

TEST(PageRenderer, ControlSlotMatchingInTheViewersOrder) {
    PrinterControl hp2 = buildPrinterControl(kHp2);
    // The normal pitch string is also the end of large print: largeOff comes first.
    EXPECT_EQ(controlSlotAt(hp2, hp2.normalPitch() + "x", 0), PrinterSlot::largeOff);
    // The match has to begin exactly at the given offset, here 1, after the x.
    EXPECT_EQ(controlSlotAt(hp2, "x" + hp2.boldOn(), 1), PrinterSlot::boldOn);
    EXPECT_EQ(controlSlotAt(hp2, "x", 0), std::nullopt);
    EXPECT_EQ(controlSlotAt(buildPrinterControl(kPlain), "\x0f", 0), std::nullopt);
    // Offset 0 is already the end of an empty text, and that must give no slot.
    EXPECT_EQ(controlSlotAt(hp2, "", 0), std::nullopt);
}

}  // namespace
}  // namespace misthos
