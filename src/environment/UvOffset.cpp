/*
 * Looks up the object's MeshRenderer in Awake and shifts the offset on that renderer's material;
 * with no renderer, the setters do nothing and Offset returns zero.
 */
#include "environment/UvOffset.h"

#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

void UvOffset::Awake() {
    renderer = GetComponent<MeshRenderer>();
    // Taking the material makes it this renderer's own: a shared one is copied.
    if (MeshRenderer* r = renderer.Get(); r && !r->sharedMaterial.empty()) {
        r->material = MaterialLibrary::Get(r->sharedMaterial);
        r->sharedMaterial.clear();
    }
}

void UvOffset::SetOffset(float x, float y) {
    if (MeshRenderer* r = renderer.Get()) r->material.textureOffset = {x, y};
}

void UvOffset::IncrementOffset(float dx, float dy) {
    // The offset accumulates without being wrapped here, so it keeps growing under a steady
    // scroll.
    if (MeshRenderer* r = renderer.Get()) r->material.textureOffset += Vec2(dx, dy);
}

Vec2 UvOffset::Offset() const {
    MeshRenderer* r = renderer.Get();
    return r ? r->material.textureOffset : Vec2(0.0f);
}
