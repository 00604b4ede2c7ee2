#pragma once
// A weapon aimed through a full-screen scope: raising it blacks the screen out
// for a moment, the model disappears behind the scope view, and the black fades
// from the lens. Only the player's copy shows the view; bots aim as with any gun.
#include "weapons/Weapon.h"

class ScopeView;

class ScopedWeapon : public Weapon {
    FRONTLINE_COMPONENT(ScopedWeapon, Weapon)
public:
    static constexpr float BLACKOUT_TIME = 0.3f;  // s

    Ref<Object> scope;  // the view shown while aimed; its renderers are not the weapon's
    _Action blackoutAction{BLACKOUT_TIME};
    bool showingScope = false;

    void FindRenderers(bool thirdPerson) override;
    void Unholster() override;
    void SetAiming(bool aim) override;
    // Opacity of the blackout now: 0 unless the scope is being raised.
    float BlackoutAlpha() const;

    static void DeclareFields(FieldTable<ScopedWeapon>& f);

protected:
    void Awake() override;
    void Update() override;
    // The screen overlay of this frame: the scope view and the blackout over it.
    virtual void DrawOverlay();

    void ShowScope(bool show);
};
