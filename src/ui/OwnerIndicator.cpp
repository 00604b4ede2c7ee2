/*
 * Shows or hides a marker renderer according to the owning team, looking the renderer up when
 * first needed and keeping it.
 */
#include "ui/OwnerIndicator.h"

#include "actors/ColorScheme.h"
#include "environment/QualitySwitcher.h"
#include "platform/render/MeshRenderer.h"

void OwnerIndicator::FindRenderer() {
    if (renderer) return;
    if (QualitySwitcher* q = GetComponent<QualitySwitcher>())
        if (Object* variant = q->activeObject.Get())
            renderer = Ref<MeshRenderer>(variant->GetComponentInChildren<MeshRenderer>(true));
    if (!renderer) renderer = Ref<MeshRenderer>(GetComponentInChildren<MeshRenderer>(true));
}

void OwnerIndicator::Start() {
    SetOwner(owner);  // hidden unless a driver got in before the first frame
}

void OwnerIndicator::SetOwner(int team) {
    // Stored before the renderer is looked up, so the owner is remembered even when there is
    // nothing to draw it with.
    owner = team;
    FindRenderer();
    MeshRenderer* r = renderer.Get();
    if (!r) return;
    if (team == -1) {
        r->SetEnabled(false);
        return;
    }
    const Rgba c = ColorScheme::TeamColor(team);
    // A channel of 0.5 becomes 0.4; alpha is set to 1 whatever the team colour holds.
    r->material.color = {c.r * DARKEN, c.g * DARKEN, c.b * DARKEN, 1.0f};
    r->SetEnabled(true);
}
