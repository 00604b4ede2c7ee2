// The vehicle body's rules: damage, heavy hits, burning and repair, death with
// its crew, crash damage, the decay of abandoned vehicles, bot seat claims,
// the AI's cheap queries and the registry.
#include "VehicleFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "vehicles/Car.h"
#include "weapons/ExplosionConfiguration.h"

namespace {
// Tests run on the fixture's flat ground with its top at y = 0. A box vehicle at y = 0 rests
// exactly on it, since its 1 m high shape is centred 0.5 m up.
class VehicleTest : public VehicleFixture {
protected:
    VehicleTest() { MakeGround(); }
};
}  // namespace

TEST_F(VehicleTest, DamageBurningAndRepairFollowTheirCounts) {
    // The numbers below count on a full health of 1000: 1000 - 300 = 700, and healing by 1000 from
    // there stops at 1000 instead of 1700.
    Vehicle* v = AddBoxVehicle({0, 0, 0});
    // Health is kept in [0, maxHealth]: a negative amount heals up to full.
    v->Damage(300, "hit", 7);
    EXPECT_FLOAT_EQ(v->health, 700.0f);
    v->Damage(-1000, "hit");
    EXPECT_FLOAT_EQ(v->health, 1000.0f);
    EXPECT_FALSE(v->burning);
    // Reaching 0 sets it on fire once; more damage does not restart the count.
    v->Damage(1500, "explosion", 9);
    EXPECT_FLOAT_EQ(v->health, 0.0f);
    ASSERT_TRUE(v->burning);
    // Counts the Repair calls still needed, not health points. The three calls below take it 3, 2,
    // 1, 0.
    EXPECT_EQ(v->stopBurningRepairs, 3);
    EXPECT_TRUE(v->Repair(100)) << "it was below full health";
    EXPECT_EQ(v->stopBurningRepairs, 2);
    v->Damage(500, "hit");
    EXPECT_EQ(v->stopBurningRepairs, 2) << "damage to a burning vehicle keeps the repairs needed";
    // The third repair since ignition puts the fire out, whatever the health.
    EXPECT_TRUE(v->Repair(2000));
    EXPECT_FLOAT_EQ(v->health, 1000.0f);
    EXPECT_TRUE(v->burning) << "full health, yet still burning";
    // This third call returns false because no health was added, yet it still counts towards
    // putting out the fire. The return value speaks of health only.
    EXPECT_FALSE(v->Repair(10)) << "already at full health";
    EXPECT_FALSE(v->burning);
    // The log has every hit with its cause and author, and the fire.
    std::vector<EventLogReader::Event> hits = Events("vehicle_damage");
    // Four Damage calls make four events, the healing one of -1000 included, so the explosion is
    // at index 2.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0]["vehicle"], v->id);
    EXPECT_EQ(hits[0]["cause"], "hit");
    EXPECT_EQ(hits[0]["by"], 7);
    EXPECT_EQ(hits[0]["health"], 700);
    EXPECT_EQ(hits[2]["cause"], "explosion");
    // The hit taken while already burning adds no second event, and the fire is credited to 9, who
    // dealt the igniting damage.
    ASSERT_EQ(Events("vehicle_burning").size(), 1u);
    EXPECT_EQ(Events("vehicle_burning")[0]["by"], 9);
}

TEST_F(VehicleTest, BurningRunsOutIntoDeathExplosionAndRemoval) {
    Vehicle* v = AddBoxVehicle({0, 0, 0});
    // Shortened so that the checks at 1.9 s and 2.1 s lie on either side of the burn's end.
    v->burnTime = 2.0f;
    Frames(1);
    v->Damage(v->maxHealth, "explosion", 4);
    RunUntil(Time::time + 1.9f);
    EXPECT_FALSE(v->dead);
    RunUntil(Time::time + 0.2f);
    ASSERT_TRUE(v->dead);
    EXPECT_TRUE(registry->vehicles.empty()) << "the dead leave the registry";
    ASSERT_EQ(Events("vehicle_destroyed").size(), 1u);
    // Nobody touches the vehicle after it ignites, so the author and cause of the igniting hit
    // must be kept through the burn until death.
    EXPECT_EQ(Events("vehicle_destroyed")[0]["by"], 4);
    EXPECT_EQ(Events("vehicle_destroyed")[0]["cause"], "explosion");
    EXPECT_FALSE(v->Repair(100)) << "a wreck cannot be repaired";
    // Thrown up by its explosion 0.3 s after death, gone 15 s after it.
    const float died = Time::time;
    // `died` is read up to about 0.1 s after the real death, because the run above ends at 2.1 s
    // and the burn at 2 s. The margins of the checks below allow for that.
    RunUntil(died + 0.32f);
    EXPECT_GT(math::Length(v->Velocity()), 0.5f);
    // The object is removed during the run, after which `v` must not be followed. The Ref turns
    // false instead.
    Ref<Vehicle> ref(v);
    RunUntil(died + 14.8f);
    EXPECT_TRUE(ref);
    RunUntil(died + 15.2f);
    EXPECT_FALSE(ref);
}

