/*
 * Photographs weapon models into catalogue icons. RenderMissing sets up one disabled orthographic
 * camera, then for each entry copies the template's model to a remote stage, frames it, renders it
 * and registers the flipped pixels under the entry's picture name. A set of finished names, shared
 * with Reset, keeps later calls from drawing them again.
 */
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

namespace {
std::set<std::string>& Drawn() {
    static std::set<std::string> drawn;
    return drawn;
}

// Far below every level, so nothing of the level stands in the picture.
const Vec3 STAGE_POSITION{0, -5000, 0};

// Bottom-up camera rows to the top-down rows pictures keep.
std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& pixels, int width, int height) {
    // Expects four bytes per pixel and exactly width × height pixels; the caller checks the size
    // first. At height 128, output row 0 comes from input row 127.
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
    // Nothing is marked as drawn here, so a call made once a renderer is active still makes the
    // icons.
    if (!Renderer::Active()) return 0;
    Object& cameraObject = scene.CreateObject("WeaponIconCamera");
    Camera* camera = cameraObject.AddComponent<Camera>();
    camera->SetEnabled(false);  // drawn on request only
    camera->orthographic = true;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 0};
    camera->cullingMask = Layers::Mask(Layers::ICON_STAGE);
    camera->nearClipPlane = 0.01f;
    camera->targetTexture = RenderTexture::Create(WIDTH, HEIGHT);
    const float aspect = static_cast<float>(WIDTH) / static_cast<float>(HEIGHT);

    int count = 0;
    for (const WeaponManager::WeaponEntry& entry : entries) {
        // Entries sharing a picture name get one icon, from the first of them that can be drawn.
        if (entry.image.empty() || Drawn().count(entry.image)) continue;
        const Object* prototype = Engine::Current().templates.Get(entry.weaponTemplate);
        Transform* model = prototype ? prototype->transform().Find("Model") : nullptr;
        if (!model) continue;
        // A copy is posed and moved to the icon layer, so the prototype that soldiers are equipped
        // from stays unchanged.
        Object& copy = scene.Instantiate(model->object());
        copy.transform().SetPositionAndRotation(STAGE_POSITION, math::IDENTITY);
        copy.SetLayerRecursively(Layers::ICON_STAGE);
        const std::vector<MeshRenderer*> renderers = copy.GetComponentsInChildren<MeshRenderer>();
        if (renderers.empty()) {
            scene.DestroyImmediate(copy);
            continue;
        }
        // Starts from a real renderer's box; an empty box at the origin would stretch the bounds
        // 5000 m up from the stage.
        math::Bounds bounds = renderers.front()->WorldBounds();
        for (MeshRenderer* r : renderers) {
            const math::Bounds b = r->WorldBounds();
            bounds.Encapsulate(b.Min());
            bounds.Encapsulate(b.Max());
        }
        // Long things (guns, launchers) from the side, muzzle to the right
        // (looking along -x, the model's +z is the picture's right); compact gear
        // from above a front corner, to show its shape.
        const bool side = bounds.size.z > LONG_RATIO * std::max(bounds.size.x, bounds.size.y);
        const Vec3 forward = math::Normalized(side ? Vec3(-1, 0, 0) : Vec3(-1, -0.6f, -0.8f));
        const Quat rotation = math::LookRotation(forward, math::UP);
        // Fit the box's corners, as the camera sees them, with a margin.
        const Quat toCamera = glm::inverse(rotation);
        Vec3 extent(0);
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner =
                bounds.center + bounds.Extents() * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            // Ends as half the box's size along the camera's right, up and depth axes.
            extent = glm::max(extent, glm::abs(toCamera * (corner - bounds.center)));
        }
        // The size is half the picture's height, so the half width is divided by the aspect of 2
        // to compare. Half extents of 0.5 across and 0.15 up give 1.15 × 0.25 = 0.2875.
        camera->orthographicSize = MARGIN * std::max(extent.y, extent.x / aspect);
        // The camera stands 1 m before the box, which then spans depths 1 to 2 × extent.z + 1,
        // leaving 1 m to the far plane.
        camera->farClipPlane = 2.0f * extent.z + 2.0f;
        cameraObject.transform().SetPositionAndRotation(bounds.center - forward * (extent.z + 1.0f),
                                                        rotation);
        camera->Render();
        std::vector<uint8_t> pixels = camera->targetTexture.ReadPixels();
        // Must go at once, or the next model would be drawn on the same spot together with this
        // one.
        scene.DestroyImmediate(copy);
        // An incomplete read is not marked as drawn, so a later call tries again.
        if (pixels.size() != static_cast<size_t>(WIDTH) * HEIGHT * 4) continue;
        TextureLibrary::Register(entry.image, WIDTH, HEIGHT, FlipRows(pixels, WIDTH, HEIGHT), false, true);
        Drawn().insert(entry.image);
        ++count;
    }
    scene.DestroyImmediate(cameraObject);
    return count;
}
