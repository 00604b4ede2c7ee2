/*
 * Hooks two handlers into scene loading for the lifetime of the object: one places the statistics
 * screen, the other builds a free camera that takes over the scenery camera's view. Both act only
 * on scenes loaded after construction, and the destructor unsubscribes them, so the engine must
 * outlive this object.
 */
#include "app/LevelViews.h"

#include "environment/SceneryCamera.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "player/ObserverCamera.h"
#include "ui/StatisticsScreen.h"

namespace {
// A free camera at the scenery camera's pose on every level: the window's
// view of the battle, standing in for the scenery camera.
void PlaceObserver(Scene& scene) {
    if (scene.BuildIndex() < 2) return;
    Object& o = scene.CreateObject("ObserverCamera");
    Vec3 position(0, 12, -30);
    Quat rotation = math::Euler(15, 0, 0);
    if (SceneryCamera* scenery = SceneryCamera::instance) {
        position = scenery->transform().Position();
        rotation = scenery->transform().Rotation();
        if (Camera* c = scenery->camera.Get()) {
            Camera* mine = o.AddComponent<Camera>();
            mine->fieldOfView = c->fieldOfView;
            mine->farClipPlane = c->farClipPlane;
        }
        // The pose and lens have been read by now, so the new camera shows the same view once this
        // one is off.
        scenery->SetCameraEnabled(false);
    }
    o.transform().SetPositionAndRotation(position, rotation);
    // No camera was copied when the level has no scenery camera or that one holds no Camera; the
    // default pose above may then apply too.
    if (!o.GetComponent<Camera>()) o.AddComponent<Camera>()->farClipPlane = 1500.0f;
    o.GetComponent<Camera>()->depth = 100;
    o.AddComponent<ObserverCamera>();
}

}  // namespace

LevelViews::LevelViews(Engine& engine) : engine_(engine) {
    statistics_ = engine.scenes.sceneLoaded.Subscribe(
        [](Scene& s, LoadSceneMode) { StatisticsScreen::PlaceIn(s); }, StatisticsScreen::LOAD_ORDER);
    observer_ = engine.scenes.sceneLoaded.Subscribe([](Scene& s, LoadSceneMode) { PlaceObserver(s); }, 50);
}

LevelViews::~LevelViews() {
    engine_.scenes.sceneLoaded.Unsubscribe(statistics_);
    engine_.scenes.sceneLoaded.Unsubscribe(observer_);
}
