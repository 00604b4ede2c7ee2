// The player's controls: each binding gives its answer through the soldier's
// contract, the hold and toggle settings, head room, sprinting against firing.
#include <functional>

#include "PlayerFixture.h"
#include "platform/physics/CharacterMotor.h"

namespace {
// One row of the binding table. The same answer must be true while the input is held and false
// after it is released, so a binding that sticks fails as well as one that does nothing.
struct Press {
    const char* what;
    std::function<void(bool)> hold;  // press (true) or release (false)
    std::function<bool()> answered;  // the answer while held
};
void Hold(Key k, bool down) {
    Input::SetKey(k, down);
}
}  // namespace

class PlayerControlsTest : public PlayerFixture {};

TEST_F(PlayerControlsTest, EachBindingGivesItsAnswer) {
    Spawn();
    const Press table[] = {
        {"w walks forward", [](bool d) { Hold(Key::W, d); }, [this] { return brain->Velocity().z > 2.5f; }},
        {"d walks right", [](bool d) { Hold(Key::D, d); }, [this] { return brain->Velocity().x > 2.5f; }},
        {"left button fires", [](bool d) { Input::SetMouseButton(0, d); }, [this] { return brain->Fire(); }},
        {"right button aims", [](bool d) { Input::SetMouseButton(1, d); },
         [this] { return brain->Aiming(); }},
        {"r reloads", [](bool d) { Hold(Key::R, d); }, [this] { return brain->Reload(); }},
        {"c crouches", [](bool d) { Hold(Key::C, d); }, [this] { return brain->Crouch(); }},
        {"shift sprints forward",
         [](bool d) {
             Hold(Key::LeftShift, d);
             // Sprinting needs forward movement as well as Shift, so the row presses and releases
             // both keys together.
             Hold(Key::W, d);
         },
         [this] { return brain->IsSprinting(); }},
        {"q leans left", [](bool d) { Hold(Key::Q, d); }, [this] { return brain->Lean() < -0.5f; }},
        {"e leans right", [](bool d) { Hold(Key::E, d); }, [this] { return brain->Lean() > 0.5f; }},
        {"space jumps", [](bool d) { Hold(Key::Space, d); },
         [this] { return actor->transform().Position().y > 0.2f; }},
    };
    for (const Press& p : table) {
        p.hold(true);
        // 0.2 s is enough to pass 2.5 m/s when walking and 0.2 m when jumping. The second after
        // the release lets him stop, land or straighten up, because the next row uses the same
        // soldier.
        InputFrames(12);
        EXPECT_TRUE(p.answered()) << p.what;
        p.hold(false);
        InputFrames(60);
        EXPECT_FALSE(p.answered()) << p.what << " (released)";
    }
}

TEST_F(PlayerControlsTest, NumberKeysAndTheWheelChangeWeaponsAndMouseMotionTurns) {
    Spawn();
    // The slots follow the fixture's loadout: 0 is the rifle, the primary, and 1 the pistol, the
    // secondary.
    ASSERT_EQ(actor->activeWeaponSlot, 0);
    Input::SetKey(Key::Alpha2, true);
    InputFrames(1);
    Input::SetKey(Key::Alpha2, false);
    InputFrames(1);
    EXPECT_EQ(actor->activeWeaponSlot, 1);
    Input::AddScroll({0, -1});
    InputFrames(1);
    EXPECT_EQ(actor->activeWeaponSlot, 0) << "the wheel toward you steps back to the rifle";
    Input::AddScroll({0, 1});
    InputFrames(1);
    EXPECT_EQ(actor->activeWeaponSlot, 1) << "the wheel away steps on to the pistol";

    // 100 px of motion at the default sensitivity (0.5) turn by 0.1 x 2 x 0.5 = 10 degrees, at once.
    CharacterMotor* capsule = brain->characterController.Get();
    const float before = capsule->yaw();
    Input::AddMouseMotion({100, 0});
    InputFrames(1);
    // DeltaAngle compares across the 360 degree wrap, so the check holds whatever yaw he starts
    // with.
    EXPECT_NEAR(math::DeltaAngle(before, capsule->yaw()), 10.0f, 1e-3f);
    const Vec3 f = brain->FacingDirection();
    // Yaw is measured from +z towards +x, hence x before z in atan2: facing +z gives 0 degrees and
    // facing +x gives 90.
    EXPECT_NEAR(std::atan2(f.x, f.z) * math::RAD2DEG, capsule->yaw(), 1e-2f);
    InputFrames(30);
    EXPECT_NEAR(math::DeltaAngle(before, capsule->yaw()), 10.0f, 1e-3f) << "no drift without input";
    Input::AddMouseMotion({0, 50});
    InputFrames(1);
    // 50 px are half the motion above, so the pitch is 5 degrees from level and the facing's y is
    // sin 5°, about 0.087.
    EXPECT_NEAR(brain->FacingDirection().y, std::sin(5.0f * math::DEG2RAD), 1e-3f)
        << "moving the mouse up looks up";
}

