/*
 * Arms an _Action in Start, then destroys the object at the first Update that finds it over.
 */
#include "match/util/Lifetime.h"

#include "platform/core/Engine.h"

void Lifetime::DeclareFields(FieldTable<Lifetime>& f) {
    f.Add("lifetime", &Lifetime::lifetime);
}

void Lifetime::Start() {
    action_ = _Action(lifetime);
    action_.Start();
}

void Lifetime::Update() {
    if (action_.TrueDone()) Destroy(object());
}
