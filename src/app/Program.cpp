/*
 * Turns an argument list into one run of the program and its exit status. A parse error, help,
 * version, the benchmark and a replay are tested in that order, and the first that applies ends
 * the run, so --help wins over --replay. What is left is an ordinary game, booted here and handed
 * to the headless or the window runner.
 */
#include "app/Program.h"

#include <cstdio>
#include <optional>

#include "app/Benchmark.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/ReplayLog.h"
#include "app/ReplayRunner.h"
#include "app/WindowRunner.h"

#ifndef FRONTLINE_VERSION
#error "FRONTLINE_VERSION comes from the build (src/app/CMakeLists.txt)"
#endif

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "frontline: %s\n", message.c_str());
    return 2;
}
// The recorded match's level, seed and options, then its steps against its log.
int RunReplayOf(const Options& given) {
    std::string error;
    std::optional<ReplayLog> log = ReplayLog::Load(given.replay, error);
    if (!log) return Fail(error);
    // The log's options must be in place before Boot, which seeds the generator and subscribes the
    // match options; the level looked up below is the log's too.
    Game game(log->MatchOptions(given));
    if (!game.Boot(error)) return Fail(error);
    const int levelIndex = game.LevelIndex(game.options().level, error);
    if (levelIndex < 0) return Fail(error);
    return RunReplay(game, levelIndex, *log);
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

    if (!o.replay.empty()) return RunReplayOf(o);

    Game game(o);
    std::string error;
    if (!game.Boot(error)) return Fail(error);
    // Stays -1 when no level was named: a headless run refuses that, a window opens build index 0.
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
