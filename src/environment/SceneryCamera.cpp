#include "environment/SceneryCamera.h"

void SceneryCamera::SetCameraEnabled(bool) {}
