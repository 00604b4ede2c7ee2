/*
 * Turns emission settings into a vector of living particles and moves them in world space. Awake
 * fills the settings from a preset and seeds the random state before Play can spawn a first burst;
 * LateUpdate then runs Simulate, which emits, ages, moves and removes particles. Play, Emit(int)
 * and Simulate create particles through Spawn, while Emit(EmitParams) appends one directly; both
 * routes stop at maxParticles. When emitting_ goes false only the timed emission ends, and
 * particles already in the vector live on.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/EnabledList.h"

void ParticleSettings::DeclareFields(FieldTable<ParticleSettings>& f) {
    f.Add("looping", &ParticleSettings::looping)
        .Add("duration", &ParticleSettings::duration)
        .Add("rate", &ParticleSettings::rate)
        .Add("burst", &ParticleSettings::burst)
        .Add("lifetime", &ParticleSettings::lifetime)
        .Add("speed", &ParticleSettings::speed)
        .Add("size", &ParticleSettings::size)
        .Add("sizeEnd", &ParticleSettings::sizeEnd)
        .Add("startColor", &ParticleSettings::startColor)
        .Add("endColor", &ParticleSettings::endColor)
        .Add("direction", &ParticleSettings::direction)
        .Add("coneAngle", &ParticleSettings::coneAngle)
        .Add("shapeRadius", &ParticleSettings::shapeRadius)
        .Add("gravity", &ParticleSettings::gravity)
        .Add("drag", &ParticleSettings::drag)
        .Add("spin", &ParticleSettings::spin)
        .Add("additive", &ParticleSettings::additive)
        .Add("stretch", &ParticleSettings::stretch)
        .Add("lit", &ParticleSettings::lit)
        .Add("maxParticles", &ParticleSettings::maxParticles);
}

// The running state (particles_, emitting_, cycleTime_, emitDebt_, rng_) is not declared, so the
// table knows only the authored values.
void ParticleSystem::DeclareFields(FieldTable<ParticleSystem>& f) {
    f.Add("preset", &ParticleSystem::preset)
        .Add("scale", &ParticleSystem::scale)
        .Add("tint", &ParticleSystem::tint)
        .Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("settings", &ParticleSystem::settings);
}

// Each case overrides only what differs from the ParticleSettings defaults, so changing a default
// also changes the presets that leave it alone: Smoke and Fire, for example, loop with the default
// 5 s cycle. Custom returns the plain defaults.
ParticleSettings ParticleSystem::Preset(ParticlePreset preset) {
    ParticleSettings s;
    switch (preset) {
        case ParticlePreset::Custom:
            break;
        case ParticlePreset::MuzzleFlash:  // a bright star of fire along the barrel, gone in a blink
            s.looping = false, s.duration = 0.05f, s.rate = 0, s.burst = 6;
            s.lifetime = {0.04f, 0.07f}, s.speed = {0.5f, 3.0f}, s.size = {0.15f, 0.35f}, s.sizeEnd = 1.6f;
            s.startColor = {1.0f, 0.82f, 0.45f, 1.0f}, s.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
            s.direction = {0, 0, 1}, s.coneAngle = 12, s.additive = true, s.spin = 360, s.maxParticles = 16;
            break;
        case ParticlePreset::Smoke:  // grey puffs rising and spreading
            s.rate = 6, s.lifetime = {3.0f, 5.0f}, s.speed = {0.6f, 1.4f}, s.size = {0.8f, 1.4f},
            s.sizeEnd = 3.5f;
            s.startColor = {0.45f, 0.45f, 0.45f, 0.55f}, s.endColor = {0.6f, 0.6f, 0.6f, 0.0f};
            s.coneAngle = 15, s.shapeRadius = 0.3f, s.gravity = -0.03f, s.drag = 0.3f, s.spin = 30,
            s.lit = true;
            s.maxParticles = 60;
            break;
        case ParticlePreset::Dust:  // a low brown cloud kicked up by an impact or a wheel
            s.looping = false, s.duration = 0.1f, s.rate = 0, s.burst = 10;
            s.lifetime = {0.8f, 1.6f}, s.speed = {0.8f, 2.5f}, s.size = {0.3f, 0.7f}, s.sizeEnd = 2.8f;
            s.startColor = {0.55f, 0.48f, 0.38f, 0.6f}, s.endColor = {0.6f, 0.55f, 0.45f, 0.0f};
            s.coneAngle = 60, s.shapeRadius = 0.1f, s.gravity = 0.15f, s.drag = 2.0f, s.spin = 60,
            s.lit = true;
            s.maxParticles = 30;
            break;
        case ParticlePreset::Explosion:  // a fireball over a fast burst
            s.looping = false, s.duration = 0.2f, s.rate = 0, s.burst = 40;
            s.lifetime = {0.4f, 0.9f}, s.speed = {3.0f, 12.0f}, s.size = {1.2f, 2.5f}, s.sizeEnd = 2.5f;
            s.startColor = {1.0f, 0.75f, 0.35f, 1.0f}, s.endColor = {0.5f, 0.12f, 0.03f, 0.0f};
            s.coneAngle = 90, s.shapeRadius = 0.6f, s.gravity = -0.05f, s.drag = 3.5f, s.spin = 90;
            s.additive = true, s.maxParticles = 60;
            break;
        case ParticlePreset::Sparks:  // hot streaks that fall and die
            s.looping = false, s.duration = 0.1f, s.rate = 0, s.burst = 14;
            s.lifetime = {0.2f, 0.6f}, s.speed = {4.0f, 10.0f}, s.size = {0.03f, 0.06f}, s.sizeEnd = 0.5f;
            s.startColor = {1.0f, 0.85f, 0.5f, 1.0f}, s.endColor = {1.0f, 0.4f, 0.1f, 0.0f};
            s.coneAngle = 50, s.gravity = 1.0f, s.drag = 0.5f, s.additive = true, s.stretch = true;
            s.maxParticles = 40;
            break;
        // At 30 per second and at most 1 s of life, about 30 flames live at once, well under the
        // cap of 60. Raising the rate or lifetime past that product would make Spawn drop
        // particles.
        case ParticlePreset::Fire:  // flickering flames licking upwards
            s.rate = 30, s.lifetime = {0.5f, 1.0f}, s.speed = {0.8f, 2.0f}, s.size = {0.5f, 0.9f},
            s.sizeEnd = 0.3f;
            s.startColor = {1.0f, 0.6f, 0.2f, 0.9f}, s.endColor = {0.8f, 0.15f, 0.02f, 0.0f};
            s.coneAngle = 10, s.shapeRadius = 0.4f, s.gravity = -0.1f, s.drag = 0.5f, s.spin = 120;
            s.additive = true, s.maxParticles = 60;
            break;
        // Emit(EmitParams) takes only maxParticles and the end alpha from these settings; gravity
        // acts later, in Simulate.
        case ParticlePreset::Splat:  // emitted one by one from code (blood): no emission of its own
            s.looping = false, s.duration = 0.1f, s.rate = 0, s.burst = 0;
            s.lifetime = {0.25f, 0.25f}, s.sizeEnd = 1.5f, s.startColor = {1, 1, 1, 1},
            s.endColor = {1, 1, 1, 0};
            s.gravity = 1.0f, s.lit = true, s.maxParticles = 100;
            break;
    }
    return s;
}

std::vector<ParticleSystem*> ParticleSystem::AllSystems() {
    return EnabledList<ParticleSystem>::InScene();
}

// A preset overwrites whatever `settings` held, so changes to a preset's values last only if made
// after this. Dust at scale 2 gets speeds of 1.6 to 5 m/s and a radius of 0.2 m, while its
// lifetimes, gravity and drag stay as they are. Custom settings are not scaled.
void ParticleSystem::Awake() {
    if (preset != ParticlePreset::Custom) {
        settings = Preset(preset);
        settings.size *= scale;
        settings.speed *= scale;
        settings.shapeRadius *= scale;
    }
    // Must come before Play, whose burst draws random numbers: xorshift never leaves a zero state,
    // and rng_ starts at zero. Mixing in the handle index gives systems different sequences.
    rng_ = 0x9e3779b9u ^ (HandleIndex() * 2654435761u);
    // Starts this system alone; systems on child objects follow their own playOnAwake.
    if (playOnAwake) Play(false);
}

// AllSystems reads this list, so OnDisable has to undo what is added here.
void ParticleSystem::OnEnable() {
    EnabledList<ParticleSystem>::Add(this);
}
void ParticleSystem::OnDisable() {
    EnabledList<ParticleSystem>::Remove(this);
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime);
}

float ParticleSystem::Random01() {
    // xorshift32: the effect's own sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in 0 .. 1 and never reaches 1: the
    // largest is 16777215 / 16777216.
    return (rng_ >> 8) * (1.0f / 16777216.0f);
}

namespace {
// Runs `f` on this system alone or on those the child lookup finds. The callers' lambdas are
// written inside member functions, which lets them touch private state.
template <class F>
void ForSystems(ParticleSystem& self, bool withChildren, F f) {
    if (!withChildren) {
        f(self);
        return;
    }
    for (ParticleSystem* p : self.object().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}
}  // namespace

// Restarts the cycle without removing living particles, so playing twice in a row adds a second
// burst. The burst is spawned here because Simulate spawns one only when a looping cycle wraps.
void ParticleSystem::Play(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& p) {
        p.emitting_ = true;
        p.cycleTime_ = 0;
        p.emitDebt_ = 0;
        p.Spawn(p.settings.burst);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSystems(*this, withChildren, [clear](ParticleSystem& p) {
        p.emitting_ = false;
        if (clear) p.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

// Works whether or not the system is emitting, and leaves the cycle and the emission debt
// untouched.
void ParticleSystem::Emit(int count) {
    Spawn(count);
}

void ParticleSystem::Emit(const EmitParams& e) {
    // At the cap the request is dropped silently; no older particle makes room.
    if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
    Particle p;
    p.position = e.position;
    p.velocity = e.velocity;
    p.size = e.size;
    p.lifetime = std::max(e.lifetime, 1e-3f);
    p.color = {e.color.r * tint.r, e.color.g * tint.g, e.color.b * tint.b, e.color.a * tint.a};
    // The tint is already in p.color, so only the end alpha is applied: start alpha 0.8 with an
    // end alpha of 0 fades to 0, while the hue stays.
    p.endColor = {p.color.r, p.color.g, p.color.b, p.color.a * settings.endColor.a};
    p.rotation = Random01() * 360.0f;
    particles_.push_back(p);
}

// Adds up to `count` particles from the object's current pose. They keep no link to it afterwards,
// so moving the object leaves them behind.
void ParticleSystem::Spawn(int count) {
    const ParticleSettings& s = settings;
    const Transform& t = transform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    // A zero direction cannot be normalized, so it falls back to up.
    const Vec3 axis = math::Normalized(rotation * (s.direction == Vec3(0.0f) ? math::UP : s.direction));
    const Quat toAxis = math::FromToRotation(math::FORWARD, axis);
    const float cone = math::Clamp(s.coneAngle, 0.0f, 180.0f) * math::DEG2RAD;
    // The cap is tested for each particle: with 50 alive and a limit of 60, a burst of 40 adds 10
    // and the rest are lost.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
        // A direction inside the cone, uniform over its spherical cap.
        float cosTheta = 1.0f - Random01() * (1.0f - std::cos(cone));
        // cosTheta is drawn evenly between cos(cone) and 1; drawing the angle evenly would crowd
        // the axis. For a 90 degree cone, a draw of 0.5 gives cosTheta 0.5, or 60 degrees off the
        // axis. The max keeps rounding from handing sqrt a negative number.
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = Random01() * 2.0f * math::PI;
        Vec3 dir = toAxis * Vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
        Vec3 offset(0.0f);
        if (s.shapeRadius > 0) {
            Vec3 r(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
            // The point is drawn in a cube, and those outside the unit sphere are pulled onto its
            // surface, so the surface gets more particles than an even fill would.
            offset = math::ClampLength(r, 1.0f) * s.shapeRadius;
        }
        Particle p;
        p.position = origin + offset;
        p.velocity = dir * math::LerpUnclamped(s.speed.x, s.speed.y, Random01());
        p.lifetime = std::max(math::LerpUnclamped(s.lifetime.x, s.lifetime.y, Random01()), 1e-3f);
        p.size = math::LerpUnclamped(s.size.x, s.size.y, Random01());
        p.rotation = Random01() * 360.0f;
        p.spin = (Random01() * 2 - 1) * s.spin;
        p.color = {s.startColor.r * tint.r, s.startColor.g * tint.g, s.startColor.b * tint.b,
                   s.startColor.a * tint.a};
        p.endColor = {s.endColor.r * tint.r, s.endColor.g * tint.g, s.endColor.b * tint.b,
                      s.endColor.a * tint.a};
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const ParticleSettings& s = settings;
    // Emission.
    if (emitting_) {
        float remaining = dt;
        // Splits `dt` at cycle ends so a long frame still fires each burst due. With a 5 s cycle
        // at 4.9 s and dt 0.25, the first step is 0.1, the cycle wraps, and 0.15 runs in the next.
        while (remaining > 0) {
            // The floor on duration keeps the loop advancing: a looping cycle of zero length would
            // step by 0 forever. The end test below must use the same floor.
            float cycleLeft = std::max(s.duration, 1e-3f) - cycleTime_;
            float step = std::min(remaining, cycleLeft);
            emitDebt_ += s.rate * step;
            // Whole particles are spawned and the fraction carries over. At rate 6 and dt 0.125
            // the debt goes to 0.75 (none), then 1.5 (one spawned, 0.5 kept), so low rates hold at
            // high frame rates.
            int n = static_cast<int>(emitDebt_);
            emitDebt_ -= n;
            Spawn(n);
            cycleTime_ += step;
            remaining -= step;
            if (cycleTime_ >= std::max(s.duration, 1e-3f)) {
                if (!s.looping) {
                    emitting_ = false;
                    break;
                }
                cycleTime_ = 0;
                Spawn(s.burst);
            }
        }
    }
    // Motion; the dead are swapped out.
    const Vec3 g = Vec3(0, -9.81f * s.gravity, 0);
    // Exponential decay makes drag independent of the step size: drag 2 keeps 0.37 of the velocity
    // over 0.5 s, whether taken in one step or two.
    const float keep = s.drag > 0 ? std::exp(-s.drag * dt) : 1.0f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes the dead one's place, which is cheap but does not keep the
            // order. `i` stays put so the moved particle is updated too, and `p` must not be used
            // after the pop.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
}
