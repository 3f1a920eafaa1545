/*
 * Holds lines of text in memory and shows them a page at a time in the current window, with a bar
 * to choose one or numbered for reading, or prints them all. The page position and the bar live in
 * page_, which needs the current line count and window height copied in before it moves or draws;
 * startPaging does both. The key loops then let page_ move and draw the whole page again. Line
 * numbers start at 1, and a current line of 0 means an empty list.
 */
#include "records/line_list.h"

#include <algorithm>

#include "session/session.h"
#include "platform/keys.h"
#include "print/output.h"
#include "print/printer.h"
#include "screen/ui.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// A key name of the key help, in the header colour.
std::string keyName(std::string_view name) { return "\x01" + std::string(name) + "\x02"; }

std::string chooseHelp() {
    return keyName("Home") + " / " + keyName("End") + " / " + keyName("PgUp") + " / " +
           keyName("PgDn") + " / " + keyName("\x18 \x19") + " / " + keyName("Enter") + " / " +
           keyName("Esc");
}

std::string browseHelp() {
    return keyName("Home") + " / " + keyName("End") + " / " + keyName("PgUp") + " / " +
           keyName("PgDn") + " / " + keyName("Esc");
}

}  // namespace

LineList::LineList(Session& session, int displayWidth) : session_(session), displayWidth_(displayWidth) {}

void LineList::addLine(std::string_view text) {
    lines_.emplace_back(text);
    page_.count = count();
    if (page_.current == 0) page_.current = 1;
    if (showWhileAdding_) {
        Ui& ui = session_.ui;
        page_.height = std::max(1, ui.windowHeight());
        int index = count();
        if (page_.isShown(index))
            ui.writeAt(1, index - page_.first + 1, shownText(index, true), ui.currentAttr());
    }
}

void LineList::setLine(int index, std::string_view text) {
    if (index < 1 || index > count()) return;
    lines_[static_cast<std::size_t>(index - 1)] = std::string(text);
}

void LineList::setCurrentLine(int line) {
    page_.count = count();
    // The lower bound drops to 0 for an empty list because std::clamp is undefined when the low
    // bound exceeds the high one, as 1 and 0 would.
    page_.current = std::clamp(line, count() > 0 ? 1 : 0, count());
}

std::string LineList::shownText(int index, bool numbered) const {
    std::string text = line(index);
    // The cut comes before the number is added, so a numbered line can be three positions longer
    // than displayWidth_.
    if (displayWidth_ > 0 && static_cast<int>(text.size()) > displayWidth_) text.resize(static_cast<std::size_t>(displayWidth_));
    if (numbered) text = longText(index, 3) + text;
    return text;
}

void LineList::drawPage(bool numbered, bool withBar) {
    Ui& ui = session_.ui;
    const ScreenColours& col = ui.colours();
    int width = ui.windowWidth();
    for (int row = 1; row <= page_.height; ++row) {
        int index = page_.first + row - 1;
        if (index > count()) {
            // Rows past the last line are blanked, or a short last page would keep text of the
            // page before: with 12 lines and first at 11, rows 3 to 5 are cleared.
            ui.fillAt(1, row, width, ' ', col.normal);
            continue;
        }
        bool current = withBar && index == page_.current;
        ui.writeAt(1, row, align(shownText(index, numbered), width, 'L'), current ? col.header : col.normal);
    }
}

void LineList::redraw() { drawPage(false, true); }

void LineList::startPaging() {
    Ui& ui = session_.ui;
    ui.escapePressed = false;
    ui.hideCursor();
    ui.useNormalColour();
    ui.clearWindow();
    page_.count = count();
    page_.height = std::max(1, ui.windowHeight());
}

int LineList::chooseLine(std::string_view acceptedKeys) {
    Ui& ui = session_.ui;
    startPaging();
    page_.keepCurrentShown();
    drawPage(false, true);
    ui.showMessage(chooseHelp());
    for (;;) {
        int k = ui.readKey();
        if (!key::isExtended(k) && k >= 0 && k < 256) {
            char upper = upperChar(static_cast<char>(k));
            // Accepted keys are tested before Esc and the movement keys. Enter ends the choice
            // only if the caller lists '\r'; otherwise it is ignored like other unknown keys.
            if (acceptedKeys.find(upper) != std::string_view::npos) {
                lastKey_ = static_cast<unsigned char>(upper);
                break;
            }
        }
        if (k == key::Esc) {
            lastKey_ = k;
            ui.escapePressed = true;
            break;
        }
        switch (k) {
            case key::Home: page_.home(); break;
            case key::End: page_.end(); break;
            case key::PgUp: page_.pageUp(); break;
            case key::PgDn: page_.pageDown(); break;
            case key::Up: page_.lineUp(); break;
            case key::Down: page_.lineDown(); break;
            default: continue;
        }
        drawPage(false, true);
    }
    ui.normalCursor();
    // Esc returns the current line too, so callers tell it apart by escapePressed or lastKey().
    return page_.current;
}

void LineList::browse() {
    Ui& ui = session_.ui;
    if (count() == 0) return;
    startPaging();
    page_.first = 1;
    drawPage(true, false);
    ui.showMessage(browseHelp());
    for (;;) {
        int k = ui.readKey();
        if (k == key::Esc) {
            ui.escapePressed = true;
            break;
        }
        switch (k) {
            case key::Home: page_.home(); break;
            case key::End: page_.end(); break;
            case key::PgUp: page_.pageUp(); break;
            case key::PgDn:
                if (page_.first + page_.height < count()) page_.first += page_.height;
                break;
            default: continue;
        }
        drawPage(true, false);
    }
    ui.normalCursor();
}

void LineList::printAll() {
    Ui& ui = session_.ui;
    TextOutput out = session_.openPrinterOutput();
    if (ui.escapePressed) return;  // the printer wait was abandoned
    // Lines are printed whole and without numbers; displayWidth_ limits the screen only.
    for (const std::string& text : lines_) out.writeLine(text);
    endPage(out);
    out.close();
}

}  // namespace misthos
