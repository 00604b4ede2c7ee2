/*
 * Makes and adjusts the camera that tests look through: Make puts an object with a main camera
 * into the given scene, and the other functions move, switch or zoom the camera through the
 * pointer it returned.
 */
#include "TestCamera.h"

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace test_camera {
Camera* Make(Scene& scene, const Vec3& position, const Quat& rotation) {
    Object& eye = scene.CreateObject("Camera");
    eye.transform().SetPositionAndRotation(position, rotation);
    auto* c = eye.AddComponent<Camera>();
    c->mainCamera = true;
    c->fieldOfView = 60.0f;
    return c;
}
void Place(Camera* camera, const Vec3& position, const Quat& rotation) {
    camera->transform().SetPositionAndRotation(position, rotation);
}
void SetEnabled(Camera* camera, bool enabled) {
    camera->SetEnabled(enabled);
}
void SetFieldOfView(Camera* camera, float degrees) {
    camera->fieldOfView = degrees;
}
}  // namespace test_camera
