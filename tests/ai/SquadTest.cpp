// Squads: the leader's attack orders on a small front, strays splitting off,
// leadership passing on, and digging in toward incoming fire.
#include "AiFixture.h"
#include "ai/CoverManager.h"
#include "ai/CoverPoint.h"

namespace {
// Puts bots on small hand-built fronts, lets the simulation run and reads the outcome from the
// squad and its members: target, state, leader, claimed cover, weapon in hand. Tests about orders
// create the squad with a start time of 0 and then run 1.1 s, just past the first orders tick;
// those that want the bots to stay put pass 100 instead. Checks placed right after a call, with no
// frame between, require the effect to come within that call.
class SquadTest : public AiFixture {
protected:
    SquadTest() { EventLog::SetOrigin(0); }
    // Three bots of team 0 around `at`, in one squad led by the first.
    std::shared_ptr<Squad> Team(const Vec3& at, int n = 3) {
        std::vector<AiActorController*> brains;
        // Bots stand 2 m apart along x starting at `at`: for {0, 0, -40} they get x = 0, 2 and 4.
        // The order in the vector matters, as the first brain becomes the leader.
        for (int i = 0; i < n; ++i) brains.push_back(Brain(Bot(0, at + Vec3(2.0f * i, 0, 0))));
        return Squad::Create(brains, 0.0f);
    }
    // Neighbours are stored on each point separately, so the border has to be entered at both ends
    // to be seen from either one.
    static void Link(SpawnPoint* a, SpawnPoint* b) {
        a->adjacentSpawnPoints.emplace_back(b);
        b->adjacentSpawnPoints.emplace_back(a);
    }
};
}  // namespace

TEST_F(SquadTest, LeaderAttacksTheFrontAndMembersSpreadAroundThePoint) {
    MakeManagers();
    Ground();
    // Home (owned, safe while nobody contests it) borders Bridge (neutral) and
    // Hill (enemy); the enemy-held neighbour weighs double.
    CapturePoint* home = AddCapturePoint("Home", {0, 0, -40}, 0);
    CapturePoint* bridge = AddCapturePoint("Bridge", {-40, 0, 20}, -1);
    CapturePoint* hill = AddCapturePoint("Hill", {40, 0, 20}, 1);
    Link(home, bridge);
    Link(home, hill);
    StartMatch();
    Frames(2);
    int toHill = 0, toBridge = 0;
    // The target is drawn by weight, so one squad proves nothing. With weights of 2 for Hill and 1
    // for Bridge, twelve rounds give about 8 and 4; the checks after the loop ask only for a
    // majority and at least one visit to Bridge, which leaves room for chance.
    for (int round = 0; round < 12; ++round) {
        std::shared_ptr<Squad> squad = Team({0, 0, -40});
        RunUntil(Time::time + 1.1f);
        // Fatal on purpose, since the lines below dereference the target.
        ASSERT_TRUE(squad->HasTargetSpawnPoint()) << "the first orders tick comes within a second";
        SpawnPoint* target = squad->targetSpawnPoint.Get();
        // The tally below counts whatever is not Hill as Bridge, so a squad sent home would be
        // added to the wrong side if this were not ruled out here.
        EXPECT_NE(target, home) << "a safe own point is not worth going to";
        (target == hill ? toHill : toBridge)++;
        EXPECT_EQ(squad->state, Squad::State::Moving);
        EXPECT_TRUE(squad->hasAssignedOrder);
        for (const auto& m : squad->members) {
            Vec3 goal = m->lastGotoPoint;
            // Flattened because the points lie at y = 0: the bound below is about the distance
            // along the ground, not the height of the walkable surface.
            goal.y = 0;
            // Each member gets its own goal, so the bound is the point's own radius plus the
            // spread allowed between members, with a millimetre for rounding.
            EXPECT_LE(math::Distance(goal, target->transform().Position()),
                      target->GotoRadius() + Squad::MOVE_SPREAD + 1e-3f);
            EXPECT_TRUE(m->hasPath);
        }
        // Walks over a copy, so the loop stays valid even if a destroyed bot is taken out of
        // squad->members. Clearing the bots each round keeps earlier squads out of the next draw.
        for (const auto& m : std::vector<Ref<AiActorController>>(squad->members)) Destroy(m->object());
        Frames(1);
    }
    EXPECT_GT(toHill, toBridge) << "enemy-held neighbours are chosen twice as often";
    EXPECT_GT(toBridge, 0);
    EXPECT_FALSE(Events("order").empty());
}

