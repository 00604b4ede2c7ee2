/*
 * Passes a component's delayed calls and routines to the current engine's scheduler with the
 * component itself as owner, so these calls need a running engine. Enabling and disabling go to
 * the scene instead.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    // Setting the value it already has stops here, so the scene hears only of real changes.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, so the scene sees the new value. A component with no object or
    // scene only keeps the flag.
    if (Scene* scene = GetScene()) scene->ComponentEnableChanged(*this);
}

void Component::Invoke(std::string_view operation, float delay) {
    Engine::Current().scheduler.Invoke(*this, operation, delay);
}

void Component::InvokeRepeating(std::string_view operation, float delay, float period) {
    Engine::Current().scheduler.Invoke(*this, operation, delay, period);
}

void Component::CancelInvoke() {
    Engine::Current().scheduler.CancelInvoke(*this);
}
void Component::CancelInvoke(std::string_view operation) {
    Engine::Current().scheduler.CancelInvoke(*this, operation);
}
bool Component::IsInvoking() const {
    return Engine::Current().scheduler.IsInvoking(*this);
}
bool Component::IsInvoking(std::string_view operation) const {
    return Engine::Current().scheduler.IsInvoking(*this, operation);
}

RoutineId Component::StartRoutine(Routine routine) {
    return Engine::Current().scheduler.Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    Engine::Current().scheduler.Stop(*this, id);
}
void Component::StopAllRoutines() {
    Engine::Current().scheduler.StopAll(*this);
}
