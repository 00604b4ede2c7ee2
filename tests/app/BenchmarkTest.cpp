// The benchmark's own figures: one short battle on the test ground, read back
// from the JSON line it prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "app/Program.h"
#include "platform/core/Log.h"

// Runs a 90 s battle with four bots inside the test, captures the printed line and parses it as
// JSON. The per-bot figures are then worked out again from the per-minute rows and compared, so
// the checks are about figures that agree with each other and hold on a machine of any speed.
TEST(BenchmarkTest, OneBattleReportsItsFiguresAndItsFirstAndLastMinute) {
    Log::SetQuiet(true);
    TempFolder folder("bench");
    testing::internal::CaptureStdout();
    const int status = Program::Run({"--benchmark", "--level", "proving_ground", "--bots", "4", "--seconds",
                                     "90", "--config-dir", folder / "config"});
    const std::string out = testing::internal::GetCapturedStdout();
    Log::SetQuiet(false);
    ASSERT_EQ(status, 0);
    // With exceptions turned off, bad output gives a discarded value, which the next line reports
    // along with the text.
    const nlohmann::json line = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << out;
    EXPECT_GT(line["cores"].get<int>(), 0);
    ASSERT_EQ(line["scenarios"].size(), 1u);
    const nlohmann::json& s = line["scenarios"][0];
    EXPECT_EQ(s["level"], "proving_ground");
    EXPECT_EQ(s["bots"], 4);
    EXPECT_EQ(s["sim_seconds"], 90.0);
    // 90 s: a whole minute, then a half one.
    ASSERT_EQ(s["minutes"].size(), 2u);
    double cpu = 0;
    for (const auto& m : s["minutes"]) {
        EXPECT_GT(m["cpu_s"].get<double>(), 0.0);
        EXPECT_GT(m["rss_mb"].get<double>(), 0.0);
        cpu += m["cpu_s"].get<double>();
    }
    const double perBot = s["cpu_ms_per_bot_sim_s"].get<double>();
    // Four bots over 90 s make 360 bot-seconds; 3.6 s of CPU would be 10 ms each. A tenth of
    // leeway is allowed here, while the single minutes below must match exactly.
    EXPECT_NEAR(perBot, cpu * 1000.0 / (4 * 90.0), 0.1 * perBot) << "the minutes add up to the whole";
    EXPECT_NEAR(s["first_minute_cpu_ms_per_bot_sim_s"].get<double>(),
                s["minutes"][0]["cpu_s"].get<double>() * 1000.0 / (4 * 60.0), 1e-9);
    EXPECT_NEAR(s["last_minute_cpu_ms_per_bot_sim_s"].get<double>(),
                s["minutes"][1]["cpu_s"].get<double>() * 1000.0 / (4 * 30.0), 1e-9)
        << "the last, shorter minute counts its own length";
    EXPECT_GE(s["peak_rss_mb"].get<double>(), s["minutes"][1]["rss_mb"].get<double>() - 1.0);
    for (const char* step : {"physics", "physics.bullet", "navigation", "frame"})
        EXPECT_TRUE(s["steps_ms"].contains(step)) << step;
}
