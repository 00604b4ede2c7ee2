/*
 * Holds the table of quality levels and the one level in force; numeric lookups clamp to the
 * table, so an out-of-range level never indexes past it.
 */
#include "platform/render/QualitySettings.h"

#include <cstring>

#include "platform/core/Math.h"

// Rows are positional and their index is the level. Adding a row means raising LEVEL_COUNT too.
const std::array<QualityLevel, QualitySettings::LEVEL_COUNT>& QualitySettings::Levels() {
    static const std::array<QualityLevel, LEVEL_COUNT> levels{{
        {"Fastest", 0, 0.0f, 1, 0, 200, 0.25f, 0.0f, 0},
        {"Fast", 0, 0.0f, 1, 1, 400, 0.5f, 0.25f, 0},
        {"Simple", 1024, 60.0f, 1, 2, 800, 0.5f, 0.5f, 0},
        {"Good", 2048, 80.0f, 1, 4, 1500, 1.0f, 0.75f, 0},
        {"Beautiful", 2048, 100.0f, 1, 4, 2500, 1.0f, 1.0f, 0},
        {"Fantastic", 4096, 160.0f, 4, 8, 4000, 1.0f, 1.0f, 4},
    }};
    return levels;
}

void QualitySettings::SetQualityLevel(int level) {
    level_ = math::Clamp(level, 0, LEVEL_COUNT - 1);
}

const QualityLevel& QualitySettings::Level(int level) {
    return Levels()[math::Clamp(level, 0, LEVEL_COUNT - 1)];
}

// The match is exact and case-sensitive; `name` must not be null.
int QualitySettings::FindLevel(const char* name) {
    for (int i = 0; i < LEVEL_COUNT; ++i)
        if (std::strcmp(Levels()[i].name, name) == 0) return i;
    return -1;
}