TEST_F(SquadTest, NoNeighbourWorthTakingSendsTheSquadToAnyEnemyPoint) {
    MakeManagers();
    Ground();
    CapturePoint* home = AddCapturePoint("Home", {0, 0, 0}, 0);
    CapturePoint* rear = AddCapturePoint("Rear", {0, 0, -50}, 0);
    // Far is linked to nothing, and Home's single neighbour is already owned by the squad's team.
    // Far can therefore be picked only by the search that ignores links.
    AddCapturePoint("Far", {60, 0, 60}, 1);
    Link(home, rear);
    StartMatch();
    Frames(2);
    std::shared_ptr<Squad> squad = Team({0, 0, 0});
    RunUntil(Time::time + 1.1f);
    ASSERT_TRUE(squad->HasTargetSpawnPoint());
    EXPECT_EQ(squad->targetSpawnPoint->object().name, "Far");
}

TEST_F(SquadTest, AMemberThatCannotMoveSplitsOffAfterThreeSeconds) {
    MakeManagers();
    Ground(60);
    AddCapturePoint("Flag", {0, 0, 20}, 1);
    StartMatch();
    Actor* leader = Bot(0, {0, 0, -10});
    Actor* walker = Bot(0, {2, 0, -10});
    Actor* stuck = Bot(0, {200, 0, 200});  // nowhere near the walkable ground
    // The stuck bot comes last, so its leaving must not touch the leadership, which is checked at
    // the end.
    std::shared_ptr<Squad> squad = Squad::Create({Brain(leader), Brain(walker), Brain(stuck)}, 0.0f);
    RunUntil(Time::time + 1.1f);
    ASSERT_TRUE(squad->hasAssignedOrder);
    EXPECT_FALSE(Brain(stuck)->hasPath);
    // The order came somewhere within the first 1.1 s. At 4.1 s after creation it is thus at least
    // 3 s old, whichever moment it came.
    RunUntil(Time::time + 3.0f);
    EXPECT_NE(Brain(stuck)->squad, squad) << "split off into a squad of its own";
    // The inequality above would also hold for a bot with no squad at all; this rules that out
    // before the squad is dereferenced.
    ASSERT_TRUE(Brain(stuck)->squad);
    EXPECT_EQ(Brain(stuck)->squad->MemberCount(), 1u);
    EXPECT_TRUE(Brain(stuck)->IsSquadLeader());
    EXPECT_EQ(squad->MemberCount(), 2u);
    EXPECT_EQ(squad->leader.Get(), Brain(leader));
    EXPECT_EQ(Brain(walker)->squad, squad) << "the others walk on together";
}

TEST_F(SquadTest, ALeaderThatDiesHandsOverToTheFirstRemainingMember) {
    MakeManagers();
    Ground();
    AddCapturePoint("Flag", {0, 0, 30}, 1);
    StartMatch();
    std::shared_ptr<Squad> squad = Team({0, 0, 0});
    // Fetched before the death, because the indices of squad->members shift once the first one is
    // gone.
    AiActorController* second = squad->members[1].Get();
    Actor* first = squad->leader->actor.Get();
    RunUntil(Time::time + 1.1f);
    // No frame runs between the damage and the next two checks, so removal from the squad and the
    // handover have to happen while the damage is dealt.
    first->Damage(500, 0, true, first->Position(), {0, 0, 1}, {0, 0, 0});
    EXPECT_EQ(squad->leader.Get(), second);
    EXPECT_EQ(squad->MemberCount(), 2u);
    // The old leader's order already set a target. Clearing it means that one found later can only
    // come from the new leader.
    squad->targetSpawnPoint.Reset();
    RunUntil(Time::time + 0.6f);
    EXPECT_TRUE(squad->HasTargetSpawnPoint()) << "the new leader gives orders from its next tick";
}

