// Taking, leaving and switching seats with the real soldier body, on a box
// vehicle made in code.
#include "VehicleFixture.h"
#include "actors/Hitbox.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "vehicles/MountedWeapon.h"
#include "weapons/ExplodingProjectile.h"

namespace {
class SeatTest : public VehicleFixture {
protected:
    SeatTest() { MakeGround(); }
    static int HitLayer(Actor* a) { return a->hitboxColliders.front()->object().Layer(); }
};
}  // namespace

TEST_F(SeatTest, EnterOccupiedLeaveBlockedAndDeath) {
    Vehicle* v = AddBoxVehicle({0, 0, 0}, 2);
    Actor* a = AddBody(0, {-3, 0, 0});
    Actor* b = AddBody(1, {3, 0, 0});
    Seat* driver = v->seats[0].Get();
    Seat* passenger = v->seats[1].Get();

    // Enter: attached to the seat, the brain told, the hit colliders on the seated layer.
    ASSERT_TRUE(a->EnterSeat(driver));
    EXPECT_TRUE(a->IsSeated() && a->IsDriver() && a->ControllingVehicle());
    EXPECT_EQ(driver->occupant.Get(), a);
    EXPECT_EQ(v->Driver(), a);
    EXPECT_EQ(a->transform().Parent(), &driver->transform());
    EXPECT_EQ(Brain(a)->Count("StartSeated"), 1);
    EXPECT_EQ(HitLayer(a), Hitbox::SEATED_LAYER);
    Frames(5);
    EXPECT_LT(math::Distance(a->transform().Position(), driver->transform().Position()), 1e-3f);

    // Occupied: nobody else gets in.
    EXPECT_FALSE(b->EnterSeat(driver));
    ASSERT_TRUE(b->EnterSeat(passenger));
    EXPECT_TRUE(b->IsPassenger() && !b->ControllingVehicle());
    EXPECT_TRUE(v->IsFull());
    EXPECT_EQ(v->GetEmptySeat(), nullptr);

    // Leave: out at the exit point facing the vehicle's way; back in is refused
    // for a second, while a switch of seats is not.
    a->LeaveSeat();
    EXPECT_FALSE(a->IsSeated());
    EXPECT_FALSE(driver->IsOccupied());
    EXPECT_EQ(Brain(a)->Count("EndSeated"), 1);
    const Vec3 exit = driver->transform().Position() + Vec3(-2.0f, -1.0f, 0.0f);
    EXPECT_LT(math::Distance(a->transform().Position(), exit), 1e-3f);
    EXPECT_GT(math::Dot(a->transform().Forward(), v->transform().Forward()), 0.99f);
    EXPECT_FALSE(a->CanEnterSeat());
    RunUntil(Time::time + 0.4f);
    EXPECT_EQ(HitLayer(a), Hitbox::SEATED_LAYER) << "kept off the standing layer for half a second";
    RunUntil(Time::time + 0.2f);
    EXPECT_EQ(HitLayer(a), Hitbox::LAYER);
    RunUntil(Time::time + 0.5f);
    EXPECT_TRUE(a->CanEnterSeat());

    // Switching: to an occupied seat, past the end or a negative index does nothing.
    for (int target : {1, 2, -1}) {
        b->SwitchSeat(target);
        EXPECT_EQ(b->seat.Get(), passenger) << target;
    }
    b->SwitchSeat(0);
    EXPECT_EQ(b->seat.Get(), driver);
    EXPECT_FALSE(passenger->IsOccupied());
    EXPECT_FALSE(b->CanEnterSeat()) << "the switch went through a full leave";

    // Death in a seat: the corpse leaves it, free for the next.
    b->Damage(500, 0, true, b->CenterPosition(), math::FORWARD, Vec3(0.0f));
    EXPECT_TRUE(b->dead);
    EXPECT_FALSE(b->IsSeated());
    EXPECT_FALSE(driver->IsOccupied());
    EXPECT_EQ(v->Driver(), nullptr);
    EXPECT_TRUE(a->EnterSeat(driver));

    // The log has every entry and exit with its seat.
    std::vector<EventLogReader::Event> enters = Events("enter"), exits = Events("exit");
    ASSERT_EQ(enters.size(), 4u);
    ASSERT_EQ(exits.size(), 3u);
    EXPECT_EQ(enters[0]["actor"], a->id);
    EXPECT_EQ(enters[0]["vehicle"], v->id);
    EXPECT_EQ(enters[0]["seat"], 0);
    EXPECT_EQ(enters[1]["seat"], 1);
    EXPECT_EQ(exits.back()["actor"], b->id);
}

