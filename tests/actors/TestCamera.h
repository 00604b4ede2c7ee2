#pragma once
// A camera for tests that include the match headers: the render module's Ray
// and the projectiles' Ray cannot meet in one file, so the camera is reached
// through these functions only.
#include "platform/core/Math.h"

class Camera;
class Scene;

namespace test_camera {
// An enabled main camera with a 60° vertical field of view at that pose.
Camera* Make(Scene& scene, const Vec3& position, const Quat& rotation);
void Place(Camera* camera, const Vec3& position, const Quat& rotation);
void SetEnabled(Camera* camera, bool enabled);
void SetFieldOfView(Camera* camera, float degrees);
}  // namespace test_camera