TEST_F(SquadTest, GroupedUpNeedsTwoMembersNearTheCentre) {
    MakeManagers();
    StartMatch();
    Ground();
    Actor* a = Bot(0, {0, 0, 0});
    std::shared_ptr<Squad> alone = Squad::Create({Brain(a)}, 0.0f);
    alone->UpdateGroupedUpFlag();
    EXPECT_FALSE(alone->groupedUp);
    EXPECT_EQ(a->GetTargetType(), Actor::TargetType::Infantry);
    Actor* b = Bot(0, {4, 0, 0});
    Actor* c = Bot(0, {40, 0, 0});
    // The centre is the mean position: x = 4 and x = 40 give 22, which leaves both members 18 m
    // away.
    std::shared_ptr<Squad> pair = Squad::Create({Brain(b), Brain(c)}, 0.0f);
    pair->UpdateGroupedUpFlag();
    EXPECT_FALSE(pair->groupedUp) << "each 18 m from the centre";
    // Now the centre is x = 7 with both members 3 m from it. The flag is worked out when asked
    // for, hence the second update after the move.
    c->transform().SetPosition({10, 0, 0});
    pair->UpdateGroupedUpFlag();
    EXPECT_TRUE(pair->groupedUp);
    // Being grouped up changes what a single member counts as when someone picks a target, not
    // just a field of the squad.
    EXPECT_EQ(b->GetTargetType(), Actor::TargetType::InfantryGroup);
}

TEST_F(SquadTest, UnderFireTheSquadDigsInAndTheNextMoveReleasesItsCover) {
    MakeManagers();
    Ground();
    auto* covers = scene().CreateObject("Covers").AddComponent<CoverManager>();
    std::vector<CoverPoint*> points;
    for (int i = 0; i < 3; ++i) {
        Object& o = scene().CreateObject("Cover Point");
        // Three points at x = -6, 0 and 6, all facing +z where the shots will come from: exactly
        // one for each member.
        o.transform().SetPositionAndRotation({-6.0f + 6.0f * i, 0, 10}, math::LookRotation({0, 0, 1}));
        points.push_back(o.AddComponent<CoverPoint>());
    }
    Object& back = scene().CreateObject("Cover Point");  // faces the wrong way
    // Only 2 m from where the leader starts, against 10 m for the row above, so it is the facing
    // and not the distance that must keep it free.
    back.transform().SetPositionAndRotation({0, 0, 2}, math::LookRotation({0, 0, -1}));
    back.AddComponent<CoverPoint>();
    AddCapturePoint("Flag", {0, 0, 40}, 1);
    StartMatch();
    covers->StartGame();
    std::shared_ptr<Squad> squad = Team({0, 0, 0});
    RunUntil(Time::time + 1.1f);
    ASSERT_EQ(squad->state, Squad::State::Moving);
    // The vector points toward the shooter, not along the flight of the bullets; a cover point has
    // to face the same way to protect.
    squad->leader->MarkTakingFireFrom({0, 0, 1});  // shots from +z
    RunUntil(Time::time + 0.6f);
    EXPECT_EQ(squad->state, Squad::State::DigIn);
    int claimed = 0;
    for (CoverPoint* p : points) claimed += p->taken ? 1 : 0;
    EXPECT_EQ(claimed, 3) << "each member its own point facing the fire";
    EXPECT_FALSE(back.GetComponent<CoverPoint>()->taken);
    for (const auto& m : squad->members) EXPECT_TRUE(m->IsMovingToCover());
    // Fire is marked just once, so 2.6 s later the squad must still be holding on the strength of
    // that one mark.
    RunUntil(Time::time + 2.0f);
    EXPECT_EQ(squad->state, Squad::State::DigIn) << "stays dug in while under fire";

    squad->MoveTo({0, 0, 40});
    EXPECT_EQ(squad->state, Squad::State::Moving);
    // Checked with no frame in between: the move order itself gives the points back. One left
    // taken would stay closed to other bots.
    for (CoverPoint* p : points) EXPECT_FALSE(p->taken);
    for (const auto& m : squad->members) EXPECT_FALSE(m->HasCover());
}

