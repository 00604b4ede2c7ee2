// The authored soldier bodies: the skeleton the animator expects, hit colliders
// and ragdoll bodies on their layers, and the two brains.
#include "ActorFixture.h"
#include "actors/Hitbox.h"
#include "ai/AiActorController.h"
#include "platform/animation/HumanoidSkeleton.h"
#include "platform/animation/SkinnedMeshData.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/ConfigurableJoint.h"
#include "player/FpsActorController.h"

using SoldierTemplateTest = ActorFixture;

namespace {
// Appends all descendants depth first, each parent before its children. The starting transform
// itself is left out.
void Collect(Transform& t, std::vector<Transform*>& out) {
    for (Transform* c : t.Children()) {
        out.push_back(c);
        Collect(*c, out);
    }
}
}  // namespace

TEST_F(SoldierTemplateTest, TheSkeletonIsTheHumanoidRigInItsBindPose) {
    Prototype reference;
    Object& root = reference.Create("Root");
    // Builds the rig afresh in code as the reference, so the authored body is compared bone by
    // bone with what HumanoidSkeleton makes.
    HumanoidSkeleton::Build(reference, root);
    std::vector<Transform*> expected;
    Collect(root.transform(), expected);

    const Object* body = engine.templates.Get("soldier/Body");
    ASSERT_TRUE(body);
    Transform* animated = body->transform().Find("Animated");
    ASSERT_TRUE(animated);
    for (Transform* e : expected) {
        // Walks up to the root, putting each parent's name in front, and leaves the root's own
        // name out. A bone C under B under A gives "A/B/C", which is then looked up below
        // "Animated", so a bone hung on the wrong parent fails even if its name is right.
        std::string path = e->object().name;
        for (Transform* p = e->Parent(); p && p != &root.transform(); p = p->Parent())
            path = p->object().name + "/" + path;
        Transform* t = animated->Find(path);
        ASSERT_TRUE(t) << path;
        // Local poses are compared, so one misplaced bone is reported by itself and not again for
        // everything below it. The tolerance is a millimetre in position and a tenth of a degree
        // in rotation.
        EXPECT_LT(math::Distance(t->LocalPosition(), e->LocalPosition()), 1e-3f) << path;
        EXPECT_LT(math::Angle(t->LocalRotation(), e->LocalRotation()), 0.1f) << path;
        EXPECT_EQ(t->object().Layer(), Hitbox::LAYER) << path;
    }
}

