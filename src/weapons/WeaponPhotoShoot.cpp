/*
 * Takes an orthographic picture of one object by moving it to a stage, giving its visible meshes
 * one material, boxing them and setting a camera from that box. Start runs Shoot, which picks the
 * target and writes the PNG, while WeaponIcons calls Photograph directly and reads the pixels
 * itself. With a second camera the first drawing becomes a quad's texture that the second one
 * draws into the picture, so the passes must run in that order. The target keeps its new position
 * and material afterwards.
 */
#include "weapons/WeaponPhotoShoot.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "weapons/Weapon.h"

// The camera, stage, fit margin and view direction are not declared here; code sets them, as
// WeaponIcons does before calling Photograph.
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
    Weapon* weapon = GetScene() ? GetScene()->FindObjectOfType<Weapon>() : nullptr;
    Object* target = weapon ? &weapon->object() : fallbackTarget.Get();
    if (!target) {
        Log::Error("No weapon target");
        return false;
    }
    // The icon's shape.
    RenderTexture icon = RenderTexture::Create(large ? 1760 : 840, 608);
    if (!Photograph(*target, icon)) return false;
    Log::Info("Writing stream");
    std::string error;
    if (!icon.SavePng(outputPath, error)) {
        Log::Warning("Weapon photo not written: ", error);
        return false;
    }
    Log::Info("Done!");
    return true;
}

bool WeaponPhotoShoot::Photograph(Object& target, const RenderTexture& picture) {
    Camera* second = pass2Camera.Get();
    // 1. The big first picture (the picture itself when there is no second pass).
    renderTexture = second ? RenderTexture::Create(firstPassSize, firstPassSize) : picture;
    // 2. The target, on the stage, without the arms that hold it.
    target.transform().SetPosition(stage);
    // Disabling the arms before the loop below keeps them out of the box as well as the picture.
    if (Transform* arms = target.transform().Find("Arms"))
        if (auto* r = arms->object().GetComponent<MeshRenderer>()) r->SetEnabled(false);
    // 3. One flat material, and the bounds of what is drawn.
    math::Bounds bounds;
    bool any = false;
    for (MeshRenderer* r : target.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->Enabled()) continue;
        r->sharedMaterial.clear();
        r->material = material;
        const math::Bounds b = r->WorldBounds();
        // The first mesh's box seeds the bounds, so the default-constructed box never widens the
        // result.
        if (!any) bounds = b;
        bounds.Encapsulate(b.Min());
        bounds.Encapsulate(b.Max());
        any = true;
    }
    if (!any) return false;
    // 4. From the side, framed on the weapon's length (or fitted as seen from the view direction).
    Camera* first = camera.Get();
    const float aspect =
        second ? 1.0f : static_cast<float>(picture.Width()) / static_cast<float>(picture.Height());
    Vec3 eye{stage.x - 10, bounds.center.y, bounds.center.z};
    Quat rotation = math::LookRotation({1, 0, 0});
    if (fitMargin > 0) {
        const Vec3 forward = math::Normalized(viewDirection);
        rotation = math::LookRotation(forward, math::UP);
        // The box's corners as the camera sees them.
        const Quat toCamera = glm::inverse(rotation);
        Vec3 extent(0);
        for (int i = 0; i < 8; ++i) {
            // Each bit of i picks the sign of one axis: i = 5 gives +x, -y, +z.
            const Vec3 corner =
                bounds.center + bounds.Extents() * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            extent = glm::max(extent, glm::abs(toCamera * (corner - bounds.center)));
        }
        // Half the view's height; dividing by the aspect turns half width into height. With
        // extents 0.6 by 0.2, aspect 2 and margin 1.15, it is 1.15 * max(0.2, 0.3) = 0.345.
        orthographicSize = fitMargin * std::max(extent.y, extent.x / aspect);
        eye = bounds.center - forward * (extent.z + 10.0f);
    } else {
        const float e = bounds.Extents().z;
        // A multiplier of 1 leaves the half length plus 0.1; at 0.9 a half length of 0.5 gives 0.5
        // + 0.25 + 0.1 = 0.85.
        orthographicSize = e + e * (5.0f - 5.0f * sizeMultiplier) + 0.1f;
    }
    Log::Info("Weapon photo: orthographic size ", orthographicSize);
    if (first) {
        first->transform().SetPositionAndRotation(eye, rotation);
        first->orthographic = true;
        first->orthographicSize = orthographicSize;
        first->aspect = aspect;
        first->targetTexture = renderTexture;
        first->Render();
        first->SetEnabled(false);
    }
    if (MeshRenderer* quad = pass2Quad.Get()) quad->material.texture = renderTexture.TextureName();
    // 5. The second pass frames the first into the picture.
    if (second) {
        second->orthographicSize *= large ? 0.5f : 0.85f;
        second->targetTexture = picture;
        second->Render();
        second->SetEnabled(false);
    }
    return true;
}
