#include "environment/ReflectionProber.h"

#include "environment/TimeOfDay.h"
#include "platform/core/Time.h"

void ReflectionProber::DeclareFields(FieldTable<ReflectionProber>& f) {
    f.Add("enabledBounds", &ReflectionProber::enabledBounds)
        .Add("disabledBounds", &ReflectionProber::disabledBounds);
}

void ReflectionProber::SetupProbes() {
    StartRoutine(Probe());
}

Routine ReflectionProber::Probe() {
    // The frame being made is drawn in the base look, the next one in night
    // vision, the one after that in the base look again. (A routine started
    // before the frame's timers would resume in this very frame: wait it out.)
    const int64_t started = Time::frameCount;
    while (Time::frameCount <= started) co_await Wait::NextFrame();
    TimeOfDay::ApplyNightvision();
    const int64_t shown = Time::frameCount;
    while (Time::frameCount <= shown) co_await Wait::NextFrame();
    TimeOfDay::ResetAtmosphere();
}
