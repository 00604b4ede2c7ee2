#pragma once
// The player's heads-up display: ammunition and health counters, the weapon's
// picture, a hit marker with its sound, a red damage vignette, an arrow
// towards where damage came from, rising markers after healing and resupply,
// the health bar of the vehicle the player sits in, the capture bar of the
// flag zone the player stands in, and (on a touch screen) the touch controls.
// Other parts push values into it; it only shows them.
//
// It builds its widgets under the HUD's canvas when created and is hidden
// until the player's soldier spawns.
#include <array>

#include "actors/Actor.h"
#include "match/util/Action.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"

class AudioSource;
class Canvas;
class Image;
class Text;

class IngameUi : public Component {
    FRONTLINE_COMPONENT(IngameUi, Component)
public:
    static constexpr float VIGNETTE_DURATION = 6.0f;       // s, what the player's body asks for
    static constexpr float RESUPPLY_RISE = 30.0f;          // canvas units the markers rise
    static constexpr float VEHICLE_BAR_REPEAT = 6.0f;      // the bar's texture repeats across a full bar
    static constexpr float FLASH_SECONDS = 2.0f;           // s a repair flash shows the vehicle bar
    static constexpr float DAMAGE_INDICATOR_RADIUS = 150;  // canvas units from the screen's centre
    static constexpr Rgba BALANCE_ONLY_COLOR{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

    static inline IngameUi* instance = nullptr;

    Ref<Canvas> canvas;
    Ref<Text> currentAmmo, spareAmmo, health;
    Ref<Image> weapon, hitmarker, damageVignette, damageIndicator;
    AnimationCurve vignetteIntensityCurve;
    Ref<Image> resupplyHealthIndicator, resupplyAmmoIndicator;
    Ref<Image> vehicleHealthBackground, vehicleHealth;
    Ref<Object> flagIndicatorParent;
    Ref<Image> flagIndicatorBackground, flagIndicator, flagIcon;
    Ref<AudioSource> hitmarkerSound, effectSound;
    Ref<Object> touchControls;  // shown while a touch screen is in use

    _Action hitmarkerAction{0.15f};
    // The cross stays a little longer than the sounds' spacing, long enough to be seen.
    _Action hitmarkerPictureAction{0.3f};
    _Action damageIndicatorAction{1.5f};
    _Action resupplyHealthAction{1.5f};
    _Action resupplyAmmoAction{1.5f};
    _Action vignetteAction{1.0f};
    Rgba damageIndicatorColor{1, 0, 0, 1};
    float vignetteIntensity = 0;

    // An attack of the player's did damage: the hit marker, if the option is on.
    static void Hit();
    void ShowHitmarker();
    void SetAmmoText(int current, int spare);
    void SetHealth(float health);
    void SetWeapon(const std::string& picture);
    void Show();
    void Hide();
    void ShowVignette(float intensity, float duration);
    // The arrow towards the damage, `angle` degrees about the screen's normal;
    // yellow when only balance was hurt, else red.
    void ShowDamageIndicator(float angle, bool onlyBalanceDamage);
    void Heal();
    void Resupply();
    void ShowVehicleBar(float amount, bool cancelFlash);
    void HideVehicleBar(bool cancelFlash);
    void FlashVehicleBar(float amount);
    void SetVehicleBarAmount(float amount);
    void ShowFlagIndicator();
    void HideFlagIndicator();
    void SetFlagIndicator(float amount, int owner);

    // The vignette's colour r of the way through its run (and the curve).
    Rgba VignetteColor(float r) const;
    // The indicator's opacity r of the way through its run: full for 1 s, gone over the last 0.5 s.
    static float DamageIndicatorOpacity(float r);

    // What the HUD shows now (read by tests and debug views).
    float shownHealth = Actor::MAX_HEALTH;
    bool visible = false;
    bool flagIndicatorVisible = false;
    float flagAmount = 0;
    int flagOwner = -1;
    int shownAmmo = 0, shownSpareAmmo = 0;
    float damageIndicatorAngle = 0;
    bool damageIndicatorBalanceOnly = false;
    int damageIndicators = 0;  // shown so far
    int hitSounds = 0;         // hit-marker sounds played so far
    bool vehicleBarVisible = false;
    float vehicleHealthRatio = 0;
    bool flashing = false;

    static void DeclareFields(FieldTable<IngameUi>& f);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void BuildTouchControls(Object& root);
    void UpdateResupplyMarker(Image* marker, _Action& action, Vec2 home);
    Routine FlashRoutine(float amount);
    RoutineId flash_{};
    Vec2 healthMarkerHome_{0, 0}, ammoMarkerHome_{0, 0};
};
