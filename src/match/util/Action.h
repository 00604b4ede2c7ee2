#pragma once
// The one-shot timer behind nearly every duration, cool-down and fade: a run
// of `lifetime` seconds of game time that ends at `end`.
//
// Done() reports the end of a started run one call late: the first call after
// the end answers false (a per-frame user gets one last frame with Ratio() = 1),
// every later call true. A stopped or never-started action is done at once.
// Users that must not see that extra frame use TrueDone().
class _Action {
public:
    explicit _Action(float lifetime = 0.0f) : lifetime(lifetime) {}

    void Start();
    void StartLifetime(float newLifetime);
    void Stop();
    float Remaining() const;  // s; negative once over
    float Ratio() const;      // 0 at the start of a run, 1 at its end and after
    bool TrueDone() const;
    bool Done();

    float lifetime;    // s
    float end = 0;     // game time the current run ends; 0 when stopped or never started
    bool lied = true;  // Done() has not yet answered false for the current run's end
};
