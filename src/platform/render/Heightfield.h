#pragma once
// A regular grid of ground heights: samplesX × samplesZ heights `cellSize`
// metres apart, row by row along +z, the first sample at the local origin.
// Each cell is two triangles split along the diagonal from (x + 1, z) to
// (x, z + 1), as the terrain collider splits them, so what is drawn is what
// soldiers stand on.
#include <vector>

#include "platform/core/Math.h"

struct Heightfield {
    int samplesX = 0, samplesZ = 0;
    float cellSize = 1.0f;       // m between neighbouring samples
    std::vector<float> heights;  // m, samplesX × samplesZ, index x + z × samplesX

    bool IsValid() const {
        return samplesX >= 2 && samplesZ >= 2 && cellSize > 0 &&
               heights.size() == static_cast<size_t>(samplesX) * samplesZ;
    }
    Vec2 Size() const { return {(samplesX - 1) * cellSize, (samplesZ - 1) * cellSize}; }
    float Sample(int x, int z) const;  // clamped to the grid
    // Height on the cell's triangles and finite-difference normal at local (x, z) metres;
    // clamped at the edges.
    float HeightAt(float x, float z) const;
    Vec3 NormalAt(float x, float z) const;
    float MinHeight() const;
    float MaxHeight() const;

    static Heightfield Flat(Vec2 size, float cellSize, float height = 0.0f);
};
