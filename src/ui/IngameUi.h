#pragma once
#include "actors/Actor.h"
#include "platform/core/Component.h"

// The in-game HUD: health, ammunition, hit markers, damage indicators, flag indicator.
class IngameUi : public Component {
    FRONTLINE_COMPONENT(IngameUi, Component)
public:
    static inline IngameUi* instance = nullptr;

    void Show();
    void Hide();
    void SetHealth(float health);
    void ShowVignette(float intensity, float duration);
    void Heal();
    void Hit();
    void ShowFlagIndicator();
    void SetFlagIndicator(float amount, int owner);
    void HideFlagIndicator();
    void SetAmmoText(int current, int spare);
    void Resupply();
    // The arrow toward where damage came from, `angle` degrees about the screen
    // centre; `balanceOnly` marks a hit that did almost no health damage.
    void ShowDamageIndicator(float angle, bool balanceOnly);
    void ShowVehicleBar(float healthRatio, bool flash);
    void HideVehicleBar(bool flash);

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
    bool vehicleBarVisible = false;
    float vehicleHealthRatio = 0;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
