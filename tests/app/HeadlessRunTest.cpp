#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One whole program run in this process: parse, boot, run.
int RunProgram(const std::vector<std::string>& args) {
    Log::SetQuiet(true);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) return 2;
    Game game(parsed.options);
    std::string error;
    if (!game.Boot(error)) return 2;
    int level = game.LevelIndex(parsed.options.level, error);
    if (level < 0) return 2;
    return RunHeadless(game, level);
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("frontline-test-" + name)).string();
}
}  // namespace

TEST(HeadlessRunTest, LogStartsWithMatchStartAndEndsWithMatchEnd) {
    std::string path = TempPath("events.jsonl");
    ASSERT_EQ(RunProgram({"--headless", "--level", "proving_ground", "--seconds", "5", "--events", path,
                          "--config-dir", TempPath("cfg")}),
              0);
    std::string log = ReadAll(path);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.rfind("{\"t\":0.0,\"ev\":\"match_start\",\"level\":\"proving_ground\"", 0), 0u) << log;
    std::string last = log.substr(log.rfind('{', log.size() - 2));
    EXPECT_EQ(last, "{\"t\":5.0,\"ev\":\"match_end\"}\n");
}

TEST(HeadlessRunTest, SameSeedGivesTheSameBytes) {
    std::string a = TempPath("a.jsonl"), b = TempPath("b.jsonl"), c = TempPath("c.jsonl");
    std::vector<std::string> base = {"--headless", "--level",      "proving_ground", "--seconds",
                                     "30",         "--config-dir", TempPath("cfg")};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    ASSERT_EQ(RunProgram(with({"--seed", "3", "--events", a})), 0);
    ASSERT_EQ(RunProgram(with({"--seed", "3", "--events", b})), 0);
    ASSERT_EQ(RunProgram(with({"--seed", "4", "--events", c})), 0);
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_NE(ReadAll(a), ReadAll(c)) << "the seed is part of the log";
}

TEST(HeadlessRunTest, UnknownLevelIsAnError) {
    EXPECT_EQ(RunProgram({"--headless", "--level", "atlantis", "--seconds", "1"}), 2);
}

TEST(HeadlessRunTest, BadLevelContentExitsWithStatusTwo) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "frontline-test-badassets";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    fs::copy(AssetPaths::Root() + "/templates", root / "templates", fs::copy_options::recursive);
    std::ofstream(root / "scenes.json")
        << R"({"scenes": [{"name": "intro"}, {"name": "menu"}, {"name": "broken", "file": "levels/broken.json"}]})";
    std::ofstream(root / "levels/broken.json")
        << R"({"objects": [{"name": "P", "components": [{"type": "SpawnPoint", "owner": "blue"}]}]})";
    std::string saved = AssetPaths::Root();
    AssetPaths::SetRoot(root.string());
    EXPECT_EQ(
        RunProgram({"--headless", "--level", "broken", "--seconds", "1", "--config-dir", TempPath("cfg")}),
        2);
    AssetPaths::SetRoot(saved);
    fs::remove_all(root);
}
