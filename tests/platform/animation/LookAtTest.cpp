// Look-at IK: a component's IK pass points the head (and some of the chest)
// at a target, as far as the clamp allows. Each case runs a looking soldier
// beside an identical one without IK and compares the two.
#include "TestEngine.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorIkPass.h"
#include "platform/animation/SoldierAnimations.h"
#include "platform/core/Scene.h"

namespace {
using B = HumanBone;

class Looker : public Component, public AnimatorIkPass {
    FRONTLINE_COMPONENT(Looker, Component)
public:
    Vec3 target{0};
    float weight = 1, body = 0, head = 1, clamp = 0.5f;
    int calls = 0;
    int layer = -1;
    void OnAnimatorIK(Animator& a, int layerIndex) override {
        ++calls;
        layer = layerIndex;
        a.SetLookAtPosition(target);
        a.SetLookAtWeight(weight, body, head, 0.0f, clamp);
    }
};

class LookAtTest : public EngineTest {
protected:
    Animator& Soldier(Vec3 at, Looker** looker = nullptr) {
        Object& o = scene().CreateObject("soldier");
        o.transform().SetPosition(at);
        if (looker) *looker = o.AddComponent<Looker>();
        Animator* a = o.AddComponent<Animator>();
        EXPECT_TRUE(a->SetController(std::string(SoldierAnimations::CONTROLLER)));
        return *a;
    }
    static Vec3 Forward(Animator& a, B bone) { return a.GetBoneTransform(bone)->Forward(); }
};
}  // namespace

TEST_F(LookAtTest, HeadTurnsTowardTheTargetWithinItsClamp) {
    struct Case {
        const char* what;
        float yaw, pitch;  // degrees, where the target is from the head without IK
        float weight, body, clamp;
        bool reaches;  // ends looking straight at it
        float turn;    // else the expected head turn, degrees
        bool chestTurns;
    };
    const Case cases[] = {
        {"right, within the clamp", 60, 0, 1, 0, 0.5f, true, 0, false},
        {"left", -40, 0, 1, 0, 0.5f, true, 0, false},
        {"up", 0, -30, 1, 0, 0.5f, true, 0, false},
        {"clamped to (1 - 0.8) x 180", 60, 0, 1, 0, 0.8f, false, 36, false},
        {"weight 0", 60, 0, 0, 0, 0.5f, false, 0, false},
        {"fully clamped", 60, 0, 1, 0, 1.0f, false, 0, false},
        {"with the body", 50, 0, 1, 0.5f, 0.5f, true, 0, true},
    };
    float x = 0;
    for (const Case& k : cases) {
        Animator& plain = Soldier({x, 0, 0});
        Looker* looker = nullptr;
        Animator& looking = Soldier({x + 50, 0, 0}, &looker);
        looker->weight = k.weight;
        looker->body = k.body;
        looker->clamp = k.clamp;
        x += 100;
        // A point 60 m off in the chosen direction from the plain head.
        Frames(1);
        Transform& head = *plain.GetBoneTransform(B::Head);
        Vec3 dir =
            math::AngleAxis(k.yaw, math::UP) * (math::AngleAxis(k.pitch, head.Right()) * head.Forward());
        looker->target = head.Position() + Vec3(50, 0, 0) + dir * 60.0f;
        Frames(1);

        Vec3 before = Forward(plain, B::Head), after = Forward(looking, B::Head);
        Vec3 toTarget = looker->target - looking.GetBoneTransform(B::Head)->Position();
        if (k.reaches) {
            EXPECT_LT(math::Angle(after, toTarget), 1.0f) << k.what;
            EXPECT_GT(math::Angle(before, after), 25.0f) << k.what;
        } else {
            EXPECT_NEAR(math::Angle(before, after), k.turn, 1.0f) << k.what;
        }
        float chestTurn = math::Angle(Forward(plain, B::Chest), Forward(looking, B::Chest));
        if (k.chestTurns)
            EXPECT_GT(chestTurn, 10.0f) << k.what;
        else
            EXPECT_LT(chestTurn, 0.01f) << k.what << ": body weight 0 leaves the chest";
    }
}

TEST_F(LookAtTest, PassRunsOncePerAnimatedFrameOnTheBaseLayer) {
    Looker* looker = nullptr;
    Animator& a = Soldier({0, 0, 0}, &looker);
    Frames(5);
    EXPECT_EQ(looker->calls, 5);
    EXPECT_EQ(looker->layer, SoldierAnimations::BASE_LAYER);

    // Unseen with the update-only culling: no pose, so no IK pass.
    a.cullingMode = Animator::CullingMode::CullUpdateTransforms;
    a.SetVisible(false);
    Frames(5);
    EXPECT_EQ(looker->calls, 5);
}