TEST_F(VehicleTest, HeavyDamageStartsAbove900) {
    // The limit itself is not heavy. Both amounts stay under the full health of 1000, so neither
    // sets the vehicle on fire and the sound is judged alone.
    struct Case {
        float amount;
        bool heavy;
    } cases[] = {{900, false}, {901, true}};
    for (const Case& c : cases) {
        Vehicle* v = AddBoxVehicle({0, 0, 0});
        // The box vehicle comes without a heavy hit sound, so one is hung on a child object and
        // linked by hand.
        Object& sound = scene().CreateObject("Heavy", &v->object());
        auto* audio = sound.AddComponent<AudioSource>();
        audio->clip = AudioClip::Find("explosion");
        v->heavyDamageAudio = Ref<AudioSource>(audio);
        Actor* player = AddBody(0, {5, 0, 0});
        player->aiControlled = false;  // the heavy hit is the player's to feel
        ASSERT_TRUE(player->EnterSeat(v->seats[1].Get()));
        v->Damage(c.amount, "hit");
        // No frame runs after the hit, so the sound has to start inside Damage itself.
        EXPECT_EQ(v->heavyDamageAudio->IsPlaying(), c.heavy) << c.amount;
        EXPECT_FALSE(v->burning) << c.amount;
        player->LeaveSeat();
    }
}

TEST_F(VehicleTest, DeathThrowsTheCrewOutAndKillsOnlyTheEnclosed) {
    Vehicle* v = AddBoxVehicle({0, 0, 0}, 2);
    // Only the driver's seat is closed; seat 1 keeps the open default, so the two men differ in
    // nothing but their seats.
    v->seats[0]->enclosed = true;
    Actor* inside = AddBody(0, {-4, 0, 0});
    Actor* outside = AddBody(0, {4, 0, 0});
    ASSERT_TRUE(inside->EnterSeat(v->seats[0].Get()));
    ASSERT_TRUE(outside->EnterSeat(v->seats[1].Get()));
    Frames(10);
    v->Damage(5000, "hit", 3);
    // The damage alone would only start the fire. Calling Die directly skips the burn time, and
    // the 3 given to Damage still ends up as the killer.
    v->Die();
    EXPECT_TRUE(inside->dead) << "200 piercing damage in an enclosed seat";
    EXPECT_FALSE(outside->dead) << "an open seat only throws him";
    EXPECT_TRUE(outside->fallenOver);
    EXPECT_FALSE(inside->IsSeated() || outside->IsSeated());
    // The seat objects are switched off with the wreck, and the late soldier below is refused one
    // of them.
    for (const Ref<Seat>& s : v->seats) EXPECT_FALSE(s->object().ActiveSelf());
    // The one killed in it names the vehicle and its destroyer.
    std::vector<EventLogReader::Event> deaths = Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["actor"], inside->id);
    EXPECT_EQ(deaths[0]["weapon"], "vehicle");
    EXPECT_EQ(deaths[0]["vehicle"], v->id);
    EXPECT_EQ(deaths[0]["killer"], 3);
    // Nobody enters a wreck.
    Actor* late = AddBody(0, {6, 0, 0});
    EXPECT_FALSE(late->EnterSeat(v->seats[1].Get()));
}

