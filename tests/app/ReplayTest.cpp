// Replays: a headless match's log read back as the command line that made it,
// played again step for step, every line checked against the record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TempFolder.h"
#include "app/Program.h"
#include "app/ReplayLog.h"
#include "platform/core/Log.h"

namespace {
// Takes the bytes as they are, newlines included, so two results can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held, so one path can serve for several logs in a test. The last line
// gets its newline too, and an empty list leaves an empty file.
void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
}

// Undoes WriteLines: the lines come back without their newlines, and index i holds line i + 1 of
// the file.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The first line of a log, with the match options that MatchOptions must give back. The two
// literals join into one string without a newline, so it counts as one line.
const char* START =
    R"({"t":0.0,"ev":"match_start","level":"valley","seed":42,"team0Bots":12,"team1Bots":9,"spawnTime":7.5,)"
    R"("victoryPoints":150,"assaultMode":false,"reverseMode":true,"nightMode":true,"noVehicles":true})";

// Runs the program in the test process, like the fixture for headless runs, but also collects what
// it prints. The log is quiet during a test and is turned back on afterwards, since the flag is
// shared by the whole process.
class ReplayTest : public ::testing::Test {
protected:
    ReplayTest() { Log::SetQuiet(true); }
    ~ReplayTest() override { Log::SetQuiet(false); }
    int Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--config-dir", folder / "config"});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = Program::Run(args);
        // Both captures are collected whatever the status is, because a capture still open would
        // get in the way of the next Run.
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return status;
    }
    TempFolder folder{"replay"};
    // What the latest Run printed. The next Run overwrites both, so check them before running
    // again.
    std::string out, err;
};
}  // namespace

