#include "app/StepPacer.h"

#include <algorithm>

int StepPacer::StepsFor(double wallSeconds, double speed) {
    owed_ += std::max(wallSeconds, 0.0) * speed;
    int steps = 0;
    for (; owed_ >= STEP - 1e-9 && steps < maxSteps_; ++steps) owed_ -= STEP;
    owed_ = std::min(owed_, static_cast<double>(STEP));  // behind: never catch up in a burst
    return steps;
}
