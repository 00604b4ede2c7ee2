#pragma once
// The free camera of a player who chose to watch instead of playing: flies
// with the movement keys ("Vertical", "Horizontal", "Lean" for up and down)
// at 20 m/s (left Shift 80, left Control 5, the wheel scales it), turns with
// the mouse, rides along with whatever the primary button picks, and saves
// "screenshot.png" at three times the screen's size on L. The middle button
// smooths its motion over the last 60 physics steps.
#include "match/util/MeanFilter.h"
#include "platform/core/Component.h"

class OnlookerCamera : public Component {
    FRONTLINE_COMPONENT(OnlookerCamera, Component)
public:
    static constexpr float SLOW_SPEED = 5.0f;     // m/s, left Control
    static constexpr float FAST_SPEED = 80.0f;    // m/s, left Shift
    static constexpr float NORMAL_SPEED = 20.0f;  // m/s
    static constexpr float WHEEL_FACTOR = 1.3f;   // speed multiplier per wheel notch
    static constexpr int SMOOTH_SAMPLES = 60;     // physics steps

    Vec3 velocity{0, 0, 0};  // m/s
    MeanFilterVector3 smoothVelocity{SMOOTH_SAMPLES};
    Vec3 angularVelocity{0, 0, 0};  // degrees per frame
    MeanFilterVector3 smoothAngularVelocity{SMOOTH_SAMPLES};
    bool smooth = false;
    float speedMultiplier = 1.0f;

    // m/s for the keys held now.
    float Speed() const;

protected:
    void Update() override;
    void FixedUpdate() override;
};
