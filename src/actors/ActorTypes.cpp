#include "actors/ActiveRaggy.h"
#include "actors/Actor.h"
#include "actors/ActorIk.h"
#include "actors/Hitbox.h"
#include "match/GameTypes.h"

void RegisterActorTypes() {
    TypeRegistry::Register<Hurtable>();
    TypeRegistry::Register<Actor>();
    TypeRegistry::Register<ActorController>();
    TypeRegistry::Register<ActiveRaggy>();
    TypeRegistry::Register<ActorIk>();
    TypeRegistry::Register<Hitbox>();
}
