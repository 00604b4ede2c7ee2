// The soldier body in a real level: bots of both teams arrive at the waves
// and stand on the ground.
#include <algorithm>
#include <string_view>
#include <vector>
#include "GameTest.h"

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanBone.h"
#include "platform/physics/Physics.h"
#include "weapons/WeaponManager.h"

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

// The names the bots draw from and the names that mark a soldier's packs are
// the shipped catalogue's own: a soldier given the catalogue's bag and kit
// knows it carries them.
TEST_F(SoldierMatchTest, ShippedCatalogueNamesTheBotsPoolsAndPacks) {
    LoadScene("proving_ground");
    ASSERT_TRUE(WeaponManager::instance);
    for (const auto& pool :
         {std::vector<const char*>(AiActorController::primaryWeaponNames.begin(),
                                   AiActorController::primaryWeaponNames.end()),
          std::vector<const char*>(AiActorController::secondaryWeaponNames.begin(),
                                   AiActorController::secondaryWeaponNames.end()),
          std::vector<const char*>(AiActorController::gearNames.begin(), AiActorController::gearNames.end())})
        for (const char* name : pool) EXPECT_TRUE(WeaponManager::EntryNamed(name)) << name;
    const int bags =
        static_cast<int>(std::count(AiActorController::gearNames.begin(), AiActorController::gearNames.end(),
                                    std::string_view(WeaponEntry::AMMO_BAG_NAME)));
    const int kits =
        static_cast<int>(std::count(AiActorController::gearNames.begin(), AiActorController::gearNames.end(),
                                    std::string_view(WeaponEntry::MEDIPACK_NAME)));
    EXPECT_EQ(bags, 2);
    EXPECT_EQ(kits, 2);

    RunUntil(Time::time + 21.5f);
    Actor* bot = nullptr;
    for (const Ref<Actor>& ref : ActorManager::instance->actors)
        if (Actor* a = ref.Get(); a && !a->dead && a->aiControlled) bot = a;
    ASSERT_TRUE(bot);
    bot->SpawnWeapon(WeaponManager::EntryNamed("弹药包"), 3);
    bot->SpawnWeapon(WeaponManager::EntryNamed("医疗包"), 4);
    EXPECT_TRUE(bot->hasAmmoBox);
    EXPECT_EQ(bot->ammoBoxSlot, 3);
    EXPECT_TRUE(bot->hasMedipack);
    EXPECT_EQ(bot->medipackSlot, 4);
}
