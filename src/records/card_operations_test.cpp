#include "records/card_operations.h"

#include <gtest/gtest.h>

#include <functional>

#include "records/records_test_support.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "store/payroll_file.h"
#include "store/record_file.h"
#include "util/greek_text.h"

namespace misthos {
namespace {

using testing::Installation;
using testing::ScriptedSession;

const std::string kA = "SCHOOLA", kB = "SCHOOLB";

// Row r (1..25) of a snapshot's text.
std::string split(const std::string& snapshot, int r) {
    std::size_t from = 0;
    for (int i = 1; i < r; ++i) from = snapshot.find('\n', from) + 1;
    return snapshot.substr(from, snapshot.find('\n', from) - from);
}

// Two services, five live cards in the first and two in the second.
struct CardsFixture : ::testing::Test {
    Installation inst;
    ScriptedSession t;
    CardsFixture() {
        inst.addService("1ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, kA);
        inst.addService("2ο ΔΗΜ. ΣΧΟΛΕΙΟ"_cp, kB);
        inst.addCards(kA, {1, 2, 3, 4, 5});
        inst.addCards(kB, {1, 2});
        t.chooseService(1);
    }
    std::vector<std::uint8_t> bytes(const std::string& base) {
        return RecordFile::openForReading(payrollFileName(base), EmployeeRecord::kSize).readAll();
    }
    static std::vector<std::uint8_t> card(const std::vector<std::uint8_t>& file, int s) {
        auto from = file.begin() + (s - 1) * 400;
        return {from, from + 400};
    }
};

TEST_F(CardsFixture, NewCardAppendsTheCardAndItsRegistryRecord) {
    EXPECT_TRUE(t.run("Παπάς<Enter>Γιώργος<Enter><End>Β<Enter><End><Esc>", newCard));
    ASSERT_EQ(inst.cards(kA).size(), 6u);
    EXPECT_EQ(inst.registryCount(kA), 6);
    EXPECT_EQ(inst.fileSize("MHTR\\" + kA + ".mtr"), 6u * 5875u);
    auto file = bytes(kA);
    auto c = card(file, 6);
    EXPECT_EQ(c[0] | (c[1] << 8), 6);   // statementOrder
    EXPECT_EQ(c[28] | (c[29] << 8), 6); // amtNumber
    EXPECT_EQ(c[64], 20);               // surname padded to its width
    EXPECT_EQ(std::string(c.begin() + 65, c.begin() + 85), align("ΠΑΠΑΣ"_cp, 20, 'L'));
    EmployeeRecord r = inst.cards(kA)[5];
    EXPECT_EQ(r.firstName, align("ΓΙΩΡΓΟΣ"_cp, 14, 'L'));
    EXPECT_EQ(r.branch, "ΠΕ2"_cp);
    EXPECT_EQ(r.serviceStartDate, (Date{1, 9, 2024}));
    EXPECT_EQ(r.serviceEndDate, (Date{21, 6, 2025}));
    EXPECT_TRUE(r.ikaInsured);
    // The registry record of the new card is all zero.
    auto reg = RecordFile::openForReading(registryFileName(kA), RegistryRecord::kSize).readAll();
    EXPECT_TRUE(std::all_of(reg.begin() + 5 * 5875, reg.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(CardsFixture, NewCardOnAnEmptyFileAndEscWritesNothing) {
    inst.addService("3ο"_cp, "EMPTY");
    t.chooseService(3);
    EXPECT_TRUE(t.run("Α<Enter><Esc>", newCard));  // Esc in the card: nothing written
    EXPECT_EQ(inst.cards("EMPTY").size(), 0u);
    EXPECT_TRUE(t.run("Α<Enter><End>Β<Enter><End><Esc>", newCard));
    ASSERT_EQ(inst.cards("EMPTY").size(), 1u);
    EXPECT_EQ(inst.cards("EMPTY")[0].statementOrder, 1);
    EXPECT_EQ(inst.cards("EMPTY")[0].amtNumber, 1);
    EXPECT_EQ(inst.registryCount("EMPTY"), 1);
}

TEST_F(CardsFixture, TheNewCardsRegistryRecordComesAtItsPosition) {
    // A record left past the last card is taken over, zeroed.
    {
        RegistryFile registry = RegistryFile::open(kA);
        RegistryRecord stale;
        stale.slot(1).quantity = 9;
        registry.write(5, stale);
    }
    ASSERT_EQ(inst.registryCount(kA), 6);
    EXPECT_TRUE(t.run("Α<Enter><End>Β<Enter><End><Esc>", newCard));
    EXPECT_EQ(inst.registryCount(kA), 6);
    EXPECT_EQ(RegistryFile::openForReading(kA).read(5).slot(1).quantity, 0);
    // A registry file shorter than the payroll file stops before the card is typed.
    inst.addService("3ο"_cp, "SHORT");
    { PayrollFile p = PayrollFile::open("SHORT"); p.appendCard(EmployeeRecord{}); }
    t.chooseService(3);
    try {
        t.run("", newCard);
        ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
        EXPECT_TRUE(stop.ioError);
    }
    EXPECT_EQ(inst.cards("SHORT").size(), 1u);
}

// A card whose grade or branch the scales do not know would stop every run
// of its service: New and Correct keep it open with the reason on the status
// line and the cursor on the field.
TEST_F(CardsFixture, ACardIsSavedOnlyWithABranchAndAGradeTheScalesKnow) {
    auto snapRow = [&](int snap, int row) { return split(t.terminal.snapshots().at(snap), row); };
    // End without a grade; then a branch outside the scales with a grade;
    // then a known branch.
    EXPECT_TRUE(t.run("Α<Enter><End><Snap>"
                      "<Up><Ins><BS><BS><BS>ΧΥ1<Enter>Β<Enter><End><Snap>"
                      "ΠΕ70<Enter><End><Esc>",
                      newCard));
    ASSERT_EQ(t.terminal.snapshots().size(), 2u);
    EXPECT_NE(snapRow(0, 24).find("Βαθμός: δεν δόθηκε (Α, Β, Γ, Δ, Ε ή ΣΤ)"), std::string::npos);
    EXPECT_NE(snapRow(0, 14).find(" Βαθμός         "), std::string::npos);
    EXPECT_NE(snapRow(0, 14).find(">"), std::string::npos);  // the grade field is visited
    EXPECT_NE(snapRow(1, 24).find("Κλάδος: δεν υπάρχει στα μισθολόγια"), std::string::npos);
    EXPECT_NE(snapRow(1, 13).find(">ΧΥ1"), std::string::npos);
    ASSERT_EQ(inst.cards(kA).size(), 6u);
    EXPECT_EQ(inst.cards(kA)[5].branch, align("ΠΕ70"_cp, 6, 'L'));
    EXPECT_EQ(inst.cards(kA)[5].grade, static_cast<std::uint8_t>("Β"_cp[0]));

    // Correct: a stored card without a grade is not written back until it has one.
    auto before = bytes(kA);
    EXPECT_FALSE(t.run("2<Enter>Νέος<Enter><End><Snap>", correctCard));
    EXPECT_EQ(bytes(kA), before);
    EXPECT_NE(split(t.terminal.snapshots().back(), 24).find("Βαθμός: δεν δόθηκε"), std::string::npos);
    EXPECT_TRUE(t.run("2<Enter>Νέος<Enter><End>ΣΤ<Enter><End><Esc>", correctCard));
    EXPECT_EQ(inst.cards(kA)[1].surname, align("ΝΕΟΣ"_cp, 20, 'L'));
    EXPECT_EQ(inst.cards(kA)[1].grade, static_cast<std::uint8_t>("Σ"_cp[0]));
}

TEST_F(CardsFixture, CorrectWritesOnlyTheChosenCard) {
    auto before = bytes(kA);
    EXPECT_TRUE(t.run("3<Enter>Νέος<Enter><Down><Down>5<Enter><End>Β<Enter><End><Esc>", correctCard));
    auto after = bytes(kA);
    for (int s : {1, 2, 4, 5}) EXPECT_EQ(card(before, s), card(after, s)) << s;
    EmployeeRecord c = inst.cards(kA)[2];
    EXPECT_EQ(c.surname, align("ΝΕΟΣ"_cp, 20, 'L'));
    EXPECT_EQ(c.bankAccount, align("5", 15, 'L'));
    // Esc in the card leaves the card on disk as it was.
    EXPECT_TRUE(t.run("3<Enter>Χ<Enter><Esc>", correctCard));
    EXPECT_EQ(bytes(kA), after);
}

// The keys of a script, with another program's change of the files made
// just before the key numbered `at` is read.
class ChangingTerminal final : public Terminal {
public:
    ChangingTerminal(std::string_view keys, int at, std::function<void()> change)
        : inner_(keys), at_(at), change_(std::move(change)) {}
    void show(const CellScreen& screen) override { inner_.show(screen); }
    int readKey() override {
        if (++read_ == at_) change_();
        return inner_.readKey();
    }
    std::optional<int> pollKey(int waitMs) override { return inner_.pollKey(waitMs); }
    void beep() override { inner_.beep(); }
    const std::vector<std::string>& snapshots() const { return inner_.snapshots(); }

private:
    HeadlessTerminal inner_;
    int at_;
    int read_ = 0;
    std::function<void()> change_;
};

// Two corrections of one card: the second save, on a card another program
// changed after it was shown, is refused and the other change stays.
TEST_F(CardsFixture, ACorrectionOfACardChangedMeanwhileIsRefused) {
    auto otherProgram = [] {
        PayrollFile payroll = PayrollFile::open(kA);
        EmployeeRecord card = payroll.readCard(3);
        card.surname = "ΑΛΛΟΣ"_cp;
        payroll.writeCard(3, card);
    };
    // "3", Enter: card 3 chosen and shown; the other change comes as the form reads its first key.
    ChangingTerminal terminal("3<Enter>Νέος<Enter><End>Β<Enter><End><Snap><Enter><Esc>", 3, otherProgram);
    Ui ui(terminal);
    Session session(ui);
    session.options = t.session.options;
    session.serviceTable = t.session.serviceTable;
    session.serviceChoice = t.session.serviceChoice;
    correctCard(session);
    EXPECT_EQ(inst.cards(kA)[2].surname, "ΑΛΛΟΣ"_cp);  // the other program's change stays
    ASSERT_EQ(terminal.snapshots().size(), 1u);
    EXPECT_NE(terminal.snapshots()[0].find("Η καρτέλα άλλαξε από άλλο misthos στο μεταξύ"), std::string::npos)
        << terminal.snapshots()[0];
}

TEST_F(CardsFixture, DeleteClosesTheGapAndRestoreComesLast) {
    // Card 3 deleted; Esc at the receiving service: a plain deletion.
    EXPECT_TRUE(t.run("3<Enter>N<Esc><Esc>", transferCard));
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{1, 2, 0, 3, 4}));
    EXPECT_EQ(inst.registryCount(kA), 5);
    EXPECT_EQ(inst.orders(kB), (std::vector<int>{1, 2}));
    // Deleting it again rings the bell and says why; so does restoring a
    // live card (beside the next card prompt).
    int beeps = t.terminal.beepCount();
    EXPECT_TRUE(t.run("3<Enter><Snap><Esc>", transferCard));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 3);
    EXPECT_NE(split(t.terminal.snapshots().back(), 24).find("Δώσε τον α/α"), std::string::npos);
    EXPECT_NE(split(t.terminal.snapshots().back(), 24).find("Η κάρτα είναι διαγραμμένη"), std::string::npos);
    EXPECT_TRUE(t.run("1<Enter><Snap><Esc>", restoreCard));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 6);
    EXPECT_NE(split(t.terminal.snapshots().back(), 24).find("Η κάρτα δεν είναι διαγραμμένη"), std::string::npos);
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{1, 2, 0, 3, 4}));
    // A deleted card still opens on the card screen, marked in its header.
    EXPECT_TRUE(t.run("3<Enter><Snap><Esc>", showCard));
    EXPECT_NE(t.terminal.snapshots().back().find("ΔΙΑΓΡΑΜΜΕΝΟΣ"), std::string::npos);
    EXPECT_EQ(t.terminal.snapshots().back().find("Σειρά κατάστασης"), std::string::npos);
    EXPECT_TRUE(t.ui.screen().at(61, 1).attr & 0x80);  // blinking
    // Restored, with every field back.
    EXPECT_TRUE(t.run("3<Enter>Ν<Esc>", restoreCard));
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{1, 2, 5, 3, 4}));
    EXPECT_EQ(inst.cards(kA)[2].surname, "ΕΠΩΝΥΜΟ3"_cp);
    EXPECT_EQ(t.session.currentFileBase(), kA);
}

