/*
 * Hands argument lists straight to ParseCommandLine and checks the ParseResult that comes back: an
 * error text, empty when the arguments are accepted, and the options read from them. One table
 * covers refusals, with near misses that must pass beside them; the other tests read the parsed
 * values themselves. The tests create none of the files they name, so a name like e.jsonl is just
 * text to compare.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

// A case lists the arguments and a piece of the message they must give. Pieces are searched for
// anywhere in the error, so a case can name the option and the value or only the part that matters
// to it.
TEST(CommandLineTest, BadArgumentsAreClearErrors) {
    struct Case {
        std::vector<std::string> args;
        // An empty text means that the arguments must be accepted.
        const char* expected;
    } cases[] = {
        {{"--seconds", "abc"}, "--seconds: \"abc\" is not a number of seconds"},
        {{"--seconds"}, "--seconds needs a number"},
        {{"--seconds", "-5"}, "is not a number of seconds"},
        {{"--level"}, "--level needs a level name"},
        {{"--level", "--headless"}, "--level needs a level name"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--bots", "30"}, ""},
        {{"--bots", "30:x"}, "--bots: \"30:x\" is not A:B"},
        {{"--bots", "a:b"}, "is not A:B"},
        {{"--seed", "1.5"}, "--seed: \"1.5\" is not a whole number"},
        {{"--threads", "4"}, ""},
        {{"--threads", "0"}, "--threads: \"0\" is not a number from 1 to 64"},
        {{"--threads"}, "--threads needs a number"},
        {{"--speed", "fast"}, "--speed: \"fast\""},
        {{"--speed", "0"}, "--speed: \"0\""},
        {{"--victory-points", "0"}, "is not a positive whole number"},
        {{"--frames", "10"}, "--frames only goes with --screenshot"},
        {{"--window", "2400x1080"}, ""},
        {{"--window", "2400"}, "--window: \"2400\" is not a size"},
        {{"--window", "10x10"}, "is not a size from 320x240"},
        {{"--window", "1920x-1080"}, "is not a size"},
        {{"--window"}, "--window needs a size"},
        {{"--headless", "--screenshot", "x.png"}, "needs a window"},
        {{"--ui-dump"}, "--ui-dump needs a file name"},
        {{"--headless", "--ui-dump", "ui.json"}, "--ui-dump needs a window"},
        {{"--ui-dump", "ui.json"}, ""},
        {{"--replay"}, "--replay needs an event log file"},
        {{"--replay", "e.jsonl", "--level", "valley"},
         "takes the level, seed and match options from the log"},
        {{"--replay", "e.jsonl", "--seed", "3"}, "takes the level, seed"},
        {{"--replay", "e.jsonl", "--headless", "--speed", "4"}, ""},
        {{"--replay", "e.jsonl", "--headless", "--input", "keys.jsonl"}, "drop --headless"},
        {{"--replay", "e.jsonl", "--events", "./e.jsonl"}, "--events and --replay name the same file"},
        {{"--replay", "e.jsonl", "--events", "f.jsonl"}, ""},
        // Numbers are plain decimals, nothing a C library would also take.
        {{"--seconds", "0x10"}, "--seconds: \"0x10\" is not a number of seconds"},
        {{"--seconds", " 1"}, "is not a number of seconds"},
        {{"--seconds", "1 "}, "is not a number of seconds"},
        {{"--seconds", "+1"}, "is not a number of seconds"},
        {{"--seconds", "inf"}, "is not a number of seconds"},
        {{"--seconds", "nan"}, "is not a number of seconds"},
        {{"--seconds", "1e3"}, ""},
        {{"--seconds", "2.5"}, ""},
        {{"--spawn-time", "0x1p3"}, "--spawn-time: \"0x1p3\""},
        {{"--speed", " 2"}, "--speed: \" 2\""},
        {{"--seed", " 1"}, "--seed: \" 1\" is not a whole number"},
        {{"--seed", "0x10"}, "is not a whole number"},
        {{"--bots", "1 :2"}, "is not A:B"},
        // Empty values and one file as both log and script.
        {{"--events", ""}, "--events needs a file name"},
        {{"--input", ""}, "--input needs a file name"},
        {{"--events", "a.jsonl", "--input", "a.jsonl"}, "--events and --input name the same file"},
        {{"--events", "x/../a.jsonl", "--input", "./a.jsonl"}, "name the same file"},
        {{"--events", "a.jsonl", "--input", "b.jsonl"}, ""},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        // An empty piece is found in any string, so the search below would let an unwanted error
        // through. Accepted cases therefore compare the whole error with "".
        if (*c.expected == 0)
            EXPECT_EQ(r.error, "") << c.args[0];
        else
            EXPECT_NE(r.error.find(c.expected), std::string::npos) << "got: " << r.error;
    }
}

TEST(CommandLineTest, MatchOptionsAndRunFlags) {
    ParseResult r = ParseCommandLine({"--headless",    "--level",      "valley",    "--seconds",
                                      "600",           "--seed",       "7",         "--bots",
                                      "12:8",          "--spawn-time", "5",         "--victory-points",
                                      "150",           "--reverse",    "--assault", "--night",
                                      "--no-vehicles", "--speed",      "max",       "--events",
                                      "e.jsonl"});
    // Stops the test here on an error, because the lines below dereference values that are there
    // only if their option was read.
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.level, "valley");
    EXPECT_DOUBLE_EQ(*o.seconds, 600.0);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(*o.team0Bots, 12);
    EXPECT_EQ(*o.team1Bots, 8);
    EXPECT_FLOAT_EQ(*o.spawnTime, 5.0f);
    EXPECT_EQ(*o.victoryPoints, 150);
    EXPECT_TRUE(o.reverse && o.assault && o.night && o.noVehicles);
    // The word max is stored as 0. That value cannot also come from a typed number, since the
    // table above has --speed 0 refused.
    EXPECT_EQ(o.speed, 0.0);
    EXPECT_EQ(o.events, "e.jsonl");
    // A single count is a total split between the teams.
    ParseResult odd = ParseCommandLine({"--bots", "61"});
    // An odd total gives the extra soldier to team 0: 61 becomes 31 and 30, with nobody lost. The
    // 12:8 form above sets each team by itself.
    EXPECT_EQ(*odd.options.team0Bots, 31);
    EXPECT_EQ(*odd.options.team1Bots, 30);
}

TEST(CommandLineTest, WindowSizeIsReadAsWidthAndHeight) {
    ParseResult r = ParseCommandLine({"--window", "2400x1080"});
    ASSERT_EQ(r.error, "");
    // The number before the x is the width; read the other way round, this would give 1080 here.
    EXPECT_EQ(r.options.windowWidth, 2400);
    EXPECT_EQ(r.options.windowHeight, 1080);
    // Without --window the width stays 0. It cannot be mistaken for a size someone asked for, as
    // sizes below 320x240 are refused.
    EXPECT_EQ(ParseCommandLine({}).options.windowWidth, 0);
}
