/*
 * Awake blanks the camera, and Start schedules Render to give back its mask and sky after the
 * delay.
 */
#include "environment/SceneryCamera.h"

#include "platform/render/Camera.h"

void SceneryCamera::DeclareFields(FieldTable<SceneryCamera>& f) {
    // Start invokes this operation by name, so the two strings must stay equal.
    f.Operation("Render", &SceneryCamera::Render);
}

void SceneryCamera::Awake() {
    instance = this;
    camera = GetComponent<Camera>();
    if (Camera* c = camera.Get()) {
        // Saved before it is cleared, or Render would restore NOTHING.
        savedCullingMask_ = c->cullingMask;
        c->cullingMask = Camera::NOTHING;
        c->clearFlags = CameraClearFlags::SolidColor;
    }
}

void SceneryCamera::Start() {
    Invoke("Render", RENDER_DELAY);
}

void SceneryCamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SceneryCamera::Render() {
    if (Camera* c = camera.Get()) {
        c->cullingMask = savedCullingMask_;
        c->clearFlags = CameraClearFlags::Skybox;
    }
}

void SceneryCamera::SetCameraEnabled(bool enabled) {
    if (Camera* c = camera.Get()) c->SetEnabled(enabled);
}