TEST_F(CardsFixture, TransferAppendsTheCardToTheReceivingService) {
    EXPECT_TRUE(t.run("2<Enter>N2<Enter><Esc>", transferCard));
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(inst.registryCount(kA), 5);
    auto received = inst.cards(kB);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].statementOrder, 3);
    EXPECT_EQ(received[2].amtNumber, 0);
    EXPECT_EQ(received[2].surname, "ΕΠΩΝΥΜΟ2"_cp);
    EXPECT_EQ(inst.registryCount(kB), 3);
    // The giving service is current again.
    EXPECT_EQ(t.session.currentService(), 1);
    EXPECT_EQ(t.session.currentFileBase(), kA);
}

TEST_F(CardsFixture, TransferToAServiceWithoutFilesOrToItself) {
    inst.addService("ΧΩΡΙΣ ΑΡΧΕΙΑ"_cp, "NOFILES", false);
    t.chooseService(1);
    // The receiving file is missing: "no" to looking again is a plain deletion.
    EXPECT_TRUE(t.run("1<Enter>N3<Enter>Ο<Esc>", transferCard));
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(fileExists(payrollFileName("NOFILES")));
    // To the giving service itself: a live copy at its end with a registry record.
    EXPECT_TRUE(t.run("2<Enter>n1<Enter><Esc>", transferCard));
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(inst.cards(kA)[5].amtNumber, 0);
    EXPECT_EQ(inst.registryCount(kA), 6);
}

