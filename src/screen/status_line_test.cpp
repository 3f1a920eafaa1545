// The status-line messages: refusals and the files an output wrote, shown
// until the next key even across the redraws on the way back to a menu.
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "screen/test_support.h"
#include "screen/written_files.h"

namespace misthos {
namespace {

using testing::ScriptedUi;

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(StatusLine, RefusalBeepsAndStaysThroughARedrawUntilTheNextKey) {
    ScriptedUi s("<Snap>y<Snap>x<Snap>");
    Ui& ui = s.ui;
    ui.refuse("Λάθος ημερομηνία"_cp);
    EXPECT_EQ(s.terminal.beepCount(), 1);
    EXPECT_EQ(trimmed(s.text(1, 24, 80)), " Λάθος ημερομηνία");
    ui.readKey();  // shown for that key wait, then erased: it lasts until the next key
    ASSERT_EQ(s.terminal.snapshots().size(), 1u);
    EXPECT_NE(s.terminal.snapshots()[0].find(" Λάθος ημερομηνία"), std::string::npos);
    EXPECT_EQ(trimmed(s.text(1, 24, 80)), "");
    ui.refuse("Λάθος ημερομηνία"_cp);
    // The way back to a menu blanks the rows below the bar: the message
    // comes back for the next key wait.
    ui.lowerWindow();
    ui.clearWindow();
    EXPECT_EQ(ui.readKey(), 'x');
    ASSERT_EQ(s.terminal.snapshots().size(), 2u);
    EXPECT_NE(s.terminal.snapshots()[1].find(" Λάθος ημερομηνία"), std::string::npos);
    // Once a key has been read it is forgotten.
    ui.lowerWindow();
    ui.clearWindow();
    EXPECT_THROW(ui.readKey(), ProgramStop);  // the script has run out
    ASSERT_EQ(s.terminal.snapshots().size(), 3u);
    EXPECT_EQ(s.terminal.snapshots()[2].find("Λάθος"), std::string::npos);
}

// The next choice asks on the status line at once: the message stands at
// the row's right end beside the prompt, or gives way when it does not fit.
TEST(StatusLine, APromptOnTheRowKeepsItsPlace) {
    ScriptedUi s("<Snap>x<Snap>y");
    Ui& ui = s.ui;
    ui.showStatus("Η κάρτα είναι διαγραμμένη"_cp);
    ui.statusLineWindow(2);
    ui.write("Δώσε τον α/α του εκπαιδευτικού "_cp);
    ui.readKey();
    auto row24 = [&](std::size_t n) {
        const std::string& snap = s.terminal.snapshots().at(n);
        std::size_t start = 0;
        for (int r = 1; r < 24; ++r) start = snap.find('\n', start) + 1;
        return snap.substr(start, snap.find('\n', start) - start);
    };
    EXPECT_EQ(row24(0), " Δώσε τον α/α του εκπαιδευτικού " + std::string(22, ' ') + "Η κάρτα είναι διαγραμμένη ");
    // After the key the message goes and the prompt stays.
    EXPECT_EQ(trimmed(s.text(1, 24, 80)), " Δώσε τον α/α του εκπαιδευτικού");
    ui.showStatus(std::string(60, 'x'));
    ui.statusLineWindow(2);
    ui.write("Δώσε τον α/α του εκπαιδευτικού "_cp);
    ui.readKey();
    EXPECT_EQ(trimmed(row24(1)), " Δώσε τον α/α του εκπαιδευτικού");
}

TEST(StatusLine, ALongMessageGoesOnOverTheMessageLineAfterAComma) {
    ScriptedUi s;
    const std::string message = writtenFilesMessage(
        {"PRINTS\\SXOL5PIR.mis", "PRINTS\\SXOL5PIR.el1", "..\\xml\\SXOL5PIR ΜΑΙΟΣ 2024 ΙΚΑ  Διοικ.xml"_cp});
    ASSERT_GT(message.size(), 79u);
    s.ui.showStatus(message);
    EXPECT_EQ(trimmed(s.text(1, 24, 80)), " Γράφτηκαν: PRINTS\\SXOL5PIR.mis, PRINTS\\SXOL5PIR.el1,");
    EXPECT_EQ(trimmed(s.text(1, 25, 80)), " ..\\xml\\SXOL5PIR ΜΑΙΟΣ 2024 ΙΚΑ  Διοικ.xml");
}

TEST(StatusLine, WrittenFilesAndPrinterMessages) {
    EXPECT_EQ(writtenFilesMessage({"PRINTS\\A.mis", "", "..\\xml\\A ΜΑΙΟΣ 2024 ΙΚΑ.xml"_cp}),
              "Γράφτηκαν: PRINTS\\A.mis, ..\\xml\\A ΜΑΙΟΣ 2024 ΙΚΑ.xml"_cp);
    EXPECT_EQ(writtenFilesMessage({}), "");
    EXPECT_EQ(writtenFilesMessage({""}), "");
    EXPECT_EQ(printerOutputMessage(2), "Στάλθηκε στον εκτυπωτή LPT2"_cp);

    ScriptedUi s;
    reportPrintout(s.ui, Destination::Screen, 1, "PRINTS\\A.mtr");
    EXPECT_EQ(trimmed(s.text(1, 24, 80)), "");
    reportPrintout(s.ui, Destination::File, 1, "PRINTS\\A.mtr");
    EXPECT_EQ(trimmed(s.text(1, 24, 80)), " Γράφτηκαν: PRINTS\\A.mtr");
    reportPrintout(s.ui, Destination::Printer, 1, "PRINTS\\A.mtr");
    EXPECT_EQ(trimmed(s.text(1, 24, 80)), " Στάλθηκε στον εκτυπωτή LPT1");
}

}  // namespace
}  // namespace misthos
