// The view rig's springs: settled within their clamps at any frame rate, and
// the rig's answers to walking, zoom and recoil.
#include "PlayerFixture.h"
#include "player/Spring.h"

TEST(SpringTest, RecoilSettlesWithinTheClampsAt30_60And144Fps) {
    // The eight sub-steps per update stay fixed while the frame length changes, so one sub-step
    // lasts 1/240 s at 30 fps and 1/1152 s at 144 fps. Clamps and settling have to hold at both
    // ends.
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        Spring position(PlayerFpParent::POSITION_SPRING, PlayerFpParent::POSITION_DRAG, Vec3(-0.2f),
                        Vec3(0.2f), 8);
        Spring rotation(PlayerFpParent::ROTATION_SPRING, PlayerFpParent::ROTATION_DRAG, Vec3(-15), Vec3(15),
                        8);
        const float dt = 1.0f / fps;
        float maxPosition = 0, maxRotation = 0;
        // A burst of ten shots, 0.1 s apart, with a big backward kick; then 3 s of rest.
        for (int frame = 0; frame < static_cast<int>(4.0f * fps); ++frame) {
            const float t = frame * dt;
            // True on the first frame at or after each tenth of a second. At 144 fps frame 15 is
            // at 0.1042 s, a remainder of 0.0042 below the frame's 0.0069, so it fires; frame 16
            // leaves 0.0111 and does not.
            if (t < 1.0f && std::fmod(t, 0.1f) < dt) {
                position.AddVelocity({0.3f, 0, -5});
                rotation.AddVelocity({-500, 30, -30});
            }
            position.Update(dt);
            rotation.Update(dt);
            // The clamps work per axis, so the peaks are taken per axis too. The length of a
            // vector with several axes at their limit could exceed 0.2 or 15.
            for (int i = 0; i < 3; ++i) {
                maxPosition = std::max(maxPosition, std::fabs(position.position[i]));
                maxRotation = std::max(maxRotation, std::fabs(rotation.position[i]));
            }
        }
        EXPECT_LE(maxPosition, 0.2f) << fps << " fps";
        EXPECT_LE(maxRotation, 15.0f) << fps << " fps";
        EXPECT_GT(maxRotation, 10.0f) << fps << " fps: the burst drove it to its clamp";
        EXPECT_LT(math::Length(position.position), 1e-3f) << fps << " fps: settled";
        EXPECT_LT(math::Length(rotation.position), 0.05f) << fps << " fps: settled";
    }
}

TEST(SpringTest, NoSubStepsLeaveItStillButVelocityStillAdds) {
    Spring s(150, 10, Vec3(-1), Vec3(1), 0);
    s.AddVelocity({1, 2, 3});
    s.AddVelocity({1, 0, 0});
    s.Update(0.1f);
    EXPECT_EQ(s.position, Vec3(0.0f));
    // AddVelocity sums, (1, 2, 3) + (1, 0, 0), and with zero sub-steps neither the spring nor the
    // drag touches the result.
    EXPECT_EQ(s.velocity, Vec3(2, 2, 3));
}

class ViewRigTest : public PlayerFixture {};

TEST_F(ViewRigTest, WalkingBobsByTheSquaredSpeedAndStandingStillDoesNot) {
    Spawn();
    EXPECT_EQ(rig->walkOffsetMagnitude, 0.0f);
    Input::SetKey(Key::W, true);
    // Two seconds bring him to full walking speed, on which the bob depends by its square.
    InputFrames(120);
    // 3.2 m/s walking: 0.06 × 3.2² / 60.
    EXPECT_NEAR(rig->walkOffsetMagnitude, 0.06f * 3.2f * 3.2f / 60.0f, 1e-3f);
    Input::SetMouseButton(1, true);
    InputFrames(120);
    // 0.003 × 10.24 / 60 is about 0.0005, a twentieth of the hip value of 0.0102, hence the
    // tighter tolerance.
    EXPECT_NEAR(rig->walkOffsetMagnitude, 0.003f * 3.2f * 3.2f / 60.0f, 1e-4f) << "aiming bobs less";
    Input::SetKey(Key::W, false);
    Input::SetMouseButton(1, false);
    InputFrames(120);
    EXPECT_NEAR(rig->walkOffsetMagnitude, 0.0f, 1e-5f);
}

TEST_F(ViewRigTest, AimingZoomsToTheWeaponsFieldOfViewInAFifthOfASecond) {
    Spawn();
    Camera* fp = brain->fpCamera.Get();
    const float hip = rig->verticalFov;
    EXPECT_NEAR(fp->fieldOfView, hip, 1e-3f);
    Input::SetMouseButton(1, true);
    // 6 frames are 0.1 s, half of the zoom; the 8 after them make 14, or 0.23 s, just past its
    // end.
    InputFrames(6);
    EXPECT_GT(fp->fieldOfView, 45.0f) << "still zooming after 0.1 s";
    InputFrames(8);
    EXPECT_NEAR(fp->fieldOfView, 45.0f, 1e-3f) << "the rifle's aim field of view";
    EXPECT_NEAR(brain->weaponCamera->fieldOfView, 45.0f, 1e-3f) << "the held weapon zooms with the view";
    // The sights come to the view's centre line.
    const Vec3 grip = rig->weaponParent->transform().Position();
    // In the camera's own space x is sideways and y is up, so the grip must lie on the centre line
    // but below it, leaving the sights in the middle of the view.
    const Vec3 local = fp->transform().InverseTransformPoint(grip);
    EXPECT_NEAR(local.x, 0.0f, 0.02f);
    EXPECT_LT(local.y, -0.05f);
}

TEST_F(ViewRigTest, FiringKicksTheWeaponAndTheViewAndBothSettleBack) {
    Spawn();
    Input::SetMouseButton(0, true);
    InputFrames(30);
    Input::SetMouseButton(0, false);
    EXPECT_GT(actor->activeWeapon->shotsFired, 3);
    // Pitch is negative upwards, for the weapon's spring and the view's kick alike.
    EXPECT_LT(rig->rotationSpring.position.x, -1.0f) << "the muzzle climbs";
    EXPECT_LT(rig->kickEuler.x, 0.0f) << "the view kicks up";
    // Four seconds after the trigger is let go, the springs must meet the same resting bounds as
    // in the recoil test above, now driven by real shots.
    InputFrames(240);
    EXPECT_LT(math::Length(rig->rotationSpring.position), 0.05f);
    EXPECT_LT(math::Length(rig->positionSpring.position), 1e-3f);
    EXPECT_TRUE(rig->fpKickAction.TrueDone()) << "the kick is over";
}
