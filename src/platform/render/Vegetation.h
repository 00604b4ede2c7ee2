#pragma once
// Decoration models built in code, registered as meshes "tree_pine",
// "tree_broadleaf" (each with a "_far" plain version), "grass_tuft", "rock" and "bush": vertex-coloured,
// origin at the foot, about 9 m, 7 m, 0.5 m, 1 m and 1.2 m tall. Terrain scatters them; levels may also place
// them with a MeshRenderer (add a collider for trees).
#include "platform/render/MeshData.h"

namespace vegetation {
MeshData PineTree();
MeshData BroadleafTree();
// The same shapes in a few dozen triangles, for trees far away.
MeshData PineTreeFar();
MeshData BroadleafTreeFar();
MeshData GrassTuft();
MeshData Rock();
MeshData Bush();
}  // namespace vegetation
