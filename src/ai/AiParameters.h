#pragma once
// The bots' difficulty tuning: two fixed sets, chosen by the stored option
// "difficulty" at every read (0 easy, anything else normal).
struct AiParameters {
    float LEAD_SWAY_MAGNITUDE;
    float LEAD_NOISE_MAGNITUDE;
    float SWAY_MAGNITUDE;  // m
    float ACQUIRE_TARGET_OFFSET_PER_METER;
    float ACQUIRE_TARGET_DEPTH_EXTRA_OFFSET_PER_METER;
    float ACQUIRE_TARGET_DURATION_BASE;       // s
    float ACQUIRE_TARGET_DURATION_PER_METER;  // s/m
    float AIM_BASE_SWAY;
    float AIM_MAX_SWAY;
    float VISIBILITY_MULTIPLIER;
    float AI_FIRE_RECTANGLE_BOUND;
    float TAKING_FIRE_REACTION_TIME;  // s

    static inline AiParameters* PARAMETERS_EASY = nullptr;
    static inline AiParameters* PARAMETERS_NORMAL = nullptr;

    // Fills both sets (once; later calls change nothing).
    static void SetupParameters();
    // A copy of the set the current difficulty selects.
    static AiParameters PARAMETERS();
};
