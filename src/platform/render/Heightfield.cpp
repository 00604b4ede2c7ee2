/*
 * Stores ground heights as a grid and answers height and normal queries between the samples.
 * HeightAt picks the cell and triangle under a point and interpolates; NormalAt differences four
 * HeightAt results. Both fall back to flat ground at zero when IsValid fails.
 */
#include "platform/render/Heightfield.h"

#include <algorithm>

float Heightfield::Sample(int x, int z) const {
    x = std::clamp(x, 0, samplesX - 1);
    z = std::clamp(z, 0, samplesZ - 1);
    return heights[static_cast<size_t>(x) + static_cast<size_t>(z) * samplesX];
}

float Heightfield::HeightAt(float x, float z) const {
    if (!IsValid()) return 0.0f;
    float fx = std::clamp(x / cellSize, 0.0f, static_cast<float>(samplesX - 1));
    float fz = std::clamp(z / cellSize, 0.0f, static_cast<float>(samplesZ - 1));
    // A point on the far edge belongs to the last cell: with 5 samples, fx = 4 gives ix = 3 and tx
    // = 1.
    int ix = std::min(static_cast<int>(fx), samplesX - 2), iz = std::min(static_cast<int>(fz), samplesZ - 2);
    float tx = fx - ix, tz = fz - iz;
    float a = Sample(ix, iz), b = Sample(ix + 1, iz), c = Sample(ix, iz + 1), d = Sample(ix + 1, iz + 1);
    // Lower-left triangle (a, b, c) or upper-right (b, d, c).
    if (tx + tz <= 1.0f) return a + (b - a) * tx + (c - a) * tz;
    // Measured back from d; on the diagonal both formulas reduce to b * tx + c * tz, so the
    // surface has no step.
    return d + (c - d) * (1.0f - tx) + (b - d) * (1.0f - tz);
}

Vec3 Heightfield::NormalAt(float x, float z) const {
    if (!IsValid()) return math::UP;
    float e = cellSize;
    float dx = HeightAt(x + e, z) - HeightAt(x - e, z);
    float dz = HeightAt(x, z + e) - HeightAt(x, z - e);
    return math::Normalized(Vec3(-dx, 2 * e, -dz));
}

float Heightfield::MinHeight() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float Heightfield::MaxHeight() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

Heightfield Heightfield::Flat(Vec2 size, float cellSize, float height) {
    Heightfield h;
    h.cellSize = cellSize;
    // Rounds up to cover the size: 10 m at 4 m cells gives 4 samples spanning 12 m.
    h.samplesX = std::max(2, static_cast<int>(std::ceil(size.x / cellSize)) + 1);
    h.samplesZ = std::max(2, static_cast<int>(std::ceil(size.y / cellSize)) + 1);
    h.heights.assign(static_cast<size_t>(h.samplesX) * h.samplesZ, height);
    return h;
}
