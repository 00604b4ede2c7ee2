/*
 * Runs the cheap exits first: a parse error, help and version return before a Game exists, and the
 * benchmark is handed the options without one being booted here. After Boot succeeds, a level name
 * is resolved to a build index, and that index tells the chosen runner which scene to start.
 */
#include "app/Program.h"

#include <cstdio>

#include "app/Benchmark.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"

#ifndef FRONTLINE_VERSION
#error "FRONTLINE_VERSION comes from the build (src/app/CMakeLists.txt)"
#endif

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "frontline: %s\n", message.c_str());
    return 2;
}
}  // namespace

int Program::Run(const std::vector<std::string>& args) {
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) return Fail(parsed.error);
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
    if (!game.Boot(error)) return Fail(error);
    // -1 means no level was named: headless refuses it, the window falls back to index 0.
    int levelIndex = -1;
    if (!o.level.empty()) {
        levelIndex = game.LevelIndex(o.level, error);
        if (levelIndex < 0) return Fail(error);
    }
    if (o.headless) {
        if (levelIndex < 0) return Fail("--headless needs --level NAME");
        return RunHeadless(game, levelIndex);
    }
    // Windowed: the intro unless a level was named.
    return RunWindowed(game, levelIndex < 0 ? 0 : levelIndex);
}
