#pragma once
// The level's overview camera, shown while no player camera is. For its first
// half second it draws nothing but a plain colour (the level is still settling),
// then the scene under its authored culling mask and the sky.
#include "platform/core/Component.h"

class Camera;

class SceneryCamera : public Component {
    FRONTLINE_COMPONENT(SceneryCamera, Component)
public:
    static constexpr float RENDER_DELAY = 0.5f;  // s after its first frame

    static inline SceneryCamera* instance = nullptr;
    Ref<Camera> camera;  // the camera on the same object, found when created

    void SetCameraEnabled(bool enabled);
    // Restores the saved culling mask and the sky clear ("Render", invoked).
    void Render();

    static void DeclareFields(FieldTable<SceneryCamera>& f);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int savedCullingMask_ = -1;
};
