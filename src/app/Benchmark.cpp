/*
 * Plays headless battles in fixed 1/60 s steps and measures what they cost. RunBenchmark chooses
 * the scenarios, and RunScenario gives each its own Game: boot, load the level, run an unmeasured
 * warm-up, then time every frame. Results collect in a JSON array, while step totals add up in a
 * map shared by all scenarios. The single output line is printed at the end, so a failing scenario
 * means no figures at all.
 */
#include "app/Benchmark.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Game seconds run before measuring: the first spawn wave comes at 21 s and
// builds the navigation mesh; the battle is under way some seconds later.
constexpr double kWarmUp = 30.0;
constexpr double kMinute = 60.0;  // s of game time per row of the per-minute figures
// The benchmark's battles are repeatable unless --seed asks for another one.
constexpr uint64_t kDefaultSeed = 3;

// Useful only as the difference of two calls. With several threads busy it can grow faster than
// wall time.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);  // every thread of the process
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Resident memory now (the peak only ever grows, so it cannot show a leak flattening).
double RssMb() {
    // The file counts in pages: total size first, then the resident part, hence the page size
    // below. If it can't be read the figure is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Scenario {
    std::string level;
    int team0Bots, team1Bots;
    double seconds;
};

// Figures of one simulated minute.
struct Minute {
    double cpu = 0, wall = 0;  // s
    double rssMb = 0;          // at its end
};

// CPU milliseconds per bot per simulated second: 30 s of CPU for 60 bots over 300 s gives 30000 /
// 18000, about 1.67. No bots or no time gives 0 instead of a division by zero.
double PerBot(double cpuSeconds, int bots, double simSeconds) {
    return bots > 0 && simSeconds > 0 ? cpuSeconds * 1000.0 / (bots * simSeconds) : 0.0;
}

