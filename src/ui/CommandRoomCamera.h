#pragma once
// The command room's camera: stands at one of three viewpoints (the room, the
// map table, the economy table), glides between them in 0.5 s on W, S and D
// with a smooth step, and leans a little towards the mouse pointer within the
// viewpoint's turn ranges.
//
// A new move starts from the viewpoint the camera was heading to, not from
// where the interrupted glide had got to: W then S within half a second
// glides from the map table's viewpoint to the room's.
#include "match/util/Action.h"
#include "platform/core/Component.h"

class Camera;
#include "environment/CameraPosition.h"

class CommandRoomCamera : public Component {
    FRONTLINE_COMPONENT(CommandRoomCamera, Component)
public:
    static constexpr float TRANSITION_TIME = 0.5f;  // s of a glide between viewpoints
    static constexpr float POINTER_FOLLOW = 5.0f;   // share of the remaining lean taken per second

    Ref<CameraPosition> defaultCameraPosition, commandMapCameraPosition, economyTableCameraPosition;
    Ref<CameraPosition> previousCameraPosition, cameraPosition;  // glide from, to
    Ref<Camera> camera;                                          // found when created
    _Action changeCameraPositionAction{TRANSITION_TIME};
    Vec2 rotationOffset{0, 0};  // smoothed pointer offset, each component in [-0.5, 0.5]

    void ChangeCameraPosition(const Ref<CameraPosition>& newPosition);

    static void DeclareFields(FieldTable<CommandRoomCamera>& f) {
        f.Add("defaultCameraPosition", &CommandRoomCamera::defaultCameraPosition)
            .Add("commandMapCameraPosition", &CommandRoomCamera::commandMapCameraPosition)
            .Add("economyTableCameraPosition", &CommandRoomCamera::economyTableCameraPosition);
    }

protected:
    void Awake() override;
    void Update() override;
};
