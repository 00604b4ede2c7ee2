#pragma once
// A soldier standing in the main menu's scene: it only poses there, so its
// steps do nothing.
#include "platform/core/Component.h"

class MenuActor : public Component {
    FRONTLINE_COMPONENT(MenuActor, Component)
protected:
    void Start() override {}
    void Update() override {}

public:
    static void DeclareFields(FieldTable<MenuActor>&) {}
};
