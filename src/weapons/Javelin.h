#pragma once
// The guided launcher: it fires only with a lock. Aimed, it searches the
// level's vehicles for one inside a narrow cone with a clear line of sight and
// locks on after 2 s; a first trigger press without a lock designates a point
// on the ground to lock onto instead. Bots hold the sight up whenever the
// launcher is drawn and lock onto vehicles only.
#include <vector>

#include "weapons/ScopedWeapon.h"

class Vehicle;

class Javelin : public ScopedWeapon {
    FRONTLINE_COMPONENT(Javelin, ScopedWeapon)
public:
    static constexpr float MAX_DISTANCE = 1000.0f;  // m, of the designation ray
    static constexpr int TARGET_LOS_MASK = 1;       // layer 0: sight and designation
    static constexpr int TARGET_LAYER_MASK = 5377;  // layers 0, 8, 10, 12 (declared)
    static constexpr float LOCK_ON_DOT = 0.99f;     // cosine of the cone's half angle (about 8.1°)

    Ref<Object> pointSampler;  // the sight axis; none: the muzzle
    Ref<MeshRenderer> crosshair;
    bool hasManualTarget = false;
    bool lockingOnManualTarget = false;
    Ref<Vehicle> target;
    Vec3 manualTargetPoint{0, 0, 0};
    _Action lockOnAction{2.0f};
    _Action lockOnStayAction{1.0f};
    // What the player's sight shows this frame (the lock box and point marker).
    bool lockBoxShown = false, pointMarkerShown = false, crosshairShown = true;

    void Unholster() override;
    Projectile* SpawnProjectile(const Vec3& direction) override;
    void SetAiming(bool aim) override;
    void Fire(const Vec3& direction, bool useMuzzleDirection) override;
    bool CanBeAimed() override;

    bool IsInFov(const Vec3& point);
    bool IsLocking() const;
    bool HasLock() { return IsLocking() && lockOnAction.Done(); }
    Vehicle* FindTarget();
    std::vector<Vehicle*> GetSortedTargets();

    static void DeclareFields(FieldTable<Javelin>& f);

protected:
    void LateUpdate() override;
    void DrawOverlay() override;

private:
    Vec3 SightPosition();
    Vec3 SightForward();
    // The sight is up: the player aiming, or a bot holding the launcher drawn.
    bool Seeking() const { return aiming || (!Animated() && unholstered); }
    void SetTarget(Vehicle* candidate);
    void SearchLock();
    bool lockWasOnPoint_ = false;
};
