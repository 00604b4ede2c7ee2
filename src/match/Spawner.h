#pragma once
// A debugging aid placed in a level: each press of its key makes one copy of
// its template at the spawner's pose.
#include <string>

#include "platform/core/Component.h"
#include "platform/input/Key.h"

class Spawner : public Component {
    FRONTLINE_COMPONENT(Spawner, Component)
public:
    std::string key;  // a key name ("k", "f5"); none or unknown: the spawner does nothing
    TemplateRef objectTemplate;

    static void DeclareFields(FieldTable<Spawner>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    Key keyCode_ = Key::None;
};
