/*
 * Gives the renderer a mesh copy whose alpha equals vertex red, registered under a name built from
 * the old one and the handle index.
 */
#include "environment/VertexRedToAlpha.h"

#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

void VertexRedToAlpha::Awake() {
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r) return;
    const MeshData* source = MeshLibrary::Find(r->mesh);
    if (!source) return;
    MeshData copy = *source;
    // Unless there is one colour per vertex, the whole array is replaced by default colours.
    if (copy.colors.size() != copy.positions.size()) copy.colors.assign(copy.positions.size(), Rgba{});
    for (Rgba& c : copy.colors) c.a = c.r;
    std::string name = r->mesh + "#red-alpha-" + std::to_string(HandleIndex());
    if (MeshLibrary::Register(name, std::move(copy))) r->mesh = name;
}