// A service whose files the user declined to create stays current; every
// operation that needs them asks again instead of ending the program.
TEST_F(CardsFixture, OperationsOnAServiceWithoutFilesAskAgain) {
    inst.addService("ΧΩΡΙΣ ΑΡΧΕΙΑ"_cp, "NOFILES", false);
    t.chooseService(3);
    const std::pair<const char*, void (*)(Session&)> operations[] = {
        {"newCard", newCard}, {"showCard", showCard}, {"correctCard", correctCard},
        {"transferCard", transferCard}, {"restoreCard", restoreCard},
        {"changeStatementOrder", changeStatementOrder}, {"showRegistrySlot", showRegistrySlot},
        {"correctRegistrySlot", correctRegistrySlot}, {"sumIntoRegistrySlot", sumIntoRegistrySlot},
        {"deleteRegistrySlot", deleteRegistrySlot},
    };
    for (const auto& [name, operation] : operations) {
        EXPECT_TRUE(t.run("<Snap>o", operation)) << name;  // "no": the operation ends, nothing created
        EXPECT_FALSE(t.ui.escapePressed) << name;
        EXPECT_FALSE(fileExists(payrollFileName("NOFILES"))) << name;
    }
    ASSERT_EQ(t.terminal.snapshots().size(), std::size(operations));
    for (const std::string& snap : t.terminal.snapshots())
        EXPECT_NE(snap.find("Το αρχείο NOFILES ΔΕΝ ΥΠΑΡΧΕΙ. Να ανοίξει; (N/O)"), std::string::npos);
    // "yes" creates both files and the operation goes on with them.
    EXPECT_TRUE(t.run("nΑ<Enter><End>Β<Enter><End><Esc>", newCard));
    ASSERT_EQ(inst.cards("NOFILES").size(), 1u);
    EXPECT_EQ(inst.registryCount("NOFILES"), 1);
}

