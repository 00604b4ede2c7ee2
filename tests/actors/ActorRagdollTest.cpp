// Falling over into the ragdoll, lying, getting up, and the water.
#include "ActorFixture.h"
#include "actors/Hitbox.h"
#include "platform/physics/Physics.h"

using ActorRagdollTest = ActorFixture;

namespace {
// A call that is not in the list yields calls.size(), one past the last index, so it sorts after
// every recorded call. Looking for "GettingUp" in {"DisableInput", "StartRagdoll"} yields 2.
size_t IndexOf(const std::vector<std::string>& calls, const std::string& call, size_t from = 0) {
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i] == call) return i;
    return calls.size();
}
}  // namespace

TEST_F(ActorRagdollTest, AFallenSoldierLiesThenGetsUpInTime) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(10);
    ScriptedBrain* brain = Brain(a);
    // Drops whatever the brain was told during the ten warm-up frames. The exact comparison below
    // then sees only the calls FallOver makes, and it makes them at once, as no frame runs in
    // between.
    brain->calls.clear();
    const float fell = Time::time;
    a->FallOver();
    EXPECT_TRUE(a->fallenOver);
    EXPECT_TRUE(a->ragdoll->IsRagdoll());
    EXPECT_TRUE(AnimatorOf(a)->GetBool("ragdolled"));
    EXPECT_FLOAT_EQ(AnimatorOf(a)->GetLayerWeight(Actor::RAGDOLL_ANIMATION_LAYER), 1.0f);
    EXPECT_FLOAT_EQ(a->ik->weight, 0.0f);
    EXPECT_FALSE(a->skinnedRenderer->Enabled()) << "the ragdoll's mesh is drawn instead";
    EXPECT_TRUE(a->skinnedRendererRagdoll->IsActiveAndEnabled());
    EXPECT_EQ(brain->calls, (std::vector<std::string>{"DisableInput", "StartRagdoll"}));

    // At least 3 s down, then 0.5 s at rest before the get-up starts.
    float gettingUp = -1, inputBack = -1, ended = -1;
    // Steps one frame at a time and notes when each callback is first seen; -1 means not yet. The
    // loop ends on EndRagdoll, or after 8 s so that a body that stays down fails the checks
    // instead of hanging the test.
    while (Time::time < fell + 8.0f && ended < 0) {
        Frames(1);
        if (gettingUp < 0 && brain->Count("GettingUp")) gettingUp = Time::time;
        if (inputBack < 0 && brain->Count("EnableInput")) inputBack = Time::time;
        if (ended < 0 && brain->Count("EndRagdoll")) ended = Time::time;
        if (gettingUp < 0) {
            EXPECT_FLOAT_EQ(a->GetupProgress(), 0.0f);
        }
    }
    ASSERT_GT(gettingUp, 0);
    // The rest is timed from the last update while the 3 s still ran.
    EXPECT_GE(gettingUp - fell, 3.5f - 1.0f / 60.0f - 1e-3f);
    EXPECT_LT(gettingUp - fell, 4.5f) << "a body at rest gets up soon after";
    // Both times are read at frame ends, so the 0.05 s tolerance leaves room for about three
    // frames at 60 per second.
    EXPECT_NEAR(inputBack - gettingUp, 1.0f, 0.05f) << "input back half-way through the 2 s get-up";
    EXPECT_NEAR(ended - gettingUp, 2.0f, 0.05f);
    EXPECT_FALSE(a->fallenOver);
    EXPECT_FALSE(AnimatorOf(a)->GetBool("ragdolled"));
    EXPECT_FLOAT_EQ(AnimatorOf(a)->GetLayerWeight(Actor::RAGDOLL_ANIMATION_LAYER), 0.0f);
    EXPECT_FLOAT_EQ(a->ik->weight, 1.0f);
    EXPECT_EQ(a->ragdoll->state, ActiveRaggy::State::Animate);
    EXPECT_TRUE(a->skinnedRenderer->Enabled());
    EXPECT_FALSE(a->ragdoll->ragdollObject->ActiveSelf());
    const auto& calls = brain->calls;
    EXPECT_LT(IndexOf(calls, "GettingUp"), IndexOf(calls, "EnableInput"));
    EXPECT_EQ(calls.back(), "EndRagdoll");
    // Standing where the ragdoll lay, on the ground.
    EXPECT_NEAR(a->transform().Position().y, 0.0f, 0.05f);
    // A forward walk of 30 frames shows that the finished get-up leaves a body that can move
    // without dropping again.
    Brain(a)->velocity = {0, 0, 1};
    Frames(30);
    EXPECT_FALSE(a->fallenOver) << "walks on";
}

