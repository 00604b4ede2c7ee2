#pragma once
// A recorded event log, played against the match that runs again from it. The
// first line, "match_start", names the level, seed and match options; every
// later line must come out of the new run with the same bytes, in order.
//
//     std::optional<ReplayLog> log = ReplayLog::Load("e.jsonl", error);
//     ... each frame: log->Check(EventLog::Captured());
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

class ReplayLog {
public:
    enum class Status { Running, Matched, Mismatch };

    // Nullopt with `error` when the file cannot be read or does not start with match_start.
    static std::optional<ReplayLog> Load(const std::string& path, std::string& error);

    // The command line that runs the recorded match: `given` with the log's
    // level, seed and match options in place of its own.
    Options MatchOptions(const Options& given) const;
    // Game seconds the recorded run lasted (the t of match_end, else of the last line).
    double Seconds() const { return seconds_; }
    bool HasEnd() const { return hasEnd_; }
    size_t LineCount() const { return lines_.size(); }

    // Compares the lines the new run has written so far, from where the last
    // call stopped. A line that differs, or a line more than the log holds, is
    // a mismatch and stays one.
    Status Check(const std::vector<std::string>& produced);
    // The run ended (its match_end written): whatever the log still holds is missing.
    Status Finish(const std::vector<std::string>& produced);
    Status status() const { return status_; }
    size_t Matched() const { return matched_; }
    // "line N: the log has ..., the replay wrote ..." once mismatched.
    const std::string& MismatchText() const { return mismatch_; }

private:
    std::vector<std::string> lines_;
    std::string level_;
    uint64_t seed_ = 1;
    std::optional<int> team0Bots_, team1Bots_, victoryPoints_;
    std::optional<float> spawnTime_;
    bool reverse_ = false, assault_ = false, night_ = false, noVehicles_ = false;
    double seconds_ = 0;
    bool hasEnd_ = false;
    size_t matched_ = 0;
    Status status_ = Status::Running;
    std::string mismatch_;
};
