/*
 * Keeps named meshes in one process-wide table and builds the simple shapes that fill it on first
 * use. Register validates and completes a mesh before storing it; a renderer then looks it up by
 * name and compares id and version with its own copy. Editing takes two steps: write through the
 * pointer from Edit, then call Changed, since that call is what moves the version. Ranged changes
 * are remembered for a while, so ChangedSince can answer with a vertex span instead of a full
 * upload. The shape builders append rings, strips and caps to a fresh MeshData and end with
 * Finish.
 */
#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/render/Vegetation.h"

namespace {
// One named mesh and its bookkeeping. Version starts at 1 and ids are handed out from 1, which
// leaves 0 free to mean an unknown name.
struct Entry {
    MeshData data;
    uint32_t version = 1;
    uint32_t id = 0;
    bool primitive = false;
    std::string lowDetail;  // stand-in when small on screen
    float lowBelowPixels = 0;
    // The latest ranged changes (the version each made, vertices [first, end)), oldest
    // first; a whole change empties it.
    struct Edit {
        uint32_t version = 0;
        size_t first = 0, end = 0;
    };
    // With 8 slots, a copy up to 8 ranged changes behind can still be patched; one further behind
    // needs the whole mesh.
    static constexpr size_t EDITS = 8;
    std::array<Edit, EDITS> edits{};
    size_t editCount = 0;
};
constexpr float PRIMITIVE_LOW_DETAIL_PIXELS = 30.0f;

struct Registry {
    // The transparent comparator std::less<> lets find() take a string_view without building a
    // std::string.
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> meshes;
    uint32_t nextId = 1;

