/*
 * Collects parts into a single mesh and hands it to the mesh library. Boxes, cylinders and balls
 * are unit meshes scaled, turned and moved by Append, while faces write their vertices directly
 * and a loft is a series of faces. Calls return the builder so they can be chained, and
 * registering ends the model and leaves the builder empty.
 */
#include "platform/render/ModelBuilder.h"

#include "platform/render/MeshLibrary.h"

ModelBuilder& ModelBuilder::Box(Vec3 center, Vec3 size, Rgba color, Vec3 eulerDegrees) {
    data_.Append(MeshLibrary::Box(Vec3(1.0f)), math::Compose(center, math::Euler(eulerDegrees), size), color);
    return *this;
}

ModelBuilder& ModelBuilder::Cylinder(Vec3 center, float length, float diameter, Rgba color, Vec3 eulerDegrees,
                                     int segments) {
    // The source cylinder is 2 tall, so y is scaled by half the length: 0.8 gives 0.4, and 0.4 * 2
    // is 0.8 again.
    data_.Append(MeshLibrary::Cylinder(segments, 1.0f, 2.0f),
                 math::Compose(center, math::Euler(eulerDegrees), Vec3(diameter, length * 0.5f, diameter)),
                 color);
    return *this;
}

ModelBuilder& ModelBuilder::Tube(Vec3 center, float length, float diameter, Rgba color, int segments) {
    return Cylinder(center, length, diameter, color, {90, 0, 0}, segments);
}

ModelBuilder& ModelBuilder::Axle(Vec3 center, float width, float diameter, Rgba color, int segments) {
    return Cylinder(center, width, diameter, color, {0, 0, 90}, segments);
}

ModelBuilder& ModelBuilder::Ball(Vec3 center, float diameter, Rgba color) {
    data_.Append(MeshLibrary::Sphere(10, 1.0f), math::Compose(center, math::IDENTITY, Vec3(diameter)), color);
    return *this;
}

ModelBuilder& ModelBuilder::Face(const std::vector<Vec3>& corners, const Vec3& inside, Rgba color) {
    if (corners.size() < 3) return *this;
    Vec3 n = math::Cross(corners[1] - corners[0], corners[2] - corners[0]);
    // Near-zero means the first three corners are almost on a line or coincide and give no
    // direction, so the face is dropped.
    if (math::SqrLength(n) < 1e-12f) return *this;
    Vec3 center(0.0f);
    for (const Vec3& c : corners) center += c;
    center /= static_cast<float>(corners.size());
    // A triangle fronts the side its cross product points to.
    const bool flip = math::Dot(n, center - inside) < 0;
    n = math::Normalized(flip ? -n : n);
    const size_t count = data_.positions.size();
    // Vertices added through Data() may lack colours or normals; padding first keeps the new
    // entries aligned with their positions.
    if (data_.colors.size() < count) data_.colors.resize(count, Rgba{});
    if (data_.normals.size() < count) data_.normals.resize(count, math::UP);
    if (!data_.uvs.empty() && data_.uvs.size() < count) data_.uvs.resize(count, Vec2(0.0f));
    const uint32_t base = static_cast<uint32_t>(count);
    for (const Vec3& c : corners) {
        data_.positions.push_back(c);
        data_.normals.push_back(n);
        data_.colors.push_back(color);
        if (!data_.uvs.empty()) data_.uvs.emplace_back(0.0f);
    }
    // Fans out from the first corner: four corners give 0, 1, 2 and 0, 2, 3, or 0, 2, 1 and 0, 3,
    // 2 when flipped.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        if (flip)
            data_.indices.insert(data_.indices.end(), {base, base + i + 1, base + i});
        else
            data_.indices.insert(data_.indices.end(), {base, base + i, base + i + 1});
    }
    return *this;
}

ModelBuilder& ModelBuilder::Loft(const std::vector<Section>& sections, Rgba color) {
    if (sections.size() < 2) return *this;
    auto at = [&](size_t s, size_t i) {
        const Vec2& p = sections[s].second[i];
        return Vec3(p.x, p.y, sections[s].first);
    };
    auto ringCenter = [&](size_t s) {
        Vec3 c(0.0f);
        for (size_t i = 0; i < sections[s].second.size(); ++i) c += at(s, i);
        return c / static_cast<float>(sections[s].second.size());
    };
    // The first section sets the count; a later one with fewer points would be read past its end.
    const size_t n = sections.front().second.size();
    for (size_t s = 0; s + 1 < sections.size(); ++s) {
        const Vec3 inside = (ringCenter(s) + ringCenter(s + 1)) * 0.5f;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            std::vector<Vec3> quad{at(s, i), at(s, j), at(s + 1, j), at(s + 1, i)};
            // A collapsed edge leaves a triangle.
            if (math::Distance(quad[2], quad[3]) < 1e-4f) quad.pop_back();
            // Checked after the far edge, whose removal takes the last corner and leaves 0 and 1
            // in place. If both edges collapse, two corners remain and Face ignores them.
            if (math::Distance(quad[0], quad[1]) < 1e-4f) quad.erase(quad.begin());
            Face(quad, inside, color);
        }
    }
    for (size_t s : {size_t(0), sections.size() - 1}) {
        std::vector<Vec3> cap;
        for (size_t i = 0; i < n; ++i) cap.push_back(at(s, i));
        // The inside point lies 1 m into the hull, towards +z from the first section and -z from
        // the last, so the caps front outwards.
        Face(cap, ringCenter(s) + Vec3(0, 0, s == 0 ? 1.0f : -1.0f), color);
    }
    return *this;
}

void ModelBuilder::Register(const char* name) {
    // Needed because Face adds vertices without refitting the bounds.
    data_.RecalculateBounds();
    MeshLibrary::Register(name, std::move(data_));
    // A moved-from mesh has unspecified contents, so a fresh one replaces it, whether or not the
    // library accepted the model.
    data_ = MeshData();
}