TEST_F(SquadTest, AMemberTakesOverItsMatesTargetEvenUnseen) {
    MakeManagers();
    StartMatch();
    Ground();
    Gun("Rifle", GunConfig(Weapon::Effectiveness::Yes, Weapon::Effectiveness::Yes, 150));
    Actor* spotter = Bot(0, {0, 0, 0}, true, {0, 0, 1});
    Actor* blind = Bot(0, {3, 0, 0}, true, {0, 0, -1});
    Box({3, 1.5f, 1.5f}, {3, 3, 0.5f}, "Wall");  // between the blind one and the enemy
    for (Actor* a : {spotter, blind}) {
        Arm(a, 0, "Rifle");
        Draw(a, 0);
    }
    Squad::Create({Brain(spotter), Brain(blind)}, 100.0f);  // no orders: they stay put
    Actor* enemy = AddSoldier(1, {0, 0, 40});
    bool tookOver = false;
    // The takeover may last only a few frames, until the blind bot's own tracking drops the
    // target. Each frame is therefore looked at and the result kept, where a single check at the
    // end could miss it.
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        tookOver |= Brain(blind)->target.Get() == enemy;
    }
    EXPECT_EQ(Brain(spotter)->target.Get(), enemy);
    EXPECT_FALSE(Brain(blind)->CanSeeActor(enemy, false));
    EXPECT_TRUE(tookOver) << "until its own tracking finds it cannot see the enemy";
}

TEST_F(SquadTest, AMedicHealsAWoundedMate) {
    MakeManagers();
    StartMatch();
    Ground();
    Weapon::Configuration kit = GunConfig(Weapon::Effectiveness::No, Weapon::Effectiveness::No, 15);
    kit.ammo = 1;
    kit.spareAmmo = 3;
    kit.cooldown = 1.0f;
    Gun(WeaponEntry::MEDIPACK_NAME, kit);
    Gun("Rifle", GunConfig(Weapon::Effectiveness::Yes, Weapon::Effectiveness::Yes, 150));
    Actor* medic = Bot(0, {0, 0, 0});
    Actor* wounded = Bot(0, {2, 0, 0});
    Arm(medic, 0, "Rifle");
    Weapon* pack = Arm(medic, 2, WeaponEntry::MEDIPACK_NAME);
    ASSERT_TRUE(medic->hasMedipack);
    Draw(medic, 0);
    Squad::Create({Brain(medic), Brain(wounded)}, 100.0f);
    // A control run: with everybody healthy the rifle must stay in hand, so the later switch to
    // slot 2 can be put down to the wound.
    RunUntil(Time::time + 2.0f);
    EXPECT_EQ(medic->activeWeaponSlot, 0) << "nobody needs it yet";
    // Written directly rather than through Damage, so no hit or incoming fire comes into it.
    wounded->health = 50;
    RunUntil(Time::time + 3.0f);
    EXPECT_EQ(medic->activeWeaponSlot, 2);
    EXPECT_GT(pack->shotsFired, 0) << "the kit is thrown";
}

// A squad that has reached the point it attacks, while the point is still
// worth holding, walks on to a fresh spot around it rather than stand there.
TEST_F(SquadTest, ASquadArrivedOnItsPointGetsItsNextAttackOrder) {
    MakeManagers();
    Ground();
    CapturePoint* hill = AddCapturePoint("Hill", {0, 0, 12}, 1, 6.0f);
    hill->canBeCaptured = false;  // stays the enemy's: always worth going to
    StartMatch();
    std::shared_ptr<Squad> squad = Team({0, 0, 0});
    RunUntil(Time::time + 1.1f);
    ASSERT_EQ(squad->targetSpawnPoint.Get(), hill);
    AiActorController* leader = squad->leader.Get();
    RunUntil(Time::time + 12.0f);
    ASSERT_LT(math::Distance(leader->actor->Position(), hill->transform().Position()), 12.0f);
    // From here on the leader stands at the end of each walk within a few
    // seconds; every arrival brings a new order.
    const size_t before = Events("order").size();
    std::vector<Vec3> goals{leader->lastGotoPoint};
    RunUntil(Time::time + 20.0f);
    EXPECT_GE(Events("order").size(), before + 2);
    EXPECT_NE(leader->lastGotoPoint, goals[0]);
    // Either it is walking to the new spot or it has just reached it; a leader without a path
    // would fail both.
    EXPECT_TRUE(leader->HasDestination() || leader->AtPathEnd());
}
