#pragma once
// Builds a flat-coloured model from parts (boxes, cylinders, flat faces and
// hulls lofted through cross-sections) and registers it in the mesh library:
//
//     ModelBuilder()
//         .Box({0, 0.5f, 0}, {1, 1, 2}, olive)       // centre, size
//         .Tube({0, 0.6f, 1.2f}, 0.8f, 0.1f, metal)  // along z: length, diameter
//         .Register("vehicle_thing");
//
// Each part's vertex colour is the given colour; positions are metres in the
// model's frame (x right, y up, z forward).
#include <utility>
#include <vector>

#include "platform/render/MeshData.h"

class ModelBuilder {
public:
    ModelBuilder& Box(Vec3 center, Vec3 size, Rgba color, Vec3 eulerDegrees = Vec3(0.0f));
    // A cylinder of `length` and `diameter` along the axis `eulerDegrees` turns +y to
    // ((0, 0, 90) lies along x, (90, 0, 0) along z).
    ModelBuilder& Cylinder(Vec3 center, float length, float diameter, Rgba color, Vec3 eulerDegrees,
                           int segments = 14);
    // Cylinders along z (barrels, tubes) and along x (wheels on their axle).
    ModelBuilder& Tube(Vec3 center, float length, float diameter, Rgba color, int segments = 10);
    ModelBuilder& Axle(Vec3 center, float width, float diameter, Rgba color, int segments = 14);
    ModelBuilder& Ball(Vec3 center, float diameter, Rgba color);
    // One flat face (a convex polygon), wound to front away from `inside`.
    ModelBuilder& Face(const std::vector<Vec3>& corners, const Vec3& inside, Rgba color);
    // A hull lofted through cross-sections at increasing z, each a ring of the
    // same number of (x, y) points around its middle; the two ends are capped.
    // Points of neighbouring rings may meet (a bow, a keel line).
    using Section = std::pair<float, std::vector<Vec2>>;
    ModelBuilder& Loft(const std::vector<Section>& sections, Rgba color);

    // Parts placed by hand (a ring of boxes, a wheel's tread).
    MeshData& Data() { return data_; }
    // Registers the model under `name` and starts an empty one.
    void Register(const char* name);

private:
    MeshData data_;
};
