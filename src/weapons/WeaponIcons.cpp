#include "weapons/WeaponIcons.h"

#include <algorithm>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureLibrary.h"
#include "weapons/WeaponPhotoShoot.h"

namespace {
std::set<std::string>& Drawn() {
    static std::set<std::string> drawn;
    return drawn;
}

// Far below every level, so nothing of the level stands in the picture.
const Vec3 STAGE_POSITION{0, -5000, 0};

// Bottom-up camera rows to the top-down rows pictures keep.
std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& pixels, int width, int height) {
    std::vector<uint8_t> out(pixels.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<long>(row * static_cast<size_t>(height - 1 - y)), row,
                    out.begin() + static_cast<long>(row * static_cast<size_t>(y)));
    return out;
}
}  // namespace

void WeaponIcons::Reset() {
    Drawn().clear();
}

int WeaponIcons::RenderMissing(Scene& scene, const std::vector<WeaponManager::WeaponEntry>& entries) {
    if (!Renderer::Active()) return 0;
    // The photo tool's rig, built here and cleared away before its first frame
    // (so it never shoots on its own).
    Object& rig = scene.CreateObject("WeaponIconCamera");
    Camera* camera = rig.AddComponent<Camera>();
    camera->SetEnabled(false);  // drawn on request only
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 0};
    camera->cullingMask = Layers::Mask(Layers::ICON_STAGE);
    camera->nearClipPlane = 0.01f;
    camera->farClipPlane = 100.0f;
    const RenderTexture picture = RenderTexture::Create(WIDTH, HEIGHT);
    auto* photo = rig.AddComponent<WeaponPhotoShoot>();
    photo->camera = Ref<Camera>(camera);
    photo->stage = STAGE_POSITION;
    photo->fitMargin = MARGIN;
    // White and lit: the models' own vertex colours show, shaded by the level's light.
    photo->material.smoothness = 0.35f;

    int count = 0;
    for (const WeaponManager::WeaponEntry& entry : entries) {
        if (entry.image.empty() || Drawn().count(entry.image)) continue;
        const Object* prototype = Engine::Current().templates.Get(entry.weaponTemplate);
        Transform* model = prototype ? prototype->transform().Find("Model") : nullptr;
        if (!model) continue;
        Object& copy = scene.Instantiate(model->object());
        copy.SetLayerRecursively(Layers::ICON_STAGE);
        const bool drawn = photo->Photograph(copy, picture);
        std::vector<uint8_t> pixels = drawn ? picture.ReadPixels() : std::vector<uint8_t>{};
        scene.DestroyImmediate(copy);
        if (pixels.size() != static_cast<size_t>(WIDTH) * HEIGHT * 4) continue;
        TextureLibrary::Register(entry.image, WIDTH, HEIGHT, FlipRows(pixels, WIDTH, HEIGHT), false, true);
        Drawn().insert(entry.image);
        ++count;
    }
    scene.DestroyImmediate(rig);
    return count;
}
