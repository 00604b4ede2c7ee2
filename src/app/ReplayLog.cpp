/*
 * Reads a recorded event log and compares it line by line with what a new run writes. Load keeps
 * the lines and takes the match settings from the first and the length from the last; MatchOptions
 * then puts those settings over the given command line. Check is called repeatedly with the whole
 * list of produced lines and moves matched_ forward through it, and Finish settles the result once
 * the run is over. After a mismatch neither changes the status or the text again.
 */
#include "app/ReplayLog.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {
constexpr size_t SHOWN_CHARS = 160;  // of a differing line, in the mismatch text

std::string Shorten(const std::string& line) {
    return line.size() <= SHOWN_CHARS ? line : line.substr(0, SHOWN_CHARS) + "...";
}
}  // namespace

std::optional<ReplayLog> ReplayLog::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the event log " + path;
        return std::nullopt;
    }
    ReplayLog log;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) log.lines_.push_back(std::move(line));
    // Parsing is told not to throw: a broken line gives a discarded value, which fails the object
    // test below just as an empty file does.
    nlohmann::json first =
        log.lines_.empty() ? nlohmann::json() : nlohmann::json::parse(log.lines_[0], nullptr, false);
    if (!first.is_object() || first.value("ev", "") != "match_start") {
        error = path + ": an event log starts with a match_start line";
        return std::nullopt;
    }
    // A missing key reads as null here and fails the type test below.
    const nlohmann::json& level = first["level"];
    const nlohmann::json& seed = first["seed"];
    if (!level.is_string() || !seed.is_number_unsigned()) {
        error = path + ": match_start needs a level name and a seed";
        return std::nullopt;
    }
    log.level_ = level.get<std::string>();
    log.seed_ = seed.get<uint64_t>();
    // A key that is absent or not a number leaves its optional empty, so Game does not override
    // that setting.
    auto read = [&](const char* key, auto& out) {
        auto it = first.find(key);
        if (it != first.end() && it->is_number())
            out = it->get<typename std::decay_t<decltype(out)>::value_type>();
    };
    read("team0Bots", log.team0Bots_);
    read("team1Bots", log.team1Bots_);
    read("victoryPoints", log.victoryPoints_);
    read("spawnTime", log.spawnTime_);
    log.reverse_ = first.value("reverseMode", false);
    log.assault_ = first.value("assaultMode", false);
    log.night_ = first.value("nightMode", false);
    log.noVehicles_ = first.value("noVehicles", false);

    // The last line may not parse, as when a recording was cut off; the length then stays 0 and
    // hasEnd_ false.
    nlohmann::json last = nlohmann::json::parse(log.lines_.back(), nullptr, false);
    if (last.is_object()) {
        log.seconds_ = last.value("t", 0.0);
        log.hasEnd_ = last.value("ev", "") == "match_end";
    }
    return log;
}

Options ReplayLog::MatchOptions(const Options& given) const {
    Options o = given;
    o.level = level_;
    o.seed = seed_;
    o.team0Bots = team0Bots_;
    o.team1Bots = team1Bots_;
    o.spawnTime = spawnTime_;
    o.victoryPoints = victoryPoints_;
    o.reverse = reverse_;
    o.assault = assault_;
    o.night = night_;
    o.noVehicles = noVehicles_;
    return o;
}

// The caller passes the full list each time, not just the new lines. With 10 lines matched and 13
// produced, this call compares indices 10 to 12.
ReplayLog::Status ReplayLog::Check(const std::vector<std::string>& produced) {
    for (; status_ == Status::Running && matched_ < produced.size(); ++matched_) {
        const std::string& got = produced[matched_];
        if (matched_ >= lines_.size()) {
            mismatch_ =
                "line " + std::to_string(matched_ + 1) + ": the log ends, the replay wrote " + Shorten(got);
            status_ = Status::Mismatch;
        } else if (got != lines_[matched_]) {
            mismatch_ = "line " + std::to_string(matched_ + 1) + ": the log has " +
                        Shorten(lines_[matched_]) + ", the replay wrote " + Shorten(got);
            status_ = Status::Mismatch;
        }
        // Leaving before the increment keeps matched_ at the number of lines that agreed, not
        // counting the one that differs.
        if (status_ == Status::Mismatch) break;
    }
    return status_;
}

ReplayLog::Status ReplayLog::Finish(const std::vector<std::string>& produced) {
    if (Check(produced) != Status::Running) return status_;
    if (matched_ < lines_.size()) {
        mismatch_ = "line " + std::to_string(matched_ + 1) + ": the replay ended, the log goes on with " +
                    Shorten(lines_[matched_]);
        status_ = Status::Mismatch;
    } else {
        status_ = Status::Matched;
    }
    return status_;
}
