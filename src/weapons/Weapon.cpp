/*
 * Runs a weapon through drawing, firing, reloading and holstering for its wielder. Fire checks
 * CanFire and calls Shoot, which spawns projectiles, spends a round and reports through
 * AmmoChanged; that may start Reload, whose timer ends in ReloadDone and fills the magazine from
 * the wielder's spare rounds. The flags unholstered, reloading and holdingFire gate these steps.
 * Delayed steps are invoked by name, so cancelling one must go with clearing the flag it would
 * have cleared. Equip must come before spare rounds can be drawn, since they belong to the user.
 */
#include "weapons/Weapon.h"

#include "actors/Actor.h"
#include "match/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "ui/OptionsUi.h"
#include "weapons/Effects.h"
#include "weapons/Projectile.h"

void Weapon::Configuration::DeclareFields(FieldTable<Configuration>& f) {
    // The key is "auto" while the member is `automatic`, because auto is a C++ keyword.
    f.Add("auto", &Configuration::automatic)
        .Add("ammo", &Configuration::ammo)
        .Add("spareAmmo", &Configuration::spareAmmo)
        .Add("resupplyNumber", &Configuration::resupplyNumber)
        .Add("reloadTime", &Configuration::reloadTime)
        .Add("cooldown", &Configuration::cooldown)
        .Add("unholsterTime", &Configuration::unholsterTime)
        .Add("aimFov", &Configuration::aimFov)
        .Add("forceAutoReload", &Configuration::forceAutoReload)
        .Add("loud", &Configuration::loud)
        .Add("forceWorldAudioOutput", &Configuration::forceWorldAudioOutput)
        .Add("muzzle", &Configuration::muzzle)
        .Add("muzzleFlash", &Configuration::muzzleFlash)
        .Add("casing", &Configuration::casing)
        .Add("projectilesPerShot", &Configuration::projectilesPerShot)
        .Add("projectileTemplate", &Configuration::projectileTemplate)
        .Add("kickback", &Configuration::kickback)
        .Add("randomKick", &Configuration::randomKick)
        .Add("spread", &Configuration::spread)
        .Add("snapMagnitude", &Configuration::snapMagnitude)
        .Add("snapDuration", &Configuration::snapDuration)
        .Add("snapFrequency", &Configuration::snapFrequency)
        .Add("aiIgnoreFriendlies", &Configuration::aiIgnoreFriendlies)
        .Add("aiAllowedAimSpread", &Configuration::aiAllowedAimSpread)
        .Add("effInfantry", &Configuration::effInfantry)
        .Add("effInfantryGroup", &Configuration::effInfantryGroup)
        .Add("effUnarmored", &Configuration::effUnarmored)
        .Add("effArmored", &Configuration::effArmored)
        .Add("effAir", &Configuration::effAir)
        .Add("effectiveRange", &Configuration::effectiveRange);
}

void Weapon::DeclareFields(FieldTable<Weapon>& f) {
    f.Add("thirdPersonTransform", &Weapon::thirdPersonTransform)
        .Add("thirdPersonOffset", &Weapon::thirdPersonOffset)
        .Add("thirdPersonScale", &Weapon::thirdPersonScale)
        .Add("configuration", &Weapon::configuration)
        .Add("uiSprite", &Weapon::uiSprite);
    // Invoke refers to these operations by the same strings, so a rename has to be made in both
    // places.
    f.Operation("ReloadDone", &Weapon::ReloadDone);
    f.Operation("UnholsterDone", &Weapon::UnholsterDone);
}

// ---- life ------------------------------------------------------------------

void Weapon::Awake() {
    audio = Ref<AudioSource>(GetComponent<AudioSource>());
    // This speed stands when there is no template, or when the template carries no Projectile.
    projectileSpeed = 100.0f;
    if (configuration.projectileTemplate.IsSet())
        if (const Object* proto = Engine::Current().templates.Get(configuration.projectileTemplate))
            if (auto* p = proto->GetComponent<Projectile>()) projectileSpeed = p->configuration.speed;
}

void Weapon::Start() {
    ammo = configuration.ammo;
}

void Weapon::Update() {
    if (!stopFireLoop.Done()) {
        // The firing loop counts as playing until its fade has run.
        if (stopFireLoop.TrueDone()) fireLoopPlaying = false;
    }
}

// ---- ammunition ------------------------------------------------------------

int Weapon::GetSpareAmmo() {
    return user ? user->RemainingSpareAmmoFor(this) : 0;
}

