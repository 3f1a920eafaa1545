// The page arithmetic of a line list: which lines a window of `height` rows
// shows and which line is current, after each movement key. Kept apart from
// the drawing so the rules can be tested as tables.
#pragma once

namespace misthos {

struct ListPage {
    int count = 0;    // lines in the list
    int height = 1;   // rows of the window
    int first = 1;    // first line shown (1-based)
    int current = 1;  // the line under the bar (0 when the list is empty)

    // The line after the last one shown.
    int pastLast() const;
    bool isShown(int line) const { return line >= first && line < pastLast(); }

    // Home: first and current := 1.
    void home();
    // End: the page holding the last line; current := count.
    void end();
    // PgUp: one page back; at the top, first and current := 1.
    void pageUp();
    // PgDn: one page on, or the last line when the next page would be empty.
    void pageDown();
    // Up and Down: one line, the page scrolling by one line when the current
    // line leaves it. Return true when the page scrolled.
    bool lineUp();
    bool lineDown();
    // After a page move the current line is brought inside the shown page.
    void keepCurrentShown();
    // A page opened with `line` current: the page starts at line 1 and moves
    // on by pages until the line is shown (lines outside 1..count give line 1).
    void openAt(int line);
};

}  // namespace misthos
