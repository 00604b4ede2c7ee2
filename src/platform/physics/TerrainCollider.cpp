/*
 * Turns the height samples of the Terrain on the same object into indexed triangles, for the whole
 * field or for a box in x and z. One routine serves both: it maps the box to a range of samples,
 * appends their positions, then appends two triangles per cell.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/terrain/Terrain.h"

Terrain* TerrainCollider::GetTerrain() const {
    return GetComponent<Terrain>();
}

void TerrainCollider::AppendTrianglesIn(const Vec3& min, const Vec3& max, std::vector<Vec3>& vertices,
                                        std::vector<int>& indices) const {
    Terrain* t = GetTerrain();
    if (!t) return;
    int n = t->Resolution();
    float s = t->Spacing();
    Vec3 o = t->Origin();
    int x0 = 0, z0 = 0, x1 = n - 1, z1 = n - 1;
    if (max.x >= min.x && max.z >= min.z) {
        // Rounding outwards keeps partly covered cells: with origin 0 and spacing 2, a box from 3
        // to 5 takes samples 1 to 3.
        x0 = std::clamp(static_cast<int>(std::floor((min.x - o.x) / s)), 0, n - 1);
        z0 = std::clamp(static_cast<int>(std::floor((min.z - o.z) / s)), 0, n - 1);
        x1 = std::clamp(static_cast<int>(std::ceil((max.x - o.x) / s)), 0, n - 1);
        z1 = std::clamp(static_cast<int>(std::ceil((max.z - o.z) / s)), 0, n - 1);
    }
    // A box beyond the terrain clamps both ends to the same edge sample, which leaves no cell.
    if (x1 <= x0 || z1 <= z0) return;
    // Indices start after the vertices the caller already has.
    int base = static_cast<int>(vertices.size());
    int w = x1 - x0 + 1;
    for (int iz = z0; iz <= z1; ++iz)
        for (int ix = x0; ix <= x1; ++ix) vertices.push_back(t->SamplePosition(ix, iz));
    for (int iz = 0; iz < z1 - z0; ++iz)
        for (int ix = 0; ix < x1 - x0; ++ix) {
            int a = base + iz * w + ix, b = a + 1, c = a + w, d = c + 1;
            // Split along (ix + 1, iz)-(ix, iz + 1), as the heightfield and Terrain::HeightAt are.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

void TerrainCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // Min above max is the empty box that selects every cell.
    AppendTrianglesIn(Vec3(1), Vec3(0), vertices, indices);
}
