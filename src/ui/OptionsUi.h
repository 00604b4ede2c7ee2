#pragma once
// The player's settings, as the game reads them. They live in the settings
// store under fixed keys; GetOptions() is the cached record, read from the
// store on first use.
#include <string>

class OptionsUi {
public:
    static constexpr int DIFFICULTY_EASY = 0;
    static constexpr int DIFFICULTY_NORMAL = 1;
    static constexpr int DIFFICULTY_HARD = 2;

    struct Options {
        float mouseSensitivity = 0.5f;
        float sniperMultiplier = 0.3f;
        float helicopterSensitivity = 0.5f;
        float vegetationDensity = 0.5f;
        float vegetationDistance = 0.7f;
        float masterVolume = 1.0f;
        float fieldOfView = 90.0f;
        bool mouseInvert = false;
        bool hitmarkers = true;
        bool heliInvertPitch = false, heliInvertYaw = false, heliInvertRoll = false,
             heliInvertThrottle = true;
        bool autoReload = false;
        bool toggleAim = false;
        bool toggleCrouch = false;
        int helicopterType = 1;
        int difficulty = DIFFICULTY_NORMAL;

        // A new record read from the settings store.
        static Options Load();
    };

    static const Options& GetOptions();
    // Drops the cached record so the next GetOptions() reads the store again.
    static void Invalidate();
    static bool IsFastQuality();
};
