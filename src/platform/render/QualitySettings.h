#pragma once
// The graphics quality level, 0 (fastest) .. 5 (best), and what each level
// buys. Game logic reads the level too (detail switches compare it with 4,
// decal budgets with 0 and 1, vegetation settings with 2), so it works headless.
#include <array>

struct QualityLevel {
    const char* name;
    int shadowMapSize;      // pixels per side; 0: no shadows
    float shadowDistance;   // m from the camera that shadows reach
    int shadowFilterTaps;   // 1 (hard) .. 5 (soft edges)
    int pixelLights;        // point and spot lights per frame
    int maxParticles;       // across all particle systems
    float terrainDetail;    // 1: every heightfield sample; 0.5: every second one
    float vegetationScale;  // multiplies grass and tree counts
    int antialiasing;       // multisample count of the window (0 or 4); read at window creation
};

class QualitySettings {
public:
    static constexpr int LEVEL_COUNT = 6;
    static constexpr int MAX_LEVEL = LEVEL_COUNT - 1;
    static constexpr int DEFAULT_LEVEL = MAX_LEVEL;

    static int GetQualityLevel() { return level_; }
    // Clamped to 0 .. LEVEL_COUNT - 1.
    static void SetQualityLevel(int level);
    static const QualityLevel& Current() { return Levels()[level_]; }
    static const QualityLevel& Level(int level);
    static const std::array<QualityLevel, LEVEL_COUNT>& Levels();
    // The level's index by name ("Good"), or -1.
    static int FindLevel(const char* name);

private:
    static inline int level_ = DEFAULT_LEVEL;
};
