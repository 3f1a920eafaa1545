#include "records/line_list.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "records/records_test_support.h"

namespace misthos {
namespace {

using testing::ScriptedSession;

TEST(LineList, KeepsEveryLineAndWholeReplacements) {
    ScriptedSession t;
    LineList list(t.session);
    for (int i = 1; i <= 4100; ++i) list.addLine("line " + std::to_string(i));
    EXPECT_EQ(list.count(), 4100);
    EXPECT_EQ(list.line(4100), "line 4100");
    std::string longer(200, 'x');
    list.setLine(2, longer);
    EXPECT_EQ(list.line(2), longer);
    list.setLine(5000, "ignored");  // no such line
    EXPECT_EQ(list.count(), 4100);
}

TEST(LineList, ChooseLineMovesTheBarAndEndsOnAnAcceptedKey) {
    ScriptedSession t;
    t.ui.setWindow(10, 6, 40, 10, t.ui.colours().normal);  // five rows
    LineList list(t.session);
    for (int i = 1; i <= 12; ++i) list.addLine("item " + std::to_string(i));
    // End: the last page (11, 12); Up three times scrolls back to line 9;
    // "t" is accepted as "T".
    t.terminal.addKeys("<End><Up><Up><Up><Snap>x<PgDn>t");
    int chosen = list.chooseLine("\rT");
    EXPECT_EQ(chosen, 12);  // PgDn on the last page: the last line
    EXPECT_EQ(list.lastKey(), 'T');
    EXPECT_FALSE(t.ui.escapePressed);
    const std::string& snap = t.terminal.snapshots().at(0);
    // Line 9 is current in the header colour at the top of the window.
    EXPECT_NE(snap.find("item 9"), std::string::npos);
    EXPECT_EQ(t.ui.screen().at(10, 6).attr, t.ui.colours().normal);

    t.terminal.addKeys("<Home><Down><Esc>");
    list.chooseLine("\r");
    EXPECT_TRUE(t.ui.escapePressed);
    EXPECT_EQ(list.currentLine(), 2);
    EXPECT_EQ(t.ui.screen().at(10, 7).attr, t.ui.colours().header);
}

TEST(LineList, BrowseShowsNumberedLinesAndEndsOnEsc) {
    ScriptedSession t;
    t.ui.setWindow(1, 2, 80, 4, t.ui.colours().normal);
    LineList empty(t.session);
    empty.browse();  // nothing to show: no key read
    EXPECT_EQ(t.terminal.stepsLeft(), 0u);
    LineList list(t.session);
    for (int i = 1; i <= 7; ++i) list.addLine("text" + std::to_string(i));
    // PgDn moves on while a full page follows; End shows the last page.
    t.terminal.addKeys("<PgDn><PgDn><PgDn><Snap><End><Snap><Esc>");
    list.browse();
    EXPECT_TRUE(t.ui.escapePressed);
    const std::string& paged = t.terminal.snapshots().at(0);
    EXPECT_NE(paged.find("  4text4"), std::string::npos);
    EXPECT_EQ(paged.find("text3"), std::string::npos);
    EXPECT_NE(t.terminal.snapshots().at(1).find("  7text7"), std::string::npos);
}

}  // namespace
}  // namespace misthos
