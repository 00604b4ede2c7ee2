/*
 * Copies position only, leaving rotation alone; without a main camera the object stays put.
 */
#include "environment/FollowMainCamera.h"

#include "platform/render/Camera.h"

void FollowMainCamera::LateUpdate() {
    if (Camera* c = Camera::main()) transform().SetPosition(c->transform().Position());
}
