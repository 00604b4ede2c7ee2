// The player's cameras by state, the death -> loadout -> respawn cycle, and
// what a hit does to the view and the hearing.
#include "PlayerFixture.h"
#include "platform/audio/AudioMixer.h"
#include "ui/IngameUi.h"
#include "vehicles/Seat.h"
#include "vehicles/UnderwaterCamera.h"

// Drives the real player through spawning, falling, dying, being hit, taking seats and going under
// water, and checks which camera is live and what the view and sound do. Input and damage go in
// through the actor and the key state, frames are run so the controller can react, and the results
// are read from the brain, the view rig, the HUD and the mixer. Times are counted in frames or
// game seconds, so the order of the calls and the number of frames between them are part of what
// is tested. Water height is shared by the whole program and is reset by the base fixture.
class PlayerCamerasTest : public PlayerFixture {
protected:
    struct Seen {
        bool fp, tp, bodyDrawn;
    };
    // Takes one reading of both cameras and the body. A missing renderer counts as not drawn, the
    // same as one that only casts a shadow.
    Seen Cameras() const {
        auto* body = actor->skinnedRenderer.Get();
        return {brain->fpCamera->Enabled(), brain->tpCamera->Enabled(), body && !body->shadowsOnly};
    }
};

TEST_F(PlayerCamerasTest, CameraModeFollowsTheSoldiersState) {
    struct Step {
        const char* state;
        std::function<void()> enter;
        FpsActorController::CameraMode mode;
        bool fp, tp;
    };
    using Mode = FpsActorController::CameraMode;
    // The steps build on one another: getting up needs the fall before it, and putting the turret
    // away needs the turret camera, so rows can't be reordered freely. The rows for the turret and
    // for death run no frames, so those changes must show at once.
    const Step steps[] = {
        {"not yet spawned", [] {}, Mode::Off, false, false},
        {"on foot", [this] { Spawn(); }, Mode::FirstPerson, true, false},
        {"knocked over",
         [this] {
             actor->FallOver();
             InputFrames(2);
         },
         Mode::ThirdPerson, false, true},
        {"got up",
         [this] {
             actor->InstantGetUp();
             InputFrames(2);
         },
         Mode::FirstPerson, true, false},
        {"turret camera", [this] { brain->DisableCameras(); }, Mode::Off, false, false},
        {"turret put away", [this] { brain->EnableCameras(); }, Mode::FirstPerson, true, false},
        {"dead", [this] { actor->Damage(200, 0, true, Vec3(0, 1, 0), math::FORWARD, Vec3(0.0f)); },
         Mode::ThirdPerson, false, true},
    };
    for (const Step& s : steps) {
        s.enter();
        EXPECT_EQ(brain->Mode(), s.mode) << s.state;
        const Seen seen = Cameras();
        EXPECT_EQ(seen.fp, s.fp) << s.state;
        // The weapon camera has no column of its own; it is expected to be on exactly when the
        // first-person camera is.
        EXPECT_EQ(brain->weaponCamera->Enabled(), s.fp) << s.state << ": the held weapon's camera";
        EXPECT_EQ(seen.tp, s.tp) << s.state;
        // With the cameras off the table makes no claim about the body, so it is compared only in
        // the other two modes.
        if (s.mode != Mode::Off) {
            EXPECT_EQ(seen.bodyDrawn, s.tp) << s.state << ": the body only casts its shadow in first person";
        }
    }
}

TEST_F(PlayerCamerasTest, AWallBehindPullsTheThirdPersonCameraInAndTheDeadCameraStays) {
    Spawn();
    AddBlock({0, 1, -1.6f}, {6, 4, 1});  // a wall whose face is 1.1 m behind the player
    actor->FallOver();
    InputFrames(2);
    const Vec3 at = brain->tpCamera->transform().Position();
    // The wall is centred at -1.6 and 1 deep, so its face is at -1.1; the camera should stop at
    // -0.95.
    EXPECT_NEAR(at.z, -1.1f + 0.15f, 0.05f) << "0.15 m off the wall";
    actor->Damage(200, 0, true, actor->CenterPosition(), math::FORWARD, Vec3(0.0f));
    // Taken straight after the death and before the push, so any later drift shows up against it.
    const Vec3 placed = brain->tpCamera->transform().Position();
    // Shoves the body forward for about a second. A camera still following it would move far more
    // than the tolerance.
    actor->ApplyRigidbodyForce({0, 0, 3000});
    InputFrames(60);
    EXPECT_LT(math::Distance(brain->tpCamera->transform().Position(), placed), 1e-4f)
        << "a dead player's camera only turns";
}

