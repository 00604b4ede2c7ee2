#pragma once
// How many fixed game steps a drawn frame takes so that the game keeps `speed`
// times the wall clock: a frame that took longer than a step takes several, at
// most `maxSteps` (a slow machine falls behind rather than catching up in a
// burst). Replays and scripted play step this way, so what the window draws
// never changes the battle.
class StepPacer {
public:
    static constexpr float STEP = 1.0f / 60.0f;  // s of game time per step, as headless

    explicit StepPacer(int maxSteps) : maxSteps_(maxSteps) {}
    // The steps due for a frame that took `wallSeconds` at `speed` times real time.
    int StepsFor(double wallSeconds, double speed);

private:
    int maxSteps_;
    double owed_ = 0;  // game seconds asked for and not yet stepped
};
