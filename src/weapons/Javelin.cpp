/*
 * Finds, holds and shows the lock that the launcher needs before it fires. LateUpdate runs
 * SearchLock, which chooses between a designated point and the best vehicle from FindTarget, and
 * then sets the flags that DrawOverlay reads. Two timers drive this: lockOnAction measures the
 * build-up of a lock, and lockOnStayAction holds one for a while after its target slips away. Fire
 * either launches on a finished lock or designates a point, and SpawnProjectile hands the chosen
 * target to the missile.
 */
#include "weapons/Javelin.h"

#include <algorithm>

#include "actors/Actor.h"
#include "actors/ActorController.h"
#include "match/ActorManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Overlay.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/JavelinMissile.h"
#include "weapons/ScopeView.h"

void Javelin::DeclareFields(FieldTable<Javelin>& f) {
    f.Add("pointSampler", &Javelin::pointSampler).Add("crosshair", &Javelin::crosshair);
}

// ---- the sight -------------------------------------------------------------

Vec3 Javelin::SightPosition() {
    return pointSampler && Animated() ? pointSampler->transform().Position() : MuzzlePosition();
}

Vec3 Javelin::SightForward() {
    if (Animated()) {
        if (Object* p = pointSampler.Get()) return p->transform().Forward();
        if (Object* m = configuration.muzzle.Get()) return m->transform().Forward();
        return transform().Forward();
    }
    // A bot's launcher points where the bot looks.
    ActorController* brain = user ? user->controller.Get() : nullptr;
    // Without a controller the launcher's own forward axis has to serve.
    return brain ? math::Normalized(brain->FacingDirection()) : transform().Forward();
}

bool Javelin::IsLocking() const {
    return static_cast<bool>(target) || lockingOnManualTarget;
}

bool Javelin::IsInFov(const Vec3& point) {
    // Both vectors have unit length, so the dot product is the cosine of the angle between them.
    // At 100 m ahead, a point 14 m to the side gives 0.990 and passes; 15 m gives 0.989 and fails.
    return math::Dot(math::Normalized(point - SightPosition()), SightForward()) > LOCK_ON_DOT;
}

// ---- overrides -------------------------------------------------------------

void Javelin::Unholster() {
    ScopedWeapon::Unholster();
    hasManualTarget = false;
    if (ammo == 0) ReloadDone();
}

void Javelin::SetAiming(bool aim) {
    ScopedWeapon::SetAiming(aim);
    // Raising the sight forgets the old point; lowering it does not.
    if (aim) hasManualTarget = false;
}

bool Javelin::CanBeAimed() {
    return unholstered && !reloading && HasLoadedAmmo();
}

void Javelin::Fire(const Vec3& direction, bool useMuzzleDirection) {
    if (HasLock()) {
        Weapon::Fire(direction, useMuzzleDirection);
        Reload(false);
        return;
    }
    // Bots lock onto vehicles only: a point behind a vehicle would waste the missile.
    if (hasManualTarget || !Animated()) return;
    // Only an animated user with no point yet gets here. A ray that meets nothing sets no point,
    // so the next press can try again.
    RaycastHit hit;
    if (Physics::Raycast(SightPosition(), SightForward(), hit, MAX_DISTANCE, TARGET_LOS_MASK)) {
        manualTargetPoint = hit.point;
        hasManualTarget = true;
    }
}

Projectile* Javelin::SpawnProjectile(const Vec3& direction) {
    Projectile* p = Weapon::SpawnProjectile(direction);
    auto* missile = dynamic_cast<JavelinMissile*>(p);
    // Any other kind of projectile is returned without guidance.
    if (!missile) return p;
    Vehicle* v = target.Get();
    // The lock the sight showed is the one the missile flies to.
    if (lockingOnManualTarget || !v) {
        missile->targetPoint = manualTargetPoint;
    } else {
        missile->target = Ref<Object>(v->object());
        // diving is then set before the missile ignites, so its steering skips the climb and the
        // cruise.
        if (v->HasDriver() && v->directJavelinPath) missile->StartDiving();
    }
    return p;
}

// ---- targets ---------------------------------------------------------------

std::vector<Vehicle*> Javelin::GetSortedTargets() {
    std::vector<Vehicle*> list;
    if (!ActorManager::instance) return list;
    Vehicle* own = nullptr;
    if (user)
        if (Seat* s = user->seat.Get())
            own = s->vehicle.Get() ? s->vehicle.Get() : s->GetComponentInParent<Vehicle>();
    for (const Ref<Vehicle>& v : ActorManager::instance->vehicles)
        if (v && v.Get() != own) list.push_back(v.Get());
    // With no user the team is -1, so a driver of any other team number counts as an enemy.
    const int team = user ? user->team : -1;
    const Vec3 from = transform().Position();
    auto enemy = [team](Vehicle* v) {
        Actor* d = v->Driver();
        return d && d->team != team;
    };
    // Vehicles with an enemy driver come first, and distance decides only within each group: an
    // enemy at 300 m precedes an empty vehicle at 20 m. Equal entries keep their order in the
    // registry.
    std::stable_sort(list.begin(), list.end(), [&](Vehicle* a, Vehicle* b) {
        bool ea = enemy(a), eb = enemy(b);
        if (ea != eb) return ea;
        return math::Distance(a->transform().Position(), from) <
               math::Distance(b->transform().Position(), from);
    });
    return list;
}

