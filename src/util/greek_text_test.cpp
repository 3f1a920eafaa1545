/*
 * Exercises the CP737 text functions with literals converted by _cp, so that both sides of a
 * comparison are in the same code page. Hand-written examples fix the exact results, and sweeps
 * over the codes compare upper-casing and UTF-8 output with the separate conversion tables of
 * platform/cp737. The cases favour the edges: empty texts, zero and negative widths, unknown modes
 * and the 80-character cut.
 */
#include "util/greek_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "platform/cp737.h"

namespace misthos {
namespace {

// The accented and final-sigma letters are many-to-one: ύ and ϋ both give Υ, and ς gives the same
// Σ as σ.
TEST(GreekText, UpperCasingFoldsAccentsAndFinalSigma) {
    EXPECT_EQ(upperText("άέήίόύώϊϋς"_cp), "ΑΕΗΙΟΥΩΙΥΣ"_cp);
    EXPECT_EQ(upperText("αβγδεζηθικλμνξοπρστυφχψω"_cp), "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"_cp);
    EXPECT_EQ(upperText("abc xyz 09"), "ABC XYZ 09");
    EXPECT_EQ(upperText("Παπαδόπουλος"_cp), "ΠΑΠΑΔΟΠΟΥΛΟΣ"_cp);
    // Accented capitals, symbols and box drawing stay as they are.
    EXPECT_EQ(upperText("ΆΈΉΊΌΎΏΪΫ┌░"_cp), "ΆΈΉΊΌΎΏΪΫ┌░"_cp);
    EXPECT_EQ(upperText("samonimoi"), "SAMONIMOI");
}

TEST(GreekText, UpperCharOfEveryCodeMatchesTheLetterItStandsFor) {
    // Every small letter of the code page becomes a capital without accent.
    for (int code = 0; code < 256; ++code) {
        // Codes from 128 up become negative where char is signed, which also checks that upperChar
        // indexes its table correctly for them.
        char c = char(code);
        char u = upperChar(c);
        std::string single(1, c), upper(1, u);
        char32_t ch = cp737ToUnicode(std::uint8_t(code));
        // Decides what is small from the Unicode value, independently of the table under test.
        // Between ά and ώ Unicode has only small Greek letters.
        bool small = (ch >= U'a' && ch <= U'z') || (ch >= U'ά' && ch <= U'ώ' && ch != U'ΰ');
        // This only proves that a small letter changes; which capital it becomes is fixed by the
        // test above.
        if (small) EXPECT_NE(u, c) << code;
        else EXPECT_EQ(u, c) << code;
    }
}

TEST(GreekText, CapitalizeFirstOnly) {
    EXPECT_EQ(capitalizeFirst("άλφα"_cp), "Αλφα"_cp);
    EXPECT_EQ(capitalizeFirst(""), "");
}

TEST(GreekText, AlignPadsThenCuts) {
    const std::string abc = "ΑΒΓ"_cp;
    // Three characters in a width of 6 leave three blanks, an odd number, so centring shows where
    // the extra one goes: right. Small mode letters, Greek or Latin, work like capitals, and "X"
    // or an empty mode adds nothing.
    struct {
        std::string mode;
        std::string text;
    } cases[] = {
        {"Κ"_cp, " " + abc + "  "}, {"κ"_cp, " " + abc + "  "}, {"C", " " + abc + "  "},
        {"K", " " + abc + "  "},    {"Δ"_cp, "   " + abc},      {"R", "   " + abc},
        {"d", "   " + abc},         {"Α"_cp, abc + "   "},      {"L", abc + "   "},
        {"a", abc + "   "},         {"X", abc},                 {"", abc},
    };
    for (const auto& c : cases) EXPECT_EQ(align(abc, 6, c.mode), c.text) << c.mode;
    EXPECT_EQ(align(abc, 6, 'R'), "   " + abc);
    // Even right alignment keeps the left end of a text that is too long.
    for (const char* mode : {"L", "R", "C", "X"}) EXPECT_EQ(align("ABCDEFGHIJ", 6, mode), "ABCDEF") << mode;
    EXPECT_EQ(align(abc, 0, "L"), "");
    // An empty text is still padded to the full width: 1 blank before it and 2 after.
    EXPECT_EQ(align("", 3, "C"), "   ");
}

TEST(GreekText, AppendedAlignmentKeepsTheLineBeforeIt) {
    // The starting content is not empty, so overwriting it or counting its length into the width
    // would show.
    const std::string before = "│x"_cp;
    for (std::string_view text : {"", "ABC", "ABCDEFGHIJ"}) {
        // For "ABC" these widths mean no output (-1 and 0), a cut (2), an exact fit (3), and an
        // odd and an even number of blanks (6 and 7).
        for (int width : {-1, 0, 2, 3, 6, 7}) {
            for (char mode : {'L', 'R', 'C', 'X'}) {
                std::string line = before;
                appendAligned(line, text, width, mode);
                EXPECT_EQ(line, before + align(text, width, mode)) << text << " " << width << mode;
                // An unknown mode does not pad, so only the other modes guarantee the full width.
                // A negative width adds nothing, hence the max with 0.
                if (mode != 'X') {
                    EXPECT_EQ(line.size(), before.size() + std::size_t(std::max(width, 0)));
                }
            }
        }
    }
    std::string line = before;
    appendBlanks(line, 3);
    // A negative count must leave the line as it is.
    appendBlanks(line, -2);
    EXPECT_EQ(line, before + "   ");
}

TEST(GreekText, BlanksAndTrimming) {
    EXPECT_EQ(blanks(3), "   ");
    EXPECT_EQ(blanks(0), "");
    EXPECT_EQ(blanks(-2), "");
    EXPECT_EQ(trimRight("  ab  "), "  ab");
    EXPECT_EQ(trimLeft("  ab  "), "ab  ");
    EXPECT_EQ(trimRight("    "), "");
    EXPECT_EQ(trimLeft(""), "");
    // Both look at the first 80 characters only.
    EXPECT_EQ(trimRight(std::string(79, 'x') + "  yy"), std::string(79, 'x'));
    EXPECT_EQ(trimLeft(std::string(85, 'x')), std::string(80, 'x'));
}

TEST(GreekText, LetterSpacing) {
    // n characters become 2n - 1: six letters give eleven characters, with no blank at the end.
    EXPECT_EQ(letterSpaced("ΜΙΣΘΟΙ"_cp), "Μ Ι Σ Θ Ο Ι"_cp);
    EXPECT_EQ(letterSpaced("A"), "A");
    EXPECT_EQ(letterSpaced(""), "");
}

TEST(GreekText, SplitFirstWord) {
    using Split = std::pair<std::string, std::string>;
    EXPECT_EQ(splitFirstWord("ΠΕ70 Α"_cp), Split("ΠΕ70"_cp, "Α"_cp));
    // Only the first blank splits; the second stays inside the rest.
    EXPECT_EQ(splitFirstWord("one two three"), Split("one", "two three"));
    EXPECT_EQ(splitFirstWord("single"), Split("single", ""));
    // A leading blank means an empty first word, which the criterion match uses to leave the first
    // field open.
    EXPECT_EQ(splitFirstWord(" lead"), Split("", "lead"));
    EXPECT_EQ(splitFirstWord(""), Split("", ""));
    // The blank is character 81, past the cut, so no split happens and " rest" is lost.
    EXPECT_EQ(splitFirstWord(std::string(80, 'x') + " rest"), Split(std::string(80, 'x'), ""));
}

TEST(GreekText, CriterionMatch) {
    const std::string branch = "ΠΕ70"_cp, grade = "Α"_cp, other = "ΔΕ01"_cp;
    EXPECT_TRUE(matchesCriterion("ΟΛΑ"_cp, branch, grade));
    // "ΔΕ01" does not begin with "ΟΛΑ", so only the special word can make this true.
    EXPECT_TRUE(matchesCriterion("ΟΛΑ"_cp, other, "Β"_cp));
    EXPECT_TRUE(matchesCriterion("", other, grade));
    EXPECT_TRUE(matchesCriterion("ΠΕ70 Α"_cp, branch, grade));
    EXPECT_TRUE(matchesCriterion("ΠΕ Α"_cp, branch, grade));       // a prefix is enough
    EXPECT_FALSE(matchesCriterion("ΠΕ70 Β"_cp, branch, grade));
    EXPECT_FALSE(matchesCriterion("ΠΕ70 Α"_cp, other, grade));
    EXPECT_TRUE(matchesCriterion("ΠΕ70"_cp, branch, "Δ"_cp));      // no grade: any grade
    EXPECT_TRUE(matchesCriterion(" Α"_cp, other, grade));          // no branch: any branch
    // The prefix rule works in one direction: a criterion longer than the field cannot match.
    EXPECT_FALSE(matchesCriterion("ΠΕ700"_cp, branch, grade));
}

TEST(GreekText, PeriodNames) {
    EXPECT_EQ(periodName(0), "ΣΥΝΟΛΑ"_cp);
    EXPECT_EQ(periodName(1), "ΙΑΝΟΥΑΡΙΟΣ"_cp);
    EXPECT_EQ(periodName(5), "ΜΑΙΟΣ"_cp);
    EXPECT_EQ(periodName(12), "ΔΕΚΕΜΒΡΙΟΣ"_cp);
    EXPECT_EQ(periodName(13), "ΔΩΡΟ ΠΑΣΧΑ"_cp);
    EXPECT_EQ(periodName(14), "Δ.ΧΡΙΣΤΟΥΓΕΝΝΩΝ"_cp);
    EXPECT_EQ(periodName(16), "ΑΠΟΖΗΜ. ΑΔΕΙΑΣ"_cp);
    EXPECT_EQ(periodName(19), "ΥΠΕΡΩΡΙΕΣ"_cp);
    EXPECT_EQ(periodName(20), "ΕΚΤΑΚΤΕΣ ΑΜΟΙΒ."_cp);
    for (int n = 21; n <= 25; ++n) EXPECT_EQ(periodName(n), "ΔΙΑΦΟΡΕΣ"_cp);
    // 26 and -1 lie just outside the numbered range and give two blanks, not an empty text.
    EXPECT_EQ(periodName(26), "  ");
    EXPECT_EQ(periodName(-1), "  ");
}

TEST(GreekText, EmployeeFullName) {
    // Both parts come padded with blanks, as from fixed-width fields. Just the one blank between
    // them is left.
    EXPECT_EQ(employeeFullName("ΠΑΠΑΔΟΠΟΥΛΟΣ    "_cp, "ΓΙΩΡΓΟΣ   "_cp), "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΩΡΓΟΣ"_cp);
}

TEST(GreekText, Utf8KeepsLettersAndDropsGraphics) {
    // Written as bytes so that the check does not depend on another conversion: U+0391 is CE 91,
    // and ς, U+03C2, is CF 82.
    EXPECT_EQ(toUtf8("Α"_cp), "\xCE\x91");
    EXPECT_EQ(toUtf8("ς"_cp), "\xCF\x82");
    EXPECT_EQ(toUtf8("┌"_cp), "");
    EXPECT_EQ(toUtf8("ΆΈΉΊΌΎΏάέήίόύώϊϋΪΫ"_cp), "ΆΈΉΊΌΎΏάέήίόύώϊϋΪΫ");
    // Markup characters pass through as they are, so the caller has to escape them for XML.
    EXPECT_EQ(toUtf8("Καλημέρα & <1>"_cp), "Καλημέρα & <1>");
    // Dropped characters leave no gap or substitute behind.
    EXPECT_EQ(toUtf8("Α░Β═Γ"_cp), "ΑΒΓ");
    // Every letter of the code page survives the trip; nothing else from 128 up.
    for (int code = 128; code < 256; ++code) {
        std::string single(1, char(code));
        char32_t ch = cp737ToUnicode(std::uint8_t(code));
        // The Greek letters of the code page lie between Ά and ώ in Unicode. For these the result
        // must equal the full conversion, which is the reference here.
        bool letter = (ch >= U'Ά' && ch <= U'ώ');
        if (letter) EXPECT_EQ(toUtf8(single), cp737ToUtf8(single)) << code;
        else EXPECT_EQ(toUtf8(single), "") << code;
    }
}

}  // namespace
}  // namespace misthos
