#pragma once
#include "platform/core/Component.h"

// Pooled impact and blood decals, batched into a few meshes.
class DecalManager : public Component {
    FRONTLINE_COMPONENT(DecalManager, Component)
public:
    static inline DecalManager* instance = nullptr;
    void InitMeshes();
    // A drop of blood flying from `point` with velocity `velocity`, in the team's colour.
    void CreateBloodDrop(const Vec3& point, const Vec3& velocity, int team);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
