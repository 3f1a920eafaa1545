// The line list: lines of text to scroll through, to choose one of, or to
// print. It serves the service list, the card search list, the slot list and
// the lists of the checks. It draws in the current window of the screen.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "screen/list_page.h"

namespace misthos {

struct Session;

class LineList {
public:
    // displayWidth: characters shown of each line (0 = the whole line).
    LineList(Session& session, int displayWidth = 0);
    virtual ~LineList() = default;

    // Appends a line (1-based numbering). Every line is kept, however many.
    // With showWhileAdding the line is written at once (number in 3 positions,
    // then the text) when it falls inside the shown page.
    virtual void addLine(std::string_view text);
    // Replaces the text of line `index` (1..count), whatever its length.
    virtual void setLine(int index, std::string_view text);
    // Numbered lines, no bar; Home / End / PgUp / PgDn move the page, Esc ends.
    virtual void browse();
    // The choice: Home, End, PgUp, PgDn, Up, Down move the bar; a key whose
    // upper-cased code is in `acceptedKeys` (CP737 characters, Enter = 13)
    // ends it and is kept as lastKey(); Esc sets escapePressed and ends.
    // Returns the current line (0 for an empty list).
    virtual int chooseLine(std::string_view acceptedKeys);
    // Draws the current page.
    virtual void redraw();
    // Every line and a line end on the printer, then a form feed.
    void printAll();

    int count() const { return static_cast<int>(lines_.size()); }
    const std::string& line(int index) const { return lines_.at(static_cast<std::size_t>(index - 1)); }
    int currentLine() const { return page_.current; }
    void setCurrentLine(int line);
    int lastKey() const { return lastKey_; }
    void setShowWhileAdding(bool on) { showWhileAdding_ = on; }

protected:
    void drawPage(bool numbered, bool withBar);
    // Clears the current window for a page of the list, cursor hidden.
    void startPaging();
    std::string shownText(int index, bool numbered) const;

    Session& session_;
    int displayWidth_;
    bool showWhileAdding_ = false;
    std::vector<std::string> lines_;
    ListPage page_;
    int lastKey_ = 0;
};

}  // namespace misthos
