#pragma once
// The hidden wrench: shoves loose physics objects across the ground and turns
// whatever it strikes (or repairs) to gold, with a burst of cash.
#include "platform/render/MeshRenderer.h"
#include "weapons/Wrench.h"

class SuperWrench : public Wrench {
    FRONTLINE_COMPONENT(SuperWrench, Wrench)
public:
    Material goldMaterial;
    Ref<Object> cashParticles;
    int gilded = 0;  // objects turned to gold since created

    void ShootMeleeRay() override;
    void HitSomething(Collider* collider) override;

    static void DeclareFields(FieldTable<SuperWrench>& f);

private:
    Routine Gild(Ref<Object> root);
};
