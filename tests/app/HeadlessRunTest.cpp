// Whole headless battles run through the program's own entry point, read back
// from the event log they write.
#include <gtest/gtest.h>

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
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() { Log::SetQuiet(true); }
    ~HeadlessRunTest() override { Log::SetQuiet(false); }

    // The program with these arguments, its stored settings in this test's folder.
    int Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--config-dir", folder / "config"});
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
    ASSERT_FALSE(log.events().empty());
    const EventLogReader::Event& first = log.events().front();
    EXPECT_EQ(first.at("t"), 0.0) << first;
    EXPECT_EQ(first.at("ev"), "match_start") << first;
    EXPECT_EQ(first.value("level", ""), "proving_ground") << first;
    EXPECT_EQ(log.events().back(), EventLogReader::Event::parse(R"({"t": 5.0, "ev": "match_end"})"));
}

TEST_F(HeadlessRunTest, SameSeedGivesTheSameBytes) {
    const std::string a = folder / "a.jsonl", b = folder / "b.jsonl", c = folder / "c.jsonl";
    auto run = [&](const char* seed, const std::string& events) {
        return Run({"--headless", "--level", "proving_ground", "--seconds", "30", "--seed", seed, "--events",
                    events});
    };
    ASSERT_EQ(run("3", a), 0);
    ASSERT_EQ(run("3", b), 0);
    ASSERT_EQ(run("4", c), 0);
    EventLogReader log = EventLogReader::FromFile(a);
    EXPECT_EQ(log.error(), "");
    EXPECT_FALSE(log.OfKind("spawn").empty()) << "a battle took place";
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_NE(ReadAll(a), ReadAll(c)) << "the seed is part of the log";
}

TEST_F(HeadlessRunTest, BadLevelContentExitsWithStatusTwo) {
    namespace fs = std::filesystem;
    const fs::path root = folder.path() / "assets";
    fs::create_directories(root / "levels");
    fs::copy(AssetPaths::Root() + "/templates", root / "templates", fs::copy_options::recursive);
    std::ofstream(root / "scenes.json")
        << R"({"scenes": [{"name": "intro"}, {"name": "menu"}, {"name": "broken", "file": "levels/broken.json"}]})";
    std::ofstream(root / "levels/broken.json")
        << R"({"objects": [{"name": "P", "components": [{"type": "SpawnPoint", "owner": "blue"}]}]})";
    const std::string saved = AssetPaths::Root();
    AssetPaths::SetRoot(root.string());
    testing::internal::CaptureStderr();
    const int status = Run({"--headless", "--level", "broken", "--seconds", "1"});
    const std::string printed = testing::internal::GetCapturedStderr();
    AssetPaths::SetRoot(saved);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(printed.rfind("frontline: levels/broken.json", 0), 0u) << printed;
}

// The navigation mesh is built on worker threads, each tile on its own: the
// battle on it is the same on one thread as on four.
TEST_F(HeadlessRunTest, OneAndFourThreadsGiveTheSameBytes) {
    const std::string a = folder / "one.jsonl", b = folder / "four.jsonl";
    auto run = [&](const char* threads, const std::string& events) {
        // A cache of its own, so each run builds its mesh.
        NavMesh::SetCacheFolder(folder / (std::string("nav-") + threads));
        const int status = Run({"--headless", "--level", "proving_ground", "--seconds", "30", "--seed", "5",
                                "--threads", threads, "--events", events});
        NavMesh::SetCacheFolder("");
        return status;
    };
    ASSERT_EQ(run("1", a), 0);
    ASSERT_EQ(run("4", b), 0);
    for (const char* threads : {"1", "4"})
        EXPECT_FALSE(std::filesystem::is_empty(folder / (std::string("nav-") + threads)))
            << "the " << threads << "-thread run built and cached its own mesh";
    EventLogReader log = EventLogReader::FromFile(a);
    EXPECT_FALSE(log.OfKind("death").empty()) << "a battle took place";
    EXPECT_EQ(ReadAll(a), ReadAll(b));
}
