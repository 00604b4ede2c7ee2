#pragma once
// Game clocks. Everything gameplay measures is scaled game time in seconds, so
// slow motion and the pause menu (time scale) stretch it. Inside a physics step
// `time` reads the step's own time and `deltaTime` the step length, so code that
// runs in both places needs no special case. Only the engine writes these.
#include <cstdint>

struct Time {
    static inline float time = 0;                        // s of scaled game time since the engine started
    static inline float deltaTime = 0;                   // s, this frame (or this physics step)
    static inline float unscaledTime = 0;                // s of real (wall or fixed-frame) time
    static inline float unscaledDeltaTime = 0;           // s
    static inline float fixedDeltaTime = 1.0f / 60.0f;   // s of game time per physics step
    static inline float fixedTime = 0;                   // s, game time of the last physics step
    static inline float timeScale = 1;                   // 0 pauses, 0.2 is slow motion
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // s; longer frames are clamped
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;

    // Precise clocks behind the floats above (long matches must not drift).
    static inline double timeD = 0;
    static inline double unscaledTimeD = 0;
    static inline double fixedTimeD = 0;

    static void Reset();
};
