#pragma once
// Wall-clock cost of each named step of the frame, summed over frames. The
// benchmark mode prints the means; a debug overlay can show the last frame.
#include <chrono>
#include <string>
#include <vector>

class FrameProfile {
public:
    struct Step {
        std::string name;
        double totalMs = 0;
        double lastMs = 0;
        long samples = 0;
    };

    // Index of a named step (created on first use; keeps first-use order).
    int StepIndex(const std::string& name);
    void Add(int step, double ms);
    const std::vector<Step>& Steps() const { return steps_; }
    void Reset();

    bool enabled = true;

private:
    std::vector<Step> steps_;
};

// Times one step from construction to destruction.
class ProfileScope {
public:
    ProfileScope(FrameProfile& profile, int step)
        : profile_(profile), step_(step), start_(profile.enabled ? Clock::now() : Clock::time_point()) {}
    ~ProfileScope() {
        if (profile_.enabled)
            profile_.Add(step_, std::chrono::duration<double, std::milli>(Clock::now() - start_).count());
    }

private:
    using Clock = std::chrono::steady_clock;
    FrameProfile& profile_;
    int step_;
    Clock::time_point start_;
};
