#include "actors/ActiveRaggy.h"
#include "actors/Actor.h"
#include "actors/ActorIk.h"
#include "actors/Eyes.h"
#include "actors/Hitbox.h"
#include "actors/MenuActor.h"
#include "actors/Mouth.h"
#include "match/GameTypes.h"

void RegisterActorTypes() {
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
