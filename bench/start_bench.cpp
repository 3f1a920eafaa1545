// Start-up and key-handling times of the interactive program.
//
//   start_bench [--curses] [--keys N]
//
// In process: the program starts on a start directory of 50 services and
// runs a script of N keys (bar moves, pull-downs opened and closed, the
// parameters dialog); the times are from the start to the first screen shown
// and, for every key, from reading it to the screen shown after it (the
// handling and the drawing). With --curses the screens go to the real curses
// terminal (run it in an 80 x 25 terminal; the figures then go to stderr),
// otherwise to a headless one.
// Then, as a whole process: `misthos --keys` with a one-snapshot script,
// start to exit.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/program.h"
#include "platform/cp737.h"
#include "platform/curses_terminal.h"
#include "platform/headless_terminal.h"
#include "platform/failure.h"
#include "platform/key_script.h"
#include "store/service_record.h"

using namespace misthos;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Shows the screens on a real terminal, takes the keys from a script, and
// times both.
class TimedTerminal : public Terminal {
public:
    TimedTerminal(Terminal& display, std::vector<ScriptStep> keys) : display_(display), keys_(std::move(keys)) {}
    void show(const CellScreen& screen) override {
        display_.show(screen);
        auto now = Clock::now();
        if (!firstShow) firstShow = now;
        lastShow_ = now;
    }
    int readKey() override {
        if (keyRead_) perKey.push_back(ms(lastShow_ - *keyRead_));
        while (next_ < keys_.size() && keys_[next_].key == ScriptStep::kSnap) ++next_;
        if (next_ >= keys_.size()) throw ProgramStop(255, false);
        keyRead_ = Clock::now();
        return keys_[next_++].key;
    }
    std::optional<int> pollKey(int) override { return readKey(); }
    void beep() override {}
    bool isMonochrome() const override { return display_.isMonochrome(); }

    std::optional<Clock::time_point> firstShow;
    std::vector<double> perKey;

private:
    Terminal& display_;
    std::vector<ScriptStep> keys_;
    std::size_t next_ = 0;
    std::optional<Clock::time_point> keyRead_;
    Clock::time_point lastShow_;
};

void writeServices(const fs::path& file, int count) {
    std::ofstream out(file, std::ios::binary);
    for (int n = 1; n <= count; ++n) {
        ServiceRecord r;
        r.title = utf8ToCp737(std::to_string(n) + "ο ΔΗΜΟΤΙΚΟ ΣΧΟΛΕΙΟ");
        r.fileName = "SCH" + std::to_string(n);
        auto bytes = r.encoded();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// A working day's keys: the bar, the pull-downs without running an item,
// the parameters dialog, each round ending where it began.
std::string keyScript(int keys) {
    const std::string round =
        "<Right><Enter><Down><Down><Up><Esc>"            // printouts
        "<Right><Enter><Down><Enter><Down><Esc><Esc>"    // utilities, service cards
        "<Right><Enter><Down><Esc>"                      // end of work
        "<Esc><Down><Down><Down><Up><Up><Up><Esc>"        // parameters dialog
        "<Left><Left><Left><Right><Right><Right><Left><Left><Left>";
    std::string script;
    int perRound = static_cast<int>(parseKeyScript(round).size());
    for (int i = 0; i < keys / perRound + 1; ++i) script += round;
    return script;
}

struct Figures {
    double median, p99, max;
};
Figures figuresOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {0, 0, 0};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

double processStartToExit(const fs::path& binary, const fs::path& root, const fs::path& scratch) {
    std::ofstream(scratch / "keys") << "<Snap>";
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        execl(binary.c_str(), binary.c_str(), "--root", root.c_str(), "--keys", (scratch / "keys").c_str(),
              "--screen-out", (scratch / "snap").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    bool curses = false;
    int keys = 2000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--curses") == 0) curses = true;
        if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) keys = std::atoi(argv[++i]);
    }
    fs::path scratch = fs::temp_directory_path() / ("misthos_bench_" + std::to_string(::getpid()));
    fs::create_directories(scratch / "root" / "anapl");
    writeServices(scratch / "root" / "anapl" / "sxoleia.dat", 50);

    // The start counts from before the terminal is opened (curses set-up included).
    auto start = Clock::now();
    std::unique_ptr<Terminal> display;
    if (curses)
        display = CursesTerminal::open();
    else
        display = std::make_unique<HeadlessTerminal>("");
    TimedTerminal terminal(*display, parseKeyScript(keyScript(keys)));
    InteractiveArgs args;
    args.root = scratch / "root";
    runProgramOn(terminal, args);
    display->end();

    // The curses terminal has stdout: the figures go to stderr then.
    std::FILE* out = curses ? stderr : stdout;
    double startMs = terminal.firstShow ? ms(*terminal.firstShow - start) : -1;
    Figures perKey = figuresOf(terminal.perKey);
    std::fprintf(out, "terminal: %s\n", curses ? "curses" : "headless");
    std::fprintf(out, "start to first screen: %.2f ms\n", startMs);
    std::fprintf(out, "per key (%zu keys): median %.1f us, 99%% %.1f us, max %.1f us\n", terminal.perKey.size(),
                perKey.median * 1000, perKey.p99 * 1000, perKey.max * 1000);

    fs::path binary = fs::path(argv[0]).parent_path() / "misthos";
    if (fs::exists(binary)) {
        std::vector<double> runs;
        for (int i = 0; i < 20; ++i) runs.push_back(processStartToExit(binary, scratch / "root", scratch));
        Figures process = figuresOf(runs);
        std::fprintf(out, "whole process, start to exit (headless, 20 runs): median %.2f ms, max %.2f ms\n",
                    process.median, process.max);
    }
    fs::remove_all(scratch);
    return 0;
}
