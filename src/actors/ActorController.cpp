/*
 * Publishes the brain's link to its body under the name "actor".
 */
#include "actors/ActorController.h"

#include "actors/Actor.h"

void ActorController::DeclareFields(FieldTable<ActorController>& f) {
    f.Add("actor", &ActorController::actor);
}