TEST_F(VehicleTest, CrashDamageAboveTheThresholdOncePerCooldown) {
    // A vehicle dropped on the ground: impact speed from the drop height.
    struct Case {
        float speed;  // m/s at the impact
        float damage;
    } cases[] = {{2.0f, 0.0f}, {5.0f, 30.0f}};
    // Damage is the speed above the threshold times the multiplier: (5 - 2) * 10 = 30, and (2 - 2)
    // * 10 = 0 right at the threshold.
    for (const Case& c : cases) {
        Vehicle* v = AddBoxVehicle({0, 0.05f, 0});
        v->crashDamageMultiplier = 10.0f;
        v->crashDamageSpeedThrehshold = 2.0f;
        // Without gravity the vehicle meets the ground at the speed given here, not a little
        // faster after falling the 0.05 m gap.
        v->rigidbody->useGravity = false;
        Frames(2);
        v->rigidbody->SetVelocity({0, -c.speed, 0});
        Frames(10);
        // With a multiplier of 10, the tolerance of 3 allows an error of 0.3 m/s in the impact
        // speed.
        EXPECT_NEAR(v->maxHealth - v->health, c.damage, 3.0f) << c.speed;
        // The next vehicle is put on the same spot, so this one has to be gone first.
        Destroy(v->object());
        Frames(1);
    }
    // Two impacts within 0.2 s count once.
    Vehicle* v = AddBoxVehicle({0, 0.05f, 0});
    v->crashDamageMultiplier = 10.0f;
    v->rigidbody->useGravity = false;
    Frames(2);
    v->rigidbody->SetVelocity({0, -6, 0});
    Frames(3);
    const float first = v->health;
    // Shows that the first impact did count; otherwise the unchanged health further down would
    // prove nothing.
    EXPECT_LT(first, v->maxHealth);
    v->rigidbody->SetVelocity({0, 6, 0});
    Frames(3);
    v->rigidbody->SetVelocity({0, -6, 0});
    Frames(3);
    EXPECT_FLOAT_EQ(v->health, first) << "the second impact came within the cool-down";
    std::vector<EventLogReader::Event> crashes = Events("vehicle_damage");
    ASSERT_FALSE(crashes.empty());
    EXPECT_EQ(crashes.back()["cause"], "crash");
}

TEST_F(VehicleTest, AnAbandonedVehicleDecaysFromFiftySecondsOn) {
    // The control: it stands just as long as the other, but nobody ever gets in.
    Vehicle* fresh = AddBoxVehicle({-10, 0, 0});
    Vehicle* left = AddBoxVehicle({10, 0, 0});
    Actor* a = AddBody(0, {10, 0, 5});
    ASSERT_TRUE(a->EnterSeat(left->seats[0].Get()));
    Frames(5);
    const float leftAt = Time::time;
    a->LeaveSeat();
    // With its only occupant out, the vehicle belongs to no team, which is written as -1.
    EXPECT_EQ(left->ownerTeam, -1);
    RunUntil(leftAt + 49.9f);
    EXPECT_FLOAT_EQ(left->health, left->maxHealth);
    RunUntil(leftAt + 50.1f);
    EXPECT_FLOAT_EQ(left->health, left->maxHealth * 0.93f) << "7 % per tick";
    RunUntil(leftAt + 52.1f);
    // Each tick takes 7 % of full health, not of what is left: two ticks leave 0.86, where
    // compounding would leave 0.8649. The second comes 2 s after the first.
    EXPECT_FLOAT_EQ(left->health, left->maxHealth * 0.86f);
    // Getting in stops it; a vehicle nobody ever entered never decays.
    ASSERT_TRUE(a->EnterSeat(left->seats[1].Get()));
    const float held = left->health;
    // Long enough for several more 2 s ticks, had the passenger's entry not stopped them.
    RunUntil(Time::time + 10.0f);
    EXPECT_FLOAT_EQ(left->health, held);
    EXPECT_FLOAT_EQ(fresh->health, fresh->maxHealth);
}

TEST_F(VehicleTest, BotSeatClaimsAreCappedAndLapse) {
    Vehicle* v = AddBoxVehicle({0, 0, 0}, 2);
    // Dropping a claim when there is none leaves the count at 0 instead of going negative.
    v->DropSeatClaim();
    EXPECT_EQ(v->seatsClaimedByBots, 0);
    for (int i = 0; i < 3; ++i) v->ClaimSeat();
    EXPECT_EQ(v->seatsClaimedByBots, 2) << "capped at the seat count";
    EXPECT_FALSE(v->HasUnclaimedSeats());
    EXPECT_FALSE(v->AiShouldEnter());
    const float claimed = Time::time;
    RunUntil(claimed + 9.9f);
    EXPECT_EQ(v->seatsClaimedByBots, 2);
    RunUntil(claimed + 10.1f);
    EXPECT_EQ(v->seatsClaimedByBots, 1) << "one claim lapses per 10 s";
    EXPECT_TRUE(v->AiShouldEnter());
    // Claims lapse one after another: 2 at first, 1 after 10 s, 0 after 20 s. They do not all end
    // together.
    RunUntil(claimed + 20.1f);
    EXPECT_EQ(v->seatsClaimedByBots, 0);
}

