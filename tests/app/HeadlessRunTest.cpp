// Whole headless battles run through the program's own entry point, read back
// from the event log they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EventLogReader.h"
#include "TempFolder.h"
#include "app/Program.h"
#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMesh.h"

namespace {
// Binary mode keeps line ends as they were written, so comparing two results compares the files'
// bytes. A file that cannot be opened gives "", the same as an empty one, so two unreadable logs
// would count as equal; check the run's status before comparing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "" when the two files hold the same bytes, else the first line where they part.
std::string FirstDifference(const std::string& pathA, const std::string& pathB) {
    std::istringstream a(ReadAll(pathA)), b(ReadAll(pathB));
    std::string la, lb;
    for (int line = 1;; ++line) {
        // Both files are read in each round, even if one has just ended. A log that is only the
        // beginning of the other is then reported at the first line it lacks.
        const bool moreA = static_cast<bool>(std::getline(a, la)),
                   moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "";
        // The flags tell a blank line from the end of a file, which the text alone may not. They
        // also choose when "(end)" is printed.
        if (moreA != moreB || la != lb)
            return "line " + std::to_string(line) + ":\n  " + (moreA ? la : "(end)") + "\n  " +
                   (moreB ? lb : "(end)");
    }
}

// Runs the whole program inside the test process, so what a run or a test sets globally stays set
// for the next one. The quiet flag is therefore turned back in the destructor, and each test works
// in a folder held by its own fixture object.
class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() { Log::SetQuiet(true); }
    ~HeadlessRunTest() override { Log::SetQuiet(false); }

    // The program with these arguments, its stored settings in this test's folder.
    int Run(std::vector<std::string> args) {
        // args is the function's own copy, so the caller's list does not grow and can serve for
        // another run.
        args.insert(args.end(), {"--config-dir", folder / "config"});
        // The exit status: the tests here expect 0 from a run that finished and 2 when the level,
        // the input script or the log path is bad.
        return Program::Run(args);
    }

    TempFolder folder{"headless"};
};
}  // namespace

TEST_F(HeadlessRunTest, LogStartsWithMatchStartAndEndsWithMatchEnd) {
    const std::string path = folder / "events.jsonl";
    ASSERT_EQ(Run({"--headless", "--level", "proving_ground", "--seconds", "5", "--events", path}), 0);
    EventLogReader log = EventLogReader::FromFile(path);
    EXPECT_EQ(log.error(), "");
    // front() and back() below need at least one event, so an empty log has to end the test here.
    ASSERT_FALSE(log.events().empty());
    const EventLogReader::Event& first = log.events().front();
    EXPECT_EQ(first.at("t"), 0.0) << first;
    EXPECT_EQ(first.at("ev"), "match_start") << first;
    EXPECT_EQ(first.value("level", ""), "proving_ground") << first;
    // The whole event is compared, not just its kind: it may hold nothing but t and ev, and t must
    // be the 5 seconds asked for with --seconds.
    EXPECT_EQ(log.events().back(), EventLogReader::Event::parse(R"({"t": 5.0, "ev": "match_end"})"));
}

TEST_F(HeadlessRunTest, SameSeedGivesTheSameBytes) {
    const std::string a = folder / "a.jsonl", b = folder / "b.jsonl", c = folder / "c.jsonl";
    // Only the seed and the log's path vary between calls, so a and b may not differ at all.
    auto run = [&](const char* seed, const std::string& events) {
        return Run({"--headless", "--level", "proving_ground", "--seconds", "30", "--seed", seed, "--events",
                    events});
    };
    ASSERT_EQ(run("3", a), 0);
    ASSERT_EQ(run("3", b), 0);
    ASSERT_EQ(run("4", c), 0);
    EventLogReader log = EventLogReader::FromFile(a);
    EXPECT_EQ(log.error(), "");
    // Two logs of a match in which nobody appeared would be equal too, so spawns are required
    // before the comparison means much.
    EXPECT_FALSE(log.OfKind("spawn").empty()) << "a battle took place";
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    // The seed itself is written in the log, so this shows that the seed given was used, not how
    // far the two battles went apart.
    EXPECT_NE(ReadAll(a), ReadAll(c)) << "the seed is part of the log";
}

