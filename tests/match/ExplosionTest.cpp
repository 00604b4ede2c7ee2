#include "MatchFixture.h"
#include "vehicles/Vehicle.h"
#include "weapons/ExplodingProjectile.h"

using ExplosionTest = MatchFixture;

TEST_F(ExplosionTest, BlastHurtsTheLivingPushesTheDeadAndReachesNearVehicles) {
    MakeManagers();
    StartMatch();
    ExplodingProjectile::ExplosionConfiguration blast;  // damage 300 within 6 m, soldiers within 9 m
    Actor* near = AddSoldier(0, {1, 0, 0});
    Actor* mid = AddSoldier(0, {0, 0, 3.5f});
    Actor* far = AddSoldier(1, {0, 0, 8});  // beyond the damage range, inside the balance range
    Actor* outside = AddSoldier(1, {0, 0, 12});
    Actor* corpse = AddSoldier(1, {-2, 0, 0}, false);
    Object& carObject = scene().CreateObject("Car");
    carObject.transform().SetPosition({5, 0, 0});
    auto* car = carObject.AddComponent<Vehicle>();
    Object& farCarObject = scene().CreateObject("FarCar");
    farCarObject.transform().SetPosition({0, 0, -7});
    auto* farCar = farCarObject.AddComponent<Vehicle>();
    ActorManager::RegisterVehicle(car);
    ActorManager::RegisterVehicle(farCar);

    Vec3 at = Vec3(0, 1, 0);  // the soldiers' centre height
    EXPECT_TRUE(ActorManager::Explode(at, blast));
    EXPECT_TRUE(near->dead) << "300 x (1 - 1/6) kills";
    EXPECT_TRUE(mid->dead) << "300 x (1 - 3.5/6) = 125 kills";
    EXPECT_FALSE(far->dead) << "past the damage range the curve's end (0) applies";
    EXPECT_FLOAT_EQ(far->health, 100.0f);
    EXPECT_LT(far->balance, 100.0f) << "balance damage still reaches it";
    EXPECT_FLOAT_EQ(outside->health, 100.0f);
    EXPECT_FLOAT_EQ(outside->balance, 100.0f);
    EXPECT_TRUE(corpse->dead);
    EXPECT_LT(car->health, 1000.0f);
    EXPECT_FLOAT_EQ(farCar->health, 1000.0f) << "7 m is beyond the 6 m damage range";

    // The log names the blast as the part hit and the weapon that killed,
    // and nobody as the killer of a blast without a thrower.
    const auto hits = Events("hit");
    ASSERT_EQ(hits.size(), 2u) << "near and mid; far takes no health damage";
    for (const auto& h : hits) EXPECT_EQ(h["part"], "explosion");
    const auto deaths = Events("death");
    ASSERT_EQ(deaths.size(), 2u);
    for (const auto& d : deaths) {
        EXPECT_EQ(d["weapon"], "explosion");
        EXPECT_EQ(d["killer"], -1);
    }
    // A thrower's blast names the thrower; one that kills its own side shows as
    // a death whose killer is on the victim's team.
    Actor* thrower = AddSoldier(1, {40, 0, 0});
    Actor* mate = AddSoldier(1, {40, 0, 3});
    ActorManager::Explode({40, 1, 3}, blast, thrower->id);
    ASSERT_TRUE(mate->dead);
    const auto last = Events("death").back();
    EXPECT_EQ(last["actor"], mate->id);
    EXPECT_EQ(last["killer"], thrower->id);
    EXPECT_EQ(last["weapon"], "explosion");

    // Nothing in range: nothing hit.
    EXPECT_FALSE(ActorManager::Explode({500, 0, 500}, blast));
}

// With the blast exactly on the centre, the offset between them is zero and cannot be normalised
// into a direction. Damage must still apply in full, 100 - 10 = 90, and with no balance damage the
// soldier stays on his feet.
TEST_F(ExplosionTest, BlastAtASoldiersCentreHasNoDirection) {
    MakeManagers();
    StartMatch();
    Actor* a = AddSoldier(0, {0, 0, 0});
    ExplodingProjectile::ExplosionConfiguration blast;
    blast.damage = 10;
    blast.balanceDamage = 0;
    EXPECT_TRUE(ActorManager::Explode(a->CenterPosition(), blast));
    EXPECT_FLOAT_EQ(a->health, 90.0f);
    EXPECT_FALSE(a->fallenOver);
}