Vehicle* Javelin::FindTarget() {
    const Vec3 launcher = transform().Position(), muzzle = MuzzlePosition();
    // The first vehicle that passes both tests wins, so the sort order is the priority.
    for (Vehicle* v : GetSortedTargets()) {
        const Vec3 at = v->transform().Position();
        if (!IsInFov(at)) continue;
        if (!Physics::Raycast(muzzle, math::Normalized(at - muzzle), math::Distance(launcher, at),
                              TARGET_LOS_MASK))
            return v;
    }
    return nullptr;
}

// ---- lock-on ---------------------------------------------------------------

void Javelin::SetTarget(Vehicle* candidate) {
    // While a point is being locked the vehicle target stays untouched; the timer then follows
    // whichever lock exists.
    if (!lockingOnManualTarget) target = Ref<Vehicle>(candidate);
    if (IsLocking())
        lockOnAction.Start();
    else
        lockOnAction.Stop();
}

void Javelin::SearchLock() {
    // Lowering the sight drops the lock and its progress at once, with no grace time.
    if (!Seeking()) {
        target.Reset();
        lockingOnManualTarget = false;
        lockOnAction.Stop();
        return;
    }
    if (hasManualTarget) {
        const bool wasOnPoint = lockingOnManualTarget;
        Vehicle* candidate = nullptr;
        bool changed = false;
        const bool inCone = IsInFov(manualTargetPoint);
        // A point that has left the cone stays locked until lockOnStayAction runs out, 1 s after
        // it was last inside.
        if (inCone || !lockOnStayAction.TrueDone()) {
            lockingOnManualTarget = true;
            // Started only on the change to the point. Restarting it each frame would keep the
            // lock from ever completing.
            if (!wasOnPoint) lockOnAction.Start();
            // Point and vehicle exclude each other, so the vehicle is released here.
            target.Reset();
        } else {
            lockingOnManualTarget = false;
            candidate = FindTarget();
            changed = candidate != target.Get();
        }
        if (inCone) lockOnStayAction.Start();
        if (changed && lockOnStayAction.TrueDone()) SetTarget(candidate);
        return;
    }
    lockingOnManualTarget = false;
    Vehicle* candidate = FindTarget();
    if (candidate == target.Get()) {
        // Only a finished lock renews the grace time. When a locked vehicle slips behind cover,
        // the candidate becomes null but the target is kept until the second is over; then
        // SetTarget clears it and stops the timer.
        if (IsLocking() && HasLock()) lockOnStayAction.Start();
    } else if (lockOnStayAction.TrueDone()) {
        SetTarget(candidate);
    }
}

void Javelin::LateUpdate() {
    SearchLock();
    const bool locked = IsLocking() && lockOnAction.TrueDone();
    lockBoxShown = IsLocking();
    pointMarkerShown = aiming && hasManualTarget;
    crosshairShown = !locked && !hasManualTarget;
    if (MeshRenderer* c = crosshair.Get(); c && Animated()) c->SetEnabled(crosshairShown);
}

void Javelin::DrawOverlay() {
    if (Object* s = scope.Get())
        if (auto* view = s->GetComponent<ScopeView>()) view->showCrosshair = crosshairShown;
    ScopedWeapon::DrawOverlay();
    Camera* cam = Camera::main();
    if (!cam || !showingScope) return;
    auto onScreen = [&](const Vec3& world, Vec2& out) {
        Vec3 s = cam->WorldToScreenPoint(world);
        out = Vec2(s.x, s.y);
        // A point behind the camera can still project onto the screen, so its depth must be
        // positive.
        return s.z > 0;
    };
    Vec2 at;
    if (lockBoxShown) {
        Vehicle* v = target.Get();
        // The same choice as in SpawnProjectile, so the box marks what the missile will fly to.
        const Vec3 world = lockingOnManualTarget || !v ? manualTargetPoint : v->transform().Position();
        const bool locked = lockOnAction.TrueDone();
        const Rgba color = locked ? Rgba{1, 0.15f, 0.1f, 1} : Rgba{1, 0.8f, 0.1f, 1};
        if (onScreen(world, at)) {
            // The box tightens from 68 to 52 across, turns from amber to red and gets a thicker
            // line once the lock is complete.
            const float half = locked ? 26.0f : 34.0f;
            Overlay::StrokeRect(Rect(at.x - half, at.y - half, 2 * half, 2 * half), color,
                                locked ? 3.0f : 2.0f);
        }
    }
    if (pointMarkerShown && onScreen(manualTargetPoint, at)) {
        Overlay::Circle(at, 6.0f, {0.2f, 1, 0.3f, 1}, 2.0f);
        Overlay::Line({at.x - 10, at.y}, {at.x + 10, at.y}, {0.2f, 1, 0.3f, 1}, 1.5f);
    }
}
