/*
 * Paints the decal pictures, keeps one ring of quads per decal kind and throws the blood that
 * leads to new decals. InitMeshes must run before a decal can be placed; until then the ring
 * positions are -1 and requests are dropped. A placed decal goes from AddDecal through the surface
 * test to PushQuad, which writes into arrays on the CPU side and widens a changed range. Update
 * later copies that range into the renderable mesh, so many decals in one frame cost one upload
 * per kind.
 */
#include "weapons/DecalManager.h"

#include <algorithm>
#include <cmath>

#include "match/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TextureLibrary.h"
#include "weapons/BloodParticle.h"

namespace {
constexpr const char* IMPACT_TEXTURE = "decal_impact";
constexpr const char* BLOOD_TEXTURE = "decal_blood";
constexpr int TEXTURE_SIZE = 64;

// Cheap repeatable value noise for the decal pictures: 0..1 per lattice point.
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so negative lattice points hash as well as positive
    // ones.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65535 give a value from 0 to 1, both ends included.
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float Noise(float x, float y, int seed) {
    // Floor, not a plain cast, keeps the fraction in 0..1 below zero: x = -0.25 gives cell -1 and
    // fraction 0.75. Paint does pass negative coordinates.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// A picture from a function of (distance from centre 0..~0.7, angle, noise) to grey and alpha.
template <class Shade>
std::vector<uint8_t> Paint(int seed, Shade shade) {
    std::vector<uint8_t> rgba(TEXTURE_SIZE * TEXTURE_SIZE * 4);
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            // Measured at pixel centres, so u runs from about -0.492 to 0.492 and the picture is
            // centred on 0.
            float u = (static_cast<float>(x) + 0.5f) / TEXTURE_SIZE - 0.5f;
            float v = (static_cast<float>(y) + 0.5f) / TEXTURE_SIZE - 0.5f;
            float r = std::sqrt(u * u + v * v);
            float angle = std::atan2(v, u);
            // A coarse and a fine layer of noise; the weights add up to 1, so n stays within 0..1.
            float n = 0.65f * Noise(u * 9 + 20, v * 9 + 20, seed) + 0.35f * Noise(u * 23, v * 23, seed + 1);
            auto [grey, alpha] = shade(r, angle, n);
            uint8_t* p = &rgba[static_cast<size_t>((y * TEXTURE_SIZE + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::clamp(grey, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return rgba;
}
}  // namespace

void DecalManager::DeclareFields(FieldTable<DecalManager>& f) {
    f.Add("bloodDropTemplate", &DecalManager::bloodDropTemplate)
        .Add("decalDrawers", &DecalManager::decalDrawers)
        .Add("splatParticleSystem", &DecalManager::splatParticleSystem);
}

const char* DecalManager::TypeName(DecalType type) {
    return EnumNames<DecalType>::names[static_cast<size_t>(type)];
}

Rgba DecalManager::TeamBloodColor(int team) {
    if (team == 0) return {0, 0, 1, 1};
    if (team == 1) return {1, 0, 0, 1};
    return {0.75f, 0.75f, 0.75f, 1};
}

void DecalManager::RegisterTextures() {
    if (!TextureLibrary::Find(IMPACT_TEXTURE)) {
        // A black hole in a ragged ring of soot: small it reads as a bullet
        // hole, large (grenades) as a scorch mark.
        TextureLibrary::Register(IMPACT_TEXTURE, TEXTURE_SIZE, TEXTURE_SIZE,
                                 Paint(7,
                                       [](float r, float, float n) {
                                           // The soot's edge lies between 0.30 and 0.48 from the
                                           // centre, short of the outermost pixels at 0.492, so
                                           // the picture's border is fully transparent and no
                                           // square outline shows.
                                           float edge = 0.3f + 0.18f * n;
                                           float alpha = std::clamp((edge - r) / 0.12f, 0.0f, 1.0f) * 0.85f;
                                           // Solid black out to 0.08 and gone by 0.11.
                                           float core = std::clamp((0.11f - r) / 0.03f, 0.0f, 1.0f);
                                           float grey = 0.22f * (1.0f - core) * (0.6f + 0.4f * n);
                                           return std::pair{grey, std::max(alpha, core)};
                                       }),
                                 false);
    }
    if (!TextureLibrary::Find(BLOOD_TEXTURE)) {
        // A splash with lobes and specks; tinted by the kind's material colour.
        TextureLibrary::Register(BLOOD_TEXTURE, TEXTURE_SIZE, TEXTURE_SIZE,
                                 Paint(11,
                                       [](float r, float angle, float n) {
                                           float lobes = 0.06f * std::sin(angle * 5.0f) +
                                                         0.05f * std::sin(angle * 9.0f);
                                           // At most 0.26 + 0.11 + 0.08 = 0.45, which again stays
                                           // inside the border.
                                           float edge = 0.26f + lobes + 0.16f * (n - 0.5f);
                                           float alpha = std::clamp((edge - r) / 0.05f, 0.0f, 1.0f);
                                           // Specks appear where the noise peaks, also beyond the
                                           // main splash, but end at 0.47 to keep the border
                                           // clear.
                                           float speck = n > 0.78f && r < 0.47f ? 1.0f : 0.0f;
                                           float grey = 0.75f + 0.25f * n;
                                           return std::pair{grey, std::max(alpha, speck) * 0.9f};
                                       }),
                                 false);
    }
}

// ---- life ------------------------------------------------------------------

void DecalManager::Awake() {
    int level = QualitySettings::GetQualityLevel();
    // Room for 200, 2000 or 16383 decals of each kind. Each value must be a multiple of 4, or the
    // ring would wrap in the middle of a quad.
    maxVerts = level == 0 ? 800 : level == 1 ? 8000 : MAX_VERTS_PER_MESH;
    instance = this;
    if (!splatParticleSystem) splatParticleSystem = Ref<ParticleSystem>(GetComponent<ParticleSystem>());
    if (!splatParticleSystem) {
        auto* splat = object().AddComponent<ParticleSystem>();
        splat->preset = ParticlePreset::Splat;
        splat->playOnAwake = false;
        splatParticleSystem = Ref<ParticleSystem>(splat);
    }
}

void DecalManager::OnDestroy() {
    // A manager that has since taken over as the instance is left in place.
    if (instance == this) instance = nullptr;
}

Object& DecalManager::Drawer(DecalType type) {
    auto& ref = decalDrawers[static_cast<size_t>(type)];
    // A drawer that already exists, authored or made earlier, is returned with its material
    // untouched; the settings below apply to new ones.
    if (Object* o = ref.Get()) return *o;
    Object& o = GetScene()->CreateObject(std::string(TypeName(type)) + " decals", &object());
    auto* r = o.AddComponent<MeshRenderer>();
    r->castShadows = false;
    r->receiveShadows = true;
    Material& m = r->material;
    m.transparent = true;
    m.smoothness = 0.05f;
    switch (type) {
        case DecalType::Impact:
            m.texture = IMPACT_TEXTURE;
            break;
        case DecalType::BloodBlue:
            m.texture = BLOOD_TEXTURE;
            m.color = {0.12f, 0.2f, 0.7f, 1};
            m.smoothness = 0.5f;
            break;
        case DecalType::BloodRed:
            m.texture = BLOOD_TEXTURE;
            m.color = {0.55f, 0.03f, 0.03f, 1};
            m.smoothness = 0.5f;
            break;
    }
    ref = Ref<Object>(o);
    return o;
}

void DecalManager::InitMeshes() {
    RegisterTextures();
    // One template of maxVerts vertices: every quad's corners get the texture
    // coordinates (0,0), (0,1), (1,1), (1,0) and lie in a speck at the origin.
    ::MeshData shape;
    shape.positions.resize(static_cast<size_t>(maxVerts));
    shape.normals.assign(static_cast<size_t>(maxVerts), math::UP);
    shape.uvs.resize(static_cast<size_t>(maxVerts));
    for (int i = 0; i < maxVerts; ++i) {
        // For i = 0, 1, 2, 3 the pair (a, b) comes out as (0,0), (0,1), (1,1), (1,0), then repeats
        // for the next quad. PushQuad's callers must give corners in this order, or the picture is
        // twisted.
        int a = (i >> 1) & 1;
        int b = ((i - 1) & 2) == 0 ? 1 : 0;
        shape.positions[static_cast<size_t>(i)] = Vec3(a * 0.0001f, b * 0.0001f, 0.0f);
        shape.uvs[static_cast<size_t>(i)] = Vec2(static_cast<float>(a), static_cast<float>(b));
    }
    shape.indices.reserve(static_cast<size_t>(maxVerts / 2 * 3));
    // Nothing is drawn until the first decal (0 would mean every index).
    shape.drawnIndices = 0;
    // Two triangles per quad, 0-1-2 and 0-2-3. These indices stay fixed; later decals change
    // vertices alone.
    for (uint32_t q = 0; q < static_cast<uint32_t>(maxVerts / 4); ++q)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) shape.indices.push_back(4 * q + k);
    shape.bounds = math::Bounds{Vec3(0.0f), Vec3(MESH_BOUNDS)};
    shape.dynamic = true;
    shape.decalQuads = true;

    for (int k = 0; k < DECAL_TYPES; ++k) {
        auto type = static_cast<DecalType>(k);
        MeshData& data = decalMeshData[static_cast<size_t>(k)];
        data.mesh = std::string(TypeName(type)) + " mesh";
        // The working copies start equal in size to the registered mesh, which UpdateMesh checks
        // before it copies.
        data.verts = shape.positions;
        data.normals = shape.normals;
        data.uvs = shape.uvs;
        data.meshNeedsUpdating = false;
        data.changedFrom = data.changedTo = data.usedVerts = 0;
        MeshLibrary::Register(data.mesh, shape);
        if (auto* r = Drawer(type).GetComponent<MeshRenderer>()) r->mesh = data.mesh;
        // Moving from -1 to 0 opens this kind for decals. Running InitMeshes again empties the
        // ring and starts over.
        vertexIndex[static_cast<size_t>(k)] = 0;
    }
}

void DecalManager::Update() {
    // Outside play nothing is uploaded, but the changed ranges are kept and go out once the game
    // is running.
    if (!GameManager::instance || !GameManager::instance->ingame) return;
    for (MeshData& data : decalMeshData) data.UpdateMesh();
}

void DecalManager::MeshData::Wrote(int first, int count) {
    if (!meshNeedsUpdating) {
        changedFrom = first;
        changedTo = first + count;
    } else {
        // One range covers all writes, with any untouched vertices between them: quads at 8 and 20
        // give 8 to 24. When the ring wraps between uploads, it can span the whole mesh.
        changedFrom = std::min(changedFrom, first);
        changedTo = std::max(changedTo, first + count);
    }
    // Does not shrink when the ring wraps, so older decals stay drawn until they are overwritten.
    usedVerts = std::max(usedVerts, first + count);
    meshNeedsUpdating = true;
}

void DecalManager::MeshData::UpdateMesh() {
    if (!meshNeedsUpdating) return;
    meshNeedsUpdating = false;
    ::MeshData* target = MeshLibrary::Edit(mesh);
    // The size must match, because the copies below index both sides with the same range.
    if (!target || target->positions.size() != verts.size()) return;
    // Only the vertices written since the last upload, copied into the mesh's own
    // storage (nothing allocated) and handed on as a ranged change.
    const auto from = static_cast<std::ptrdiff_t>(changedFrom), to = static_cast<std::ptrdiff_t>(changedTo);
    std::copy(verts.begin() + from, verts.begin() + to, target->positions.begin() + from);
    std::copy(normals.begin() + from, normals.begin() + to, target->normals.begin() + from);
    std::copy(uvs.begin() + from, uvs.begin() + to, target->uvs.begin() + from);
    // Four vertices make six indices: 8 used vertices draw 12.
    target->drawnIndices = usedVerts / 4 * 6;
    MeshLibrary::Changed(mesh, static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// ---- decals ----------------------------------------------------------------

void DecalManager::AddDecal(Vec3 point, const Vec3& normal, float size, DecalType type) {
    if (instance) instance->AddDecalHere(point, normal, size, type);
}

void DecalManager::AddDecalHere(Vec3 point, const Vec3& normal, float size, DecalType type) {
    // Counted before any test, so refused decals are included.
    ++decalsAdded;
    if (VertexIndex(type) < 0) return;  // no meshes before the match starts
    // The cross product with a random vector lies in the surface's plane, which turns each decal
    // to a random angle.
    Vec3 up = math::Cross(normal, Random::InsideUnitSphere());
    float len = math::Length(up);
    // A random vector almost parallel to the normal gives no usable direction; the quad then
    // shrinks to a point instead of dividing by nearly zero.
    up = len > 1e-5f ? up / len : Vec3(0.0f);
    point += normal * NORMAL_OFFSET;
    up *= size * 0.5f;
    // With a unit normal, right is as long as up, half of size each, so the quad is a square with
    // sides of size.
    Vec3 right = math::Cross(normal, up);
    if (!CanSpawnDecal(point, up, right, normal)) {
        // A decal that does not fit, near an edge for example, gets a second try at 30% of its
        // size before it is given up.
        up *= 0.3f;
        right *= 0.3f;
        if (!CanSpawnDecal(point, up, right, normal)) return;
    }
    // Corner order follows the fixed texture coordinates: right runs along the first coordinate
    // and up along the second.
    PushQuad(type, point - up - right, point + up - right, point + up + right, point - up + right, normal);
}

bool DecalManager::CanSpawnDecal(const Vec3& point, const Vec3& up, const Vec3& right,
                                 const Vec3& normal) const {
    const Vec3 corners[] = {-up - right, up - right, up + right, right - up};
    // Probes sit 30% of the way to each corner, so a decal may overhang an edge a little. Each ray
    // starts 0.03 m above the surface and reaches 0.2 m below it; one miss refuses the decal.
    for (const Vec3& c : corners)
        if (!Physics::Raycast(point + c * 0.3f, -normal, NORMAL_OFFSET + MAX_SCENERY_DISTANCE, SCENERY_MASK))
            return false;
    return true;
}

void DecalManager::PushQuad(DecalType type, const Vec3& c1, const Vec3& c2, const Vec3& c3, const Vec3& c4,
                            const Vec3& normal) {
    const size_t k = static_cast<size_t>(type);
    int a = vertexIndex[k];
    if (a < 0) return;
    MeshData& data = decalMeshData[k];
    const size_t i = static_cast<size_t>(a);
    data.verts[i] = c1;
    data.verts[i + 1] = c2;
    data.verts[i + 2] = c3;
    data.verts[i + 3] = c4;
    std::fill_n(data.normals.begin() + static_cast<std::ptrdiff_t>(i), 4, normal);
    data.Wrote(a, 4);
    // With 800 vertices the quad at 796 is followed by the one at 0, the oldest.
    vertexIndex[k] = (a + 4) % maxVerts;
}

// ---- blood -----------------------------------------------------------------

void DecalManager::CreateBloodDrop(const Vec3& point, const Vec3& baseVelocity, int team) {
    DecalManager* self = instance;
    if (!self) return;
    Rgba color = TeamBloodColor(team);
    Vec3 s = Random::InsideUnitSphere();
    // Without a drop the splat below is still emitted.
    if (Object* o = Instantiate(self->bloodDropTemplate, point, math::IDENTITY)) {
        if (auto* drop = o->GetComponent<BloodParticle>()) {
            drop->team = team;
            // The random vector has length 1 at most, so adding UP keeps its vertical part from
            // pointing down: the launch adds 0 to 4 m/s upwards to the base velocity.
            drop->velocity = baseVelocity + (s + math::UP) * BLOOD_LAUNCH_SPEED;
        }
        if (auto* r = o->GetComponentInChildren<MeshRenderer>()) r->material.color = color;
    }
    self->EmitSplat(point, baseVelocity, color);
}

void DecalManager::EmitSplat(const Vec3& point, const Vec3& baseVelocity, const Rgba& color) {
    ParticleSystem* splat = splatParticleSystem.Get();
    if (!splat) return;
    ParticleSystem::EmitParams p;
    // Set 0.4 m back against the base velocity, so the splat starts on the side the motion came
    // from.
    p.position = point - math::Normalized(baseVelocity) * 0.4f;
    // Drifts up and back at 30% of the base speed, with a random part so that splats differ.
    p.velocity = math::UP - baseVelocity * 0.3f + Random::InsideUnitSphere();
    p.size = Random::Range(0.7f, 3.0f);
    p.lifetime = 0.25f;
    // 8-bit channels, rounded to nearest with halves to even, as the particle colours are stored.
    auto channel = [](float c) { return std::nearbyint(std::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    p.color = {channel(color.r), channel(color.g), channel(color.b), 1.0f};
    splat->Emit(p);
}
