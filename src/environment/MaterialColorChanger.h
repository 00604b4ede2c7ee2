#pragma once
// Sets a material's colour each time it is enabled: the shared material named
// `material`, or without a name its own renderer's.
#include <string>

#include "platform/core/Component.h"

class MaterialColorChanger : public Component {
    FRONTLINE_COMPONENT(MaterialColorChanger, Component)
public:
    std::string material;
    Rgba color{1, 1, 1, 1};

    static void DeclareFields(FieldTable<MaterialColorChanger>& f) {
        f.Add("material", &MaterialColorChanger::material).Add("color", &MaterialColorChanger::color);
    }

protected:
    void OnEnable() override;
};
