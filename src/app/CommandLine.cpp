/*
 * Turns the argument list into an Options value or a single error message. ParseCommandLine walks
 * the arguments once, left to right, so a repeated option overwrites its earlier value, and
 * numbers pass through ParseInt or ParseNumber with the range allowed for that option. Rules that
 * tie options together are checked after the loop, because options may come in any order. The
 * first problem found ends the parse.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace {

// The whole text has to be a number: "12x" stops at the x, short of the end, and fails, as do
// empty text and values too large for the type. An out-of-range number is still written to out, so
// use out only when this returns true.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

// Plain decimal only: no spaces, signs, hex ("0x10"), "inf" or "nan".
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
    const char* end = text.data() + text.size();
    // This format also takes an exponent, so "1e3" is 1000. "inf" and "nan" parse as well and are
    // turned away by isfinite; "0x10" stops after the 0 and fails the end test. Negative numbers
    // are left to the caller's lower bound.
    auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= lo && out <= hi;
}

// Whether two command-line paths name one file (the same spelling, or one file by two names).
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Compares spellings without touching the files, so "log" and "./log" match even when neither
    // exists yet.
    if (fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal()) return true;
    // Catches links, which only the file system can tell. It needs existing files; when the
    // question can't be answered the result is false, not an exception.
    return fs::equivalent(a, b, ec);
}

}  // namespace

// The defaults and limits in this text are typed by hand, so a change to an option's default or
// range has to be repeated here.
const char* UsageText() {
    return R"(usage: frontline [options]

  (no options)              open the game window: intro, main menu, levels
  --level NAME              open a level directly
  --headless                run without a window, GL or audio device (bots only)
  --seconds N               stop after N seconds of game time
  --seed S                  seed of the game's random numbers (whole number)
  --events FILE             write the match's event log (JSON lines) to FILE
  --speed N|max             run N times real time (headless default: max)
  --benchmark               run the benchmark battles (30+30 valley and town, 500+500 valley)
                            and print their figures as JSON; with --level NAME and/or
                            --bots N one battle of N bots (default 60) on NAME instead
  --screenshot FILE         render --frames N frames (default 60) and save a PNG
  --window WxH              open the window at W x H pixels (default 1280x720)
  --input FILE              drive the player from a script of timed input events; in the
                            window it plays the battle it plays headless, at --speed N (x1)
  --ui-dump FILE            keep FILE (JSON) listing the widgets a click would press now,
                            with their window rectangles (for tools driving the window)
  --replay FILE             play again the headless match that wrote this event log,
                            checking every event (with --headless: check only; --speed N)
  --config-dir DIR          keep stored settings in DIR instead of ~/.config/frontline
  --threads N               worker threads for loading work (default: one per core);
                            the battle is the same on any count

match options (as the main menu sets them):
  --bots A:B                bots on the blue and the red team (default 30:30)
  --spawn-time S            seconds between spawn waves (default 10)
  --victory-points V        score lead that wins the match (default 200)
  --reverse                 swap the teams' starting capture points
  --assault                 unowned capture points start red
  --night                   night lighting
  --no-vehicles             no vehicles spawn

  --help, --version
)";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Hands back a copy of the result with the message set; the options read up to that point stay
    // in it, so callers should look at error first.
    auto fail = [&](const std::string& message) {
        result.error = message;
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option's value: the next argument, neither empty nor another option.
        auto value = [&](std::string& out) -> bool {
            // "--seed --night" is reported as a missing value instead of taking "--night" for the
            // seed. One dash is let through, so "-5" reaches the number check and gets that
            // option's own message.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) return false;
            // Moves the loop's index on as well, or the value would be read again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        double d = 0;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still gives an error
            // even with --help.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--benchmark") {
            o.benchmark = true;
        } else if (a == "--reverse") {
            o.reverse = true;
        } else if (a == "--assault") {
            o.assault = true;
        } else if (a == "--night") {
            o.night = true;
        } else if (a == "--no-vehicles") {
            o.noVehicles = true;
        } else if (a == "--level") {
            if (!value(o.level)) return fail("--level needs a level name");
        } else if (a == "--seconds") {
            if (!value(v)) return fail("--seconds needs a number of seconds");
            if (!ParseNumber(v, 0, 1e7, d))
                return fail("--seconds: \"" + v + "\" is not a number of seconds");
            o.seconds = d;
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a whole number");
            // ParseInt works in a signed type, so seeds reach up to INT64_MAX, not the full
            // unsigned range.
            if (!ParseInt(v, 0, INT64_MAX, n)) return fail("--seed: \"" + v + "\" is not a whole number");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--threads") {
            if (!value(v)) return fail("--threads needs a number of threads");
            if (!ParseInt(v, 1, 64, n)) return fail("--threads: \"" + v + "\" is not a number from 1 to 64");
            o.threads = static_cast<int>(n);
        } else if (a == "--events") {
            if (!value(o.events)) return fail("--events needs a file name");
        } else if (a == "--speed") {
            if (!value(v)) return fail("--speed needs a number or \"max\"");
            // Speed 0 stands for "max". Typed numbers therefore start at 0.001, so that "--speed
            // 0" is an error and can't be taken for full speed.
            if (v == "max")
                o.speed = 0;
            else if (ParseNumber(v, 1e-3, 1e6, d))
                o.speed = d;
            else
                return fail("--speed: \"" + v + "\" is not a positive number or \"max\"");
        } else if (a == "--config-dir") {
            if (!value(o.configDir)) return fail("--config-dir needs a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file name");
        } else if (a == "--frames") {
            if (!value(v)) return fail("--frames needs a number of frames");
            if (!ParseInt(v, 1, 100000, n)) return fail("--frames: \"" + v + "\" is not a number of frames");
            o.frames = static_cast<int>(n);
        } else if (a == "--window") {
            if (!value(v)) return fail("--window needs a size, W x H as 1920x1080");
            const size_t x = v.find('x');
            long long w = 0, h = 0;
            // Splits at the first x, and each half must be a whole number: "1280x720x2" fails
            // because "720x2" is not one, and "x720" because its width is empty.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 320, 8192, w) ||
                !ParseInt(v.substr(x + 1), 240, 8192, h))
                return fail("--window: \"" + v + "\" is not a size from 320x240 to 8192x8192");
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--input") {
            if (!value(o.inputScript)) return fail("--input needs a file name");
        } else if (a == "--ui-dump") {
            if (!value(o.uiDump)) return fail("--ui-dump needs a file name");
        } else if (a == "--replay") {
            if (!value(o.replay)) return fail("--replay needs an event log file");
        } else if (a == "--bots") {
            if (!value(v)) return fail("--bots needs A:B (bots per team) or, with --benchmark, N");
            size_t colon = v.find(':');
            long long b = 0;
            if (colon == std::string::npos) {
                // The limit of 5000 matches two teams of 2500, the most the A:B form accepts.
                if (!ParseInt(v, 0, 5000, n)) return fail("--bots: \"" + v + "\" is not A:B");
                // A single count is a total, split as evenly as it goes.
                o.benchBots = static_cast<int>(n);
                // The odd bot goes to team 0, as in RunBenchmark: 61 gives 31 and 30.
                o.team0Bots = static_cast<int>(n - n / 2);
                o.team1Bots = static_cast<int>(n / 2);
            } else if (ParseInt(v.substr(0, colon), 0, 2500, n) &&
                       ParseInt(v.substr(colon + 1), 0, 2500, b)) {
                o.team0Bots = static_cast<int>(n);
                o.team1Bots = static_cast<int>(b);
                // The total is kept too, because RunBenchmark reads one count and splits it
                // itself: 40:10 is stored here as 50.
                o.benchBots = static_cast<int>(n + b);
            } else {
                return fail("--bots: \"" + v + "\" is not A:B with two whole numbers");
            }
        } else if (a == "--spawn-time") {
            if (!value(v)) return fail("--spawn-time needs a number of seconds");
            if (!ParseNumber(v, 0, 1e5, d))
                return fail("--spawn-time: \"" + v + "\" is not a number of seconds");
            o.spawnTime = static_cast<float>(d);
        } else if (a == "--victory-points") {
            if (!value(v)) return fail("--victory-points needs a whole number");
            // Starts at 1, since a score lead of 0 is no lead to win by.
            if (!ParseInt(v, 1, 1000000, n))
                return fail("--victory-points: \"" + v + "\" is not a positive whole number");
            o.victoryPoints = static_cast<int>(n);
        } else {
            return fail("unknown option \"" + a + "\" (see --help)");
        }
    }
    // 60 is the default, so it can't be told from a typed "--frames 60", which passes without
    // --screenshot.
    if (o.screenshot.empty() && o.frames != 60) return fail("--frames only goes with --screenshot");
    if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs a window; drop --headless");
    if (o.headless && !o.uiDump.empty()) return fail("--ui-dump needs a window; drop --headless");
    // The seed is optional and tested for presence, not value, so "--seed 0" counts as given and
    // is refused here.
    if (!o.replay.empty() && (!o.level.empty() || o.seed))
        return fail("--replay takes the level, seed and match options from the log");
    if (!o.replay.empty() && o.headless && !o.inputScript.empty())
        return fail("--input with --replay plays the viewer's keys; drop --headless");
    // Checked by file and not only by name, because a log opened for writing through another path
    // would destroy the script just the same. Empty names are ruled out first, so SameFile gets
    // two real ones.
    if (!o.events.empty() && !o.inputScript.empty() && SameFile(o.events, o.inputScript))
        return fail("--events and --input name the same file \"" + o.events +
                    "\" (the log would overwrite the script)");
    // Writing a new log during a replay is allowed as long as it goes to another file.
    if (!o.replay.empty() && !o.events.empty() && SameFile(o.events, o.replay))
        return fail("--events and --replay name the same file \"" + o.events +
                    "\" (the replay would overwrite the log it checks)");
    // Getting here means no check failed, and error is still empty.
    return result;
}