int Weapon::RemoveSpareAmmo(int count) {
    // Unlimited spare rounds give what is asked; the wielder's count stays the marker.
    if (HasInfiniteSpareAmmo()) return user ? count : 0;
    // Returns the rounds actually handed over, which ReloadDone adds to the magazine; without a
    // wielder that is none.
    return user ? user->RemoveSpareAmmo(count, slot) : 0;
}

bool Weapon::CoolingDown() const {
    return Time::time - lastFired < configuration.cooldown;
}

bool Weapon::CanFire() {
    // A weapon that is not automatic needs the trigger released between shots: Fire sets
    // holdingFire and StopFire clears it. A bottomless magazine skips the ammo test.
    return unholstered && !reloading && (ammo > 0 || configuration.ammo == BOTTOMLESS_MAGAZINE) &&
           (configuration.automatic || !holdingFire) && !CoolingDown();
}

Weapon::Effectiveness Weapon::EffectivenessAgainst(TargetType type) const {
    switch (type) {
        case Actor::TargetType::Infantry:
            return configuration.effInfantry;
        case Actor::TargetType::InfantryGroup:
            return configuration.effInfantryGroup;
        case Actor::TargetType::Unarmored:
            return configuration.effUnarmored;
        case Actor::TargetType::Armored:
            return configuration.effArmored;
        case Actor::TargetType::Air:
            return configuration.effAir;
    }
    // Reached only by a value outside the listed cases.
    return configuration.effInfantry;
}

Vec3 Weapon::MuzzlePosition() {
    return configuration.muzzle ? configuration.muzzle->transform().Position() : transform().Position();
}

// ---- firing ----------------------------------------------------------------

void Weapon::Equip(Actor* wielder) {
    user = Ref<Actor>(wielder);
    userIsPlayer = wielder && !wielder->aiControlled;
}

void Weapon::Fire(const Vec3& direction, bool useMuzzleDirection) {
    if (CanFire()) {
        bool playing = audio ? audio->IsPlaying() : fireLoopPlaying;
        // The loop is also restarted when a fade is under way, so that firing again at once does
        // not go on with a dying sound.
        if (configuration.automatic && (!playing || !stopFireLoop.Done())) StartFireLoop();
        Shoot(direction, useMuzzleDirection);
    }
    // Set after the check, or the first press would block itself. It is set even when no shot was
    // possible, so holding the trigger through a reload does not fire a weapon that is not
    // automatic.
    holdingFire = true;
}

void Weapon::StopFire() {
    if (configuration.automatic) StopFireLoop();
    holdingFire = false;
}

void Weapon::Shoot(Vec3 direction, bool useMuzzleDirection) {
    if (configuration.loud && user) user->Highlight();
    // Without a muzzle the caller's direction is kept even when the muzzle's was asked for.
    if (useMuzzleDirection && configuration.muzzle) direction = configuration.muzzle->transform().Forward();
    lastFired = Time::time;
    ++shotsFired;
    // Logged before the round is spent, so the count includes the one being fired.
    EventLog::Write("fire", {{"actor", user ? user->id : 0}, {"weapon", object().name}, {"ammo", ammo}});
    for (int i = 0; i < configuration.projectilesPerShot; ++i) SpawnProjectile(direction);
    PlayEffect(configuration.muzzleFlash.Get());
    // Spent before AmmoChanged below, which has to see an empty magazine to start the automatic
    // reload. One shot costs one round, however many projectiles it spawns.
    if (ammo != BOTTOMLESS_MAGAZINE) --ammo;
    if (user)
        user->ApplyRecoil(configuration.kickback * Vec3(0, 0, -1) +
                          Random::InsideUnitSphere() * configuration.randomKick);
    AmmoChanged();
    if (userIsPlayer) PlayEffect(configuration.casing.Get(), false);
    if (!configuration.automatic) {
        if (AudioSource* a = audio.Get()) {
            a->Stop();
            a->Play();
        }
    } else if (ammo == 0) {
        // AmmoChanged may already have stopped the loop by starting a reload; the second call then
        // returns early.
        StopFireLoop();
    }
}

Projectile* Weapon::SpawnProjectile(const Vec3& direction) {
    // For a direction of length 1, a spread of 0.01 turns the shot by up to about 0.6 degrees. The
    // random draw comes before the template check, so the random sequence advances even when
    // nothing is spawned.
    Vec3 d = direction + Random::InsideUnitSphere() * configuration.spread;
    if (!configuration.projectileTemplate.IsSet()) return nullptr;
    // The spread goes into the rotation because the projectile takes its velocity from its own
    // facing when it starts.
    Object* o = Instantiate(configuration.projectileTemplate, MuzzlePosition(), math::LookRotation(d));
    if (!o) return nullptr;
    auto* p = o->GetComponent<Projectile>();
    if (p) {
        p->source = user;
        p->weaponName = object().name;
        p->id = Projectile::NextId();
        EventLog::Write("shot", {{"projectile", p->id},
                                 {"by", user ? user->id : 0},
                                 {"weapon", object().name},
                                 {"lifetime", p->configuration.lifetime}});
    }
    return p;
}

