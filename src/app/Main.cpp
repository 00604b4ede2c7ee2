// frontline: the program shell. Parses the command line, boots the game and
// hands over to the headless runner or the window.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Benchmark.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"
#include "platform/core/Log.h"

#ifndef FRONTLINE_VERSION
#define FRONTLINE_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "frontline: %s\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("frontline %s\n", FRONTLINE_VERSION);
        return 0;
    }

    if (o.benchmark) return RunBenchmark(o);

    Game game(o);
    std::string error;
    if (!game.Boot(error)) {
        std::fprintf(stderr, "frontline: %s\n", error.c_str());
        return 2;
    }
    int levelIndex = -1;
    if (!o.level.empty()) {
        levelIndex = game.LevelIndex(o.level, error);
        if (levelIndex < 0) {
            std::fprintf(stderr, "frontline: %s\n", error.c_str());
            return 2;
        }
    }
    if (o.headless) {
        if (levelIndex < 0) {
            std::fprintf(stderr, "frontline: --headless needs --level NAME\n");
            return 2;
        }
        return RunHeadless(game, levelIndex);
    }
    // Windowed: the intro unless a level was named.
    return RunWindowed(game, levelIndex < 0 ? 0 : levelIndex);
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver and the desktop bus keep allocations until the process ends;
// leak reports from them would drown ours. The unit tests keep leak checking.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif
