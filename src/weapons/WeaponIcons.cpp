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

// Bottom-up camera rows to the top-down rows pictures keep, mirrored left to right when asked.
std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& pixels, int width, int height, bool mirror) {
    std::vector<uint8_t> out(pixels.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels.data() + row * static_cast<size_t>(height - 1 - y);
        uint8_t* to = out.data() + row * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x)
            std::copy_n(from + 4 * static_cast<size_t>(mirror ? width - 1 - x : x), 4,
                        to + 4 * static_cast<size_t>(x));
    }
    return out;
}
// Whether the model is much longer (along z) than wide and tall.
bool LongModel(Object& model) {
    math::Bounds bounds;
    bool any = false;
    for (MeshRenderer* r : model.GetComponentsInChildren<MeshRenderer>()) {
        const math::Bounds b = r->WorldBounds();
        if (!any) bounds = b;
        bounds.Encapsulate(b.Min());
        bounds.Encapsulate(b.Max());
        any = true;
    }
    return bounds.size.z > WeaponIcons::LONG_RATIO * std::max(bounds.size.x, bounds.size.y);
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
        // Long things (guns, launchers) from their lit side (the photo tool's view,
        // along +x), mirrored so the muzzle points right; compact gear from above a
        // front corner, to show its shape.
        const bool side = LongModel(copy);
        photo->viewDirection = side ? Vec3(1, 0, 0) : Vec3(-1, -0.6f, -0.8f);
        const bool drawn = photo->Photograph(copy, picture);
        std::vector<uint8_t> pixels = drawn ? picture.ReadPixels() : std::vector<uint8_t>{};
        scene.DestroyImmediate(copy);
        if (pixels.size() != static_cast<size_t>(WIDTH) * HEIGHT * 4) continue;
        TextureLibrary::Register(entry.image, WIDTH, HEIGHT, FlipRows(pixels, WIDTH, HEIGHT, side), false,
                                 true);
        Drawn().insert(entry.image);
        ++count;
    }
    scene.DestroyImmediate(rig);
    return count;
}