TEST_F(PlayerCamerasTest, DeathOpensTheLoadoutAfterTwoSecondsAndTheNextWaveSixSecondsOnRespawns) {
    AddSpawnPoint("Home", {10, 0, 10}, 0);
    // Waves come 10 s apart. The one that spawns the player falls at about 11 s, so the next two
    // are at about 21 s and 31 s.
    registry->spawnTime = 10;
    StartMatch();
    ActorManager::Register(actor);  // the match start made the registry anew
    brain->OpenLoadout();           // what the match start does a second in
    loadout->OnDeployClick();       // and the player deploys
    RunUntil(11.5f);
    ASSERT_FALSE(actor->dead) << "spawned with the second wave";
    EXPECT_LT(math::Distance(actor->Position() * Actor::removeY, Vec3(10, 0, 10)), 4.0f) << "at the point";
    EXPECT_EQ(actor->activeWeapon->object().name, "突击步枪") << "with the loadout's rifle";
    // Kept as a baseline, because the screen has already been shown during the match start and
    // only the increase matters.
    const int shown = loadout->timesShown;
    // Dying 5 s before a wave misses it: the one after comes 15 s after the death.
    RunUntil(16.0f);
    actor->Damage(200, 0, true, actor->CenterPosition(), math::FORWARD, Vec3(0.0f));
    // The wait may end slightly past 16 s, so the later limits count from the actual moment of
    // death.
    const float died = Time::time;
    RunUntil(died + 1.9f);
    EXPECT_EQ(loadout->timesShown, shown) << "not yet";
    // Together with the check at 1.9 s this brackets the delay: closed just before two seconds,
    // open just after.
    RunUntil(died + 2.1f);
    EXPECT_EQ(loadout->timesShown, shown + 1) << "the loadout opens 2 s after death";
    EXPECT_TRUE(LoadoutUi::IsOpen());
    // Deploying at once leaves the wave rule as the only thing that can hold the player back at
    // 5.5 s.
    loadout->OnDeployClick();
    RunUntil(died + 5.5f);
    EXPECT_TRUE(actor->dead) << "the wave 5 s after the death is too soon";
    // A death at 16 s skips the wave at 21 s, only 5 s later, and takes the one at 31 s, so 15.5 s
    // is just past it.
    RunUntil(died + 15.5f);
    EXPECT_FALSE(actor->dead) << "back with the first wave at least 6 s after the death";
    EXPECT_EQ(brain->Mode(), FpsActorController::CameraMode::FirstPerson);
    std::vector<EventLogReader::Event> spawns = Events("spawn");
    // One spawn at the start and one after the death; the index used below depends on there being
    // two.
    ASSERT_EQ(spawns.size(), 2u);
    for (const auto& e : spawns) {
        EXPECT_EQ(e["actor"], actor->id);
        EXPECT_EQ(e["ai"], false);
    }
    EXPECT_GE(spawns[1]["t"].get<float>() - died, 6.0f);
}

TEST_F(PlayerCamerasTest, AHitShakesKicksDeafensAndPointsTheDamageIndicator) {
    Spawn();
    IngameUi* hud = IngameUi::instance;
    AudioMixer& mixer = AudioMixer::Main();
    const int deaf = mixer.FindSnapshot("Deaf");
    // 30 health, 45 balance from straight ahead: a shake, a kick, not deaf.
    actor->Damage(30, 45, false, actor->CenterPosition(), math::BACK, Vec3(0.0f));
    EXPECT_TRUE(rig->screenshake);
    EXPECT_FALSE(rig->fpKickAction.TrueDone());
    // A balance loss of 45 leaves the hearing alone while the 60 used further down dulls it, so
    // the limit lies between the two.
    EXPECT_NE(mixer.CurrentSnapshot(), deaf);
    // The vector is the way the hit travels: moving backwards means it came from the front, which
    // is angle 0.
    EXPECT_NEAR(std::fabs(hud->damageIndicatorAngle), 0.0f, 1.0f) << "from the front";
    EXPECT_FALSE(hud->damageIndicatorBalanceOnly);
    InputFrames(60);
    // The shakes take about half a second in all, so a second's worth of frames is enough for them
    // to end.
    EXPECT_FALSE(rig->screenshake) << "three shakes 0.17 s apart are over";
    // 1 health, 60 balance from the right: deafens, balance only.
    actor->Damage(1, 60, false, actor->CenterPosition(), math::LEFT, Vec3(0.0f));
    EXPECT_EQ(mixer.CurrentSnapshot(), deaf);
    EXPECT_TRUE(hud->damageIndicatorBalanceOnly);
    // A hit travelling left came from the right, and the right is the negative side of the
    // indicator.
    EXPECT_NEAR(hud->damageIndicatorAngle, -90.0f, 1.0f) << "from the right";
    // Slightly more than the 5 s of deafness, counted from the hit just made.
    RunUntil(Time::time + 5.1f);
    EXPECT_NE(mixer.CurrentSnapshot(), deaf) << "the hearing comes back 5 s after the last blast";
}

