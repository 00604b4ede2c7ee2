#pragma once
// Runs the intro and moves on to the next scene (the main menu): when the
// intro's time is up, or at a key or mouse press once the intro has been seen
// to its end before ("SeenIntro" is stored), so the first one plays in full.
#include "match/util/Action.h"
#include "platform/core/Component.h"

class GotoMenu : public Component {
    FRONTLINE_COMPONENT(GotoMenu, Component)
public:
    static constexpr const char* SEEN_INTRO_KEY = "SeenIntro";

    float duration = 10.0f;  // s the intro runs
    _Action nextSceneAction;

    // True once the intro may be skipped.
    static bool CanSkip();

    static void DeclareFields(FieldTable<GotoMenu>& f) { f.Add("duration", &GotoMenu::duration); }

protected:
    void Start() override;
    void Update() override;

private:
    void NextScene();
    bool leaving_ = false;
};