void Weapon::StartFireLoop() {
    if (AudioSource* a = audio.Get()) {
        a->volume = weaponVolume;
        a->Stop();
        a->Play();
    }
    stopFireLoop.Stop();
    fireLoopPlaying = true;
}

void Weapon::StopFireLoop() {
    // Repeated calls must not restart the fade timer.
    if (!fireLoopPlaying) return;
    stopFireLoop.Start();
    fireLoopPlaying = false;
}

void Weapon::SetAiming(bool aim) {
    aiming = aim;
}

// ---- reloading -------------------------------------------------------------

bool Weapon::AutoReloadOption() {
    return OptionsUi::GetOptions().autoReload;
}

void Weapon::Reload(bool overrideHolstered) {
    // The reloading test keeps a second request from scheduling another ReloadDone.
    if (!(unholstered || overrideHolstered) || reloading) return;
    if (fireLoopPlaying) StopFireLoop();
    reloading = true;
    Invoke("ReloadDone", configuration.reloadTime);
}

void Weapon::ReloadDone() {
    // Cleared before AmmoChanged, which starts no new reload while the flag is set.
    reloading = false;
    // With 12 rounds in a magazine of 30 it asks for 18; if the wielder hands over 5, the magazine
    // holds 17.
    ammo += RemoveSpareAmmo(configuration.ammo - ammo);
    AmmoChanged();
}

void Weapon::AmmoChanged() {
    if (user) user->AmmoChanged();
    // An empty magazine reloads by itself if the weapon forces it or the player's option allows
    // it. Passing false leaves a weapon that is not yet drawn alone.
    if (ammo <= 0 && configuration.ammo != BOTTOMLESS_MAGAZINE && HasSpareAmmo() && !reloading &&
        (configuration.forceAutoReload || AutoReloadOption()))
        Reload(false);
}

// ---- drawing ---------------------------------------------------------------

void Weapon::Unholster() {
    // Blocks firing and ordinary reloads until UnholsterDone runs, unholsterTime seconds later.
    unholstered = false;
    aiming = false;
    Show();
    Invoke("UnholsterDone", configuration.unholsterTime);
}

void Weapon::UnholsterDone() {
    unholstered = true;
}

void Weapon::Holster() {
    unholstered = reloading = aiming = false;
    // Drops a pending reload or draw. Rounds are added only in ReloadDone, so a reload cut short
    // here gains nothing; reloading is cleared above because no timer is left to do it.
    CancelInvoke();
    object().SetActive(false);
}

void Weapon::Drop() {
    user.Reset();
    holdingFire = reloading = false;
    CancelInvoke();
    ::Destroy(object());
}

void Weapon::FindRenderers(bool thirdPerson) {
    renderers.clear();
    // Falls back to the whole object when no third-person model is set. Hide and Show act on the
    // list built here, so it must be rebuilt when the weapon changes view.
    Object* root = thirdPerson && thirdPersonTransform ? thirdPersonTransform.Get() : &object();
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) renderers.emplace_back(r);
}

void Weapon::Hide() {
    for (auto& r : renderers)
        if (r) r->SetEnabled(false);
}

void Weapon::Show() {
    for (auto& r : renderers)
        if (r) r->SetEnabled(true);
}

void Weapon::CullFpsObjects() {
    Object* model = thirdPersonTransform.Get();
    Object* muzzle = configuration.muzzle.Get();
    // Collected before the loop, since the loop destroys children as it goes.
    auto children = transform().Children();
    for (Transform* child : children) {
        Object& c = child->object();
        if (&c == model) continue;
        if (&c == muzzle) {
            if (model) {
                // The muzzle is kept because shots still start from it, and it moves to the
                // model's place now that the first-person parts it sat among are going.
                c.transform().SetLocalPosition(model->transform().LocalPosition());
                model->transform().SetLocalRotation(math::IDENTITY);
            }
            continue;
        }
        ::Destroy(c);
    }
}

void Weapon::AssignFpAudioMix() {
    AudioSource* a = audio.Get();
    if (!a) return;
    a->spatialBlend = 0.4f;
    // Forcing world output skips only the mixer group; the blend above applies either way.
    if (!configuration.forceWorldAudioOutput && GameManager::instance)
        a->outputAudioMixerGroup = AudioMixerGroup::Find(GameManager::instance->fpMixerGroup);
}