    // Uses its own Add and Find, not the public functions: those go through Meshes(), whose static
    // is still being constructed here.
    Registry() {
        Add("box", MeshLibrary::Box());
        Add("sphere", MeshLibrary::Sphere(16));
        Add("capsule", MeshLibrary::Capsule(16));
        Add("cylinder", MeshLibrary::Cylinder(16));
        Add("cone", MeshLibrary::Cone(16));
        Add("plane", MeshLibrary::Plane());
        Add("quad", MeshLibrary::Quad());
        Add("tree_pine", vegetation::PineTree());
        Add("tree_broadleaf", vegetation::BroadleafTree());
        Add("tree_pine_far", vegetation::PineTreeFar());
        Add("tree_broadleaf_far", vegetation::BroadleafTreeFar());
        Add("grass_tuft", vegetation::GrassTuft());
        Add("rock", vegetation::Rock());
        Add("bush", vegetation::Bush());
        Add("sphere_low", MeshLibrary::Sphere(8));
        Add("capsule_low", MeshLibrary::Capsule(8));
        Add("cylinder_low", MeshLibrary::Cylinder(8));
        Add("cone_low", MeshLibrary::Cone(8));
        // Runs after the "_low" meshes are added; the result of Find is dereferenced unchecked, so
        // each name listed here must have been added above.
        for (const char* name : {"sphere", "capsule", "cylinder", "cone"}) {
            Entry& e = *Find(name);
            e.lowDetail = std::string(name) + "_low";
            e.lowBelowPixels = PRIMITIVE_LOW_DETAIL_PIXELS;
        }
        // Comes last so that it marks everything added so far, the vegetation and "_low" meshes
        // included. Marked entries cannot be replaced, edited or removed.
        for (auto& [name, e] : meshes) e->primitive = true;
    }
    // Inserts or replaces. A replaced entry keeps its id and its low-detail setting, while its
    // version rises and its ranged history is dropped, because old vertex ranges say nothing about
    // the new data.
    Entry& Add(const std::string& name, MeshData data) {
        auto& slot = meshes[name];
        if (!slot) {
            slot = std::make_unique<Entry>();
            slot->id = nextId++;
        } else {
            ++slot->version;
            slot->editCount = 0;
        }
        slot->data = std::move(data);
        return *slot;
    }
    Entry* Find(std::string_view name) {
        auto it = meshes.find(name);
        return it == meshes.end() ? nullptr : it->second.get();
    }
};

Registry& Meshes() {
    static Registry registry;
    return registry;
}

constexpr float TAU = 2.0f * math::PI;

// A ring of `segments` + 1 vertices (the seam is doubled for its uv) at height y.
void Ring(MeshData& m, int segments, float radius, float y, Vec3 normalBias, float v, bool outward = true) {
    for (int i = 0; i <= segments; ++i) {
        // Angle 0 points along +z and grows towards +x. Strip and Cap rely on this direction for
        // their winding.
        float a = TAU * i / segments;
        Vec3 dir(std::sin(a), 0.0f, std::cos(a));
        m.positions.push_back(dir * radius + Vec3(0, y, 0));
        // The bias tilts the radial normal before normalising: zero gives a vertical wall, a
        // positive y leans it upwards. With `outward` false the bias itself is the normal,
        // unnormalised.
        m.normals.push_back(outward ? math::Normalized(dir + normalBias) : normalBias);
        m.uvs.push_back({static_cast<float>(i) / segments, v});
    }
}

// Quads between two consecutive rings starting at vertex `first`.
void Strip(MeshData& m, uint32_t first, int segments) {
    const uint32_t row = segments + 1;
    for (int i = 0; i < segments; ++i) {
        // Expects both rings to have segments + 1 vertices, stored one after the other. With 16
        // segments and first = 0, the first quad is a = 0, b = 1, c = 17, d = 18, giving triangles
        // (0, 18, 17) and (0, 1, 18).
        uint32_t a = first + i, b = a + 1, c = a + row, d = c + 1;
        // Lower ring first; both triangles face outwards (cross(b - a, c - a) points out).
        m.indices.insert(m.indices.end(), {a, d, c, a, b, d});
    }
}

// A flat disc cap facing up (or down).
void Cap(MeshData& m, int segments, float radius, float y, bool up) {
    // Taken before anything is pushed, so it is the index of the centre vertex; the rim starts at
    // centre + 1. The cap has its own vertices, which keeps the edge to the side wall hard.
    uint32_t centre = static_cast<uint32_t>(m.positions.size());
    Vec3 n = up ? math::UP : math::DOWN;
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        float a = TAU * i / segments;
        m.positions.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
        m.normals.push_back(n);
        m.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t a = centre + 1 + i, b = a + 1;
        // From a to b the rim turns from +z towards +x, and cross(+z, +x) is +y, so this order
        // faces up and the swapped one faces down.
        if (up)
            m.indices.insert(m.indices.end(), {centre, a, b});
        else
            m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

// Must run after the last vertex is added: the colour array is sized from the positions, and the
// bounds are fitted to them.
void Finish(MeshData& m) {
    m.colors.assign(m.positions.size(), Rgba{});
    m.RecalculateBounds();
}
}  // namespace

bool MeshLibrary::Register(const std::string& name, MeshData data, std::string* error) {
    std::string why;
    if (name.empty()) why = "a mesh needs a name";
    // Each check runs only while `why` is empty, so the first failure is the one reported.
    // Validate writes its reason into `why`, which is then prefixed with the mesh name.
    if (why.empty() && !data.Validate(why)) why = "mesh \"" + name + "\": " + why;
    if (why.empty()) {
        if (Entry* e = Meshes().Find(name); e && e->primitive)
            why = "\"" + name + "\" is a built-in primitive";
    }
    if (!why.empty()) {
        if (error) *error = why;
        Log::Warning("MeshLibrary: ", why);
        return false;
    }
    if (data.normals.empty() && !data.positions.empty()) data.RecalculateNormals();
    // Bounds count as unset only when both size and centre are zero, so bounds a caller enlarged
    // on purpose survive.
    if (data.bounds.size == Vec3(0.0f) && data.bounds.center == Vec3(0.0f)) data.RecalculateBounds();
    Meshes().Add(name, std::move(data));
    return true;
}

// The pointer leads into the stored entry. Replacing the mesh puts new data behind the same
// address; Remove destroys it and leaves the pointer dangling.
const MeshData* MeshLibrary::Find(std::string_view name) {
    Entry* e = Meshes().Find(name);
    return e ? &e->data : nullptr;
}

const MeshData* MeshLibrary::Find(std::string_view name, uint32_t& id, uint32_t& version) {
    Entry* e = Meshes().Find(name);
    id = e ? e->id : 0;
    version = e ? e->version : 0;
    return e ? &e->data : nullptr;
}

// Both names must exist at the time of the call. Built-in meshes are accepted too, as this changes
// no geometry.
bool MeshLibrary::SetLowDetail(std::string_view name, const std::string& lowName, float belowPixels) {
    Entry* e = Meshes().Find(name);
    if (!e || !Meshes().Find(lowName)) return false;
    e->lowDetail = lowName;
    e->lowBelowPixels = belowPixels;
    return true;
}

const std::string* MeshLibrary::LowDetail(std::string_view name, float& belowPixels) {
    Entry* e = Meshes().Find(name);
    if (!e || e->lowDetail.empty()) return nullptr;
    belowPixels = e->lowBelowPixels;
    return &e->lowDetail;
}

MeshData* MeshLibrary::Edit(std::string_view name) {
    Entry* e = Meshes().Find(name);
    return e && !e->primitive ? &e->data : nullptr;
}

void MeshLibrary::Changed(std::string_view name) {
    if (Entry* e = Meshes().Find(name)) {
        ++e->version;
        // Forgetting the ranges makes ChangedSince refuse any copy older than this change, even
        // once new ranged changes follow.
        e->editCount = 0;
    }
}

void MeshLibrary::Changed(std::string_view name, size_t first, size_t count) {
    Entry* e = Meshes().Find(name);
    if (!e) return;
    // Raised before the range is recorded, so the record carries the version it produced. As every
    // other version bump clears the list, the remembered versions are consecutive.
    ++e->version;
    if (e->editCount == Entry::EDITS) {
        // Moves the oldest record to the last slot, where the new one then overwrites it.
        std::rotate(e->edits.begin(), e->edits.begin() + 1, e->edits.end());
        --e->editCount;
    }
    e->edits[e->editCount++] = {e->version, first, first + count};
}

bool MeshLibrary::ChangedSince(std::string_view name, uint32_t version, size_t& first, size_t& count) {
    Entry* e = Meshes().Find(name);
    // The oldest record must directly follow the caller's version, or a change in between is lost.
    // With records for versions 3 to 10, a copy at 2 can be patched and a copy at 1 cannot. A
    // version newer than the mesh's own is refused as well.
    if (!e || e->editCount == 0 || e->edits[0].version > version + 1 || version > e->version) return false;
    // Merges the newer ranges into one span that covers them all: [10, 20) and [50, 60) give first
    // = 10, count = 50, untouched vertices between them included.
    size_t lo = SIZE_MAX, hi = 0;
    for (size_t i = 0; i < e->editCount; ++i)
        if (e->edits[i].version > version) {
            lo = std::min(lo, e->edits[i].first);
            hi = std::max(hi, e->edits[i].end);
        }
    // A copy that is already current matches no record and gets an empty span, 0 and 0, with a
    // true result.
    first = lo == SIZE_MAX ? 0 : lo;
    count = hi > first ? hi - first : 0;
    return true;
}

bool MeshLibrary::Remove(std::string_view name) {
    auto& meshes = Meshes().meshes;
    auto it = meshes.find(name);
    if (it == meshes.end() || it->second->primitive) return false;
    // Frees the geometry. Registering the name again starts at version 1 but with a new id, so
    // caches must compare the id as well as the version.
    meshes.erase(it);
    return true;
}

uint32_t MeshLibrary::Version(std::string_view name) {
    Entry* e = Meshes().Find(name);
    return e ? e->version : 0;
}

uint32_t MeshLibrary::Id(std::string_view name) {
    Entry* e = Meshes().Find(name);
    return e ? e->id : 0;
}

MeshData MeshLibrary::Box(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    // Each face: normal, and the two in-plane axes chosen so (u × v) = normal.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // Every face gets four vertices of its own, 24 in all, so normals and uvs stay separate at
        // the edges.
        uint32_t base = static_cast<uint32_t>(m.positions.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            // Components here are -1 or 1 and are scaled axis by axis: for size (2, 4, 6), the
            // first corner of the +x face is (1, -1, -1) × (1, 2, 3) = (1, -2, -3).
            m.positions.push_back((f.n + f.u * c.x + f.v * c.y) * h);
            m.normals.push_back(f.n);
            m.uvs.push_back((c + 1.0f) * 0.5f);
        }
        // Wind each face so that it fronts along its normal.
        Vec3 a = m.positions[base], b = m.positions[base + 1], c = m.positions[base + 2];
        // The measured side decides the index order, not the axes in the table. On the unit box's
        // +x face the cross product is (-1, 0, 0), so the second order is used.
        bool ccw = glm::dot(glm::cross(b - a, c - a), f.n) > 0;
        if (ccw)
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    Finish(m);
    return m;
}

MeshData MeshLibrary::Sphere(int segments, float diameter) {
    MeshData m;
    segments = std::max(segments, 4);
    const int rings = std::max(segments / 2, 2);
    const float r = diameter * 0.5f;
    // Rows go from the bottom pole to the top, as Strip needs the lower ring first. 16 segments
    // give 8 bands, so 9 rows of 17 vertices. At the poles a whole row shrinks to practically one
    // point.
    for (int j = 0; j <= rings; ++j) {
        float phi = math::PI * j / rings - math::PI * 0.5f;  // -90° .. 90°
        float y = std::sin(phi), ring = std::cos(phi);
        for (int i = 0; i <= segments; ++i) {
            float a = TAU * i / segments;
            Vec3 n(std::sin(a) * ring, y, std::cos(a) * ring);
            m.positions.push_back(n * r);
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(i) / segments, static_cast<float>(j) / rings});
        }
    }
    for (int j = 0; j < rings; ++j) Strip(m, j * (segments + 1), segments);
    Finish(m);
    return m;
}

