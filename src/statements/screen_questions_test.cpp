// What a stopped run says on the status line before the program ends.
#include "statements/screen_questions.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"
#include "platform/headless_terminal.h"
#include "screen/ui.h"
#include "store/employee_record.h"

namespace misthos {
namespace {

// The longest name a card holds, a grade missing from the scales, a large
// card number: the card number and statement order still stand whole on
// the row, the name cut to make room for them.
TEST(StoppingEmployee, TheCardsPlaceStandsWholeOnTheStatusLine) {
    EmployeeRecord card;
    card.surname = "ΠΑΠΑΚΩΝΣΤΑΝΤΙΝΟΠΟΥΛ"_cp;  // 20 letters
    card.firstName = "ΧΑΡΑΛΑΜΠΟΣΙΩΑΝ"_cp;     // 14
    card.statementOrder = 1234;
    HeadlessTerminal terminal("<Snap><Enter>");
    Ui ui(terminal);
    announceStoppingEmployee(ui, card, 1235, 10);
    ASSERT_EQ(terminal.snapshots().size(), 1u);
    const std::string& snap = terminal.snapshots()[0];
    EXPECT_NE(snap.find("\n Λάθος Βαθμός: ΠΑΠΑΚΩΝΣΤΑΝΤΙΝΟΠΟΥΛ ΧΑΡΑΛΑΜΠ (κάρτα 1235, σειρά κατάστασης 1234) \n"),
              std::string::npos)
        << snap;
}

}  // namespace
}  // namespace misthos
