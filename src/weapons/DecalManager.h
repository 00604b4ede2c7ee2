#pragma once
#include "platform/core/Component.h"

// Pooled impact and blood decals, batched into a few meshes.
class DecalManager : public Component {
    FRONTLINE_COMPONENT(DecalManager, Component)
public:
    enum class DecalType { Impact = 0, Blood = 1 };
    void AddDecal(const Vec3& point, const Vec3& normal, float size, DecalType type);
    int decalsAdded = 0;  // since created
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