TEST_F(PlayerControlsTest, AimAndCrouchHoldOrToggleBySetting) {
    struct Case {
        const char* option;
        std::function<void(bool)> hold;
        std::function<bool(FpsActorController*)> answer;
    };
    const Case cases[] = {
        {"toggle aim", [](bool d) { Input::SetMouseButton(1, d); },
         [](FpsActorController* b) { return b->Aiming(); }},
        {"toggle crouch", [](bool d) { Input::SetKey(Key::C, d); },
         [](FpsActorController* b) { return b->Crouch(); }},
    };
    Spawn();
    // With toggle 0 the answer runs on, off, on, off through the two presses. With toggle 1 it
    // runs on, still on, then off at the second press. Both rounds end off, so the next one starts
    // from a released state.
    for (const Case& c : cases)
        for (int toggle : {0, 1}) {
            // The settings outlive the test and each option is left at 1 by its last round; the
            // fixture's destructor puts both back to 0.
            SetOption(c.option, toggle);
            c.hold(true);
            InputFrames(2);
            EXPECT_TRUE(c.answer(brain)) << c.option << " " << toggle << ": pressed";
            c.hold(false);
            InputFrames(2);
            EXPECT_EQ(c.answer(brain), toggle == 1) << c.option << " " << toggle << ": released";
            c.hold(true);
            InputFrames(2);
            c.hold(false);
            InputFrames(60);
            EXPECT_FALSE(c.answer(brain)) << c.option << " " << toggle << ": pressed again";
        }
}

TEST_F(PlayerControlsTest, ALowRoofKeepsThePlayerCrouchedUntilHeadRoomIsFree) {
    Spawn();
    Input::SetKey(Key::C, true);
    // He must be down before the roof is added, since its underside, at 1.7 - 0.5 = 1.2 m, would
    // cut into a standing capsule.
    InputFrames(30);
    ASSERT_TRUE(brain->crouching);
    // A roof 1.2 m up, 1 m thick, over the crouched player.
    Object& roof = AddBlock({0, 1.7f, 0}, {4, 1, 4});
    Input::SetKey(Key::C, false);
    InputFrames(30);
    EXPECT_TRUE(brain->crouching) << "no 2.1 m of head room";
    // Asks directly, with the key already up for half a second, so the refusal comes from the roof
    // and not from the control.
    EXPECT_FALSE(brain->EndCrouch());
    Destroy(roof);
    // No key is touched here: the wish to stand has to survive the refusals and succeed by itself
    // when the space clears.
    InputFrames(30);
    EXPECT_FALSE(brain->crouching) << "stands once the roof is gone";
}

TEST_F(PlayerControlsTest, SprintingBlocksFireForAFifthOfASecondAfter) {
    Spawn();
    // The button stays down to the end of the test, so Fire() turning true later is the sprint
    // block running out and not a new press.
    Input::SetMouseButton(0, true);
    Input::SetKey(Key::LeftShift, true);
    Input::SetKey(Key::W, true);
    InputFrames(20);
    ASSERT_TRUE(brain->IsSprinting());
    EXPECT_FALSE(brain->Fire()) << "no firing while sprinting";
    Input::SetKey(Key::LeftShift, false);
    InputFrames(1);
    // Taken after the first frame without Shift, so the 0.2 s are counted from the end of the
    // sprint.
    const float stopped = Time::time;
    EXPECT_FALSE(brain->IsSprinting());
    while (Time::time - stopped < 0.18f) {
        EXPECT_FALSE(brain->Fire()) << Time::time - stopped << " s after sprinting";
        InputFrames(1);
    }
    // The loop leaves at 0.18 s or later and three frames add 0.05 s, which puts the last check at
    // 0.23 s or more, past the limit.
    InputFrames(3);
    EXPECT_TRUE(brain->Fire()) << "0.2 s on";
}

TEST_F(PlayerControlsTest, FallingForOneAndAHalfSecondsKnocksThePlayerOverAndHeGetsUpAgain) {
    // SpawnAt is called directly because Spawn would run 90 frames, the whole 1.5 s of falling.
    // From 13 m, 1.5 s of free fall covers about 11 m, so he is still in the air when the limit is
    // reached.
    actor->SpawnAt({0, 13, 0});  // about 2 m up when the 1.5 s are over
    InputFrames(60);
    EXPECT_FALSE(actor->fallenOver) << "a second in the air";
    InputFrames(40);
    ASSERT_TRUE(actor->fallenOver) << "1.5 s in the air";
    EXPECT_EQ(brain->Mode(), FpsActorController::CameraMode::ThirdPerson);
    RunUntil(Time::time + 9.0f);
    EXPECT_FALSE(actor->fallenOver) << "up again";
    EXPECT_EQ(brain->Mode(), FpsActorController::CameraMode::FirstPerson);
    // The body moves by itself while it is down, so getting up has to bring the player's own
    // transform to where it ended.
    EXPECT_LT(math::Distance(brain->transform().Position(), actor->Position()), 0.5f)
        << "standing where he lay";
    EXPECT_LT(brain->transform().Position().y, 0.6f) << "on the ground";
}
