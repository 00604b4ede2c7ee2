#include "match/ManagerSpawner.h"

#include "match/ActorManager.h"
#include "platform/core/Engine.h"

void ManagerSpawner::DeclareFields(FieldTable<ManagerSpawner>& f) {
    f.Add("managers", &ManagerSpawner::managers);
}

void ManagerSpawner::Awake() {
    // The old set goes now: its GameManager must not start this scene's match too.
    if (ActorManager* old = ActorManager::instance) {
        Object& root = old->object();
        root.GetScene()->DestroyImmediate(root);
    }
    if (managers.IsSet()) Instantiate(managers);
}
