#include "actors/ActiveRaggy.h"
#include "actors/Actor.h"
#include "actors/ActorIk.h"
#include "actors/Eyes.h"
#include "actors/Hitbox.h"
#include "actors/MenuActor.h"
#include "actors/Mouth.h"
#include "match/GameTypes.h"
#include "platform/physics/Physics.h"

void RegisterActorTypes() {
    // Ragdoll parts meet the level, vehicles and hit colliders, never other
    // ragdoll parts: on a small level the dead pile up where they fell, and
    // every touching pair of parts cost a contact each step (square of the pile).
    Physics::IgnoreLayerCollision(Hitbox::RAGDOLL_LAYER, Hitbox::RAGDOLL_LAYER);
    TypeRegistry::Register<Hurtable>();
    TypeRegistry::Register<Actor>();
    TypeRegistry::Register<ActorController>();
    TypeRegistry::Register<ActiveRaggy>();
    TypeRegistry::Register<ActorIk>();
    TypeRegistry::Register<Hitbox>();
    TypeRegistry::Register<Eyes>();
    TypeRegistry::Register<Mouth>();
    TypeRegistry::Register<MenuActor>();
}
