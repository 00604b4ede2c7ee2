#pragma once
#include "platform/core/Component.h"

// The level's playable box: centred on its object, sized by its local scale.
class LevelBounds : public Component {
    FRONTLINE_COMPONENT(LevelBounds, Component)
public:
    static inline LevelBounds* instance = nullptr;
    math::Bounds bounds;

    // True when there is no instance, else whether `bounds` contains the point.
    static bool IsInside(const Vec3& point);

protected:
    void Awake() override;
    void OnDestroy() override;
};
