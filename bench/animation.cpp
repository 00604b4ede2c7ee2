// Animation costs: a battle's worth of soldier animators per frame (headless,
// every bone posed), a crowd of unseen culled ones, and skinning one soldier.
#include <benchmark/benchmark.h>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorIkPass.h"
#include "platform/animation/HumanoidSkeleton.h"
#include "platform/animation/Skinning.h"
#include "platform/animation/SoldierAnimations.h"
#include "platform/animation/SoldierMesh.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {
using S = SoldierAnimations;

// Looks at a point ahead, as the soldier's aiming IK does every frame.
class AimIk : public Component, public AnimatorIkPass {
    FRONTLINE_COMPONENT(AimIk, Component)
public:
    void OnAnimatorIK(Animator& a, int) override {
        // The offset is added in world axes and does not turn with the body, so each soldier looks
        // in the same direction whatever its place on the field.
        a.SetLookAtPosition(transform().Position() + Vec3(55, 1.5f, 100));
        a.SetLookAtWeight(1.0f, 0.2f, 1.0f);
    }
};

// `count` soldiers spread over a field, each doing something different.
std::vector<Animator*> Soldiers(Scene& scene, int count, Animator::CullingMode mode, bool visible) {
    std::vector<Animator*> out;
    for (int i = 0; i < count; ++i) {
        Object& o = scene.CreateObject("soldier");
        // Rows of ten, 3 m apart, by whole-number division: soldier 23 stands at x = 9, z = 6.
        o.transform().SetPosition({float(i % 10) * 3.0f, 0, float(i / 10) * 3.0f});
        o.AddComponent<AimIk>();
        Animator* a = o.AddComponent<Animator>();
        a->SetController(std::string(S::CONTROLLER));
        a->cullingMode = mode;
        a->SetVisible(visible);
        float angle = i * 0.7f;
        // Speeds cycle through 0, 1.2, 2.4 and 3.6, so every fourth soldier stands and has MOVING
        // false. Soldier 6 has angle 4.2 and speed 2.4, which gives about -2.09 for MOVEMENT_X and
        // -1.18 for MOVEMENT_Y.
        float speed = (i % 4) * 1.2f;
        a->SetFloat(S::MOVEMENT_X, std::sin(angle) * speed);
        a->SetFloat(S::MOVEMENT_Y, std::cos(angle) * speed);
        a->SetBool(S::MOVING, speed > 0.1f);
        // The cycles of 4, 9, 5 and 7 share no factor, so their joint pattern repeats only after
        // 1,260 soldiers, more than the largest crowd here.
        a->SetBool(S::SPRINTING, i % 9 == 0);
        if (i % 5 == 0) a->SetLayerWeight(S::CROUCH_LAYER, 1.0f);
        a->SetFloat(S::LEAN, i % 7 == 0 ? 1.0f : 0.0f);
        out.push_back(a);
    }
    return out;
}

// Shared body of the three crowd benchmarks, which differ only in count, culling mode and
// visibility. Each call builds its own engine and crowd, outside the timed loop.
void Animators(benchmark::State& state, int count, Animator::CullingMode mode, bool visible) {
    Log::SetQuiet(true);
    Engine engine;
    std::vector<Animator*> soldiers = Soldiers(engine.ActiveScene(), count, mode, visible);
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60.0f);  // into their states
    int frame = 0;
    for (auto _ : state) {
        // Now and then someone flinches or signals, as in a fight.
        Animator* a = soldiers[frame % soldiers.size()];
        // One soldier per frame gets a trigger, a third of them HURT. As 60 divides by 3, a crowd
        // of 60 gives each soldier the same trigger on every round; in a crowd of 1,000 it changes
        // from round to round.
        a->SetTrigger(frame % 3 == 0 ? S::HURT : S::HAIL);
        engine.Step(1.0f / 60.0f);
        ++frame;
    }
    state.counters["soldiers"] = static_cast<double>(count);
    // The library multiplies the count by the iterations and divides by the time, then inverts: 60
    // soldiers over 1,000 frames in 0.6 s come to 10 µs each. The whole engine step is in that
    // figure, not just the animators.
    state.counters["per_soldier"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

void BM_SixtySoldiersHeadless(benchmark::State& state) {
    Animators(state, 60, Animator::CullingMode::AlwaysAnimate, true);
}
BENCHMARK(BM_SixtySoldiersHeadless)->Unit(benchmark::kMicrosecond);

// Same crowd and same triggers as the headless run above, so the difference in time comes from the
// culling mode and the visibility flag.
void BM_SixtySoldiersUnseenUpdateOnly(benchmark::State& state) {
    Animators(state, 60, Animator::CullingMode::CullUpdateTransforms, false);
}
BENCHMARK(BM_SixtySoldiersUnseenUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_ThousandSoldiersCulledCompletely(benchmark::State& state) {
    Animators(state, 1000, Animator::CullingMode::CullCompletely, false);
}
BENCHMARK(BM_ThousandSoldiersCulledCompletely)->Unit(benchmark::kMicrosecond);

void BM_SkinOneSoldier(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    Scene& scene = engine.ActiveScene();
    Object& o = scene.CreateObject("soldier");
    Animator* a = o.AddComponent<Animator>();
    a->SetController(std::string(S::CONTROLLER));
    a->SetFloat(S::MOVEMENT_Y, 2.0f);
    // Half a second of frames sets the pose. The timed loop runs no frames, so it skins this one
    // pose again and again.
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
    const SkinnedMeshData& mesh = SoldierMesh::Get();
    std::vector<Transform*> bones;
    // Filled in the order of the enum, so bones[b] is the transform of HumanBone b.
    for (int b = 0; b < HUMAN_BONE_COUNT; ++b)
        bones.push_back(a->GetBoneTransform(static_cast<HumanBone>(b)));
    // These live outside the loop so that their memory can be reused from one pass to the next.
    std::vector<Mat4> skin;
    std::vector<Vec3> positions, normals;
    for (auto _ : state) {
        // Must come first, since Skin reads the matrices written here.
        Skinning::SkinMatrices(mesh, bones, o.transform(), skin);
        Skinning::Skin(mesh, skin, positions, normals);
        benchmark::DoNotOptimize(positions.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh.VertexCount());
}
BENCHMARK(BM_SkinOneSoldier)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
