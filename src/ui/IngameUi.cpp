/*
 * Keeps the HUD's state in fields that others read back. Visibility flags and values are separate,
 * so hiding the flag indicator or vehicle bar keeps the last amounts for when it is shown again.
 */
#include "ui/IngameUi.h"

void IngameUi::Show() {
    visible = true;
}
void IngameUi::Hide() {
    visible = false;
}
void IngameUi::SetHealth(float health) {
    shownHealth = health;
}
void IngameUi::ShowVignette(float, float) {}
void IngameUi::Heal() {}
void IngameUi::Hit() {}
void IngameUi::ShowFlagIndicator() {
    flagIndicatorVisible = true;
}
void IngameUi::SetFlagIndicator(float amount, int owner) {
    flagAmount = amount;
    flagOwner = owner;
}
void IngameUi::HideFlagIndicator() {
    flagIndicatorVisible = false;
}
void IngameUi::SetAmmoText(int current, int spare) {
    shownAmmo = current;
    shownSpareAmmo = spare;
}
void IngameUi::Resupply() {}
// Only the latest angle and kind are kept; the rising counter is what tells two identical hits
// apart.
void IngameUi::ShowDamageIndicator(float angle, bool balanceOnly) {
    damageIndicatorAngle = angle;
    damageIndicatorBalanceOnly = balanceOnly;
    ++damageIndicators;
}
void IngameUi::ShowVehicleBar(float healthRatio, bool) {
    vehicleBarVisible = true;
    vehicleHealthRatio = healthRatio;
}
void IngameUi::HideVehicleBar(bool) {
    vehicleBarVisible = false;
}
