// Test helpers of the screen toolkit: a Ui on a headless terminal with a key
// script, and the text of screen cells.
#pragma once
#include <string>
#include <string_view>

#include "platform/cp737.h"
#include "platform/headless_terminal.h"
#include "screen/ui.h"

namespace misthos::testing {

struct ScriptedUi {
    HeadlessTerminal terminal;
    Ui ui;
    explicit ScriptedUi(std::string_view script = {}) : terminal(script), ui(terminal) {}

    // UTF-8 glyphs of count cells of a row from an absolute column.
    std::string text(int column, int row, int count) const {
        std::string out;
        for (int x = column; x < column + count; ++x) appendUtf8(out, cp737Glyph(ui.screen().at(x, row).ch));
        return out;
    }
    std::uint8_t attr(int column, int row) const { return ui.screen().at(column, row).attr; }
};

}  // namespace misthos::testing
