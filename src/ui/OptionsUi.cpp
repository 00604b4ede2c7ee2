/*
 * Turns the stored settings into a typed record and caches it for the whole program. GetOptions()
 * loads it on first use, and later changes to the store or the quality level stay unseen until
 * Invalidate() is called.
 */
#include "ui/OptionsUi.h"

#include <algorithm>
#include <optional>

#include "platform/render/QualitySettings.h"
#include "platform/settings/SettingsStore.h"

namespace {
std::optional<OptionsUi::Options> cached;
// Only a stored 1 reads as true; 0, 2 and -1 are all false.
bool Flag(const SettingsStore& s, const char* key, int defaultValue) {
    return s.GetInt(key, defaultValue) == 1;
}
}  // namespace

bool OptionsUi::IsFastQuality() {
    return QualitySettings::GetQualityLevel() < 2;
}

OptionsUi::Options OptionsUi::Options::Load() {
    const SettingsStore& s = SettingsStore::Current();
    Options o;
    // The floor keeps a stored zero or negative value from stopping or reversing the aim: 0.01
    // loads as 0.05.
    o.mouseSensitivity = std::max(s.GetFloat("mouse sensitivity", 0.5f), 0.05f);
    o.sniperMultiplier = std::max(s.GetFloat("sniper multiplier", 0.3f), 0.05f);
    o.mouseInvert = Flag(s, "mouse invert", 0);
    o.helicopterType = s.GetInt("helicopter type 2", 1);
    o.helicopterSensitivity = s.GetFloat("helicopter sensitivity 2", 0.5f);
    o.heliInvertPitch = Flag(s, "helicopter invert pitch 2", 0);
    o.heliInvertYaw = Flag(s, "helicopter invert yaw", 0);
    o.heliInvertRoll = Flag(s, "helicopter invert roll", 0);
    o.heliInvertThrottle = Flag(s, "helicopter invert throttle", 1);
    o.hitmarkers = Flag(s, "hitmarkers2", 1);
    o.autoReload = Flag(s, "auto reload", 0);
    o.difficulty = s.GetInt("difficulty", 1);
    // Density has a separate key and default for the fast levels (below 2), and the level at load
    // time picks which is read. Either way a stored 1.4 loads as 1.
    o.vegetationDensity = IsFastQuality()
                              ? std::clamp(s.GetFloat("fast vegetation density", 0.0f), 0.0f, 1.0f)
                              : std::clamp(s.GetFloat("vegetation density", 0.5f), 0.0f, 1.0f);
    o.vegetationDistance = std::clamp(s.GetFloat("vegetation distance", 0.7f), 0.0f, 1.0f);
    o.masterVolume = std::clamp(s.GetFloat("master volume", 1.0f), 0.0f, 1.0f);
    o.toggleAim = Flag(s, "toggle aim", 0);
    o.toggleCrouch = Flag(s, "toggle crouch", 0);
    o.fieldOfView = s.GetFloat("field of view", 90.0f);
    return o;
}

const OptionsUi::Options& OptionsUi::GetOptions() {
    if (!cached) cached = Options::Load();
    return *cached;
}

// Ends the life of the record, so references taken from GetOptions() earlier must not be used
// after this.
void OptionsUi::Invalidate() {
    cached.reset();
}
