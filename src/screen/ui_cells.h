// What the parts of the screen toolkit (ui_*.cpp) share: the screen's size
// and the clamping of coordinates to it.
#pragma once
#include <algorithm>

#include "platform/terminal.h"

namespace misthos::ui_cells {

inline constexpr int kColumns = CellScreen::kColumns;
inline constexpr int kRows = CellScreen::kRows;

inline int clampColumn(int x) { return std::clamp(x, 1, kColumns); }
inline int clampRow(int y) { return std::clamp(y, 1, kRows); }

}  // namespace misthos::ui_cells
