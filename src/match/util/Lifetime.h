#pragma once
#include "match/util/Action.h"
#include "platform/core/Component.h"

// Removes its object once `lifetime` seconds of game time have passed since its first frame.
class Lifetime : public Component {
    FRONTLINE_COMPONENT(Lifetime, Component)
public:
    float lifetime = 1.0f;  // s

    static void DeclareFields(FieldTable<Lifetime>& f);

protected:
    void Start() override;
    void Update() override;

private:
    _Action action_;
};
