#pragma once
// The program's flags. Parse() never exits: it answers the options or an error
// line for main() to print (exit status 2).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool benchmark = false;
    std::string level;                      // --level NAME
    std::optional<double> seconds;          // --seconds N: stop after N game seconds
    std::optional<uint64_t> seed;           // --seed S
    std::string events;                     // --events FILE
    double speed = 0;                       // --speed N (times real time); 0 = as fast as possible
    std::string configDir;                  // --config-dir DIR
    std::string screenshot;                 // --screenshot FILE
    int frames = 60;                        // --frames N (with --screenshot)
    int windowWidth = 0, windowHeight = 0;  // --window WxH; 0 = the window's default size
    std::string inputScript;                // --input FILE (timed input events, JSON lines)
    std::string uiDump;                     // --ui-dump FILE: the pressable widgets, kept up to date
    std::string replay;                     // --replay FILE: play a headless match's event log again
    std::optional<int> benchBots;           // --bots N with --benchmark
    std::optional<int> threads;             // --threads N: worker threads (navigation mesh build)
    // Match options, the same the main menu sets.
    std::optional<int> team0Bots, team1Bots;  // --bots A:B
    std::optional<float> spawnTime;           // --spawn-time S
    std::optional<int> victoryPoints;         // --victory-points V
    bool reverse = false, assault = false, night = false, noVehicles = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