TEST_F(VehicleTest, TheAiQueriesAnswerFromTheirRules) {
    Vehicle* v = AddBoxVehicle({0, 0, 0}, 1);
    v->avoidanceSize = {3, 4};
    v->avoidanceCoarseRadius = 5.0f;
    Frames(30);
    // The starting point for the refusals below: a bot would enter now. Each condition is undone
    // before the next is tried, and burning comes last because no single assignment undoes it.
    EXPECT_TRUE(v->AiShouldEnter());
    EXPECT_TRUE(v->IsStill());
    EXPECT_TRUE(v->ShouldBeAvoided());
    // The reach is the coarse radius plus the given one, 5 + 1 = 6 m, and touching at exactly 6 m
    // is no overlap.
    EXPECT_TRUE(v->IsCoarseOverlapping({5.9f, 0, 0}, 1.0f));
    EXPECT_FALSE(v->IsCoarseOverlapping({6.0f, 0, 0}, 1.0f));
    EXPECT_TRUE(v->CoarseLineOverlap({-20, 0, 3}, {20, 0, 3}, 2.1f)) << "passes 3 m from it";
    // The test is against the segment, not the endless line: its nearest point, (-10, 0, 3), is
    // about 10.4 m away.
    EXPECT_FALSE(v->CoarseLineOverlap({-20, 0, 3}, {-10, 0, 3}, 2.1f)) << "ends far before it";
    // Each condition alone keeps bots out.
    v->MarkTakingFire();
    EXPECT_FALSE(v->AiShouldEnter()) << "under fire";
    RunUntil(Time::time + 20.1f);
    EXPECT_TRUE(v->AiShouldEnter());
    Actor* a = AddBody(0, {5, 0, 0});
    ASSERT_TRUE(a->EnterSeat(v->seats[0].Get()));
    EXPECT_TRUE(v->IsFull());
    EXPECT_FALSE(v->AiShouldEnter()) << "full";
    a->LeaveSeat();
    v->stuck = true;
    EXPECT_FALSE(v->AiShouldEnter()) << "stuck";
    v->stuck = false;
    WaterLevel::height = v->transform().Position().y;
    EXPECT_FALSE(v->AiShouldEnter()) << "its origin at the water's height";
    // Back to dry land, so that burning is the only reason left for the last refusal.
    WaterLevel::height = -100.0f;
    v->Damage(v->maxHealth, "hit");
    EXPECT_FALSE(v->AiShouldEnter()) << "burning";
}

TEST_F(VehicleTest, BlockTestLooksAheadAsFarAsItWillGo) {
    Car* car = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 0});
    ASSERT_TRUE(car && car->HasBlockSensor());
    AddBlock({0, 1, 12}, {4, 2, 1});  // a wall 12 m ahead
    Frames(60);
    std::vector<Collider*> found;
    // The ground is made of the same blocks as the wall, so finding none also means the sensor
    // does not catch the ground.
    EXPECT_EQ(car->BlockTest(found, 2.0f, Layers::MASK_LEVEL), 0) << "standing still, it looks 0.1 m ahead";
    car->rigidbody->SetVelocity({0, 0, 6});
    Frames(1);
    // The look-ahead is speed times time, 6 * 2 = 12 m, and the wall's near face is at z = 11.5.
    EXPECT_GE(car->BlockTest(found, 2.0f, Layers::MASK_LEVEL), 1) << "at 6 m/s, 2 s ahead reaches the wall";
    EXPECT_EQ(found.front()->object().name, "Block");
}

TEST_F(VehicleTest, LivingVehiclesAreInTheRegistryAndItsRangeQueries) {
    Vehicle* near = AddBoxVehicle({5, 0, 0});
    Vehicle* far = AddBoxVehicle({50, 0, 0});
    ASSERT_EQ(registry->vehicles.size(), 2u);
    EXPECT_LT(near->id, far->id) << "numbered in registration order";
    std::vector<Vehicle*> in = ActorManager::VehiclesInRange({0, 0, 0}, 10.0f);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0], near);
    // The vehicle's origin is exactly 5 m away, which does not count as in range.
    EXPECT_TRUE(ActorManager::VehiclesInRange({0, 0, 0}, 5.0f).empty()) << "strictly closer";
    // An explosion reaches only vehicles within its damage range.
    ExplosionConfiguration blast;
    blast.damage = 100;
    blast.damageRange = 10;
    blast.balanceRange = 10;
    // Flat falloffs keep distance from weakening the blast, so only the range decides who is hit.
    blast.damageFalloff = AnimationCurve::Constant(1.0f);
    blast.balanceFalloff = AnimationCurve::Constant(1.0f);
    EXPECT_TRUE(ActorManager::Explode({0, 0, 0}, blast, 12));
    EXPECT_LT(near->health, near->maxHealth);
    EXPECT_FLOAT_EQ(far->health, far->maxHealth);
    EXPECT_EQ(Events("vehicle_damage").back()["by"], 12);
    near->Damage(near->maxHealth, "hit");
    near->Die();
    // Checked with no frame in between: Die itself takes the vehicle off the list.
    ASSERT_EQ(registry->vehicles.size(), 1u);
    EXPECT_EQ(registry->vehicles[0], far);
}
