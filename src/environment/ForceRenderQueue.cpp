/*
 * A named shared material is changed in the library under that name; otherwise the renderer's own
 * material is changed.
 */
#include "environment/ForceRenderQueue.h"

#include "platform/render/MaterialLibrary.h"

void ForceRenderQueue::OnEnable() {
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r) return;
    if (!r->sharedMaterial.empty())
        MaterialLibrary::Get(r->sharedMaterial).renderQueue = queue;
    else
        r->material.renderQueue = queue;
}
