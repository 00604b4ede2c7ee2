/*
 * A named material takes precedence; with neither a name nor a renderer, nothing happens.
 */
#include "environment/MaterialColorChanger.h"

#include "platform/render/MaterialLibrary.h"

void MaterialColorChanger::OnEnable() {
    if (!material.empty())
        MaterialLibrary::Get(material).color = color;
    else if (MeshRenderer* r = GetComponent<MeshRenderer>())
        r->material.color = color;
}
