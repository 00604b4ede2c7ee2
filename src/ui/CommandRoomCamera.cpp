/*
 * Places the camera each frame from a viewpoint, a running glide and a smoothed pointer lean.
 * ChangeCameraPosition only records the two ends and starts the timer; Update does the moving,
 * blending position, rotation and turn ranges by the same share. The lean is added last and so
 * carries on through a glide.
 */
#include "ui/CommandRoomCamera.h"

#include "environment/CameraPosition.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"

void CommandRoomCamera::Awake() {
    Camera* found = object().GetComponent<Camera>();
    if (!found) found = object().GetComponentInChildren<Camera>(true);
    camera = Ref<Camera>(found);
    // No previous viewpoint is set here, so the camera stands at the room's viewpoint from the
    // start without a glide.
    cameraPosition = defaultCameraPosition;
}

void CommandRoomCamera::ChangeCameraPosition(const Ref<CameraPosition>& newPosition) {
    // Must come before the next line, which overwrites the viewpoint the glide starts from.
    previousCameraPosition = cameraPosition;
    cameraPosition = newPosition;
    changeCameraPositionAction.Start();
}

void CommandRoomCamera::Update() {
    // 1. The pointer, as a share of the screen.
    const Vec2 pointer = Input::MousePosition();
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());

    // 4. The lean eases towards the pointer.
    const Vec2 wanted(math::Clamp01(pointer.x / w) - 0.5f, math::Clamp01(pointer.y / h) - 0.5f);
    // At 0.02 s a frame this takes 5 × 0.02 = 0.1 of the remaining gap. The clamp keeps a frame
    // longer than 0.2 s from overshooting the pointer.
    rotationOffset += (wanted - rotationOffset) * math::Clamp01(POINTER_FOLLOW * Time::deltaTime);

    // 2.-3. Where the camera stands and which way it faces before the lean.
    const CameraPosition* to = cameraPosition.Get();
    Camera* cam = camera.Get();
    if (to && cam) {
        Transform& placed = cam->transform();
        Vec3 base = to->transform().EulerAngles();
        Vec3 position = to->transform().Position();
        // These are full ranges: the offset runs from -0.5 to 0.5, so a turnHorizontal of 20 leans
        // at most 10 degrees to either side.
        float turnHorizontal = to->turnHorizontal, turnVertical = to->turnVertical;
        const CameraPosition* from = previousCameraPosition.Get();
        if (from && !changeCameraPositionAction.TrueDone()) {
            float k = math::Clamp01(changeCameraPositionAction.Ratio());
            // Slow at both ends and fastest in the middle: 0.25 becomes 0.156, while 0, 0.5 and 1
            // stay as they are.
            k = 3 * k * k - 2 * k * k * k;
            // Blends rotations rather than angles, as mixing 350 and 10 degrees directly would
            // swing the long way through 180.
            const Quat blended = math::Slerp(from->transform().Rotation(), to->transform().Rotation(), k);
            const Vec3 e = math::EulerAngles(blended);
            base = {math::Repeat(e.x, 360.0f), math::Repeat(e.y, 360.0f), math::Repeat(e.z, 360.0f)};
            position = math::Lerp(from->transform().Position(), position, k);
            turnHorizontal = math::Lerp(from->turnHorizontal, turnHorizontal, k);
            turnVertical = math::Lerp(from->turnVertical, turnVertical, k);
        }
        placed.SetPosition(position);

        // 5. Look a little towards the pointer: up for a pointer above the middle.
        placed.SetEulerAngles(
            {base.x - turnVertical * rotationOffset.y, base.y + turnHorizontal * rotationOffset.x, base.z});
    }

    // 6. The keys that pick a viewpoint.
    if (Input::GetKeyDown(Key::W)) ChangeCameraPosition(commandMapCameraPosition);
    // Keys are read after the camera has been placed, so a new glide first shows in the next
    // frame.
    if (Input::GetKeyDown(Key::S)) ChangeCameraPosition(defaultCameraPosition);
    if (Input::GetKeyDown(Key::D)) ChangeCameraPosition(economyTableCameraPosition);
}