TEST_F(PlayerCamerasTest, UseTakesTheSeatInFrontAndTheCameraGoesWithIt) {
    struct Case {
        Seat::SeatType type;
        float normalFov, zoomFov;
        bool locked;
    };
    // Read before any seat is taken, as the value to which the view must return after leaving.
    const float hip = rig->verticalFov;
    // The pilot's seat brings its own pair of view angles and locks the mouse view. The other two
    // keep the hip angle and the rifle's 45 and leave the mouse free.
    const Case cases[] = {{Seat::SeatType::Pilot, 75, 50, true},
                          {Seat::SeatType::Driver, hip, 45, false},
                          {Seat::SeatType::Passenger, hip, 45, false}};
    Spawn();
    for (const Case& c : cases) {
        Object& o = scene().CreateObject("Seat");
        o.SetLayer(Layers::SEAT);
        o.transform().SetPosition({0, 1.6f, 1.5f});
        // The box reaches from 1.3 to 1.9 in height and 1.2 to 1.8 ahead, straight in front of a
        // player at the origin with a level look.
        o.AddComponent<BoxCollider>()->SetSize(Vec3(0.6f));
        Seat* seat = o.AddComponent<Seat>();
        seat->type = c.type;
        // Back at the start looking ahead, a second after the last seat.
        brain->transform().SetPosition(Vec3(0.0f));
        brain->characterController->SetLook(0, 0);
        InputFrames(70);
        // The key is held for one frame and released for the next, so it counts as a single press
        // and the later one is a new press.
        Input::SetKey(Key::F, true);
        InputFrames(1);
        Input::SetKey(Key::F, false);
        InputFrames(1);
        const int t = static_cast<int>(c.type);
        // Stops the test on failure, since the checks below only make sense for a seated player.
        ASSERT_EQ(actor->seat.Get(), seat) << t;
        EXPECT_EQ(brain->fpCameraParent->transform().Parent(), &o.transform()) << t;
        EXPECT_NEAR(brain->fpCameraParent->transform().LocalPosition().y, 0.85f, 1e-4f) << t;
        EXPECT_NEAR(rig->normalFov, c.normalFov, 1e-3f) << t;
        EXPECT_NEAR(rig->zoomFov, c.zoomFov, 1e-3f) << t;
        EXPECT_EQ(brain->mouseViewLocked, c.locked) << t;
        // Leaving within a second of entering is refused.
        Input::SetKey(Key::F, true);
        InputFrames(1);
        Input::SetKey(Key::F, false);
        InputFrames(30);
        EXPECT_TRUE(actor->IsSeated()) << t;
        // With the 30 frames before, this makes a little over a second since entering, so the next
        // press is accepted.
        InputFrames(30);
        Input::SetKey(Key::F, true);
        InputFrames(1);
        Input::SetKey(Key::F, false);
        InputFrames(2);
        EXPECT_FALSE(actor->IsSeated()) << t;
        EXPECT_EQ(brain->fpCameraParent->transform().Parent(), &brain->transform()) << t;
        EXPECT_NEAR(rig->normalFov, hip, 1e-3f) << t << ": the options' hip field of view again";
        EXPECT_NEAR(rig->zoomFov, 45.0f, 1e-3f) << t << ": the rifle's aim field of view again";
        EXPECT_FALSE(brain->mouseViewLocked);
        // The next pass puts its seat at the same position, so this one has to be gone first.
        Destroy(o);
        InputFrames(1);
    }
}

TEST_F(PlayerCamerasTest, BelowTheWaterTheActiveCameraTintsTheScreen) {
    Spawn();
    auto* fp = brain->fpCamera->GetComponent<UnderwaterCamera>();
    auto* tp = brain->tpCamera->GetComponent<UnderwaterCamera>();
    ASSERT_TRUE(fp && tp) << "both of the player's cameras carry the underwater view";
    EXPECT_FALSE(fp->ShouldDrawTint()) << "dry";
    WaterLevel::height = 1.7f;  // over the eye, under the third-person camera's reach
    // No frame has run since the water rose, so the answer comes from the current level and not
    // from a stored state.
    EXPECT_TRUE(fp->ShouldDrawTint()) << "the eye is under the surface";
    EXPECT_FALSE(tp->ShouldDrawTint()) << "the third-person camera is off";
    InputFrames(2);  // water knocks a soldier over: he swims as a ragdoll, seen in third person
    EXPECT_EQ(brain->Mode(), FpsActorController::CameraMode::ThirdPerson);
    EXPECT_FALSE(fp->ShouldDrawTint());
    EXPECT_TRUE(tp->ShouldDrawTint()) << "half a metre over the body's centre is under the surface too";
    // Again no frame is run: the same camera is still active, and only the lowered surface changes
    // the answer.
    WaterLevel::height = 0.5f;
    EXPECT_FALSE(tp->ShouldDrawTint()) << "above the surface";
}
