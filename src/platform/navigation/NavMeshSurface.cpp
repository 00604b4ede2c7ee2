/*
 * Requests the mesh at level start, so the first path query need not wait for it.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/navigation/NavigationSystem.h"

void NavMeshSurface::DeclareFields(FieldTable<NavMeshSurface>& f) {
    f.Add("settings", &NavMeshSurface::settings);
}

void NavMeshSurface::Start() {
    if (NavigationSystem* s = NavigationSystem::Of(GetScene())) s->EnsureBuilt();
}
