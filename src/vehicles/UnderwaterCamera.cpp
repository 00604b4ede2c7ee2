/*
 * Asks the renderer for a tint in each LateUpdate in which the watched camera is active and under
 * water; nothing has to be switched off again here.
 */
#include "vehicles/UnderwaterCamera.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "vehicles/WaterLevel.h"

void UnderwaterCamera::DeclareFields(FieldTable<UnderwaterCamera>& f) {
    f.Add("tint", &UnderwaterCamera::tint);
}

void UnderwaterCamera::Awake() {
    // A camera already assigned is kept.
    if (!camera) camera = Ref<Camera>(GetComponent<Camera>());
}

bool UnderwaterCamera::ShouldDrawTint() const {
    bool enabled = camera ? camera->IsActiveAndEnabled() : IsActiveAndEnabled();
    // A stale reference counts as a camera that is off, not as having none, so the component's own
    // state does not stand in for it.
    if (camera.IsStale()) enabled = false;
    return enabled && WaterLevel::InWater(transform().Position());
}

void UnderwaterCamera::LateUpdate() {
    if (ShouldDrawTint()) RenderSettings::TintScreen(tint);
}
