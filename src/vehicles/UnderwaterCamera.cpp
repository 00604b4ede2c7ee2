#include "vehicles/UnderwaterCamera.h"

#include "vehicles/WaterLevel.h"

namespace {

bool IsCamera(const ComponentType& type) {
    for (const ComponentType* t = &type; t; t = t->base)
        if (t->name == "Camera") return true;
    return false;
}

}  // namespace

void UnderwaterCamera::DeclareFields(FieldTable<UnderwaterCamera>& f) {
    f.Add("tint", &UnderwaterCamera::tint);
}

void UnderwaterCamera::Awake() {
    if (camera) return;
    for (const auto& c : object().Components())
        if (IsCamera(c->Type())) {
            camera = Ref<Component>(c.get());
            break;
        }
}

bool UnderwaterCamera::ShouldDrawTint() const {
    const Component* cam = camera.Get();
    bool enabled = cam ? cam->IsActiveAndEnabled() : IsActiveAndEnabled();
    if (camera.IsStale()) enabled = false;
    return enabled && WaterLevel::InWater(transform().Position());
}
