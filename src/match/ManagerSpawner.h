#pragma once
#include "platform/core/Component.h"

// Replaces managers that survived from an earlier scene with a fresh set.
class ManagerSpawner : public Component {
    FRONTLINE_COMPONENT(ManagerSpawner, Component)
public:
    TemplateRef managers;

    static void DeclareFields(FieldTable<ManagerSpawner>& f);

protected:
    void Awake() override;
};
