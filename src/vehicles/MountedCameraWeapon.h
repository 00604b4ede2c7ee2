#pragma once
// A mounted gun that looks where its user looks, within [minPitch, maxPitch]
// and without roll, with a camera of its own among its children that the
// player sees through while aiming.
#include "vehicles/MountedWeapon.h"

class Camera;

class MountedCameraWeapon : public MountedWeapon {
    FRONTLINE_COMPONENT(MountedCameraWeapon, MountedWeapon)
public:
    static constexpr int CAMERA_DEPTH = 50;  // drawn over the normal view when enabled

    Ref<Camera> camera;      // found among the children when created
    float maxPitch = 60.0f;  // degrees of the local x angle (down)
    float minPitch = -15.0f;

    void SetAiming(bool aim) override;
    void Holster() override;

    static void DeclareFields(FieldTable<MountedCameraWeapon>& f);

protected:
    void Awake() override;
    void Update() override;
};
