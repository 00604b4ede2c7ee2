/*
 * Steps particle systems by hand with Simulate and counts what is alive, so the results do not
 * depend on real time. Make builds each system on an inactive object and then switches it on,
 * which is when the settings take effect and playing may start. The cases cover bursts, steady
 * emission under a cap, motion under gravity, and how Play and Stop pass from a parent to its
 * children.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"

namespace {
class ParticleSystemTest : public EngineTest {
protected:
    // A system with its settings set before it wakes (as content does).
    ParticleSystem& Make(ParticlePreset preset, ParticleSettings settings = {}, bool play = true,
                         Object* parent = nullptr) {
        // On an active object the component would wake as soon as it was added, before the preset,
        // settings and playOnAwake below were in place.
        Object& o = scene().CreateObject("fx", parent);
        o.SetActive(false);
        auto* p = o.AddComponent<ParticleSystem>();
        p->preset = preset;
        p->settings = settings;
        p->playOnAwake = play;
        o.SetActive(true);
        return *p;
    }
};
}  // namespace

TEST_F(ParticleSystemTest, OneShotPresetsBurstAndDie) {
    ParticleSystem& flash = Make(ParticlePreset::MuzzleFlash);
    const ParticleSettings& s = flash.settings;
    EXPECT_FALSE(s.looping);
    EXPECT_EQ(flash.ParticleCount(), s.burst);
    EXPECT_TRUE(flash.IsPlaying());
    // lifetime.y is the longest life a particle can draw, so just past it the whole burst is dead.
    flash.Simulate(s.lifetime.y + 0.01f);
    EXPECT_EQ(flash.ParticleCount(), 0);
    EXPECT_FALSE(flash.IsPlaying()) << "done once the cycle ended and the last particle died";
    flash.Play();
    EXPECT_EQ(flash.ParticleCount(), s.burst) << "plays again";
}

TEST_F(ParticleSystemTest, RateEmitsEvenlyUpToTheCap) {
    ParticleSettings s;
    s.rate = 10;
    s.lifetime = {5, 5};
    s.maxParticles = 25;
    ParticleSystem& p = Make(ParticlePreset::Custom, s);
    // Each step is worth only 10 / 60, about 0.17 of a particle, so the fraction has to carry over
    // between steps. With 5 s lives none dies meanwhile.
    for (int i = 0; i < 60; ++i) p.Simulate(1.0f / 60.0f);
    EXPECT_EQ(p.ParticleCount(), 10) << "10 per second for one second";
    // Three more seconds would bring the total to 40, and the cap holds it at 25.
    p.Simulate(3.0f);
    EXPECT_EQ(p.ParticleCount(), 25) << "never more than maxParticles";
    p.Stop();
    EXPECT_EQ(p.ParticleCount(), 25) << "stopping lets the living fade";
    EXPECT_TRUE(p.IsPlaying());
    // The second argument clears the living particles as well.
    p.Stop(true, true);
    EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesFallWithGravityAndLeaveTheGameRandomAlone) {
    ParticleSettings s;
    s.rate = 0;
    s.burst = 0;
    s.gravity = 1;
    s.lifetime = {10, 10};
    ParticleSystem& p = Make(ParticlePreset::Custom, s);
    // The first draw after the seed is recorded, then the seed is set again, so any draw made by
    // the effects would shift the value compared below.
    Random::Seed(1);
    const int expected = Random::Range(0, 1000000);
    Random::Seed(1);
    ParticleSystem::EmitParams e;
    e.position = {0, 10, 0};
    e.velocity = {2, 0, 0};
    e.lifetime = 10;
    p.Emit(e);
    // Twenty more with values from the system's own settings, which is where random draws would
    // happen.
    p.Emit(20);
    for (int i = 0; i < 60; ++i) p.Simulate(1.0f / 60.0f);
    EXPECT_EQ(Random::Range(0, 1000000), expected) << "effects draw from their own sequence";
    // The emitted particle is the first: after 1 s it moved 2 m along x and fell about 4.9 m.
    const auto& first = p.Particles()[0];
    EXPECT_NEAR(first.position.x, 2.0f, 1e-3f);
    // Moving in steps of 1/60 s can differ from the exact fall by about 0.08 m, hence the wide
    // tolerance; the velocity simply adds up to 9.81.
    EXPECT_NEAR(first.position.y, 10.0f - 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(first.velocity.y, -9.81f, 1e-3f);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    ParticleSettings s;
    s.rate = 100;
    s.lifetime = {5, 5};
    ParticleSystem& parent = Make(ParticlePreset::Custom, s, false);
    ParticleSystem& child = Make(ParticlePreset::Custom, s, false, &parent.object());
    parent.Play();
    EXPECT_TRUE(child.IsEmitting());
    parent.Stop(false);
    EXPECT_FALSE(parent.IsEmitting());
    EXPECT_TRUE(child.IsEmitting()) << "only itself";
    parent.Stop();
    EXPECT_FALSE(child.IsEmitting());
}
