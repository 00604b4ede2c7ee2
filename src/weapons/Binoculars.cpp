/*
 * Casts one kind of ray from the muzzle for two uses. While the scope is up, Update turns its
 * length into the text that DrawOverlay shows; Fire turns its end point into a marker and an order
 * for a squad. The two keep separate timers, so marking does not delay the read-out.
 */
#include "weapons/Binoculars.h"

#include <cmath>
#include <limits>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Overlay.h"

void Binoculars::DeclareFields(FieldTable<Binoculars>& f) {
    f.Add("effectTemplate", &Binoculars::effectTemplate);
}

int Binoculars::RangeReading(float distance) {
    // So 2.5 reads as 2 and 3.5 as 4.
    return static_cast<int>(std::nearbyint(distance));  // the default rounding mode: halves to even
}

bool Binoculars::Look(RaycastHit& hit) {
    Object* m = configuration.muzzle.Get();
    const Vec3 from = MuzzlePosition();
    const Vec3 forward = m ? m->transform().Forward() : transform().Forward();
    return Physics::Raycast(from, forward, hit, RANGE, Layers::MASK_DEFAULT);
}

void Binoculars::Update() {
    ScopedWeapon::Update();
    // The timer limits the ray to one every 0.3 s; between readings the old text stays up.
    if (!findRangeAction.TrueDone() || !showingScope) return;
    RaycastHit hit;
    // With nothing in range the read-out shows the full 999, the same as a hit at that distance.
    lastRangeReading = Look(hit) ? RangeReading(hit.distance) : static_cast<int>(RANGE);
    rangeText = std::to_string(lastRangeReading);
    findRangeAction.Start();
}

void Binoculars::DrawOverlay() {
    ScopedWeapon::DrawOverlay();
    if (!showingScope || rangeText.empty()) return;
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Overlay::Text({w * 0.5f, h * 0.5f - h * 0.12f}, rangeText + " m", {0.95f, 0.6f, 0.15f, 1}, 26,
                  TextAnchor::UpperCenter);
}

void Binoculars::Fire(const Vec3&, bool) {
    if (CoolingDown()) return;
    RaycastHit hit;
    // Looking at nothing leaves no mark and does not start the cool-down, since lastFired is set
    // further down.
    if (!Look(hit)) return;
    Instantiate(effectTemplate, hit.point + hit.normal * 0.2f, math::IDENTITY);
    lastFired = Time::time;
    // The nearest bot on our team in an infantry squad takes its squad there.
    const int team = user ? user->team : -1;
    AiActorController* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    if (ActorManager::instance)
        for (const Ref<Actor>& ref : ActorManager::instance->actors) {
            Actor* a = ref.Get();
            if (!a || !a->aiControlled || a->team != team) continue;
            auto* brain = dynamic_cast<AiActorController*>(a->controller.Get());
            // Bots without a squad, and squads that have a vehicle, are passed over even when they
            // are nearest.
            if (!brain || !brain->InSquad() || brain->squad->HasVehicle()) continue;
            float d = math::Distance(a->Position(), hit.point);
            if (d < best) {
                best = d;
                nearest = brain;
            }
        }
    // Logged even when no squad can be ordered; "ordered" is then 0.
    EventLog::Write("mark", {{"actor", user ? user->id : 0},
                             {"pos", hit.point},
                             {"ordered", nearest && nearest->actor ? nearest->actor->id : 0}});
    if (nearest) nearest->squad->MoveToAndDigIn(hit.point);
}
