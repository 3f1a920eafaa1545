// Key scripts: the keys of a scripted run, written as UTF-8 text. Text is
// typed as it stands (each character turned into CP737); named keys are
// written in angle brackets: <Esc> <Enter> <Tab> <S-Tab> <BS> <Up> <Down>
// <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <F1>..<F10>, <C-c>
// (Ctrl+C, the Ctrl+Break ending) and <Snap> (take a snapshot of the screen).
// Names are matched without regard to case; "<" that does not start a known
// name is typed as itself. Line breaks only lay the script out: they are not
// keys (Enter is written <Enter>).
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace misthos {

struct ScriptStep {
    static constexpr int kSnap = -1;  // key value of a <Snap> step
    int key = 0;                      // a key code (platform/keys.h) or kSnap
    friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

// A character of the text that code page 737 lacks ends the parse with this
// error (its message is UTF-8 and names the character and its place).
struct KeyScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<ScriptStep> parseKeyScript(std::string_view utf8);

// The script name of a key code ("<Up>", "a", "Λ"): for messages and tests.
std::string keyScriptName(int key);

}  // namespace misthos
