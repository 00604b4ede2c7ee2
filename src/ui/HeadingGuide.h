#pragma once
// A flight guide: turns towards the direction of travel of the nearest rigid
// body above it, at most ROTATION_SPEED; its parent's rotation while that
// body is nearly at rest. Posed after all frame updates.
#include "platform/core/Component.h"

class Rigidbody;

class HeadingGuide : public Component {
    FRONTLINE_COMPONENT(HeadingGuide, Component)
public:
    static constexpr float ROTATION_SPEED = 200.0f;    // degrees per second
    static constexpr float VELOCITY_THRESHOLD = 0.2f;  // m/s below which it follows its parent
    Ref<Rigidbody> rigidbody;                          // found when created
    static void DeclareFields(FieldTable<HeadingGuide>&) {}

protected:
    void Awake() override;
    void LateUpdate() override;
};