TEST_F(SeatTest, HandWeaponsOnlyForPassengersAndTheGunnersTakesTheMountedOne) {
    Vehicle* v = AddBoxVehicle({0, 0, 0}, 3);
    v->seats[1]->type = Seat::SeatType::Gunner;
    Object& gun = scene().CreateObject("Gun", &v->seats[1]->object());
    auto* mounted = gun.AddComponent<MountedWeapon>();
    mounted->configuration.unholsterTime = 0.1f;
    v->seats[1]->weapon = Ref<MountedWeapon>(mounted);

    Actor* driver = AddBody(0, {-3, 0, 0});
    Actor* gunner = AddBody(0, {3, 0, 0});
    Actor* rider = AddBody(0, {3, 0, 3});
    for (Actor* a : {driver, gunner, rider}) {
        Object& w = scene().CreateObject("Rifle");
        auto* rifle = w.AddComponent<Weapon>();
        rifle->Equip(a);
        a->weapons[0] = Ref<Weapon>(rifle);
        a->Unholster(rifle);
    }
    ASSERT_TRUE(driver->EnterSeat(v->seats[0].Get()));
    ASSERT_TRUE(gunner->EnterSeat(v->seats[1].Get()));
    ASSERT_TRUE(rider->EnterSeat(v->seats[2].Get()));
    EXPECT_FALSE(driver->HasUnholsteredWeapon()) << "the driver's rifle is put away";
    EXPECT_EQ(gunner->activeWeapon.Get(), mounted);
    EXPECT_EQ(mounted->user.Get(), gunner);
    EXPECT_EQ(rider->activeWeapon.Get(), rider->weapons[0].Get()) << "a passenger keeps his rifle";
    gunner->LeaveSeat();
    driver->LeaveSeat();
    EXPECT_EQ(mounted->user.Get(), nullptr);
    EXPECT_TRUE(gun.ActiveSelf()) << "a mounted weapon stays on the vehicle";
    EXPECT_EQ(gunner->activeWeapon.Get(), gunner->weapons[0].Get());
    EXPECT_EQ(driver->activeWeapon.Get(), driver->weapons[0].Get());
}

TEST_F(SeatTest, TheUseRayFindsSeatsOnlyAndSeatedSoldiersLeaveTheRamLayer) {
    Vehicle* v = AddBoxVehicle({0, 0, 0}, 1);
    Frames(2);
    // Layer 11 is for the use ray only: nothing collides with it, casts for it find it.
    for (int layer : {Layers::LEVEL, Layers::HITBOX, Layers::VEHICLE})
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Seat::LAYER, layer)) << layer;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-0.4f, 1.0f, -5}, math::FORWARD, hit, 10.0f, Layers::MASK_SEAT));
    EXPECT_EQ(hit.collider->GetComponent<Seat>(), v->seats[0].Get());
    // A body's hit colliders never push a vehicle about; a seated one rides inside it.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Hitbox::LAYER, Vehicle::LAYER));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Hitbox::SEATED_LAYER, Vehicle::LAYER));
    Actor* a = AddBody(0, {3, 0, 0});
    ASSERT_TRUE(a->EnterSeat(v->seats[0].Get()));
    Frames(30);
    EXPECT_LT(math::Length(v->Velocity()), 0.05f) << "the seated body does not shove its vehicle";
    EXPECT_TRUE(Physics::OverlapSphere(a->CenterPosition(), 0.5f, Layers::MASK_HITBOX).empty());
}

// A shell fired by a soldier seated in a vehicle passes through that vehicle
// and explodes on what lies beyond; fired by anyone else it explodes on it.
TEST_F(SeatTest, AShellFromInsideAVehiclePassesThroughItToWhatLiesBeyond) {
    struct Case {
        const char* shooter;
        bool seatedInNear;
        float blastZ;  // where it explodes: the near vehicle's back (-2) or the far one's (13)
    } cases[] = {{"seated in the near vehicle", true, 13.0f}, {"on foot", false, -2.0f}};
    for (const Case& c : cases) {
        Vehicle* nearVehicle = AddBoxVehicle({0, 0, 0}, 2);
        Vehicle* farVehicle = AddBoxVehicle({0, 0, 15}, 2);
        Actor* shooter = AddBody(0, {-4, 0, -4});
        if (c.seatedInNear) {
            ASSERT_TRUE(shooter->EnterSeat(nearVehicle->seats[1].Get()));
        }
        Frames(2);
        Object& o = scene().CreateObject("Shell");
        o.transform().SetPositionAndRotation({0, 0.5f, -5}, math::LookRotation({0, 0, 1}));
        auto* shell = o.AddComponent<ExplodingProjectile>();
        shell->configuration.speed = 60;
        shell->configuration.damage = 50;
        shell->explosionConfiguration.damageRange = 3;
        shell->source = Ref<Actor>(shooter);
        shell->id = Projectile::NextId();
        Run(1.0f);
        std::vector<EventLogReader::Event> blasts;
        for (const EventLogReader::Event& e : Events("explosion"))
            if (e["projectile"] == shell->id) blasts.push_back(e);
        ASSERT_EQ(blasts.size(), 1u) << c.shooter;
        EXPECT_NEAR(blasts[0]["pos"][2].get<double>(), c.blastZ, 0.2) << c.shooter;
        EXPECT_EQ(nearVehicle->health < nearVehicle->maxHealth, !c.seatedInNear) << c.shooter;
        EXPECT_EQ(farVehicle->health < farVehicle->maxHealth, c.seatedInNear) << c.shooter;
        Destroy(nearVehicle->object());
        Destroy(farVehicle->object());
        Destroy(shooter->object());
        Destroy(o);
        Frames(1);
    }
}