TEST_F(ActorRagdollTest, AFallingBodyKeepsItsSpeedAndDoesNotGetUpWhileMoving) {
    Actor* a = AddBody(0, {0, 0, 0});
    Brain(a)->velocity = {0, 0, 5};
    Frames(10);
    a->FallOver();
    Frames(1);
    // The soldier ran at 5 m/s, and the bound leaves room for the first frame's losses. A ragdoll
    // started from rest would read near 0 and fail.
    EXPECT_GT(a->ragdoll->Velocity().z, 3.5f) << "a running soldier runs into his fall";
    EXPECT_NEAR(a->Velocity().z, a->ragdoll->Velocity().z, 1e-4f) << "the body's velocity is the ragdoll's";
    // Kept sliding faster than 0.6 m/s: he stays down.
    Rigidbody* hips = a->ragdoll->MainRigidbody();
    // 6 × 60 frames is about 6 s, well past the 3 s down and 0.5 s at rest that a get-up needs.
    // The sideways speed is set again before each frame because contact with the ground would slow
    // it, while the vertical speed is kept so that the body still falls and rests normally.
    for (int i = 0; i < 6 * 60; ++i) {
        hips->SetVelocity({1.5f, hips->velocity().y, 0});
        Frames(1);
    }
    EXPECT_TRUE(a->fallenOver);
    EXPECT_EQ(Brain(a)->Count("GettingUp"), 0);
}

TEST_F(ActorRagdollTest, RagdollTwiceChangesNothingTheSecondTime) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    a->FallOver();
    Frames(20);
    Transform* head = a->ragdoll->HumanBoneTransform(HumanBone::Head);
    const Vec3 at = head->Position();
    // The body is already a ragdoll, so this call must be ignored. No frame runs before the
    // checks, which is why the head's position can be compared exactly and why an accepted push
    // would still show as about 20 m/s upwards.
    a->ragdoll->Ragdoll({0, 20, 0});
    EXPECT_EQ(head->Position(), at) << "no new pose";
    EXPECT_LT(a->ragdoll->Velocity().y, 10.0f) << "no new velocity";
}

TEST_F(ActorRagdollTest, GettingUpFacesAlongTheLyingBody) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    a->KnockOver({0, 0, -300});  // pushed back
    Vec3 facing(0.0f);
    while (Time::time < 10.0f && !Brain(a)->Count("GettingUp")) {
        Frames(1);
        // Read after each frame but only while the body is still limp, so facing ends up as the
        // last lying direction before the get-up. Once the animation takes over, the ragdoll's
        // pose no longer tells how he lay.
        if (a->ragdoll->IsRagdoll()) facing = a->ragdoll->PlanarForward();
    }
    ASSERT_EQ(Brain(a)->Count("GettingUp"), 1);
    EXPECT_EQ(AnimatorOf(a)->GetBool("onBack"), a->ragdoll->OnBack());
    Frames(3);  // placed one physics step after the get-up starts
    // A dot product above 0.99 allows about 8 degrees between the two directions.
    EXPECT_GT(math::Dot(a->transform().Forward(), facing), 0.99f);
    EXPECT_NEAR(std::fabs(facing.y), 0.0f, 1e-5f);
}

TEST_F(ActorRagdollTest, InstantGetUpStandsAtOnce) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    a->FallOver();
    Frames(30);
    Brain(a)->calls.clear();
    // No frame runs between this and the checks, so the whole sequence of callbacks, the state
    // change and the weights must be complete when the call returns.
    a->InstantGetUp();
    EXPECT_FALSE(a->fallenOver);
    EXPECT_EQ(a->ragdoll->state, ActiveRaggy::State::Animate);
    EXPECT_EQ(Brain(a)->calls, (std::vector<std::string>{"GettingUp", "EnableInput", "EndRagdoll"}));
    EXPECT_FLOAT_EQ(AnimatorOf(a)->GetLayerWeight(Actor::RAGDOLL_ANIMATION_LAYER), 0.0f);
    EXPECT_FLOAT_EQ(a->ik->weight, 1.0f);
}