TEST_F(CardsFixture, StatementOrderMovesTheCardsBetween) {
    EXPECT_TRUE(t.run("5<Enter>2<Enter><Esc>", changeStatementOrder));
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{1, 3, 4, 5, 2}));
    EXPECT_TRUE(t.run("5<Enter>5<Enter><Esc>", changeStatementOrder));
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{1, 2, 3, 4, 5}));
    // Its own order rewrites only that card; out of range changes nothing.
    auto before = bytes(kA);
    EXPECT_TRUE(t.run("3<Enter>3<Enter><Esc>", changeStatementOrder));
    EXPECT_EQ(bytes(kA), before);
    EXPECT_TRUE(t.run("3<Enter>6<Enter>", changeStatementOrder));  // ends the item, saying why
    EXPECT_EQ(t.row(24).find(" Νέος αριθμός κατάστασης: από 1 έως 5 "), 0u) << t.row(24);
    int beeps = t.terminal.beepCount();
    EXPECT_TRUE(t.run("3<Enter>0<Enter>", changeStatementOrder));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 1);
    EXPECT_EQ(bytes(kA), before);
}

TEST_F(CardsFixture, RenumberingLeavesDeletedCardsAlone) {
    EXPECT_TRUE(t.run("2<Enter>N<Esc><Esc>", transferCard));  // orders 1 0 2 3 4
    int beeps = t.terminal.beepCount();
    EXPECT_TRUE(t.run("2<Enter><Esc>", changeStatementOrder));
    EXPECT_EQ(t.terminal.beepCount(), beeps + 3);
    PayrollFile payroll = PayrollFile::open(kA);
    EXPECT_TRUE(moveStatementOrder(payroll, 5, 1));
    EXPECT_FALSE(moveStatementOrder(payroll, 2, 1));
    payroll.close();
    EXPECT_EQ(inst.orders(kA), (std::vector<int>{2, 0, 3, 4, 1}));
}

// ---- The card choice ---------------------------------------------------------------------

