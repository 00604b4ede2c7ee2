// Bots at cover in `town` as a player sees them: one leaning out left, one
// leaning out right and one crouched behind a low wall while it reloads. The
// picture must show them: drawn with and without them, the two differ.
// FRONTLINE_COVER_SHOTS=DIR keeps the pictures there for looking at.
#include "LookTest.h"
#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/CoverManager.h"
#include "ai/CoverPoint.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/physics/Physics.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "weapons/Weapon.h"

namespace {

using Kind = CoverPoint::CoverType;

class CoverLookTest : public LookTest {
protected:
    CoverLookTest() : LookTest("cover-look", "FRONTLINE_COVER_SHOTS") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LookTest::SetUp());
        LoadScene("town");
        // The first wave brings the bots in.
        RunUntil(Time::time + 23.0f);
        UseLookCamera();
    }
    static AiActorController* Brain(Actor* a) {
        return dynamic_cast<AiActorController*>(a->controller.Get());
    }

    static bool NearSpawn(const Vec3& p) {
        for (const Ref<SpawnPoint>& sp : ActorManager::instance->spawnPoints)
            if (sp && math::Distance(sp->transform().Position(), p) < 45.0f) return true;
        return false;
    }
    // A point of each kind close together, away from the spawn and capture points.
    std::vector<CoverPoint*> Cluster() const {
        const auto& all = CoverManager::instance->coverPoints;
        for (const Ref<CoverPoint>& ref : all) {
            CoverPoint* a = ref.Get();
            if (!a || a->type != Kind::LeanLeft || NearSpawn(a->transform().Position())) continue;
            CoverPoint *right = nullptr, *crouch = nullptr;
            for (const Ref<CoverPoint>& other : all) {
                CoverPoint* b = other.Get();
                if (!b || b == a) continue;
                const float d = math::Distance(a->transform().Position(), b->transform().Position());
                if (d < 2.0f || d > 9.0f || !a->CoversDirection(b->transform().Forward())) continue;
                if (!right && b->type == Kind::LeanRight) right = b;
                if (!crouch && b->type == Kind::Crouch) crouch = b;
            }
            if (!right || !crouch) continue;
            // Reachable spots, seen from the open side without a wall in the way.
            bool ok = true;
            for (CoverPoint* c : {a, right, crouch}) {
                NavMeshHit hit;
                ok = ok && NavMesh::SamplePosition(c->transform().Position(), hit, 0.5f);
            }
            const Vec3 at = a->transform().Position() + Vec3(0, 1.5f, 0);
            RaycastHit wall;
            ok = ok && !Physics::Linecast(at, Eye({a, right, crouch}), wall, Layers::MASK_LEVEL);
            if (ok) return {a, right, crouch};
        }
        return {};
    }
    // Behind and above the three, on the open side.
    static Vec3 Eye(const std::vector<CoverPoint*>& points) {
        const Vec3 f = points[0]->transform().Forward();
        return Center(points) - f * 7.0f + math::Cross(math::UP, f) * 2.0f + Vec3(0, 4.0f, 0);
    }
    static Vec3 Center(const std::vector<CoverPoint*>& points) {
        Vec3 sum(0.0f);
        for (CoverPoint* c : points) sum += c->transform().Position();
        return sum / static_cast<float>(points.size());
    }
};

}  // namespace

TEST_F(CoverLookTest, BotsCrouchedAndLeaningAtCoverInTown) {
    ASSERT_TRUE(CoverManager::instance);
    ASSERT_GT(CoverManager::instance->coverPoints.size(), 100u) << "town has cover where soldiers take it";
    const std::vector<CoverPoint*> points = Cluster();
    ASSERT_EQ(points.size(), 3u) << "a lean-left, a lean-right and a crouch point together";

    // Three blue bots of the first wave go there; everybody else is held back
    // (dead) so the picture is not a crowd or a fight.
    std::vector<Actor*> bots;
    for (const Ref<Actor>& ref : ActorManager::instance->actors) {
        Actor* a = ref.Get();
        if (!a || !a->aiControlled || a->dead) continue;
        if (a->team == 0 && bots.size() < 3)
            bots.push_back(a);
        else
            a->Damage(500, 0, true, a->CenterPosition(), math::FORWARD, Vec3(0.0f));
    }
    ASSERT_EQ(bots.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        CoverPoint* c = points[i];
        Actor* a = bots[i];
        Brain(a)->LeaveCover();
        a->SpawnAt(c->transform().Position() - c->transform().Forward() * 0.5f);
        // Every other point that covers this way is taken for the moment: the bot gets this one.
        std::vector<CoverPoint*> held;
        for (const Ref<CoverPoint>& p : CoverManager::instance->coverPoints)
            if (p && p.Get() != c && !p->taken) {
                p->taken = true;
                held.push_back(p.Get());
            }
        ASSERT_TRUE(Brain(a)->FindCoverTowards(c->transform().Forward()));
        for (CoverPoint* p : held) p->taken = false;
        EXPECT_EQ(Brain(a)->cover.Get(), c);
        // Their squads give no new orders while the picture is made.
        if (Brain(a)->squad) Brain(a)->squad->readyTime = 1e9f;
    }
    RunUntil(Time::time + 6.0f);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Brain(bots[i])->inCover) << i;
    // The crouching bot reloads: it ducks behind its wall meanwhile.
    if (Weapon* w = bots[2]->activeWeapon.Get()) w->ammo = 0;
    RunUntil(Time::time + 0.6f);
    EXPECT_LT(Brain(bots[0])->Lean(), -0.5f);
    EXPECT_GT(Brain(bots[1])->Lean(), 0.5f);
    EXPECT_TRUE(Brain(bots[2])->Crouch());

    // From behind and above the three, looking the way they protect.
    const Vec3 center = Center(points), eye = Eye(points);
    camera->transform().SetPositionAndRotation(eye, math::LookRotation(center + Vec3(0, 0.8f, 0) - eye));
    RunUntil(Time::time + 0.1f);  // a frame in view poses them
    const std::vector<uint8_t> with = Draw();
    Keep("town_cover", with);
    std::vector<SkinnedMeshRenderer*> shown;
    for (Actor* a : bots)
        for (SkinnedMeshRenderer* r : a->object().GetComponentsInChildren<SkinnedMeshRenderer>())
            if (r->Enabled()) {
                r->SetEnabled(false);
                shown.push_back(r);
            }
    const std::vector<uint8_t> without = Draw();
    for (SkinnedMeshRenderer* r : shown) r->SetEnabled(true);
    size_t changed = 0;
    for (size_t i = 0; i + 3 < with.size() && i < without.size(); i += 4) {
        const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                      std::abs(with[i + 2] - without[i + 2]);
        if (d > 30) ++changed;
    }
    EXPECT_GT(changed, with.size() / 4 / 200) << "the bots hardly show";
}
