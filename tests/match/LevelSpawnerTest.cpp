// The two level components that make things outside the spawn waves: the
// ActorSpawner's groups of bots (5, then five groups of 3, and again) and the
// debugging Spawner's copy per key press.
#include "MatchFixture.h"
#include "ai/Squad.h"
#include "match/ActorSpawner.h"
#include "match/Spawner.h"

namespace {
class LevelSpawnerTest : public MatchFixture {
protected:
    template <class T>
    T* AddInactive(const std::string& name, const Vec3& at) {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(at);
        o.SetActive(false);  // its fields set before it wakes, as a level file does
        return o.AddComponent<T>();
    }
    static int Bots(const ActorManager* registry) { return static_cast<int>(registry->actors.size()); }
};
}  // namespace

TEST_F(LevelSpawnerTest, ActorSpawnerMakesAGroupOfFiveThenFiveGroupsOfThree) {
    MakeManagers();
    StartMatch();
    auto* s = AddInactive<ActorSpawner>("Reinforcements", {10, 0, 20});
    s->actorTemplate = TemplateRef{"TestBot"};
    s->time_ = 3.0f;
    s->object().SetActive(true);
    // Groups at 1 s, then every 2 + 3 s: 1, 6, 11, 16, 21, 26, 31 s.
    const int expected[] = {5, 8, 11, 14, 17, 20, 25};
    for (int group = 0; group < 7; ++group) {
        RunUntil(1.1f + 5.0f * group);
        EXPECT_EQ(Bots(registry), expected[group]) << "after group " << group + 1;
    }
    EXPECT_EQ(s->created, 25);
    // Every soldier it made starts dead within 2 m of it (height kept), and
    // the first group is one squad.
    Squad* first = nullptr;
    for (int i = 0; i < 5; ++i) {
        Actor* a = registry->actors[static_cast<size_t>(i)].Get();
        EXPECT_TRUE(a->dead);
        const Vec3 d = a->transform().Position() - Vec3(10, 0, 20);
        EXPECT_LE(std::hypot(d.x, d.z), 2.0f + 1e-4f);
        EXPECT_FLOAT_EQ(d.y, 0.0f);
        auto* brain = dynamic_cast<AiActorController*>(a->controller.Get());
        ASSERT_TRUE(brain && brain->squad);
        if (!first) first = brain->squad.get();
        EXPECT_EQ(brain->squad.get(), first);
    }
}

TEST_F(LevelSpawnerTest, ADiggingInSpawnerOrdersItsSquadToDigInTowardItsFront) {
    MakeManagers();
    StartMatch();
    auto* s = AddInactive<ActorSpawner>("Defenders", {0, 0, 0});
    s->actorTemplate = TemplateRef{"TestBot"};
    s->digIn = true;
    s->object().SetActive(true);
    RunUntil(1.1f);
    auto* brain = dynamic_cast<AiActorController*>(registry->actors.front()->controller.Get());
    ASSERT_TRUE(brain && brain->squad);
    EXPECT_NE(brain->squad->state, Squad::State::DigIn);
    RunUntil(3.1f);
    EXPECT_EQ(brain->squad->state, Squad::State::DigIn) << "2 s after the group came";
}

TEST_F(LevelSpawnerTest, SpawnerMakesOneCopyPerPressOfItsKey) {
    MakeManagers();
    auto proto = std::make_unique<Prototype>();
    proto->Create("Crate");
    engine.templates.Add("TestCrate", std::move(proto));
    auto* s = AddInactive<Spawner>("CrateSpawner", {3, 1, 4});
    s->key = "k";
    s->objectTemplate = TemplateRef{"TestCrate"};
    s->object().SetActive(true);
    auto crates = [this] {
        int n = 0;
        for (const auto& o : scene().Objects())
            if (o->name == "Crate" && !o->IsDestroying()) ++n;
        return n;
    };
    InputFrames(3);
    EXPECT_EQ(crates(), 0);
    HoldKey(Key::K);
    InputFrames(10);
    EXPECT_EQ(crates(), 1) << "held, it counts once";
    HoldKey(Key::K, false);
    InputFrames(1);
    HoldKey(Key::K);
    InputFrames(1);
    EXPECT_EQ(crates(), 2);
    HoldKey(Key::K, false);
}
