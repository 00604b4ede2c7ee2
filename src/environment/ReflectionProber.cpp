#include "environment/ReflectionProber.h"

#include "environment/TimeOfDay.h"

void ReflectionProber::DeclareFields(FieldTable<ReflectionProber>& f) {
    f.Add("enabledBounds", &ReflectionProber::enabledBounds)
        .Add("disabledBounds", &ReflectionProber::disabledBounds);
}

void ReflectionProber::SetupProbes() {
    StartRoutine(Probe());
}

Routine ReflectionProber::Probe() {
    // The frame being made is drawn in the base look; the next one in night
    // vision; the one after that in the base look again.
    co_await Wait::NextFrame();
    TimeOfDay::ApplyNightvision();
    co_await Wait::NextFrame();
    TimeOfDay::ResetAtmosphere();
}
