#pragma once
// The guided missile: ejected softly, it ignites after half a second, climbs
// to cruise at 200 m, flies level toward its target and dives onto it from
// above, striking harder in a steep dive. A dive that overshoots falls.
#include "match/util/Action.h"
#include "weapons/Rocket.h"

class AudioClip;

class JavelinMissile : public Rocket {
    FRONTLINE_COMPONENT(JavelinMissile, Rocket)
public:
    static constexpr float TURN_SPEED = 300.0f;             // degrees/s
    static constexpr float TARGET_ALTITUDE = 200.0f;        // m, world height of the cruise
    static constexpr float ACCELERATION = 110.0f;           // m/s², steering
    static constexpr float ACCURATE_ACCELERATION = 160.0f;  // m/s², declared; the flight uses ACCELERATION
    static constexpr float DIVE_DISTANCE = 50.0f;           // m, horizontal distance that starts the dive
    static constexpr float VELOCITY_COMPENSATION = 0.3f;

    enum class Phase { Ejected, Cruise, Dive, Missing };

    float ejectSpeed = 10.0f;  // m/s before ignition
    Vec3 targetPoint{0, 0, 0};
    Ref<Object> target;  // the target vehicle's node; none: fly to targetPoint
    bool diving = false;
    bool thrustEnabled = false;
    bool missing = false;
    _Action thrustStartAction{0.5f};
    _Action cannotMissDiveAction{1.0f};
    _Action inaccurateDiveAction{3.0f};
    float damage = 800.0f;
    float divingDamage = 1500.0f;
    const AudioClip* flightSound = nullptr;

    void StartDiving();
    void ForceDirectMode() { StartDiving(); }
    Phase CurrentPhase() const;

    static void DeclareFields(FieldTable<JavelinMissile>& f);

protected:
    void Start() override;
    void Update() override;

private:
    void Ignite();
    Vec3 DesiredVelocity(const Vec3& aim, const Vec3& position);
};

template <>
struct EnumNames<JavelinMissile::Phase> {
    static constexpr std::array<const char*, 4> names{"Ejected", "Cruise", "Dive", "Missing"};
};
