#include "weapons/WeaponPhotoShoot.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "weapons/Weapon.h"

void WeaponPhotoShoot::DeclareFields(FieldTable<WeaponPhotoShoot>& f) {
    f.Add("large", &WeaponPhotoShoot::large)
        .Add("sizeMultiplier", &WeaponPhotoShoot::sizeMultiplier)
        .Add("pass2Camera", &WeaponPhotoShoot::pass2Camera)
        .Add("material", &WeaponPhotoShoot::material)
        .Add("pass2Quad", &WeaponPhotoShoot::pass2Quad)
        .Add("fallbackTarget", &WeaponPhotoShoot::fallbackTarget);
}

void WeaponPhotoShoot::Start() {
    camera = Ref<Camera>(GetComponent<Camera>());
    Shoot();
}

bool WeaponPhotoShoot::Shoot() {
    // 1. The big first picture.
    renderTexture = RenderTexture::Create(FIRST_PASS_SIZE, FIRST_PASS_SIZE);
    // 2. The target, at the origin, without the arms that hold it.
    Weapon* weapon = GetScene() ? GetScene()->FindObjectOfType<Weapon>() : nullptr;
    Object* target = weapon ? &weapon->object() : fallbackTarget.Get();
    if (!target) {
        Log::Error("No weapon target");
        return false;
    }
    target->transform().SetPosition(Vec3(0.0f));
    if (Transform* arms = target->transform().Find("Arms"))
        if (auto* r = arms->object().GetComponent<MeshRenderer>()) r->SetEnabled(false);
    // 3. One flat material, and the bounds of what is drawn (from an empty box at the origin).
    math::Bounds bounds;
    for (MeshRenderer* r : target->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->Enabled()) continue;
        r->sharedMaterial.clear();
        r->material = material;
        const math::Bounds b = r->WorldBounds();
        bounds.Encapsulate(b.Min());
        bounds.Encapsulate(b.Max());
    }
    // 4. From the side, framed on the weapon's length.
    Camera* first = camera.Get();
    const float e = bounds.Extents().z;
    orthographicSize = e + e * (5.0f - 5.0f * sizeMultiplier) + 0.1f;
    Log::Info("Weapon photo: orthographic size ", orthographicSize);
    if (first) {
        first->transform().SetPositionAndRotation({-10, bounds.center.y, bounds.center.z},
                                                  math::LookRotation({1, 0, 0}));
        first->orthographic = true;
        first->orthographicSize = orthographicSize;
        first->aspect = 1;
        first->targetTexture = renderTexture;
        first->Render();
        first->SetEnabled(false);
    }
    if (MeshRenderer* quad = pass2Quad.Get()) quad->material.texture = renderTexture.TextureName();
    // 5. The icon's shape.
    RenderTexture icon = RenderTexture::Create(large ? 1760 : 840, 608);
    if (Camera* second = pass2Camera.Get()) {
        second->orthographicSize *= large ? 0.5f : 0.85f;
        second->targetTexture = icon;
        second->Render();
        second->SetEnabled(false);
    }
    // 6. The file.
    Log::Info("Writing stream");
    std::string error;
    if (!icon.SavePng(outputPath, error)) {
        Log::Warning("Weapon photo not written: ", error);
        return false;
    }
    Log::Info("Done!");
    return true;
}
