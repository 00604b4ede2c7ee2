/*
 * Looks up a renderer's mesh and material by name on each call, and keeps enabled renderers in a
 * shared list.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/EnabledList.h"
#include "platform/render/Frustum.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"

const Material& MeshRenderer::EffectiveMaterial() const {
    if (!sharedMaterial.empty()) return MaterialLibrary::Get(sharedMaterial);
    return material;
}

math::Bounds MeshRenderer::WorldBounds() const {
    const MeshData* data = MeshLibrary::Find(mesh);
    // An unknown mesh still yields a position, so callers need no null check.
    if (!data) return {transform().Position(), Vec3(0.0f)};
    return TransformBounds(data->bounds, transform().LocalToWorld());
}

// Add and Remove must stay paired, because the list holds raw pointers.
void MeshRenderer::OnEnable() {
    EnabledList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    EnabledList<MeshRenderer>::Remove(this);
}
const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() {
    return EnabledList<MeshRenderer>::List();
}
