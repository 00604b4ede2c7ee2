#pragma once
// Marks a level as navigable and holds its build settings; the mesh is built
// (or loaded from the cache) when the level starts. Levels without one get a
// mesh with the default settings on first use.
#include "platform/core/Component.h"
#include "platform/navigation/NavMeshSettings.h"

class NavMeshSurface : public Component {
    FRONTLINE_COMPONENT(NavMeshSurface, Component)
public:
    NavMeshSettings settings;

    static void DeclareFields(FieldTable<NavMeshSurface>& f);

protected:
    void Start() override;
};