namespace {
// An assets folder of the test's own: the shipped one with a broken level added.
class BrokenAssets {
public:
    // Copies the current assets into the test's folder and points the process-wide root at the
    // copy for as long as the object lives. Only one may live at a time for a folder: a second
    // would take this copy as its source and copy it onto itself.
    BrokenAssets(const TempFolder& folder, const std::string& brokenLevel) : saved_(AssetPaths::Root()) {
        namespace fs = std::filesystem;
        const fs::path root = folder.path() / "assets";
        // Tests build this several times in the same folder, and without overwrite_existing the
        // copy reports an error at the first file that is already there.
        fs::copy(saved_, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Written after the copy, so that this scene list replaces the shipped one. The stream is
        // a temporary that closes at the end of the statement, which puts the text on disk before
        // the root is switched. proving_ground stays in the list and can still be played.
        std::ofstream(root / "scenes.json") << R"({"scenes": [{"name": "intro"}, {"name": "menu"},
            {"name": "proving_ground", "file": "levels/proving_ground.json"},
            {"name": "broken", "file": "levels/broken.json"}]})";
        std::ofstream(root / "levels/broken.json") << brokenLevel;
        AssetPaths::SetRoot(root.string());
    }
    // Without this, later tests would go on loading levels from this test's folder.
    ~BrokenAssets() { AssetPaths::SetRoot(saved_); }

private:
    // The root found at construction, both the source of the copy and what the destructor puts
    // back.
    std::string saved_;
};
}  // namespace

// The levels fail at different stages. "blue" is valid JSON of the wrong type; 1e400 is larger
// than a double can hold and is refused while the text is parsed; 1e12 parses well but does not
// fit the owner field.
TEST_F(HeadlessRunTest, BadLevelContentExitsWithStatusTwo) {
    struct Case {
        const char* level;
        const char* printed;  // stderr, whole
    } cases[] = {
        {R"({"objects": [{"name": "P", "components": [{"type": "SpawnPoint", "owner": "blue"}]}]})",
         "frontline: levels/broken.json: object \"P\": SpawnPoint: field \"owner\": expected a whole number, "
         "found a string \"blue\"\n"},
        {R"({"objects": [{"name": "P", "position": [0, 1e400, 0]}]})",
         "frontline: levels/broken.json: malformed JSON: "},
        {R"({"objects": [{"name": "P", "components": [{"type": "SpawnPoint", "owner": 1e12}]}]})",
         "frontline: levels/broken.json: object \"P\": SpawnPoint: field \"owner\": value 1000000000000 is "
         "out of "
         "range\n"},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so its destructor restores the shipped root at the end of each
        // round and the next copy is made from there.
        BrokenAssets assets(folder, c.level);
        // Only one capture of stderr can be open at a time, so each must be collected before the
        // next one starts.
        testing::internal::CaptureStderr();
        const int status = Run({"--headless", "--level", "broken", "--seconds", "1"});
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << c.level;
        // rfind from position 0 can match only at the start, which makes this a starts-with test.
        // The malformed JSON case needs that, as more text follows the part given here.
        EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
        // A single newline means that nothing, such as a second message, was printed on further
        // lines.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "one line: " << printed;
    }
    // Deep nesting in a level: an error line, not a crashed program.
    std::string deep = R"({"objects": [)";
    // Each round opens an object and an array, so the nesting goes 60000 levels deeper than the
    // outer two, far past the limit of 200 in the message.
    for (int i = 0; i < 30000; ++i) deep += R"({"children": [)";
    // Closes what the loop above opened, and the "]}" added below closes the outer pair. The text
    // is well-formed JSON, so its depth is the one reason to refuse it.
    for (int i = 0; i < 30000; ++i) deep += "]}";
    BrokenAssets assets(folder, deep + "]}");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--headless", "--level", "broken", "--seconds", "1"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "frontline: levels/broken.json: nested deeper than 200 levels\n");
}

