/*
 * Plays a parsed key script back as keyboard input and records the shown screen as text at its
 * snap steps. One index moves forward through the step list, so a step is used once, and a snap is
 * taken on the way to the next key. A screen must therefore be shown before the read that passes
 * the snap, because a snapshot copies whatever was shown last.
 */
#include "platform/headless_terminal.h"

#include <fstream>
#include <iterator>

#include "platform/failure.h"
#include "platform/keys.h"

namespace misthos {

HeadlessTerminal::HeadlessTerminal(std::string_view scriptUtf8, std::optional<std::filesystem::path> snapshotFile)
    : steps_(parseKeyScript(scriptUtf8)), snapshotFile_(std::move(snapshotFile)) {
    if (snapshotFile_) {
        // Empties the file once, as later snapshots append to it; a path that cannot be written
        // stops the run here, not at the first snap.
        std::ofstream create(*snapshotFile_, std::ios::binary | std::ios::trunc);
        if (!create) stopWithErrno(snapshotFile_->string());
    }
}

std::unique_ptr<HeadlessTerminal> HeadlessTerminal::fromFiles(const std::filesystem::path& keysFile,
                                                             const std::filesystem::path& screenOutFile) {
    std::ifstream in(keysFile, std::ios::binary);
    if (!in) stopWithErrno(keysFile.string());
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_unique<HeadlessTerminal>(script, screenOutFile);
}

void HeadlessTerminal::show(const CellScreen& screen) { shown_ = screen; }

std::string HeadlessTerminal::snapshotText() const { return shown_.text() + "----\n"; }

void HeadlessTerminal::takeSnapshot() {
    snapshots_.push_back(snapshotText());
    if (snapshotFile_) {
        std::ofstream out(*snapshotFile_, std::ios::binary | std::ios::app);
        out << snapshots_.back();
        // Flushed before the test, so that a failed write shows in the stream's state.
        out.flush();
        if (!out) stopWithErrno(snapshotFile_->string());
    }
}

int HeadlessTerminal::readKey() {
    while (next_ < steps_.size()) {
        // The index moves on before the key is judged: after a Ctrl+C step has thrown, the next
        // read goes on with the step behind it.
        int key = steps_[next_++].key;
        if (key == ScriptStep::kSnap) {
            takeSnapshot();
            continue;
        }
        // Ctrl+C, and the end of the script below, end the run as Ctrl+Break.
        if (key == key::CtrlBreak) throw ProgramStop(kExitCtrlBreak, false);
        return key;
    }
    // The index stays at the end, so further reads throw again until addKeys brings more steps.
    throw ProgramStop(kExitCtrlBreak, false);
}

std::optional<int> HeadlessTerminal::pollKey(int) { return readKey(); }

void HeadlessTerminal::addKeys(std::string_view scriptUtf8) {
    // Parsed completely first; a malformed script throws and leaves the steps as they were.
    auto more = parseKeyScript(scriptUtf8);
    steps_.insert(steps_.end(), more.begin(), more.end());
}

}  // namespace misthos
