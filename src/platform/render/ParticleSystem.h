#pragma once
// Billboard particles: muzzle flashes, smoke, dust, explosions, sparks, fire.
// A system emits from its object (along its local `direction`, spread over a
// cone) at `rate` per second plus a `burst` at the start of each cycle, and
// simulates its particles in world space with gravity and drag. Pick a preset
// for the common effects; `scale` sizes it and `tint` colours it.
//
// Emission draws from the system's own random sequence, never the game's, so
// effects cannot change a battle's outcome. Particles simulate in windowed and
// headless runs alike (the state is small); only drawing needs the renderer.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

enum class ParticlePreset { Custom, MuzzleFlash, Smoke, Dust, Explosion, Sparks, Fire, Splat };
template <>
struct EnumNames<ParticlePreset> {
    static constexpr std::array names{"Custom",    "MuzzleFlash", "Smoke", "Dust",
                                      "Explosion", "Sparks",      "Fire",  "Splat"};
};

struct ParticleSettings {
    bool looping = true;
    float duration = 5.0f;      // s, one emission cycle
    float rate = 10.0f;         // particles per s while emitting
    int burst = 0;              // particles at the start of each cycle
    Vec2 lifetime{1.0f, 2.0f};  // s, uniform range
    Vec2 speed{1.0f, 2.0f};     // m/s, uniform range
    Vec2 size{0.2f, 0.4f};      // m, uniform range (billboard width)
    float sizeEnd = 1.0f;       // size multiplier reached at the end of life
    Rgba startColor{1, 1, 1, 1};
    Rgba endColor{1, 1, 1, 0};  // colour at the end of life (alpha 0 fades out)
    Vec3 direction{0, 1, 0};    // local emission direction
    float coneAngle = 25.0f;    // degrees, half angle of the emission cone
    float shapeRadius = 0.0f;   // m, particles start inside a sphere this wide
    float gravity = 0.0f;       // multiples of 9.81 m/s² downwards; negative rises
    float drag = 0.0f;          // per s, velocity lost
    float spin = 0.0f;          // degrees per s, largest random spin
    bool additive = false;      // glows: colours add up (fire, flashes, sparks)
    bool stretch = false;       // drawn stretched along the velocity (sparks)
    bool lit = false;           // shaded by the sun and ambient light (smoke, dust)
    int maxParticles = 200;

    static void DeclareFields(FieldTable<ParticleSettings>& f);
};

class ParticleSystem : public Component {
    FRONTLINE_COMPONENT(ParticleSystem, Component)
public:
    struct Particle {
        Vec3 position;                 // world, m
        Vec3 velocity;                 // m/s
        float age = 0, lifetime = 1;   // s
        float size = 0.3f;             // m at birth
        float rotation = 0, spin = 0;  // degrees, degrees per s
        Rgba color;                    // start colour (settings × tint, or an emitted one)
        Rgba endColor;                 // colour reached at the end of life
    };
    // One particle with its own values, for code-driven effects (blood splats).
    struct EmitParams {
        Vec3 position{0, 0, 0};
        Vec3 velocity{0, 0, 0};
        float size = 0.3f;
        float lifetime = 1.0f;
        Rgba color{1, 1, 1, 1};
    };

    ParticlePreset preset = ParticlePreset::Custom;  // when not Custom, replaces `settings` on creation
    float scale = 1.0f;     // multiplies sizes, speeds and the shape radius of a preset
    Rgba tint{1, 1, 1, 1};  // multiplies the colours
    bool playOnAwake = true;
    ParticleSettings settings;

    void Play(bool withChildren = true);
    // Stops emitting; living particles fade out unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params);
    bool IsEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool IsPlaying() const { return emitting_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Advances emission and particles by `dt` seconds (the frame does this itself).
    void Simulate(float dt);

    static ParticleSettings Preset(ParticlePreset preset);
    static std::vector<ParticleSystem*> AllSystems();  // enabled systems of the active scene

    static void DeclareFields(FieldTable<ParticleSystem>& f);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Spawn(int count);
    float Random01();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by the rate
    uint32_t rng_ = 0;
};