TEST_F(HeadlessRunTest, AFailedRunLeavesAnExistingLogAsItWas) {
    namespace fs = std::filesystem;
    // One root serves all the cases: it holds the broken level and the shipped proving_ground,
    // which the cases with a bad script and the good run at the end need.
    BrokenAssets assets(folder, R"({"objects": [{"name": "P", "layer": 99}]})");
    const std::string log = folder / "events.jsonl", script = folder / "play.jsonl";
    // Stands for the log of an earlier run. If a failed run leaves other bytes than these, it has
    // touched the log.
    const std::string kept = "{\"t\":0,\"ev\":\"an earlier run\"}\n";
    std::ofstream(script) << R"({"t": 0.5, "key": "w", "down": true})"
                          << "\n";
    // A folder given as the input script: unlike missing.jsonl the path exists, but it has no text
    // to read.
    fs::create_directories(folder / "a folder");
    struct Case {
        std::vector<std::string> args;
        const char* printed;  // stderr starts with this
    } cases[] = {
        {{"--level", "broken", "--events", log}, "frontline: levels/broken.json: object \"P\": \"layer\""},
        {{"--level", "proving_ground", "--events", log, "--input", folder / "missing.jsonl"}, "frontline: "},
        {{"--level", "proving_ground", "--events", log, "--input", folder / "a folder"}, "frontline: "},
        {{"--level", "proving_ground", "--events", script, "--input", script},
         "frontline: --events and --input name the same file"},
        {{"--level", "proving_ground", "--events", log, "--input", log},
         "frontline: --events and --input name"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message by its level and its last argument, as the checks
        // below look the same for all of them.
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        // Written anew for each case, so damage done by one case is not blamed on the next.
        std::ofstream(log, std::ios::trunc) << kept;
        std::vector<std::string> args = {"--headless", "--seconds", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(args), 2);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
        EXPECT_EQ(ReadAll(log), kept);
        EXPECT_EQ(ReadAll(script), R"({"t": 0.5, "key": "w", "down": true})"
                                   "\n")
            << "the script is untouched";
        // A half-written log left beside the real one would be a trace of the failed run as well.
        EXPECT_FALSE(fs::exists(log + ".partial"));
    }
    // A run that succeeds replaces the old log whole.
    EXPECT_EQ(Run({"--headless", "--level", "proving_ground", "--seconds", "1", "--events", log}), 0);
    EXPECT_NE(ReadAll(log), kept);
    EXPECT_EQ(EventLogReader::FromFile(log).error(), "");
    EXPECT_FALSE(fs::exists(log + ".partial"));
}

// /dev/full is a Linux device that can be opened but answers each write with "no space left", so
// that failure comes from writing. The other two paths cannot be opened as a file: one lies in a
// folder that does not exist, the other is itself a folder.
TEST_F(HeadlessRunTest, ALogThatCannotBeWrittenIsAnError) {
    struct Case {
        std::string events;
        const char* printed;
    } cases[] = {
        {"/dev/full", "frontline: cannot write the event log /dev/full: No space left on device\n"},
        {folder / "no such folder/events.jsonl", "frontline: cannot write the event log "},
        {folder.path().string(), "frontline: cannot write the event log "},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run({"--headless", "--level", "proving_ground", "--seconds", "2", "--events", c.events}), 2)
            << c.events;
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
    }
}

// The navigation mesh is built on worker threads, each tile on its own: the
// battle on it is the same on one thread as on four, and the same again when a
// later run reads the mesh and the cover points those runs kept (the points
// themselves are checked exactly in CoverTest).
TEST_F(HeadlessRunTest, OneAndFourThreadsAndTheCacheGiveTheSameBytes) {
    const std::string a = folder / "one.jsonl", b = folder / "four.jsonl", c = folder / "cached.jsonl";
    auto run = [&](const char* threads, const std::string& events) {
        // A cache of its own, so each run builds its mesh.
        NavMesh::SetCacheFolder(folder / (std::string("nav-") + threads));
        const int status = Run({"--headless", "--level", "proving_ground", "--seconds", "30", "--seed", "5",
                                "--threads", threads, "--events", events});
        // The cache folder is a process-wide setting that outlasts the run, so it is reset before
        // returning, whatever the status was.
        NavMesh::SetCacheFolder("");
        return status;
    };
    ASSERT_EQ(run("1", a), 0);
    ASSERT_EQ(run("4", b), 0);
    // This has to come before the third run, which uses the nav-4 folder again and must find
    // something there for its log to say anything about the cache.
    for (const char* threads : {"1", "4"})
        EXPECT_FALSE(std::filesystem::is_empty(folder / (std::string("nav-") + threads)))
            << "the " << threads << "-thread run built and cached its own mesh";
    ASSERT_EQ(run("4", c), 0);  // reads what the four-thread run kept
    EventLogReader log = EventLogReader::FromFile(a);
    EXPECT_FALSE(log.OfKind("death").empty()) << "a battle took place";
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_EQ(ReadAll(a), ReadAll(c)) << "a run on the caches plays as the run that made them";
}

