/*
 * Takes a single overhead picture of the level into a render texture, then answers where a world
 * position falls on it. Awake readies the camera and its target; Start switches the camera off and
 * launches the routine that renders by hand a frame later. Project goes on using that same camera,
 * so moving it after the picture would shift markers off the map.
 */
#include "ui/MinimapCamera.h"

#include <algorithm>

#include "match/LevelBounds.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

void MinimapCamera::Awake() {
    instance = this;
    Camera* c = GetComponent<Camera>();
    if (!c) {
        // Framed from above over the level's playable box.
        c = object().AddComponent<Camera>();
        Vec3 centre(0.0f);
        float size = DEFAULT_SIZE;
        if (LevelBounds* b = LevelBounds::instance) {
            centre = b->bounds.center;
            size = std::max(b->bounds.size.x, b->bounds.size.z);
        }
        c->orthographic = true;
        // Half the view's height: a 200 m square gives 100, and the aspect of 1 makes the width
        // equal.
        c->orthographicSize = size * 0.5f;
        c->nearClipPlane = 1;
        // The camera hangs 600 m above the centre, so a 1200 m far plane reaches 600 m below it as
        // well.
        c->farClipPlane = HEIGHT * 2;
        c->aspect = 1;
        // North (+z) up on the map.
        transform().SetPositionAndRotation(Vec3(centre.x, centre.y + HEIGHT, centre.z),
                                           math::Euler(90, 0, 0));
    }
    camera = c;
    minimapRenderTexture = RenderTexture::Create(RESOLUTION, RESOLUTION, 16);
    c->targetTexture = minimapRenderTexture;
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = {0.12f, 0.2f, 0.28f, 1};
}

void MinimapCamera::Start() {
    if (camera) camera->SetEnabled(false);
    StartRoutine(RenderOnce());
}

Routine MinimapCamera::RenderOnce() {
    // A frame after the level started, so every object has taken its place
    // (vehicles at their spawners); the renderer readies the ground itself.
    const int64_t started = Time::frameCount;
    while (Time::frameCount <= started) co_await Wait::NextFrame();
    Camera* c = camera.Get();
    if (!c) co_return;
    RenderSettings& settings = RenderSettings::Active();
    const bool fog = settings.fog;
    settings.fog = false;
    c->Render();
    settings.fog = fog;
}

void MinimapCamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Vec2 MinimapCamera::Project(const Vec3& world) const {
    const Camera* c = camera.Get();
    if (!c) return {0.5f, 0.5f};
    const Vec3 v = c->WorldToViewportPoint(world);
    return {v.x, v.y};
}
