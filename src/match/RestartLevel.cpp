/*
 * Reloads by the running scene's own build index, so it works in whichever level holds it.
 */
#include "match/RestartLevel.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

void RestartLevel::Update() {
    if (Input::GetKeyDown(Key::I)) Engine::Current().scenes.LoadScene(GetScene()->BuildIndex());
}
