/*
 * Spawns copies of a template on a key press: Awake turns the key name into a code once, so a
 * later change of `key` has no effect.
 */
#include "match/Spawner.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

void Spawner::DeclareFields(FieldTable<Spawner>& f) {
    f.Add("key", &Spawner::key).Add("template", &Spawner::objectTemplate);
}

void Spawner::Awake() {
    keyCode_ = KeyFromName(key);
}

void Spawner::Update() {
    if (keyCode_ == Key::None || !Input::GetKeyDown(keyCode_)) return;
    const Transform& t = transform();
    Instantiate(objectTemplate, t.Position(), t.Rotation());
}