TEST_F(SoldierTemplateTest, HitCollidersAndRagdollBodiesBelongToTheBody) {
    Actor* a = AddBody(0, {0, 0, 0});
    // Asserted before the loop, because an empty list would pass all the checks inside it.
    ASSERT_EQ(a->hitboxColliders.size(), 12u);
    for (const Ref<Collider>& c : a->hitboxColliders) {
        EXPECT_EQ(c->object().Layer(), Hitbox::LAYER) << c->object().name;
        Hitbox* h = c->object().GetComponent<Hitbox>();
        ASSERT_TRUE(h) << c->object().name;
        // Each hit box must lead back to this very actor, or damage would reach nobody or the
        // wrong body. The ragdoll's boxes are held to the same rule below, so a fallen soldier can
        // still be hit.
        EXPECT_EQ(h->parent.Get(), a);
        EXPECT_TRUE(c->IsActiveAndEnabled());
    }
    ActiveRaggy* r = a->ragdoll.Get();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ragdollObject->ActiveSelf()) << "inactive until the body falls";
    ASSERT_EQ(r->rigidbodies.size(), 11u);
    EXPECT_EQ(r->MainRigidbody()->object().name, "Hips");
    EXPECT_EQ(a->hipRigidbody.Get(), r->MainRigidbody());
    EXPECT_EQ(a->headRigidbody->object().name, "Head");
    float mass = 0;
    for (const Ref<Rigidbody>& rb : r->rigidbodies) {
        EXPECT_EQ(rb->object().Layer(), Hitbox::RAGDOLL_LAYER) << rb->object().name;
        EXPECT_TRUE(rb->object().GetComponent<Collider>()) << rb->object().name;
        Hitbox* h = rb->object().GetComponent<Hitbox>();
        ASSERT_TRUE(h) << rb->object().name;
        EXPECT_EQ(h->parent.Get(), a);
        // Summed over all the bodies, for the plausible range of a person's weight and for the
        // pelvis's share: at 75 kg in total the pelvis must exceed 25 kg.
        mass += rb->mass;
    }
    EXPECT_GT(mass, 50.0f);
    EXPECT_LT(mass, 90.0f);
    // The pelvis carries over a third of the mass: its buoyancy floats a dead body.
    EXPECT_GT(r->MainRigidbody()->mass, mass / 3.0f);
    // Eleven bodies hang together as one tree with ten joints, one for each body but the main one.
    ASSERT_EQ(r->joints.size(), 10u);
    for (const Ref<ConfigurableJoint>& j : r->joints) {
        ASSERT_TRUE(j->connectedBody) << j->object().name;
        // A joint tied to a body outside the ragdoll would pin the falling soldier to something
        // else.
        EXPECT_TRUE(j->connectedBody->transform().IsChildOf(r->ragdollObject->transform()));
    }
    // Every bone the soldier mesh needs exists in both skeletons.
    for (const std::string& name : SkinnedMeshRenderer::FindSource("soldier")->boneNames) {
        EXPECT_TRUE(a->animator->GetBoneTransform(name)) << name;
        // The name is turned into a HumanBone and dereferenced unchecked, so the mesh may only use
        // names that HumanBoneFromName knows.
        EXPECT_TRUE(r->HumanBoneTransform(*HumanBoneFromName(name))) << name;
    }
}

TEST_F(SoldierTemplateTest, BotAndPlayerSoldiers) {
    Object& bot = scene().Instantiate(*engine.templates.Get("Soldier"));
    Actor* b = bot.GetComponent<Actor>();
    auto* brain = bot.GetComponent<AiActorController>();
    ASSERT_TRUE(b && brain);
    EXPECT_TRUE(b->aiControlled);
    // The links must hold in both directions, since the body asks its controller for input and the
    // controller acts on its body. The player's pair is checked the same way.
    EXPECT_EQ(b->controller.Get(), brain);
    EXPECT_EQ(brain->actor.Get(), b);
    EXPECT_TRUE(b->autoMoveActor);
    ASSERT_TRUE(brain->WeaponParent());
    EXPECT_EQ(brain->WeaponParent()->object().name, HumanoidSkeleton::WEAPON_GRIP);
    ASSERT_TRUE(brain->eyeTransform);
    // The eye has to hang below the head bone to move with the animated head.
    EXPECT_TRUE(brain->eyeTransform->transform().IsChildOf(*b->animator->GetBoneTransform(HumanBone::Head)));
    EXPECT_TRUE(b->dead) << "every body starts dead";

    Object& player = scene().Instantiate(*engine.templates.Get("Player"));
    // The body is searched for by name in the scene and its parent checked afterwards, because the
    // player's Actor sits on this child and not on the instantiated root as the bot's does.
    Object* body = scene().Find(Actor::PLAYER_BODY_NAME);
    ASSERT_TRUE(body);
    Actor* p = body->GetComponent<Actor>();
    ASSERT_TRUE(p);
    EXPECT_EQ(body->transform().Parent(), &player.transform()) << "the body sits under the motor";
    EXPECT_EQ(p->originalParent.Get(), &player);
    EXPECT_FALSE(p->aiControlled);
    auto* fps = player.GetComponent<FpsActorController>();
    ASSERT_TRUE(fps);
    EXPECT_EQ(p->controller.Get(), fps);
    EXPECT_EQ(fps->actor.Get(), p);
    EXPECT_FALSE(p->autoMoveActor) << "its character motor moves it";
    EXPECT_TRUE(player.GetComponent<CharacterMotor>());
}
