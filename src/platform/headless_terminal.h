// The terminal of tests and scripted runs: keys come from a key script
// (platform/key_script.h), screens go to snapshots. `misthos --keys FILE
// --screen-out FILE` runs the program on it; unit tests build it from a
// script in memory and read the snapshots as strings.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"
#include "platform/terminal.h"

namespace misthos {

class HeadlessTerminal : public Terminal {
public:
    // Keys from a script text (UTF-8). Snapshots are kept in memory, and
    // also appended to snapshotFile when one is given (the file is created
    // empty first). Throws KeyScriptError on a malformed script.
    explicit HeadlessTerminal(std::string_view scriptUtf8,
                              std::optional<std::filesystem::path> snapshotFile = std::nullopt);
    // The --keys FILE --screen-out FILE pair: reads the script file (a file
    // that cannot be read ends the run with its DOS error number).
    static std::unique_ptr<HeadlessTerminal> fromFiles(const std::filesystem::path& keysFile,
                                                       const std::filesystem::path& screenOutFile);

    void show(const CellScreen& screen) override;
    // The next key of the script; <Snap> steps on the way take their
    // snapshots. When the script has run out: ProgramStop(kExitCtrlBreak, false).
    int readKey() override;
    // As readKey (a script never waits), so a polling loop ends too.
    std::optional<int> pollKey(int waitMs) override;
    void beep() override { ++beeps_; }
    void tone(int hertz, int milliseconds) override { ++tones_; }
    bool isMonochrome() const override { return monochrome_; }

    // ---- For tests -------------------------------------------------------
    // Each snapshot: 25 lines of UTF-8 text, then the line "----".
    const std::vector<std::string>& snapshots() const { return snapshots_; }
    // The screen as last shown (what a snapshot now would contain).
    const CellScreen& shownScreen() const { return shown_; }
    // The text of a snapshot of the shown screen.
    std::string snapshotText() const;
    int beepCount() const { return beeps_; }
    int toneCount() const { return tones_; }
    // Keys (and snaps) of the script not read yet.
    std::size_t stepsLeft() const { return steps_.size() - next_; }
    // Appends more keys to the script (tests that go on after a check).
    void addKeys(std::string_view scriptUtf8);
    void setMonochrome(bool monochrome) { monochrome_ = monochrome; }

private:
    void takeSnapshot();

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    CellScreen shown_;
    std::vector<std::string> snapshots_;
    std::optional<std::filesystem::path> snapshotFile_;
    int beeps_ = 0;
    int tones_ = 0;
    bool monochrome_ = false;
};

}  // namespace misthos