MeshData MeshLibrary::Cylinder(int segments, float diameter, float height) {
    MeshData m;
    segments = std::max(segments, 3);
    const float r = diameter * 0.5f, h = height * 0.5f;
    // The side rings must come first, since the strip below starts at vertex 0.
    Ring(m, segments, r, -h, Vec3(0.0f), 0.0f);
    Ring(m, segments, r, h, Vec3(0.0f), 1.0f);
    Strip(m, 0, segments);
    Cap(m, segments, r, h, true);
    Cap(m, segments, r, -h, false);
    Finish(m);
    return m;
}

MeshData MeshLibrary::Capsule(int segments, float diameter, float height) {
    MeshData m;
    segments = std::max(segments, 4);
    const float r = diameter * 0.5f;
    // A height below the diameter leaves no straight part, and the shape becomes a sphere of the
    // given diameter.
    const float half = std::max(height * 0.5f - r, 0.0f);  // half length of the straight part
    const int caps = std::max(segments / 4, 2);            // rings per hemisphere
    int rows = 0;
    auto ring = [&](float phi, float yOffset) {
        float y = std::sin(phi), c = std::cos(phi);
        for (int i = 0; i <= segments; ++i) {
            float a = TAU * i / segments;
            Vec3 n(std::sin(a) * c, y, std::cos(a) * c);
            m.positions.push_back(n * r + Vec3(0, yOffset, 0));
            m.normals.push_back(n);
            // Runs from 0 at the bottom tip to 1 at the top by height. With the default sizes, the
            // lower end of the straight part gets (0 - 0.5 + 0.5 + 0.5) / 2 = 0.25.
            float v = (n.y * r + yOffset + half + r) / (2 * (half + r));
            m.uvs.push_back({static_cast<float>(i) / segments, v});
        }
        ++rows;
    };
    for (int j = 0; j <= caps; ++j) ring(-math::PI * 0.5f + math::PI * 0.5f * j / caps, -half);
    // Both hemispheres include their equator row, so the strip joining those two rows forms the
    // straight wall. 16 segments make 5 + 5 rows and 9 strips.
    for (int j = 0; j <= caps; ++j) ring(math::PI * 0.5f * j / caps, half);
    for (int j = 0; j + 1 < rows; ++j) Strip(m, j * (segments + 1), segments);
    Finish(m);
    return m;
}

