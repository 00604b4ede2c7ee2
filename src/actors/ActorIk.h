#pragma once
#include "platform/core/Component.h"

// Aiming inverse kinematics of a body: how strongly the aim bones follow `aimPoint`.
class ActorIk : public Component {
    FRONTLINE_COMPONENT(ActorIk, Component)
public:
    float weight = 1.0f;   // 0..1
    bool turnBody = true;  // the chest and spine join the aim
    Vec3 aimPoint{0, 0, 0};

    static void DeclareFields(FieldTable<ActorIk>& f) {
        f.Add("weight", &ActorIk::weight).Add("turnBody", &ActorIk::turnBody);
    }
};
