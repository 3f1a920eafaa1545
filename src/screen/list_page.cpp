/*
 * Keeps a window of rows and a current line together inside a list of numbered lines. Paging moves
 * the window and then lets keepCurrentShown pull the current line in, while line steps move the
 * current line and shift the window only when it leaves. An empty list has current 0.
 */
#include "screen/list_page.h"

#include <algorithm>

namespace misthos {

int ListPage::pastLast() const { return std::min(first + height, count + 1); }

void ListPage::home() {
    first = 1;
    current = count > 0 ? 1 : 0;
}

void ListPage::end() {
    if (count == 0) return home();
    // With height 10, 25 lines give 21; 20 lines also give 21, an empty page, so the next line
    // steps back to 11.
    first = height * (count / height) + 1;
    if (first == count + 1) first -= height;
    if (first < 1) first = 1;
    current = count;
}

void ListPage::pageUp() {
    first -= height;
    if (first < 1) {
        first = 1;
        current = count > 0 ? 1 : 0;
    }
    keepCurrentShown();
}

void ListPage::pageDown() {
    if (count < first + height) {
        current = count;
    } else {
        // The current line is now above the window, so keepCurrentShown puts it on the new page's
        // top line.
        first += height;
    }
    keepCurrentShown();
}

bool ListPage::lineUp() {
    if (current < 2) return false;
    --current;
    if (current < first) {
        first = current;
        return true;
    }
    return false;
}

bool ListPage::lineDown() {
    if (current >= count) return false;
    ++current;
    if (current >= first + height) {
        ++first;
        return true;
    }
    return false;
}

void ListPage::keepCurrentShown() {
    if (count == 0) {
        current = 0;
        return;
    }
    if (current < first) current = first;
    int last = pastLast() - 1;
    if (current > last) current = last;
}

void ListPage::openAt(int line) {
    first = 1;
    if (line < 1 || line > count) {
        current = count > 0 ? 1 : 0;
        return;
    }
    current = line;
    while (!isShown(current)) first += height;
}

}  // namespace misthos
