// The soldier body in a real level: bots of both teams arrive at the waves
// and stand on the ground.
#include "GameTest.h"
#include "actors/Actor.h"
#include "match/ActorManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanBone.h"
#include "platform/physics/Physics.h"

using SoldierMatchTest = GameTest;

TEST_F(SoldierMatchTest, BotsSpawnAtTheWavesAndStandOnTheGround) {
    LoadScene("proving_ground");
    ASSERT_TRUE(ActorManager::instance);
    // Just past the first wave that takes the new bots (21 s), before their
    // brains have drawn weapons and started the fight.
    RunUntil(Time::time + 21.5f);
    int alive = 0;
    for (const Ref<Actor>& ref : ActorManager::instance->actors) {
        Actor* a = ref.Get();
        if (!a || a->dead || !a->aiControlled) continue;
        ++alive;
        EXPECT_FALSE(a->fallenOver) << a->id;
        RaycastHit ground;
        const Vec3 feet = a->transform().Position();
        ASSERT_TRUE(Physics::Raycast(feet + Vec3(0, 2, 0), math::DOWN, ground, 10, Layers::MASK_LEVEL))
            << a->id;
        EXPECT_NEAR(feet.y, ground.point.y, 0.05f) << a->id;
        EXPECT_GT(a->animator->GetBoneTransform(HumanBone::Head)->Position().y, feet.y + 1.3f) << "standing";
    }
    EXPECT_EQ(alive, ActorManager::instance->team0Bots + ActorManager::instance->team1Bots);
}
