// The screen toolkit's keys and choices: reading keys, the highlight-bar
// menus and choice lists, yes/no questions, "press a key".
#include <algorithm>

#include "platform/cp737.h"
#include "screen/ui.h"
#include "screen/ui_cells.h"
#include "util/greek_text.h"

namespace misthos {

using namespace ui_cells;

int Ui::readKey() {
    paintStatusRows(true);
    terminal_.show(screen_);
    int key = terminal_.readKey();
    // Forgotten only after the wait, so the message is on the screen while the key is awaited.
    forgetStatus();
    return key;
}

int Ui::pollKey(int waitMs) {
    paintStatusRows(true);
    terminal_.show(screen_);
    auto key = terminal_.pollKey(waitMs);
    // A timeout leaves the status message pending, so it outlasts repeated polls until a key
    // comes.
    if (!key) return -1;
    forgetStatus();
    return *key;
}

void Ui::highlightItem(const ChoiceLayout& layout, int item, std::uint8_t attr) {
    int columns = std::max(layout.columns, 1);
    // Items share the width right of the origin equally: on 80 columns, origin 4 with 5 items
    // gives steps of 15, so item 2 starts at column 19.
    int column = layout.originColumn + ((kColumns - layout.originColumn) / columns) * ((item - 1) % columns);
    int row = layout.originRow + (item - 1) / columns;
    for (int r = 0; r < layout.barHeight; ++r) setAttributes(column, row + r, layout.barWidth, attr);
}

int Ui::choose(const ChoiceLayout& layout, int& selection) {
    escapePressed = false;
    int count = layout.itemCount;
    // Shows a preset choice without reading a key: -3 highlights item 3 and stores 3.
    if (selection < 0) {
        selection = -selection;
        highlightItem(layout, selection, colours_.header);
        return 0;
    }
    int columns = std::max(layout.columns, 1);
    int current = count < 1 ? 1 : std::clamp(selection, 1, count);
    if (count >= 1) highlightItem(layout, current, colours_.header);
    hideCursor();
    int result = 0;
    for (;;) {
        // Sampled before readKey, which forgets the message and would make this false.
        const bool messageShown = statusPending();
        int key = readKey();
        if (messageShown && layout.restoreKeyHelp) layout.restoreKeyHelp();
        // Letters match endKeys in upper case; the unsigned cast keeps Greek codes above 127 from
        // turning negative.
        if (key < 256) key = static_cast<unsigned char>(upperChar(static_cast<char>(key)));
        // Esc sets the flag here but ends the loop only if endKeys contains it, as the default
        // does.
        if (key == key::Esc) escapePressed = true;
        int next = current;
        switch (key) {
            case key::Home: next = 1; break;
            case key::End: next = count; break;
            case key::Left: next = current > 1 ? current - 1 : count; break;
            case key::Right: next = current < count ? current + 1 : 1; break;
            case key::Up: next = current - columns >= 1 ? current - columns : count; break;
            case key::Down:
                next = current + columns;
                // With 7 items in 3 columns, Down from 5 gives 8 and wraps to 1, while from 6 it
                // gives 9 and stops at 7. In a single column the last item always wraps to 1.
                if (next == count + 1) next = 1;
                else if (next > count) next = count;
                break;
            default: break;
        }
        // With no items End would give 0; the count check keeps the bar from being drawn.
        if (count >= 1 && next != current) {
            highlightItem(layout, current, colours_.normal);
            current = next;
            highlightItem(layout, current, colours_.header);
        }
        if (key < 256 && layout.endKeys.find(static_cast<char>(key)) != std::string::npos) {
            result = key;
            break;
        }
    }
    if (count >= 1) selection = current;
    normalCursor();
    return result;
}

int Ui::choosePullDown(int barWidth, int& selection) {
    ChoiceLayout layout;
    layout.originColumn = x1_;
    layout.originRow = y1_;
    layout.barWidth = barWidth;
    layout.barHeight = 1;
    layout.columns = 1;
    // Every row of the window counts as an item, so the window must be exactly as tall as the
    // menu.
    layout.itemCount = windowHeight();
    return choose(layout, selection);
}

int Ui::chooseOnBar(int barWidth, int itemCount, int& selection) {
    ChoiceLayout layout;
    layout.originColumn = 4;
    layout.originRow = 3;
    layout.barWidth = barWidth;
    layout.barHeight = 2;
    // One grid row holds all items, so Up always jumps to the last one.
    layout.columns = itemCount;
    layout.itemCount = itemCount;
    return choose(layout, selection);
}

bool Ui::askYesNo() {
    // Greek capitals that look like Latin N and O have their own CP737 codes, so both are accepted
    // whichever keyboard layout is on.
    static const char yesGreek = "Ν"_cp[0];
    static const char noGreek = "Ο"_cp[0];
    for (;;) {
        int key = readKey();
        // Skipped before the cast to char, which could cut a larger code down to one of the answer
        // letters.
        if (key >= 256) continue;
        char upper = upperChar(static_cast<char>(key));
        if (upper == 'N' || upper == yesGreek || upper == 'O' || upper == noGreek) {
            deleteLine();
            return upper == 'N' || upper == yesGreek;
        }
    }
}

std::string Ui::yesNoText(bool flag) { return flag ? "ναι"_cp : "οχι"_cp; }

void Ui::pressAnyKey() {
    hideCursor();
    showMessage("Πάτα ένα πλήκτρο ..."_cp);
    // The flag is only set here, never cleared, so an earlier Esc stays in force after another
    // key.
    if (readKey() == key::Esc) escapePressed = true;
    // The prompt goes with the key it asked for.
    WindowState before = saveWindowState();
    messageLineClear();
    restoreWindowState(before);
    normalCursor();
}

}  // namespace misthos