TEST_F(ReplayTest, LogReadsBackAsTheMatchItRecorded) {
    const std::string path = folder / "e.jsonl";
    WriteLines(path, {START, R"({"t":1.0,"ev":"wave","n":1})", R"({"t":30.5,"ev":"match_end"})"});
    std::string error;
    std::optional<ReplayLog> log = ReplayLog::Load(path, error);
    ASSERT_TRUE(log) << error;
    Options given;
    given.speed = 4;
    // The log's match settings are laid over the given options: level, seed and the rest come from
    // START, while speed, which START does not mention, stays at 4.
    const Options o = log->MatchOptions(given);
    EXPECT_EQ(o.level, "valley");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(*o.team0Bots, 12);
    EXPECT_EQ(*o.team1Bots, 9);
    EXPECT_FLOAT_EQ(*o.spawnTime, 7.5f);
    EXPECT_EQ(*o.victoryPoints, 150);
    EXPECT_TRUE(o.reverse && o.night && o.noVehicles);
    EXPECT_FALSE(o.assault);
    EXPECT_EQ(o.speed, 4) << "the viewer's own flags stay";
    // The time of the match_end line, the last one written above.
    EXPECT_DOUBLE_EQ(log->Seconds(), 30.5);
    EXPECT_TRUE(log->HasEnd());

    // In order: an empty log, one that begins with another event, text that is not JSON, a first
    // line without a level, and a negative seed.
    struct Bad {
        std::vector<std::string> lines;
        const char* error;
    } bad[] = {
        {{}, "starts with a match_start line"},
        {{R"({"t":1.0,"ev":"wave","n":1})"}, "starts with a match_start line"},
        {{"not json"}, "starts with a match_start line"},
        {{R"({"t":0.0,"ev":"match_start","seed":1})"}, "needs a level name and a seed"},
        {{R"({"t":0.0,"ev":"match_start","level":"valley","seed":-3})"}, "needs a level name and a seed"},
    };
    for (const Bad& b : bad) {
        WriteLines(path, b.lines);
        // On failure no log comes back, and the reason is put in error.
        EXPECT_FALSE(ReplayLog::Load(path, error));
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
    EXPECT_FALSE(ReplayLog::Load(folder / "missing.jsonl", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(ReplayTest, CheckFindsTheFirstDifferenceAndMissingOrExtraLines) {
    const std::string path = folder / "e.jsonl";
    const std::string wave = R"({"t":1.0,"ev":"wave","n":1})", end = R"({"t":2.0,"ev":"match_end"})";
    WriteLines(path, {START, wave, end});
    std::string error;
    struct Case {
        std::vector<std::string> produced;
        // Whether the run is over. START alone is still Running because more lines may come; only
        // Finish turns lines that have not come into a mismatch.
        bool finish;
        ReplayLog::Status status;
        size_t matched;
        // A piece of MismatchText. An empty piece is found in any text, so the first two cases
        // check only the status and the count.
        const char* text;
    } cases[] = {
        {{START}, false, ReplayLog::Status::Running, 1, ""},
        {{START, wave, end}, true, ReplayLog::Status::Matched, 3, ""},
        {{START, R"({"t":1.0,"ev":"wave","n":2})"},
         false,
         ReplayLog::Status::Mismatch,
         1,
         "line 2: the log has"},
        {{START, wave}, true, ReplayLog::Status::Mismatch, 2, "line 3: the replay ended"},
        {{START, wave, end, wave}, false, ReplayLog::Status::Mismatch, 3, "line 4: the log ends"},
    };
    for (const Case& c : cases) {
        // Loaded again for each case, because the status and the count of matched lines build up
        // in the log from call to call.
        std::optional<ReplayLog> log = ReplayLog::Load(path, error);
        ASSERT_TRUE(log) << error;
        // Lines arrive a few at a time, as steps write them.
        std::vector<std::string> sofar;
        for (const std::string& l : c.produced) {
            sofar.push_back(l);
            // Check is handed all the lines from the first one on, not just the new one, so it has
            // to keep its own place between calls.
            log->Check(sofar);
        }
        if (c.finish) log->Finish(sofar);
        EXPECT_EQ(log->status(), c.status) << c.produced.size();
        EXPECT_EQ(log->Matched(), c.matched);
        EXPECT_NE(log->MismatchText().find(c.text), std::string::npos) << log->MismatchText();
    }
}

// Two minutes of battle on proving_ground: the replay writes the same bytes.
TEST_F(ReplayTest, HeadlessMatchReplaysByteForByte) {
    const std::string recorded = folder / "recorded.jsonl", replayed = folder / "replayed.jsonl";
    ASSERT_EQ(Run({"--headless", "--level", "proving_ground", "--seconds", "120", "--seed", "11", "--events",
                   recorded}),
              0)
        << err;
    // No level, seed or length is given, so these have to come from the recorded log.
    ASSERT_EQ(Run({"--replay", recorded, "--headless", "--events", replayed}), 0) << err;
    const std::string a = ReadAll(recorded), b = ReadAll(replayed);
    EXPECT_GT(Lines(a).size(), 1000u) << "a battle took place";
    EXPECT_EQ(a, b);
    EXPECT_NE(out.find("replay matched"), std::string::npos) << out;

    // One changed fact half a minute in is found at its line and fails the run.
    std::vector<std::string> lines = Lines(a);
    // 0 stands for "none found". It cannot be a real hit, since index 0 is the match_start line
    // and the search begins at 1.
    size_t changed = 0;
    for (size_t i = 1; i < lines.size() && !changed; ++i)
        if (lines[i].find("\"ev\":\"death\"") != std::string::npos &&
            lines[i].find("\"t\":3") != std::string::npos) {
            // 12 is the length of "ev":"death" with its quotes and colon: 4 + 1 + 7. The new text
            // is as long, so one letter of the line changes and nothing moves.
            lines[i].replace(lines[i].find("\"ev\":\"death\""), 12, "\"ev\":\"dearh\"");
            changed = i;
        }
    ASSERT_NE(changed, 0u) << "a death in the 30s";
    WriteLines(recorded, lines);
    // A replay that differs from its log ends with 1.
    EXPECT_EQ(Run({"--replay", recorded, "--headless"}), 1);
    EXPECT_NE(err.find("line " + std::to_string(changed + 1) + ": the log has"), std::string::npos) << err;
}

// In a window the viewer's keys fly the camera, pause and change speed; none of it
// reaches the battle.
TEST_F(ReplayTest, WindowedReplayAtEightTimesMatches) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const std::string recorded = folder / "recorded.jsonl";
    ASSERT_EQ(Run({"--headless", "--level", "proving_ground", "--seconds", "24", "--seed", "5", "--bots",
                   "5:5", "--events", recorded}),
              0);
    // The viewer holds S when the loadout would open (the game reads it there),
    // opens the pause menu, clicks about, flies, follows a soldier, pauses a
    // moment and slows down, then speeds up to x8 again.
    const std::string keys = folder / "keys.jsonl";
    // These entries are placed by frame number, where the scripts for headless battles use
    // seconds, so each comes at a set frame whatever speed the replay has by then.
    WriteLines(keys, {
                         R"({"frame": 0, "key": "s", "down": true})",
                         R"({"frame": 0, "key": "w", "down": true})",
                         R"({"frame": 12, "key": "escape", "tap": true})",
                         R"({"frame": 14, "mouse": "click", "button": 0, "nx": 0.5, "ny": 0.5})",
                         R"({"frame": 16, "mouse": "click", "button": 0, "nx": 0.2, "ny": 0.8})",
                         R"({"frame": 18, "key": "s", "down": false})",
                         R"({"frame": 20, "key": "space", "tap": true})",
                         R"({"frame": 24, "key": "space", "tap": true})",
                         R"({"frame": 26, "key": "[", "tap": true})",
                         R"({"frame": 28, "key": "]", "tap": true})",
                         R"({"frame": 150, "key": "tab", "tap": true})",
                         R"({"frame": 160, "key": "escape", "tap": true})",
                         R"({"frame": 162, "key": "t", "tap": true})",
                         R"({"frame": 164, "key": "f9", "tap": true})",
                     });
    // About 245 frames at x8 are 32 s of game: past the log's end.
    EXPECT_EQ(Run({"--replay", recorded, "--speed", "8", "--input", keys, "--screenshot", folder / "shot.png",
                   "--frames", "250"}),
              0)
        << err;
    EXPECT_NE(out.find("replay matched"), std::string::npos) << out;
    // Agreeing as far as it got is not enough: the replay must also have reached the end of the
    // log.
    EXPECT_EQ(out.find("stopped early"), std::string::npos) << out;
}
