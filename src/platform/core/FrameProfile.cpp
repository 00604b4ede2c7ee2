/*
 * Keeps running time totals for named steps, which callers look up once by name and then feed by
 * index.
 */
#include "platform/core/FrameProfile.h"

int FrameProfile::StepIndex(const std::string& name) {
    for (size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].name == name) return static_cast<int>(i);
    steps_.push_back(Step{name});
    return static_cast<int>(steps_.size() - 1);
}

void FrameProfile::Add(int step, double ms) {
    Step& s = steps_[static_cast<size_t>(step)];
    s.totalMs += ms;
    s.lastMs = ms;
    ++s.samples;
}

void FrameProfile::Reset() {
    // Names stay in place, so indices already handed out remain valid.
    for (Step& s : steps_) s.totalMs = s.lastMs = 0, s.samples = 0;
}
