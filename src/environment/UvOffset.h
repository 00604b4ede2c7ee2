#pragma once
// Moves the texture of its renderer's material (its own copy of it).
#include "platform/core/Component.h"

class MeshRenderer;

class UvOffset : public Component {
    FRONTLINE_COMPONENT(UvOffset, Component)
public:
    Ref<MeshRenderer> renderer;  // found when created

    void SetOffset(float x, float y);
    void IncrementOffset(float dx, float dy);
    Vec2 Offset() const;

protected:
    void Awake() override;
};
