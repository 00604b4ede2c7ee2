// Cover: the placer's points along a wall and a low box (kinds and facings),
// their cache next to the navigation mesh, the registry's nearest free point,
// and bots digging in at them.
#include "AiFixture.h"
#include "ai/CoverManager.h"
#include "ai/CoverPlacer.h"
#include "ai/CoverPoint.h"
#include "platform/physics/Physics.h"

namespace {
class CoverTest : public AiFixture {
protected:
    void SetUp() override {
        MakeManagers();
        Ground(80.0f);
        // A wall 6 m wide and 3 m high across z = 10, and a 1 m box at x = -15.
        Box({0, 1.5f, 10}, {6, 3, 0.4f}, "Wall");
        Box({-15, 0.5f, 0}, {2, 1, 2}, "Crate");
        Physics::SyncTransforms();
        ASSERT_TRUE(NavMesh::Build(NavMeshSettings{}));
    }
    CoverPlacer* Placer() { return scene().CreateObject("Cover").AddComponent<CoverPlacer>(); }
    static std::vector<CoverPoint*> Points(CoverPlacer* p) {
        std::vector<CoverPoint*> out;
        for (const Ref<CoverPoint>& r : p->newCoverPoints)
            if (r) out.push_back(r.Get());
        return out;
    }
    // The part of a point's facing that looks at `at` (1: straight at it).
    static float Facing(CoverPoint* c, const Vec3& at) {
        Vec3 d = at - c->transform().Position();
        d.y = 0;
        return math::Dot(c->transform().Forward(), math::Normalized(d));
    }
};
using Kind = CoverPoint::CoverType;
}  // namespace

TEST_F(CoverTest, PointsAlongAWallLeanOutAtItsEndsAndCrouchBehindALowBox) {
    CoverPlacer* placer = Placer();
    ASSERT_GT(placer->EnsureCoverPoints(), 0);
    int nearWall = 0, crouchAtCrate = 0, leanRight = 0, leanLeft = 0;
    for (CoverPoint* c : Points(placer)) {
        const Vec3 p = c->transform().Position();
        EXPECT_NEAR(c->transform().Forward().y, 0.0f, 1e-4f) << "level facings";
        // The wall's long faces (its ends, 0.4 m across, have points of their own).
        if (std::fabs(p.z - 10) < 2.0f && std::fabs(p.x) < 4.0f &&
            std::fabs(c->transform().Forward().z) > 0.9f) {
            ++nearWall;
            EXPECT_NE(c->type, Kind::Crouch) << "a 3 m wall is not fired over";
            EXPECT_GT(std::fabs(p.x), 2.0f) << "walled in on both sides along its middle";
            EXPECT_GT(Facing(c, {p.x, 0, 10}), 0.99f) << "facing the wall, away from the open side";
            EXPECT_GT(std::fabs(10 - p.z), 0.5f) << "kept half a metre off the wall";
            // On the near side (facing +z) the right hand is +x: at the +x end a
            // soldier leans out to the right, at the -x end to the left.
            if (p.z < 10 && p.x > 0) leanRight += c->type == Kind::LeanRight;
            if (p.z < 10 && p.x < 0) leanLeft += c->type == Kind::LeanLeft;
        } else if (math::Distance(p, {-15, 0, 0}) < 3.0f) {
            EXPECT_EQ(c->type, Kind::Crouch) << "a 1 m box is fired over";
            EXPECT_GT(Facing(c, {-15, 0, 0}), 0.5f) << "facing the box";
            ++crouchAtCrate;
        }
    }
    EXPECT_GE(nearWall, 4) << "both ends, both sides";
    EXPECT_GE(leanRight, 1);
    EXPECT_GE(leanLeft, 1);
    EXPECT_GE(crouchAtCrate, 4) << "every side of the box";
    // No two points closer than 0.8 m protect the same direction.
    const std::vector<CoverPoint*> all = Points(placer);
    for (CoverPoint* a : all)
        for (CoverPoint* b : all)
            if (a != b && a->CoversDirection(b->transform().Forward())) {
                EXPECT_GE(math::Distance(a->transform().Position(), b->transform().Position()),
                          CoverPlacer::PRUNE_DISTANCE);
            }

    // The points are kept with the mesh: a second level load reads them back,
    // exactly as this run placed them, so both runs play the same battle.
    const std::string file = CoverPlacer::CacheFile();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(std::filesystem::exists(file));
    CoverPlacer* again = Placer();
    ASSERT_TRUE(again->LoadCache(file));
    ASSERT_EQ(Points(again).size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(Points(again)[i]->transform().Position(), all[i]->transform().Position());
        EXPECT_EQ(Points(again)[i]->transform().Forward(), all[i]->transform().Forward());
        EXPECT_EQ(Points(again)[i]->type, all[i]->type);
    }
}

TEST_F(CoverTest, TheNearestFreePointCoveringADirectionSkipsTakenOnes) {
    Placer()->EnsureCoverPoints();
    auto* registry = scene().CreateObject("Covers").AddComponent<CoverManager>();
    registry->StartGame();
    ASSERT_FALSE(registry->coverPoints.empty());
    // Shots from +z, with a height: flattened first.
    const Vec3 from{1, 0, 0}, direction{0, 0.6f, 0.8f};
    CoverPoint* first = registry->ClosestVacantCoveringDirection(from, direction);
    ASSERT_TRUE(first);
    EXPECT_LT(first->transform().Position().z, 10.0f) << "on the near side of the wall";
    EXPECT_TRUE(first->CoversDirection({0, 0, 1}));
    first->taken = true;
    CoverPoint* second = registry->ClosestVacantCoveringDirection(from, direction);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_GE(math::Distance(second->transform().Position(), from),
              math::Distance(first->transform().Position(), from));
    // Nothing faces straight down, and nothing lies within 50 m of a far point.
    EXPECT_FALSE(registry->ClosestVacantCoveringDirection(from, {0, -1, 0}));
    EXPECT_FALSE(registry->ClosestVacantCoveringDirection({300, 0, 300}, direction));
}

TEST_F(CoverTest, ADugInBotFacesTheFireAndLeansOrCrouchesAroundItsShots) {
    Placer()->EnsureCoverPoints();
    auto* registry = scene().CreateObject("Covers").AddComponent<CoverManager>();
    AddCapturePoint("Flag", {0, 0, 60}, 1);
    StartMatch();
    registry->StartGame();
    Actor* a = Bot(0, {1, 0, 0});
    AiActorController* brain = Brain(a);
    ASSERT_TRUE(brain->FindCoverTowards({0, 0, 1}));
    const size_t covers = Events("cover").size();
    EXPECT_GE(covers, 1u);
    RunUntil(Time::time + 8.0f);
    ASSERT_TRUE(brain->inCover) << "walked to its point";
    CoverPoint* c = brain->cover.Get();
    EXPECT_LT(math::Distance(a->Position(), c->transform().Position()), 1.0f);
    EXPECT_GT(math::Dot(brain->FacingDirection(), {0, 0, 1}), 0.8f) << "faces the protected direction";
    if (c->type == Kind::LeanRight) {
        EXPECT_GT(brain->Lean(), 0.5f);
    } else if (c->type == Kind::LeanLeft) {
        EXPECT_LT(brain->Lean(), -0.5f);
    }
    brain->LeaveCover();
    EXPECT_FALSE(c->taken);
}
