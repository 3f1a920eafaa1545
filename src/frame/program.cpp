// The interactive program: the terminal, the session, the start, the main
// loop, and the exit handler at the end of every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>

#include "frame/exit_handler.h"
#include "frame/exit_messages.h"
#include "frame/main_menus.h"
#include "frame/program.h"
#include "session/session.h"
#include "frame/startup.h"
#include "platform/cp737.h"
#include "platform/curses_terminal.h"
#include "platform/failure.h"
#include "platform/headless_terminal.h"
#include "platform/key_script.h"
#include "screen/ui.h"

namespace misthos {

namespace {

// A key file selects the headless terminal. screenOut is dereferenced along with it, so args must
// hold both or neither, which parseInteractiveArgs ensures by refusing --keys alone.
std::unique_ptr<Terminal> openTerminal(const InteractiveArgs& args) {
    if (args.keysFile) return HeadlessTerminal::fromFiles(*args.keysFile, *args.screenOut);
    return CursesTerminal::open();
}

// Runs the program until it stops; every way out becomes an ending.
ProgramEnding runSession(Session& session, const InteractiveArgs& args) {
    // runMainLoop never returns, so this block is left only by an exception, even at a normal end.
    // The first matching handler wins: bad_alloc and out_of_range derive from std::exception and
    // must stand before it, or both would end as kHardwareFailure.
    try {
        startProgram(session, args);
        runMainLoop(session);
    } catch (const ProgramStop& stop) {
        return {stop.code, stop.ioError, stop.detail};
    } catch (const std::bad_alloc&) {
        return {kHeapOverflow, true, {}};
    } catch (const std::out_of_range& e) {
        return {kRangeCheck, true, e.what()};
    } catch (const std::exception& e) {
        return {kHardwareFailure, true, e.what()};
    }
}

// Prints nothing for an ending without a bell, such as the normal one with code 0. The message is
// converted from code page 737, while the detail is UTF-8 already and is appended as it is.
void reportOnStderr(const ProgramEnding& ending) {
    if (!endingRingsBell(ending.code, ending.ioError)) return;
    std::string text = cp737ToUtf8(exitMessage(ending.code, ending.ioError));
    if (!ending.detail.empty()) text += " (" + ending.detail + ")";
    std::fprintf(stderr, "misthos: %s\n", text.c_str());
}

}  // namespace

ProgramEnding runProgramOn(Terminal& terminal, const InteractiveArgs& args) {
    Ui ui(terminal);
    Session session(ui);
    ProgramEnding ending = runSession(session, args);
    try {
        runExitHandler(session, ending.code, ending.ioError);
    } catch (...) {
        // The ending is shown as far as the terminal allows; the code stands.
    }
    return ending;
}

int runInteractive(int argc, char** argv) {
    std::string error;
    auto args = parseInteractiveArgs(argc, argv, error);
    if (!args) {
        std::fprintf(stderr, "misthos: %s\nusage: misthos [--root DIR] [--keys FILE --screen-out FILE] [KEYWORD ...]\n",
                     error.c_str());
        return kExitUsage;
    }
    // With an error_code the test returns false instead of throwing, so a directory that cannot be
    // examined is also reported as absent.
    std::error_code ec;
    if (!std::filesystem::is_directory(args->root, ec)) {
        std::fprintf(stderr, "misthos: the start directory %s does not exist\n", args->root.c_str());
        return kPathNotFound;
    }
    std::unique_ptr<Terminal> terminal;
    try {
        terminal = openTerminal(*args);
    } catch (const TerminalError& e) {
        std::fprintf(stderr, "misthos: %s\n", e.what());
        return kExitUnusableTerminal;
    } catch (const KeyScriptError& e) {
        std::fprintf(stderr, "misthos: %s\n", e.what());
        return kExitUsage;
    } catch (const ProgramStop& stop) {
        // No session exists yet, so the exit handler cannot show this ending and stderr is its
        // only outlet.
        reportOnStderr({stop.code, stop.ioError, stop.detail});
        return stop.code;
    }
    ProgramEnding ending = runProgramOn(*terminal, *args);
    // The terminal must give the screen back first, or the text on stderr would land on the curses
    // display.
    terminal->end();
    reportOnStderr(ending);
    return ending.code;
}

}  // namespace misthos
