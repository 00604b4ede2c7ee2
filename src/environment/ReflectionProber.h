#pragma once
// Kicked once when the level starts: shows the scene in the night-vision look
// for exactly one frame, then restores it (so everything night vision needs is
// warmed up before the player first uses it).
#include "platform/core/Component.h"

class ReflectionProber : public Component {
    FRONTLINE_COMPONENT(ReflectionProber, Component)
public:
    static inline ReflectionProber* instance = nullptr;

    Vec3 enabledBounds{9999999, 9999999, 9999999};  // authored; not read by the game
    Vec3 disabledBounds{0, 0, 0};                   // authored; not read by the game

    // Starts the probe routine: next frame night vision, the frame after the base look.
    void SetupProbes();
    void SwitchToNightVision() {}
    void Reset() {}

    static void DeclareFields(FieldTable<ReflectionProber>& f);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    Routine Probe();
};