// Nothing one battle leaves behind in the process (keys held, a player at the
// controls) changes the next: each gives the bytes it gives when run first.
TEST_F(HeadlessRunTest, BattlesOneAfterAnotherGiveTheBytesTheyGiveAlone) {
    // No line lets go of w or of mouse button 0, so the run ends with both held. That is the state
    // which could leak into the next battle.
    std::ofstream(folder / "play.jsonl") << R"({"t": 1.5, "key": "w", "down": true}
{"t": 3.0, "mouse": "motion", "dx": 90, "dy": 0}
{"t": 3.5, "mouse": "down", "button": 0}
{"t": 8.0, "key": "4", "tap": true}
)";
    // No --input here, so nobody is at the controls in this battle; played below is the one with a
    // script.
    auto town = [&](const std::string& events) {
        return Run({"--headless", "--level", "town", "--seconds", "30", "--seed", "37", "--assault",
                    "--spawn-time", "6", "--events", events});
    };
    auto played = [&](const std::string& events) {
        return Run({"--headless", "--level", "proving_ground", "--seconds", "20", "--seed", "11", "--input",
                    folder / "play.jsonl", "--events", events});
    };
    const std::string town1 = folder / "town1.jsonl", town2 = folder / "town2.jsonl";
    const std::string played1 = folder / "played1.jsonl", played2 = folder / "played2.jsonl";
    // The order matters: town, played, town, played puts each repeat after a battle of the other
    // kind, so state left behind by either would show as a difference.
    ASSERT_EQ(town(town1), 0);
    ASSERT_EQ(played(played1), 0);  // ends with the key and the button still held
    ASSERT_EQ(town(town2), 0);
    ASSERT_EQ(played(played2), 0);
    EXPECT_FALSE(EventLogReader::FromFile(town1).OfKind("spawn").empty()) << "a battle took place";
    EXPECT_FALSE(EventLogReader::FromFile(played1).OfKind("loadout_open").empty()) << "someone played";
    EXPECT_TRUE(EventLogReader::FromFile(town1).OfKind("loadout_open").empty()) << "nobody played";
    // town1 holds no loadout_open event, so equality also means that the player of the run in
    // between did not turn up in town2.
    EXPECT_EQ(FirstDifference(town1, town2), "");
    EXPECT_EQ(FirstDifference(played1, played2), "");
}

// A script plays a person at the controls: in the window, however fast it
// draws and at whatever speed, it plays the battle it plays headless.
TEST_F(HeadlessRunTest, AScriptPlaysTheSameBattleInTheWindowAsHeadless) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // All the input falls within the 15 seconds of the match: w is held from 11.2 to 14.0, and the
    // mouse button from 12.5 to 13.5 while the player walks.
    std::ofstream(folder / "play.jsonl") << R"({"t": 1.5, "key": "b", "tap": true}
{"t": 11.2, "key": "w", "down": true}
{"t": 12.0, "mouse": "motion", "dx": 70, "dy": -10}
{"t": 12.5, "mouse": "down", "button": 0}
{"t": 13.5, "mouse": "up", "button": 0}
{"t": 14.0, "key": "w", "down": false}
)";
    const std::string headless = folder / "headless.jsonl", windowed = folder / "window.jsonl";
    // What both runs share; only the way of showing the match, its speed and the log's path are
    // added for each.
    const std::vector<std::string> match = {
        "--level", "proving_ground", "--seed", "3",       "--bots",
        "3:3",     "--seconds",      "15",     "--input", folder / "play.jsonl"};
    // args is a copy, so match is still unchanged for the second run.
    auto with = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    ASSERT_EQ(Run(with(match, {"--headless", "--events", headless})), 0);
    ASSERT_EQ(Run(with(match, {"--window", "426x240", "--speed", "3", "--events", windowed})), 0);
    EventLogReader log = EventLogReader::FromFile(headless);
    int playerShots = 0;
    // Takes the spawns not marked as ai and counts the shots by the same actor. A player who
    // spawned twice has the same shots counted twice, which does no harm, as only zero or more
    // than zero matters.
    for (const auto& spawn : log.OfKind("spawn"))
        if (spawn["ai"] == false)
            for (const auto& fire : log.OfKind("fire")) playerShots += fire["actor"] == spawn["actor"];
    EXPECT_GT(playerShots, 0) << "the scripted player spawned and fired";
    EXPECT_EQ(FirstDifference(headless, windowed), "");
}
