#pragma once
// Everything a soldier can hold in a weapon slot. Owns the magazine, the fire
// timing (cool-down, automatic or single shot), the shot (projectiles with
// spread, recoil handed to the wielder), reloading and drawing with their
// timed completions ("ReloadDone", "UnholsterDone"). Spare ammunition belongs
// to the wielder's slots and is reached through it.
#include <array>
#include <vector>

#include "actors/TargetType.h"
#include "match/util/Action.h"
#include "platform/core/Component.h"

class Actor;
class AudioSource;
class MeshRenderer;
class Projectile;

class Weapon : public Component {
    FRONTLINE_COMPONENT(Weapon, Component)
public:
    enum class Effectiveness { No = 0, Yes = 1, Preferred = 2 };

    static constexpr int BOTTOMLESS_MAGAZINE = -1;   // rounds: a magazine size never used up nor reloaded
    static constexpr int NO_SPARE_AMMO = -1;         // rounds: no spare ammunition and no resupply
    static constexpr int UNLIMITED_SPARE_AMMO = -2;  // rounds: spare ammunition that never runs out

    struct Configuration {
        bool automatic = false;      // "auto": fires while held; the sound loops
        int ammo = 10;               // magazine size, or BOTTOMLESS_MAGAZINE
        int spareAmmo = 50;          // reserve at spawn, NO_SPARE_AMMO or UNLIMITED_SPARE_AMMO
        int resupplyNumber = 10;     // spare rounds one resupply adds
        float reloadTime = 2.0f;     // s
        float cooldown = 0.2f;       // s between shots
        float unholsterTime = 1.2f;  // s from drawing to ready
        float aimFov = 50.0f;        // degrees while aiming
        bool forceAutoReload = false;
        bool loud = true;  // each shot highlights the wielder
        bool forceWorldAudioOutput = false;
        Ref<Object> muzzle;
        Ref<Object> muzzleFlash;  // optional effect played per shot
        Ref<Object> casing;       // optional effect, the player's shots only
        int projectilesPerShot = 1;
        TemplateRef projectileTemplate;
        float kickback = 2.0f;
        float randomKick = 0.2f;
        float spread = 0.0f;
        float snapMagnitude = 0.3f;
        float snapDuration = 0.4f;
        float snapFrequency = 4.0f;
        bool aiIgnoreFriendlies = false;
        float aiAllowedAimSpread = 1.0f;
        Effectiveness effInfantry = Effectiveness::Yes;
        Effectiveness effInfantryGroup = Effectiveness::No;
        Effectiveness effUnarmored = Effectiveness::Yes;
        Effectiveness effArmored = Effectiveness::No;
        Effectiveness effAir = Effectiveness::No;
        float effectiveRange = 100.0f;  // m

        static void DeclareFields(FieldTable<Configuration>& f);
    };

    static constexpr float FIRE_LOOP_FADE = 0.12f;  // s

    Ref<Actor> user;
    bool userIsPlayer = false;
    Ref<Object> thirdPersonTransform;
    Vec3 thirdPersonOffset{0, 0, 0};
    float thirdPersonScale = 1.0f;
    Configuration configuration;
    std::string uiSprite;
    int ammo = 0;
    bool reloading = false;
    float lastFired = -1000.0f;  // s; long ago, so a fresh weapon is not cooling down
    bool holdingFire = false;
    bool unholstered = false;
    float weaponVolume = 1.0f;
    _Action stopFireLoop{FIRE_LOOP_FADE};
    float projectileSpeed = 100.0f;  // m/s
    int slot = -1;
    bool aiming = false;
    bool fireLoopPlaying = false;
    std::vector<Ref<MeshRenderer>> renderers;
    Ref<AudioSource> audio;  // the shot sound, looping for automatic weapons
    int shotsFired = 0;      // since created, for tests and debug views

    // The player's copy plays the weapon's animations (scope, shell-by-shell
    // reloads, throws); a bot's copy has none and takes the timed shortcuts.
    bool Animated() const { return userIsPlayer; }

    // Ammunition.
    bool HasLoadedAmmo() const { return ammo > 0 || configuration.ammo == BOTTOMLESS_MAGAZINE; }
    bool HasSpareAmmo() { return configuration.spareAmmo == UNLIMITED_SPARE_AMMO || GetSpareAmmo() > 0; }
    bool HasAnyAmmo() { return HasLoadedAmmo() || HasSpareAmmo(); }
    bool HasInfiniteSpareAmmo() const { return configuration.spareAmmo == UNLIMITED_SPARE_AMMO; }
    bool AllowsResupply() const { return configuration.spareAmmo != NO_SPARE_AMMO; }
    bool AmmoFull() const { return ammo >= configuration.ammo; }
    bool IsEmpty() const { return ammo == 0; }
    virtual int GetSpareAmmo();
    virtual int RemoveSpareAmmo(int count);

    // Readiness.
    bool CoolingDown() const;
    virtual bool CanFire();
    virtual bool CanBeAimed() { return unholstered && !reloading; }
    virtual bool IsToggleable() { return false; }
    virtual void Toggle() {}  // toggleable gear switches itself on or off
    Effectiveness EffectivenessAgainst(TargetType type) const;
    bool EffectiveAtRange(float range) const { return range < configuration.effectiveRange; }
    virtual Vec3 MuzzlePosition();

    // Actions.
    virtual void Equip(Actor* wielder);
    virtual void Fire(const Vec3& direction, bool useMuzzleDirection);
    void StopFire();
    virtual void Shoot(Vec3 direction, bool useMuzzleDirection);
    virtual Projectile* SpawnProjectile(const Vec3& direction);
    virtual void SetAiming(bool aim);
    virtual void Reload(bool overrideHolstered);
    void ReloadDone();
    void AmmoChanged();
    virtual void Unholster();
    void UnholsterDone();
    virtual void Holster();
    void Drop();
    virtual void FindRenderers(bool thirdPerson);
    virtual void Hide();
    virtual void Show();
    virtual void CullFpsObjects();
    void AssignFpAudioMix();

    static void DeclareFields(FieldTable<Weapon>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    void StartFireLoop();
    void StopFireLoop();
    // Options the weapon reads (auto reload); false until the options screen stores them.
    static bool AutoReloadOption();
};

template <>
struct EnumNames<Weapon::Effectiveness> {
    static constexpr std::array<const char*, 3> names{"No", "Yes", "Preferred"};
};
