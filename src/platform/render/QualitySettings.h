#pragma once
// The graphics quality level, 0 (fastest) to 5 (best). Game code compares it
// with thresholds (detailed flags from 5); it exists headless too.
class QualitySettings {
public:
    static constexpr int MAX_LEVEL = 5;
    static int GetQualityLevel() { return level_; }
    static void SetQualityLevel(int level) {
        level_ = level < 0 ? 0 : (level > MAX_LEVEL ? MAX_LEVEL : level);
    }

private:
    static inline int level_ = MAX_LEVEL;
};
