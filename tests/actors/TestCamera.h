#pragma once
// The camera low-quality tests look through.
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace test_camera {
// An enabled main camera with a 60 degree vertical field of view at that pose.
inline Camera* Make(Scene& scene, const Vec3& position, const Quat& rotation) {
    Object& eye = scene.CreateObject("Camera");
    eye.transform().SetPositionAndRotation(position, rotation);
    auto* c = eye.AddComponent<Camera>();
    c->mainCamera = true;
    c->fieldOfView = 60.0f;
    return c;
}
}  // namespace test_camera