TEST(CardChoice, NumbersStepsAndNameSearch) {
    Installation inst;
    inst.addService("Α"_cp, kA);
    inst.addCards(kA, {1, 0, 2}, {"ΠΑΠΑΣ"_cp, "ΠΑΠΑΔΑΚΗΣ"_cp, "ΚΩΣΤΑΣ"_cp});
    ScriptedSession t;
    t.chooseService(1);
    PayrollFile payroll = PayrollFile::open(kA);
    auto choose = [&](std::string_view keys) {
        std::optional<int> r;
        t.run(keys, [&](Session& s) { r = chooseCard(s, payroll); });
        return r;
    };
    EXPECT_EQ(choose("9<Enter>2<Enter>"), 2);  // 9 is not a card: asked again
    EXPECT_EQ(choose("+<Enter>"), 3);
    EXPECT_EQ(choose("+<Enter>"), 3);  // no card after the last
    EXPECT_EQ(choose(".<Enter>"), 3);
    EXPECT_EQ(choose("1<Enter>"), 1);
    EXPECT_EQ(choose("-<Enter>"), 1);  // never below card 1
    EXPECT_EQ(choose("<Enter>ΚΩΣ<Enter>"), 3);  // one match: chosen at once
    EXPECT_EQ(choose("<Enter>ζζ<Enter><Enter><Enter>1<Enter>"), 1);  // none, then an empty search
    EXPECT_EQ(choose("<Enter>παπ<Enter><Snap><Down><Enter>"), 2);
    const std::string& list = t.terminal.snapshots().at(0);
    EXPECT_NE(list.find("   2 Δ    0  ΠΑΠΑΔΑΚΗΣ"), std::string::npos);
    EXPECT_NE(list.find("   1      1  ΠΑΠΑΣ"), std::string::npos);
    EXPECT_EQ(choose("<Enter>ΟΛΑ<Enter><Esc>"), std::nullopt);
    EXPECT_TRUE(t.ui.escapePressed);
    EXPECT_EQ(t.session.currentCardNumber, 2);  // Esc keeps the last choice
}

TEST(CardChoice, AnEmptyFileOffersNoCard) {
    Installation inst;
    inst.addService("Α"_cp, kA);
    ScriptedSession t;
    t.chooseService(1);
    PayrollFile payroll = PayrollFile::open(kA);
    EmployeeRecord card;
    std::optional<int> r;
    EXPECT_TRUE(t.run("1<Enter>+<Enter>", [&](Session& s) { r = chooseAndReadCard(s, payroll, card); }));
    EXPECT_EQ(r, std::nullopt);
    EXPECT_TRUE(t.ui.escapePressed);
}

TEST(CardChoice, NameTestAndListLine) {
    EXPECT_TRUE(matchesName("ΠΑΠ"_cp, "ΠΑΠΑΣ"_cp, "ΓΙΩΡΓΟΣ"_cp));
    EXPECT_TRUE(matchesName("ΠΑΠΑΣ Γ"_cp, "ΠΑΠΑΣ"_cp, "ΓΙΩΡΓΟΣ"_cp));
    EXPECT_FALSE(matchesName("ΠΑΠΑΣ Ν"_cp, "ΠΑΠΑΣ"_cp, "ΓΙΩΡΓΟΣ"_cp));
    EXPECT_TRUE(matchesName("ΟΛΑ"_cp, "ΚΩΣΤΑΣ"_cp, ""));
    EXPECT_TRUE(matchesName(" Γ"_cp, "ΚΩΣΤΑΣ"_cp, "ΓΙΑΝΝΗΣ"_cp));
    EXPECT_FALSE(matchesName("Κ  Γ"_cp, "ΚΩΣΤΑΣ"_cp, "ΓΙΑΝΝΗΣ"_cp));  // the rest keeps its blank
    EmployeeRecord c;
    c.statementOrder = 12;
    c.surname = "ΚΩΣΤΑΣ"_cp;
    c.firstName = "ΝΙΚΟΣ"_cp;
    c.branch = "ΠΕ70"_cp;
    c.grade = 0x91;
    c.scaleStep = 7;
    c.children = 2;
    std::string line = searchListLine(41, c);
    EXPECT_EQ(line, "  41     12  "_cp + align("ΚΩΣΤΑΣ"_cp, 22, 'L') + align("ΝΙΚΟΣ"_cp, 16, 'L') +
                        "ΠΕ70  "_cp + "    ΣΤ"_cp + "    7" + "     2 ");
    c.children = 0;
    c.statementOrder = 0;
    line = searchListLine(41, c);
    EXPECT_EQ(line.substr(4, 3), " Δ "_cp);
    EXPECT_EQ(line.substr(line.size() - 9), "     -   ");
}

}  // namespace
}  // namespace misthos
