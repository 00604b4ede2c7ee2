#pragma once
// A practice target bots treat like a soldier: it stands still, always counts
// as highlighted (seen in fog and outside the view cone), reports every hit to
// the log and never loses health or dies.
#include "actors/Actor.h"

class ForcedAiTarget : public Actor {
    FRONTLINE_COMPONENT(ForcedAiTarget, Actor)
public:
    TargetType type = TargetType::Infantry;  // what kind of target bots judge it as
    int hits = 0;

    Vec3 Position() override { return transform().Position(); }
    Vec3 CenterPosition() override { return transform().Position(); }
    Vec3 Velocity() override { return Vec3(0.0f); }
    TargetType GetTargetType() override { return type; }
    bool Damage(float healthDamage, float balanceDamage, bool piercing, const Vec3& point,
                const Vec3& direction, const Vec3& impactForce) override;

    static void DeclareFields(FieldTable<ForcedAiTarget>& f);

protected:
    void Awake() override {}  // none of a soldier's set-up
    void Start() override;
    void Update() override { Highlight(); }
};
