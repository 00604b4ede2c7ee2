#pragma once
// Moving averages over the last `taps` samples, starting from `taps` zeros.
// The running sum is updated by subtracting the oldest and adding the newest,
// never recomputed, so after many samples it carries every step's rounding.
#include <deque>

#include "platform/core/Math.h"

template <class T>
class BasicMeanFilter {
public:
    explicit BasicMeanFilter(int taps)
        : taps(taps < 2 ? 1 : taps), queue(static_cast<size_t>(this->taps), T(0)) {}

    T Tick(const T& input) {
        queueSum = queueSum - queue.front() + input;
        queue.pop_front();
        queue.push_back(input);
        return Value();
    }
    T Value() const { return queueSum / static_cast<float>(taps); }

    int taps;
    std::deque<T> queue;
    T queueSum = T(0);
};

class MeanFilterVector3 : public BasicMeanFilter<Vec3> {
public:
    explicit MeanFilterVector3(int taps) : BasicMeanFilter(taps) {}
};

class MeanFilter : public BasicMeanFilter<float> {
public:
    explicit MeanFilter(int taps) : BasicMeanFilter(taps) {}
};
