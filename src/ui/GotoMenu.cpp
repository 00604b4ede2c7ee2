/*
 * Ends the intro scene by timer or by press, storing the seen flag before it loads the scene that
 * follows in build order.
 */
#include "ui/GotoMenu.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"

bool GotoMenu::CanSkip() {
    return SettingsStore::Current().HasKey(SEEN_INTRO_KEY);
}

void GotoMenu::Start() {
    nextSceneAction.StartLifetime(duration);
}

void GotoMenu::Update() {
    const bool pressed = Input::AnyKeyDown() || Input::GetMouseButtonDown(0) ||
                         Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
    if ((pressed && CanSkip()) || nextSceneAction.TrueDone()) NextScene();
}

void GotoMenu::NextScene() {
    // Later calls return here, so the flag is stored and the load requested once.
    if (leaving_) return;
    leaving_ = true;
    SettingsStore& store = SettingsStore::Current();
    store.SetInt(SEEN_INTRO_KEY, 1);
    store.Save();
    Engine::Current().scenes.LoadScene(GetScene()->BuildIndex() + 1);
}