TEST_F(ActorRagdollTest, EmotesOnlyFromAStandingLivingBody) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(2);
    a->EmoteHail();
    EXPECT_EQ(a->LastEmote(), "hail");
    a->FallOver();
    // A refused emote leaves the previous name in place, so each refusal is checked by LastEmote
    // still giving the older one.
    a->EmoteHalt();
    EXPECT_EQ(a->LastEmote(), "hail") << "not while ragdolled";
    a->InstantGetUp();
    a->EmoteMove();
    EXPECT_EQ(a->LastEmote(), "move");
    a->Damage(200, 0, true, {}, math::FORWARD, {});
    a->EmoteRegroup();
    EXPECT_EQ(a->LastEmote(), "move") << "not when dead";
}

TEST_F(ActorRagdollTest, WaterKnocksOverAndTheLivingSwim) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    EXPECT_FALSE(a->inWater);
    WaterLevel::height = 2.0f;  // the centre and half a metre above it are under
    Frames(1);
    EXPECT_TRUE(a->inWater);
    EXPECT_TRUE(a->fallenOver) << "soldiers never wade";
    Brain(a)->swim = {1, 0, 0};
    // Eight seconds is longer than a whole fall and get-up on land, about 3.5 s plus 2 s, so still
    // being down is due to the water.
    RunUntil(Time::time + 8.0f);
    EXPECT_TRUE(a->fallenOver) << "nobody gets up in water";
    EXPECT_TRUE(AnimatorOf(a)->GetBool("swim"));
    EXPECT_GT(a->Position().x, 3.0f) << "swimming where the brain wants";
    EXPECT_GT(a->Position().y, 0.6f) << "held up off the bottom";
}

TEST_F(ActorRagdollTest, ABodyDownInAFordGetsUpWhereItCouldStand) {
    // Knee-deep water covers a lying body but not a standing one's water test.
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    WaterLevel::height = 0.8f;
    a->FallOver();
    // Ten seconds covers the time down, the rest and the get-up. The 30 frames after it catch a
    // body that stands up and is knocked over again by the same water.
    RunUntil(Time::time + 10.0f);
    EXPECT_FALSE(a->fallenOver) << "got up in the ford";
    EXPECT_FALSE(a->inWater);
    Frames(30);
    EXPECT_FALSE(a->fallenOver) << "and stays up";
}

TEST_F(ActorRagdollTest, TheDeadFloatButDoNotSwim) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    WaterLevel::height = 2.0f;
    a->Damage(200, 0, true, {}, math::FORWARD, {});
    // The same swim wish as in the living soldier's test, so only death explains the difference:
    // he must pass 3 m along x, while this body may drift less than 1 m.
    Brain(a)->swim = {1, 0, 0};
    RunUntil(Time::time + 6.0f);
    EXPECT_GT(a->Position().y, 0.6f) << "buoyancy lifts the body off the bottom";
    EXPECT_LT(std::fabs(a->Position().x), 1.0f) << "but it does not swim";
}

// A corpse at rest stops costing physics steps: its parts sleep where they lie
// (the step writes none of them back), until a hit or a body falling on it
// wakes them; then it settles and freezes again.
TEST_F(ActorRagdollTest, ACorpseAtRestFreezesAndWakesWhenHitOrPushed) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    a->Damage(200, 0, true, a->CenterPosition(), math::FORWARD, {0, 0, 300});
    ActiveRaggy* r = a->ragdoll.Get();
    ASSERT_TRUE(r && r->IsRagdoll());
    EXPECT_FALSE(r->Frozen()) << "a falling body is simulated";
    const float died = Time::time;
    while (!r->Frozen() && Time::time < died + ActiveRaggy::MAX_AWAKE_TIME + 1.0f) Frames(1);
    ASSERT_TRUE(r->Frozen());
    EXPECT_LT(Time::time - died, 4.0f) << "a body lying on flat ground settles in a few seconds";
    for (const Ref<Rigidbody>& rb : r->rigidbodies) EXPECT_TRUE(rb->IsSleeping());

    Transform* hips = r->HumanBoneTransform(HumanBone::Hips);
    ASSERT_TRUE(hips);
    const Vec3 lying = hips->Position();
    const uint32_t seen = hips->ChangeCount();
    Frames(60);
    EXPECT_EQ(hips->ChangeCount(), seen) << "a frozen corpse is not stepped";
    EXPECT_TRUE(r->Frozen());

    // A shot wakes it: the bullet's impulse on the part it struck moves it.
    ASSERT_TRUE(r->MainRigidbody());
    r->MainRigidbody()->AddForceAtPosition({0, 0, 60}, lying, ForceMode::Impulse);
    Frames(3);
    EXPECT_FALSE(r->Frozen());
    EXPECT_GT(math::Distance(hips->Position(), lying), 0.01f);
    RunUntil(Time::time + ActiveRaggy::MAX_AWAKE_TIME + 0.5f);
    EXPECT_TRUE(r->Frozen()) << "and it settles again";

    // A box dropped on it wakes it too.
    const Vec3 before = hips->Position();
    Object& box = scene().CreateObject("Crate");
    box.transform().SetPosition(before + Vec3(0, 1.5f, 0));
    box.AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    box.AddComponent<Rigidbody>()->mass = 40;
    bool woke = false;
    for (int i = 0; i < 60 && !woke; ++i) {
        Frames(1);
        woke = !r->Frozen();
    }
    EXPECT_TRUE(woke) << "a body landing on the corpse wakes it";
}

