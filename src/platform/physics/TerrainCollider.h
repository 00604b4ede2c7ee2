#pragma once
// The heightfield of the Terrain on the same object, as a static collider.
// It follows the terrain's Revision(): regenerated heights rebuild the shape.
#include "platform/physics/Collider.h"

class Terrain;

class TerrainCollider : public Collider {
    FRONTLINE_COMPONENT(TerrainCollider, Collider)
public:
    Terrain* GetTerrain() const;
    // Triangles of the terrain cells that overlap the world box [min, max] in x and z
    // (all of them when the box is empty); navigation builds tile by tile.
    void AppendTrianglesIn(const Vec3& min, const Vec3& max, std::vector<Vec3>& vertices,
                           std::vector<int>& indices) const;
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
};
