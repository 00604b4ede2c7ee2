#include "actors/ActiveRaggy.h"
#include "actors/Actor.h"
#include "actors/ActorIk.h"
#include "actors/Hitbox.h"
#include "match/GameTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"

void RegisterActorTypes() {
    TypeRegistry::Register<Hurtable>();
    TypeRegistry::Register<Actor>();
    TypeRegistry::Register<ActorController>();
    TypeRegistry::Register<ActiveRaggy>();
    TypeRegistry::Register<ActorIk>();
    TypeRegistry::Register<Hitbox>();
    // The render module's own registration does not list it yet.
    TypeRegistry::Register<SkinnedMeshRenderer>();
}
