/*
 * Adds the agent and mesh surface components to the TypeRegistry, one call each.
 */
#include "platform/navigation/NavigationTypes.h"

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSurface.h"

void RegisterNavigationTypes() {
    TypeRegistry::Register<NavAgent>();
    TypeRegistry::Register<NavMeshSurface>();
}
