/*
 * Checks the key script parser against a table of scripts and their expected codes, then its
 * refusal of characters and the names given back for keys. The expected codes are partly plain
 * numbers, so a wrong constant for a cursor or function key shows up too. Greek codes come from
 * CP737 literals.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"
#include "platform/keys.h"

namespace misthos {
namespace {

std::vector<int> keysOf(std::string_view script) {
    std::vector<int> keys;
    for (const auto& step : parseKeyScript(script)) keys.push_back(step.key);
    return keys;
}

TEST(KeyScript, NamedKeysAndText) {
    struct Case {
        const char* script;
        std::vector<int> keys;
    };
    // The mask brings a byte above 127, negative where char is signed, back to the 0 to 255 range
    // of the parser's codes.
    const int alpha = "α"_cp[0] & 0xFF, omegaTonos = "ώ"_cp[0] & 0xFF;
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"<Esc><Enter><Tab><S-Tab><BS>", {27, 13, 9, key::ShiftTab, 8}},
        {"<Up><Down><Left><Right>", {72 * 256, 80 * 256, 75 * 256, 77 * 256}},
        {"<Home><End><PgUp><PgDn><Ins><Del>", {71 * 256, 79 * 256, 73 * 256, 81 * 256, 82 * 256, 83 * 256}},
        {"<F1><F10>", {59 * 256, 68 * 256}},
        {"<enter><ESC>", {13, 27}},                           // names without regard to case
        {"α ώ", {alpha, ' ', omegaTonos}},                     // Greek typed as CP737
        {"<Snap>x", {ScriptStep::kSnap, 'x'}},
        {"<C-c>", {key::CtrlBreak}},
        {"a<b>", {'a', '<', 'b', '>'}},                        // not a key name: typed as it stands
        {"<", {'<'}},
        {"1\n2\r\n<Enter>\n", {'1', '2', 13}},                 // line breaks only lay the script out
    };
    // The script is printed on a mismatch, which tells the failing row of the table.
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.script), c.keys) << c.script;
}

TEST(KeyScript, CharacterOutsideTheCodePageIsAnError) {
    // Two valid characters come first: the error discards the steps already parsed.
    EXPECT_THROW(parseKeyScript("ab€"), KeyScriptError);
    EXPECT_THROW(parseKeyScript("日本"), KeyScriptError);
}

TEST(KeyScript, NamesOfKeys) {
    EXPECT_EQ(keyScriptName(key::Up), "<Up>");
    EXPECT_EQ(keyScriptName(key::F10), "<F10>");
    EXPECT_EQ(keyScriptName('a'), "a");
    EXPECT_EQ(keyScriptName("Λ"_cp[0] & 0xFF), "Λ");
}

}  // namespace
}  // namespace misthos
