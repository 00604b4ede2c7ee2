/*
 * Runs one endless routine from Start that creates a group of soldiers around this object, joins
 * their brains into a squad, optionally has it dig in, waits and repeats. The superSpawn counter
 * decides the size of the next group.
 */
#include "match/ActorSpawner.h"

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

void ActorSpawner::DeclareFields(FieldTable<ActorSpawner>& f) {
    f.Add("actorTemplate", &ActorSpawner::actorTemplate)
        .Add("time", &ActorSpawner::time_)
        .Add("digIn", &ActorSpawner::digIn)
        .Add("superSpawn", &ActorSpawner::superSpawn);
}

void ActorSpawner::Start() {
    StartRoutine(SpawnGroups());
}

Routine ActorSpawner::SpawnGroups() {
    co_await Wait::Seconds(FIRST_WAIT);
    for (;;) {
        // 2. One large group, then SMALL_GROUPS_PER_LARGE small ones.
        const int n = superSpawn == 0 ? LARGE_GROUP : SMALL_GROUP;
        // Counts down to the next large group: if SMALL_GROUPS_PER_LARGE were 3, a large group
        // sets 3 and three small ones bring it back to 0.
        superSpawn = superSpawn == 0 ? SMALL_GROUPS_PER_LARGE : superSpawn - 1;
        // 3.
        std::vector<AiActorController*> brains;
        const Transform& t = transform();
        for (int i = 0; i < n; ++i) {
            const Vec3 u = Random::InsideUnitSphere();
            // Scatters sideways only; the height stays the spawner's.
            Object* o = Instantiate(actorTemplate, t.Position() + Vec3(SCATTER * u.x, 0.0f, SCATTER * u.z),
                                    t.Rotation());
            if (!o) co_return;  // the template does not load: logged once, nothing more to make
            ++created;
            if (auto* brain = o->GetComponentInChildren<AiActorController>(true)) brains.push_back(brain);
        }
        // 4. - 6.
        std::weak_ptr<Squad> squad = Squad::Create(brains, 0.0f);
        co_await Wait::Seconds(DIG_IN_WAIT);
        if (digIn)
            if (std::shared_ptr<Squad> s = squad.lock()) s->DigInTowards(t.Forward());
        co_await Wait::Seconds(time_);
    }
}
