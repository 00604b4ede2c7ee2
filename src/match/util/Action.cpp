/*
 * Keeps a countdown as one absolute game time, so nothing has to be ticked: the queries compare
 * `end` with Time::time.
 */
#include "match/util/Action.h"

#include "platform/core/Math.h"
#include "platform/core/Time.h"

void _Action::Start() {
    end = Time::time + lifetime;
    lied = false;
}

void _Action::StartLifetime(float newLifetime) {
    lifetime = newLifetime;
    Start();
}

void _Action::Stop() {
    end = 0;
    lied = true;
}

float _Action::Remaining() const {
    return end - Time::time;
}

float _Action::Ratio() const {
    // A zero lifetime is over the moment it starts.
    if (lifetime <= 0.0f) return TrueDone() ? 1.0f : 0.0f;
    // With a lifetime of 4 s and 1 s left, 1 - 1 / 4 gives 0.75; a stopped action's `end` of 0
    // clamps to 1.
    return math::Clamp01(1.0f - (end - Time::time) / lifetime);
}

bool _Action::TrueDone() const {
    return end <= Time::time;
}

bool _Action::Done() {
    if (end <= Time::time) {
        if (lied) return true;
        lied = true;
        return false;
    }
    return false;
}
