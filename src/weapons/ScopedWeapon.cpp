/*
 * Swaps the gun's model for a full-screen scope view when the player aims, hiding the swap behind
 * a short blackout. SetAiming starts the blackout timer, and Update waits for its second half
 * before it calls ShowScope and then draws the overlay. Lowering the weapon stops the timer and
 * brings the model back at once.
 */
#include "weapons/ScopedWeapon.h"

#include <algorithm>

#include "platform/input/Screen.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Overlay.h"
#include "weapons/ScopeView.h"

void ScopedWeapon::DeclareFields(FieldTable<ScopedWeapon>& f) {
    f.Add("scope", &ScopedWeapon::scope);
}

void ScopedWeapon::Awake() {
    Weapon::Awake();
    if (Object* s = scope.Get()) s->SetActive(false);
}

void ScopedWeapon::FindRenderers(bool thirdPerson) {
    Weapon::FindRenderers(thirdPerson);
    if (Object* s = scope.Get()) {
        // Hide and Show act on this list. Were the scope's own renderers left in it, raising the
        // scope would switch them off along with the gun.
        auto below = s->GetComponentsInChildren<MeshRenderer>(true);
        std::erase_if(renderers, [&](const Ref<MeshRenderer>& r) {
            return std::find(below.begin(), below.end(), r.Get()) != below.end();
        });
    }
    SetAiming(false);
}

void ScopedWeapon::Unholster() {
    Weapon::Unholster();
    // The base clears its aiming flag directly, so this call is what resets the scope and the
    // timer.
    SetAiming(false);
}

void ScopedWeapon::SetAiming(bool aim) {
    Weapon::SetAiming(aim);
    if (!Animated()) return;
    showingScope = false;
    if (aim) {
        blackoutAction.Start();
    } else {
        blackoutAction.Stop();
        ShowScope(false);
    }
}

void ScopedWeapon::ShowScope(bool show) {
    if (Object* s = scope.Get()) s->SetActive(show);
    if (show)
        Hide();
    else
        Show();
}

void ScopedWeapon::Update() {
    Weapon::Update();
    // With a blackout of 0.3 s the swap comes just after 0.15 s; showingScope keeps it to once per
    // raise.
    if (!blackoutAction.Done() && blackoutAction.Ratio() > 0.5f && !showingScope) {
        showingScope = true;
        ShowScope(true);
    }
    if (Animated()) DrawOverlay();
}

float ScopedWeapon::BlackoutAlpha() const {
    if (!Animated() || blackoutAction.TrueDone() || !showingScope) return 0.0f;
    // Black holds until ratio 0.75, then fades: 0.9 gives an alpha of 0.4.
    return std::clamp(4.0f - 4.0f * blackoutAction.Ratio(), 0.0f, 1.0f);
}

void ScopedWeapon::DrawOverlay() {
    if (Object* s = scope.Get(); s && s->ActiveInHierarchy())
        if (auto* view = s->GetComponent<ScopeView>()) {
            // Beneath the heads-up display, which stays readable over the black.
            Overlay::UnderCanvases under;
            view->Draw();
        }
    // Drawn after the view, so the black covers the lens too.
    if (float a = BlackoutAlpha(); a > 0)
        Overlay::FillRect(
            Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())),
            {0, 0, 0, a});
}
