/*
 * Builds tree, grass, rock and bush meshes from code. Most models append cylinders, cones and
 * deformed spheres, each placed by At and given one colour, while GrassTuft writes its triangles
 * directly. Nothing is random: the variation comes from fixed seeds and loop indices, so repeated
 * calls give the same shapes.
 */
#include "platform/render/Vegetation.h"

#include "platform/render/MeshLibrary.h"

namespace {
Mat4 At(Vec3 p, Vec3 scale, Quat q = math::IDENTITY) {
    return math::Compose(p, q, scale);
}

// A blob made lumpy by pushing sphere vertices in and out with a fixed pattern.
MeshData Lumpy(int segments, float amount, float seed) {
    MeshData s = MeshLibrary::Sphere(segments);
    for (Vec3& p : s.positions) {
        // The product of three sines stays within -1..1, so an amount of 0.12 scales each vertex
        // by 0.88 to 1.12. It depends only on position and seed, so vertices at the same place
        // move together and no seam opens.
        float n = std::sin(p.x * 9.1f + seed) * std::sin(p.y * 7.3f + seed * 1.7f) *
                  std::sin(p.z * 8.7f + seed * 0.3f);
        p *= 1.0f + amount * n;
    }
    // The sphere's normals no longer fit the moved vertices.
    s.RecalculateNormals();
    return s;
}
}  // namespace

namespace vegetation {
MeshData PineTree() {
    MeshData m;
    // The cylinder is placed by its middle: 3 m tall at y 1.5, it stands on the ground.
    m.Append(MeshLibrary::Cylinder(8, 0.35f, 3.0f), At({0, 1.5f, 0}, Vec3(1)), {0.36f, 0.25f, 0.16f, 1});
    // Three stacked cones, darker at the bottom, narrowing upwards.
    const float heights[3] = {2.2f, 4.2f, 6.0f};
    const float widths[3] = {4.2f, 3.3f, 2.2f};
    const float tall[3] = {3.4f, 3.0f, 2.8f};
    for (int i = 0; i < 3; ++i) {
        float shade = 0.8f + 0.1f * i;
        m.Append(MeshLibrary::Cone(10, widths[i], tall[i]), At({0, heights[i] + tall[i] * 0.5f, 0}, Vec3(1)),
                 {0.16f * shade, 0.34f * shade, 0.17f * shade, 1});
    }
    return m;
}

MeshData BroadleafTree() {
    MeshData m;
    m.Append(MeshLibrary::Cylinder(8, 0.4f, 3.4f), At({0, 1.7f, 0}, Vec3(1)), {0.38f, 0.28f, 0.18f, 1});
    // A short side branch, tilted 35 degrees from the trunk.
    m.Append(MeshLibrary::Cylinder(6, 0.18f, 1.8f), At({0.5f, 3.4f, 0}, Vec3(1), math::Euler(0, 0, -35)),
             {0.38f, 0.28f, 0.18f, 1});
    const Vec3 blobs[4] = {{0, 4.8f, 0}, {1.2f, 4.2f, 0.4f}, {-1.0f, 4.4f, -0.5f}, {0.2f, 5.6f, 0.6f}};
    const float sizes[4] = {3.6f, 2.6f, 2.7f, 2.4f};
    for (int i = 0; i < 4; ++i) {
        float shade = 0.85f + 0.08f * i;
        // The loop index is the seed, so the four blobs get different lumps.
        m.Append(Lumpy(10, 0.12f, static_cast<float>(i)), At(blobs[i], Vec3(sizes[i])),
                 {0.24f * shade, 0.42f * shade, 0.16f * shade, 1});
    }
    return m;
}

MeshData PineTreeFar() {
    MeshData m;
    m.Append(MeshLibrary::Cylinder(5, 0.35f, 3.0f), At({0, 1.5f, 0}, Vec3(1)), {0.36f, 0.25f, 0.16f, 1});
    // One cone replaces the three, with the same base height and width as the lowest of them. Its
    // middle is half of 7.2 above the base.
    m.Append(MeshLibrary::Cone(7, 4.2f, 7.2f), At({0, 2.2f + 3.6f, 0}, Vec3(1)), {0.15f, 0.31f, 0.16f, 1});
    return m;
}

MeshData BroadleafTreeFar() {
    MeshData m;
    m.Append(MeshLibrary::Cylinder(5, 0.4f, 3.4f), At({0, 1.7f, 0}, Vec3(1)), {0.38f, 0.28f, 0.18f, 1});
    // A single stretched blob stands in for the four of the near tree.
    m.Append(Lumpy(7, 0.1f, 1.0f), At({0.1f, 4.9f, 0}, {4.4f, 3.8f, 4.2f}), {0.23f, 0.41f, 0.16f, 1});
    return m;
}

MeshData GrassTuft() {
    // Five thin blades leaning out from the root, bottom dark, tips light.
    MeshData m;
    for (int i = 0; i < 5; ++i) {
        float a = i * 2.399f;  // golden angle
        Vec3 out(std::sin(a), 0, std::cos(a));
        Vec3 side = math::Cross(math::UP, out);
        // Blade heights repeat as 0.30, 0.36, 0.42, 0.30 and 0.36 m.
        float h = 0.3f + 0.06f * (i % 3);
        // Taken before the vertices are added, so it is the index of this blade's first one.
        uint32_t b = static_cast<uint32_t>(m.positions.size());
        Vec3 root = out * 0.05f;
        m.positions.push_back(root - side * 0.045f);
        m.positions.push_back(root + side * 0.045f);
        m.positions.push_back(root + out * 0.16f + Vec3(0, h, 0));
        Vec3 n = math::Normalized(out * 0.35f + math::UP);  // lit like the ground it grows from
        for (int k = 0; k < 3; ++k) m.normals.push_back(n);
        // Near white: the terrain tints each tuft with its own grass colour.
        m.colors.push_back({0.75f, 0.75f, 0.7f, 1});
        m.colors.push_back({0.75f, 0.75f, 0.7f, 1});
        m.colors.push_back({1.15f, 1.15f, 1.0f, 1});
        m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {0.5f, 1}});
        // This order makes the upper, inner side of the leaning blade the counter-clockwise one.
        m.indices.insert(m.indices.end(), {b, b + 2, b + 1});
    }
    m.RecalculateBounds();
    return m;
}

MeshData Rock() {
    MeshData m;
    m.Append(Lumpy(10, 0.25f, 3.0f), At({0, 0.3f, 0}, {1.4f, 0.9f, 1.1f}), {0.50f, 0.49f, 0.46f, 1});
    return m;
}

MeshData Bush() {
    MeshData m;
    const Vec3 blobs[3] = {{0, 0.5f, 0}, {0.45f, 0.4f, 0.2f}, {-0.35f, 0.45f, -0.25f}};
    // Later blobs are smaller and greener: widths 1.0, 0.85 and 0.7, green 0.38, 0.42 and 0.46.
    for (int i = 0; i < 3; ++i)
        m.Append(Lumpy(8, 0.15f, i + 5.0f), At(blobs[i], Vec3(1.0f - 0.15f * i)),
                 {0.22f, 0.38f + 0.04f * i, 0.15f, 1});
    return m;
}
}  // namespace vegetation
