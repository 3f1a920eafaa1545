// The print-file viewer: a print file on the screen a page at a time, with
// the printer model's control strings read back as bold (emphasis colour)
// and wide text, form feeds drawn as a rule.
#include <cstdio>
#include <vector>

#include "session/session.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/failure.h"
#include "print/page_render.h"
#include "outputs/print_browser.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

constexpr std::size_t kViewerLimit = 65530;
constexpr int kOffsetStep = 40;

// Reads at most `limit` bytes in one call, so the rest of a longer file is not read. The buffer is
// then cut to the count fread returned, or a short file would end in zero bytes.
std::string readFileBytes(std::string_view dosName, std::size_t limit) {
    std::FILE* file = openRegularFileForReading(resolveDosPath(dosName), cp737ToUtf8(dosName));
    std::string bytes(limit, '\0');
    std::size_t got = std::fread(bytes.data(), 1, limit, file);
    // The error flag is taken before fclose because the stream may not be used afterwards.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) stopWithErrno(cp737ToUtf8(dosName));
    bytes.resize(got);
    return bytes;
}

// Pages vary in length, so the start of each is recorded when it is first reached. Going back is
// then a lookup, and only going forward needs a scan of the text.
class PrintViewer {
public:
    PrintViewer(Session& session, std::string bytes) : session_(session), ui_(session.ui), bytes_(std::move(bytes)) {}

    void run() {
        ui_.showMessage("\x01 Home \x02 \x01 End \x02 \x01 PgUp \x02 \x01 PgDn \x02 \x01 <- \x02 \x01 -> \x02   \x01 Esc \x02 = Εξοδος"_cp);
        ui_.setWindow(1, 1, CellScreen::kColumns, CellScreen::kRows - 1, ui_.colours().normal);
        ui_.hideCursor();
        for (;;) {
            // Drawing must come before the key is read: it leaves the end of the page in
            // position_, which PgDn takes as the start of the next one.
            drawPage();
            int key = ui_.readKey();
            if (key == key::Esc) break;
            switch (key) {
                case key::Home: page_ = 1, offset_ = 0; break;
                case key::PgUp:
                    if (page_ >= 2) --page_;
                    break;
                case key::PgDn:
                    if (position_ < bytes_.size()) startNextPage(position_);
                    break;
                case key::End: goToLastPage(); break;
                case key::Left:
                    if (offset_ != 0) offset_ -= kOffsetStep;
                    break;
                case key::Right:
                    // An offset of 240 still passes and becomes 280, the largest one reached.
                    if (offset_ <= 255) offset_ += kOffsetStep;
                    break;
                default: break;
            }
        }
        ui_.normalCursor();
        ui_.messageLineClear();
        ui_.workWindow();
    }

private:
    // The page table grows as far as the file goes (no limit of pages).
    void startNextPage(std::size_t start) {
        // page_ counts from 1, so as an index it names the entry of the next page. After paging
        // back that entry already exists and is overwritten, not added twice.
        if (static_cast<std::size_t>(page_) < pageStarts_.size()) pageStarts_[static_cast<std::size_t>(page_)] = start;
        else pageStarts_.push_back(start);
        ++page_;
    }

    // Where the page starting at `start` ends: after as many line feeds and
    // form feeds as the window has rows.
    std::size_t pageEnd(std::size_t start) const {
        // This count has to match the row count of drawPage, or End and PgDn would split the file
        // at different places.
        int rows = 0;
        std::size_t p = start;
        while (p < bytes_.size() && rows < ui_.windowHeight()) {
            char c = bytes_[p++];
            if (c == '\n' || c == '\f') ++rows;
        }
        return p;
    }

    void goToLastPage() {
        for (;;) {
            std::size_t end = pageEnd(pageStarts_[static_cast<std::size_t>(page_ - 1)]);
            if (end >= bytes_.size()) break;
            startNextPage(end);
        }
    }

    void drawPage() {
        const ScreenColours& colours = ui_.colours();
        ui_.useNormalColour();
        ui_.clearWindow();
        std::uint8_t attr = colours.normal;
        bool wide = false;
        int line = 1, column = 1;
        std::size_t p = pageStarts_[static_cast<std::size_t>(page_ - 1)];
        while (p < bytes_.size() && line <= ui_.windowHeight()) {
            // Control strings are looked for before single bytes, or their bytes would be drawn as
            // text. Those of other slots are skipped without effect.
            if (std::optional<PrinterSlot> slot = controlSlotAt(session_.printer, bytes_, p)) {
                p += session_.printer[*slot].size();
                switch (*slot) {
                    case PrinterSlot::boldOn: attr = colours.emphasis; break;
                    case PrinterSlot::boldOff: attr = colours.normal; break;
                    case PrinterSlot::largeOn: wide = true; break;
                    case PrinterSlot::largeOff: wide = false; break;
                    default: break;
                }
                continue;
            }
            // The Greek letters of CP737 lie above 127; as a signed char they would be negative
            // and fail the test for printable characters.
            unsigned char c = static_cast<unsigned char>(bytes_[p++]);
            if (c == '\n') {
                ++line;
                wide = false;
            } else if (c == '\f') {
                ui_.fillAt(1, line, CellScreen::kColumns, static_cast<char>(0xC4), colours.header);
                ++line;
            } else if (c == '\r') {
                // Only a carriage return goes back to column 1; a line feed keeps the column.
                column = 1;
            } else if (c >= 32) {
                // The column counts from the start of the text line: with offset 40, column 41
                // lands in screen column 1.
                if (column > offset_) ui_.writeAt(column - offset_, line, std::string(1, static_cast<char>(c)), attr);
                column += wide ? 2 : 1;
            }
        }
        position_ = p;
        ui_.writeAt(75, 1, longText(page_, 3) + longText(offset_ / kOffsetStep, 3), colours.header);
    }

    Session& session_;
    Ui& ui_;
    std::string bytes_;
    // Entry n-1 is the start of page n, and entries up to page_ - 1 are always filled.
    std::vector<std::size_t> pageStarts_{0};
    int page_ = 1;
    std::size_t position_ = 0;
    int offset_ = 0;
};

}  // namespace

void viewPrintFile(Session& session, std::string_view dosName) {
    viewPrintText(session, readFileBytes(dosName, kViewerLimit));
}

void viewPrintText(Session& session, std::string bytes) {
    Ui& ui = session.ui;
    WindowState saved = ui.saveWindowState();
    if (bytes.empty()) {
        ui.fullScreenWindow();
        ui.useNormalColour();
        ui.clearWindow();
        ui.gotoXY(1, 12);
        ui.writeBlinking(align("Το αρχείο είναι ΑΔΕΙΟ"_cp, 80, 'C'));
        ui.pressAnyKey();
    } else {
        PrintViewer(session, std::move(bytes)).run();
    }
    ui.restoreWindowState(saved);
    ui.escapePressed = false;
}

}  // namespace misthos