// Only corpses freeze: a knocked-over living soldier stays simulated until he
// gets up, however still he lies.
TEST_F(ActorRagdollTest, AFallenLivingSoldierNeverFreezes) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    a->FallOver();
    const float fell = Time::time;
    bool frozen = false;
    while (a->fallenOver && a->ragdoll->IsRagdoll() && Time::time < fell + 10.0f) {
        Frames(1);
        frozen = frozen || a->ragdoll->Frozen();
    }
    EXPECT_FALSE(frozen);
    EXPECT_FALSE(a->ragdoll->IsRagdoll()) << "he got up";
}

// A corpse still falling (off a 70 m tower: about 4 s in the air) is never
// frozen in mid-air, however long it has been awake.
TEST_F(ActorRagdollTest, AFallingCorpseIsNotFrozenInTheAir) {
    AddBlock({0, 35, 0}, {1.2f, 70, 1.2f});
    Actor* a = AddBody(0, {0, 70, 0});
    Frames(5);
    a->Damage(200, 0, true, a->CenterPosition(), math::RIGHT, {3000, 0, 0});
    ActiveRaggy* r = a->ragdoll.Get();
    Transform* hips = r->HumanBoneTransform(HumanBone::Hips);
    ASSERT_TRUE(hips);
    const float died = Time::time;
    bool frozenAloft = false;
    while (Time::time < died + 8.0f) {
        Frames(1);
        if (r->Frozen() && hips->Position().y > 2.0f) frozenAloft = true;
    }
    EXPECT_LT(hips->Position().y, 1.0f) << "it fell all the way";
    EXPECT_FALSE(frozenAloft);
    EXPECT_TRUE(r->Frozen()) << "and froze where it landed";
}

// The dead killed on one spot lie there through one another: ragdoll parts
// never push other ragdolls' parts aside (a pile's touching pairs grew with
// its square), yet still rest on the level.
TEST_F(ActorRagdollTest, CorpsesKilledOnOneSpotLieThereOnTheGround) {
    for (int layer : {Layers::LEVEL, Layers::VEHICLE, Hitbox::LAYER}) {
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Hitbox::RAGDOLL_LAYER, layer)) << layer;
    }
    std::vector<Actor*> bodies;
    for (int i = 0; i < 8; ++i) bodies.push_back(AddBody(i % 2, {0, 0, 0.05f * static_cast<float>(i)}));
    Frames(5);
    for (Actor* a : bodies) a->Damage(200, 0, true, a->CenterPosition(), math::FORWARD, {0, 0, 0});
    RunUntil(Time::time + 4.0f);
    std::vector<Vec3> lying;
    Vec3 middle{0, 0, 0};
    for (size_t i = 0; i < bodies.size(); ++i) {
        ActiveRaggy* r = bodies[i]->ragdoll.Get();
        ASSERT_TRUE(r && r->IsRagdoll()) << i;
        Transform* hips = r->HumanBoneTransform(HumanBone::Hips);
        ASSERT_TRUE(hips) << i;
        lying.push_back(hips->Position());
        middle += hips->Position() * (1.0f / static_cast<float>(bodies.size()));
    }
    for (size_t i = 0; i < lying.size(); ++i) {
        Vec3 off = lying[i] - middle;
        off.y = 0;
        // Shoved apart they spread over 1.5 m; through one another they fall alike.
        EXPECT_LT(math::Length(off), 0.6f) << "body " << i << " was pushed aside";
        EXPECT_GT(lying[i].y, 0.0f) << "body " << i << " sank through the ground";
        EXPECT_LT(lying[i].y, 0.35f) << "body " << i << " lies on another";
    }
}