// Adds to out and steps only after the whole battle has run, so a failed run leaves both as they
// were.
bool RunScenario(const Options& base, const Scenario& s, nlohmann::ordered_json& out,
                 std::map<std::string, std::pair<double, long>>& steps, std::string& error) {
    Options o = base;
    o.headless = true;
    o.level = s.level;
    o.team0Bots = s.team0Bots;
    o.team1Bots = s.team1Bots;
    // Set before Game takes the options, and it guarantees a value for the "seed" figure, which is
    // read below without a check.
    if (!o.seed) o.seed = kDefaultSeed;
    Game game(o);
    if (!game.Boot(error)) return false;
    int level = game.LevelIndex(s.level, error);
    if (level < 0) return false;
    Engine& engine = game.engine();
    if (!engine.scenes.LoadSceneNow(level, &error)) return false;

    const double warmUpStart = Time::timeD;
    // The tolerance keeps rounding in the summed time from costing one extra frame when it lands a
    // hair short of the goal.
    while (Time::timeD - warmUpStart < kWarmUp - 1e-9) {
        Input::BeginFrame();
        engine.Step(kFrame);
        if (!engine.ContentError().empty()) {
            error = engine.ContentError();
            return false;
        }
    }
    // Forgets the warm-up's samples, so the step figures cover the measured frames only.
    engine.profile.Reset();

    std::vector<double> frameMs;
    // Reserved up front so the list needn't regrow while the battle is timed; 300 s takes about
    // 18000 entries.
    frameMs.reserve(static_cast<size_t>(s.seconds / kFrame) + 1);
    std::vector<Minute> minutes;
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    double minuteCpu = cpuStart;
    auto minuteWall = wallStart;
    const double start = Time::timeD;
    while (Time::timeD - start < s.seconds - 1e-9) {
        auto t0 = std::chrono::steady_clock::now();
        Input::BeginFrame();
        engine.Step(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (!engine.ContentError().empty()) {
            error = engine.ContentError();
            return false;
        }
        const double elapsed = Time::timeD - start;
        // Closes a row at each full minute, and once more at the end for a shorter remainder: a 90
        // s run gets rows ending at 60 and 90 s. When the end falls on a full minute both tests
        // hold, but only one row is added.
        if (elapsed >= kMinute * static_cast<double>(minutes.size() + 1) - 1e-6 ||
            elapsed >= s.seconds - 1e-9) {
            const double cpu = CpuSeconds();
            minutes.push_back(
                {cpu - minuteCpu, std::chrono::duration<double>(t1 - minuteWall).count(), RssMb()});
            // The next row starts from the readings that closed this one, so no time between rows
            // is lost.
            minuteCpu = cpu;
            minuteWall = t1;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = CpuSeconds() - cpuStart;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double ms : frameMs) mean += ms;
    // A run of zero seconds has no frames; dividing by at least 1 gives a mean of 0.
    mean /= static_cast<double>(std::max<size_t>(frameMs.size(), 1));
    // Index into the sorted times: of 18000 frames it takes number 17820, counted from 0, leaving
    // 179 slower ones.
    const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    const int bots = s.team0Bots + s.team1Bots;

    nlohmann::ordered_json r;
    r["level"] = s.level;
    r["bots"] = bots;
    r["seed"] = *o.seed;
    r["sim_seconds"] = s.seconds;
    r["sim_per_wall"] = wall > 0 ? s.seconds / wall : 0.0;
    r["sim_per_cpu"] = cpu > 0 ? s.seconds / cpu : 0.0;
    r["frame_ms_mean"] = mean;
    r["frame_ms_p99"] = p99;
    r["cpu_ms_per_bot_sim_s"] = PerBot(cpu, bots, s.seconds);
    // The first and the last simulated minute: a battle that slows down as it goes shows here.
    if (!minutes.empty()) {
        // The last row may be short, and dividing its CPU time by a full minute would make it look
        // too cheap. For 90 s and two rows the length is 90 - 60 = 30 s.
        const double lastLength = s.seconds - kMinute * static_cast<double>(minutes.size() - 1);
        r["first_minute_cpu_ms_per_bot_sim_s"] =
            PerBot(minutes.front().cpu, bots, std::min(kMinute, s.seconds));
        r["last_minute_cpu_ms_per_bot_sim_s"] = PerBot(minutes.back().cpu, bots, lastLength);
    }
    nlohmann::ordered_json perMinute = nlohmann::ordered_json::array();
    for (const Minute& m : minutes)
        perMinute.push_back({{"cpu_s", m.cpu}, {"wall_s", m.wall}, {"rss_mb", m.rssMb}});
    r["minutes"] = perMinute;
    // The peak belongs to the process, not the scenario: a small battle run after a large one
    // still reports the large one's peak.
    r["peak_rss_mb"] = PeakRssMb();
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    for (const FrameProfile::Step& step : engine.profile.Steps())
        own[step.name] = step.samples > 0 ? step.totalMs / static_cast<double>(step.samples) : 0.0;
    r["steps_ms"] = own;
    out.push_back(r);
    for (const FrameProfile::Step& step : engine.profile.Steps()) {
        // Time and sample count are kept apart, so the final mean weighs scenarios by their
        // samples instead of averaging averages. A name seen for the first time starts at zero for
        // both.
        auto& [total, samples] = steps[step.name];
        total += step.totalMs;
        samples += step.samples;
    }
    return true;
}

}  // namespace

int RunBenchmark(const Options& options) {
    Log::SetMinimumLevel(Log::Level::Warning);
    std::vector<Scenario> scenarios;
    if (options.benchBots || !options.level.empty()) {
        // One scenario as asked; a build without the battle levels falls back to the test ground.
        std::string level = options.level.empty() ? "valley" : options.level;
        {
            // Boots a game only to ask whether the default level exists; the inner braces end it
            // before RunScenario builds its own. If the boot fails the name stays, and RunScenario
            // does the reporting.
            Options probe = options;
            Game game(probe);
            std::string error;
            if (game.Boot(error) && options.level.empty() && game.LevelIndex(level, error) < 0)
                level = "proving_ground";
        }
        const int n = options.benchBots.value_or(60);
        // An odd count gives the extra bot to team 0: 61 becomes 31 and 30.
        scenarios.push_back({level, n - n / 2, n / 2, options.seconds.value_or(300.0)});
    } else {
        // Long enough that bodies die, fall and pile up.
        scenarios.push_back({"valley", 30, 30, options.seconds.value_or(300.0)});
        scenarios.push_back({"town", 30, 30, options.seconds.value_or(300.0)});
        scenarios.push_back({"valley", 500, 500, options.seconds.value_or(600.0)});
    }
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    std::map<std::string, std::pair<double, long>> steps;
    for (const Scenario& s : scenarios) {
        std::string error;
        // The first failure ends the benchmark with status 2 and its reason on stderr; later
        // scenarios aren't run.
        if (!RunScenario(options, s, results, steps, error)) {
            std::fprintf(stderr, "frontline: benchmark: %s\n", error.c_str());
            return 2;
        }
    }
    nlohmann::ordered_json line;
    line["cores"] = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    line["scenarios"] = results;
    nlohmann::ordered_json stepMeans = nlohmann::ordered_json::object();
    for (auto& [name, value] : steps)
        stepMeans[name] = value.second > 0 ? value.first / static_cast<double>(value.second) : 0.0;
    line["steps_ms"] = stepMeans;
    std::printf("%s\n", line.dump().c_str());
    return 0;
}
