/*
 * Keeps a shared list of lights current as they are enabled and disabled, and AllLights reads that
 * same list.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/render/EnabledList.h"

void Light::DeclareFields(FieldTable<Light>& f) {
    // The field key is "lightType", although the member is `type`.
    f.Add("lightType", &Light::type)
        .Add("color", &Light::color)
        .Add("intensity", &Light::intensity)
        .Add("range", &Light::range)
        .Add("spotAngle", &Light::spotAngle)
        .Add("shadows", &Light::shadows);
}

void Light::OnEnable() {
    EnabledList<Light>::Add(this);
}
void Light::OnDisable() {
    EnabledList<Light>::Remove(this);
}

std::vector<Light*> Light::AllLights() {
    return EnabledList<Light>::InScene();
}