MeshData MeshLibrary::Cone(int segments, float diameter, float height) {
    MeshData m;
    segments = std::max(segments, 3);
    // `height` must not be zero, as the slope below divides by it.
    const float r = diameter * 0.5f, h = height * 0.5f;
    // Side normals lean up by the slope; the apex ring repeats per segment for smooth shading.
    const Vec3 bias(0, r / height, 0);
    Ring(m, segments, r, -h, bias, 0.0f);
    for (int i = 0; i <= segments; ++i) {
        float a = TAU * (i + 0.5f) / segments;
        m.positions.push_back({0, h, 0});
        m.normals.push_back(math::Normalized(Vec3(std::sin(a), 0, std::cos(a)) + bias));
        m.uvs.push_back({static_cast<float>(i) / segments, 1.0f});
    }
    // The upper row lies entirely on the apex, so one triangle of each quad has no area and the
    // other forms the visible side.
    Strip(m, 0, segments);
    Cap(m, segments, r, -h, false);
    Finish(m);
    return m;
}

MeshData MeshLibrary::Plane(Vec2 size, int divisions) {
    MeshData m;
    // At least one cell per side. Two divisions give 9 vertices and 8 triangles.
    divisions = std::max(divisions, 1);
    for (int j = 0; j <= divisions; ++j)
        for (int i = 0; i <= divisions; ++i) {
            float u = static_cast<float>(i) / divisions, v = static_cast<float>(j) / divisions;
            m.positions.push_back({(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y});
            m.normals.push_back(math::UP);
            m.uvs.push_back({u, v});
        }
    const uint32_t row = divisions + 1;
    for (int j = 0; j < divisions; ++j)
        for (int i = 0; i < divisions; ++i) {
            // With two divisions a row holds 3 vertices, so the first cell is a = 0, b = 1, c = 3,
            // d = 4.
            uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            // a → c → d runs +z then +x: clockwise from above, so the front is up.
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    Finish(m);
    return m;
}

MeshData MeshLibrary::Quad(Vec2 size) {
    MeshData m;
    const Vec2 h = size * 0.5f;
    m.positions = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
    m.normals.assign(4, math::BACK);
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Seen from -z (looking +z): bottom-left → top-left → top-right is clockwise.
    m.indices = {0, 3, 2, 0, 2, 1};
    Finish(m);
    return m;
}
