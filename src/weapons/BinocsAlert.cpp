/*
 * Fades a material found by name in the library, then removes the marker when its lifetime is
 * over.
 */
#include "weapons/BinocsAlert.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

void BinocsAlert::DeclareFields(FieldTable<BinocsAlert>& f) {
    f.Add("color", &BinocsAlert::color);
}

void BinocsAlert::Start() {
    lifetime.Start();
    auto* r = GetComponentInChildren<MeshRenderer>();
    if (!r) return;
    material = r->sharedMaterial;
    // The first marker seeds the shared material with its authored look.
    if (!material.empty() && !MaterialLibrary::Find(material)) MaterialLibrary::Set(material, r->material);
}

void BinocsAlert::Update() {
    if (lifetime.TrueDone()) {
        Destroy(object());
        SetEnabled(false);
        return;
    }
    if (material.empty()) return;
    // Stays at 1 for the first half of the life, then falls evenly: at three quarters, 2 - 1.5
    // gives 0.5. Alpha moves towards 1 while the colour goes to black.
    const float t = std::clamp(2.0f - 2.0f * lifetime.Ratio(), 0.0f, 1.0f);
    Material& m = MaterialLibrary::Get(material);
    m.color = {color.r * t, color.g * t, color.b * t, 1.0f + (color.a - 1.0f) * t};
}
