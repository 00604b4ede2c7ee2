// The ground: heightfield chunks, and grass, trees, bushes and rocks scattered
// over it where the ground shader paints grass (the same noise decides both).
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/render/EnabledList.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TerrainRenderer.h"

namespace {
// The values index KIND_MESH, KIND_FAR_MESH, KIND_DISTANCE and each chunk's count and cells, so
// the order must match those tables. GRASS has to stay 0: grass has its own buffer and its own
// scattered flag, and the loops over the other kinds start at 1.
enum Kind { GRASS, PINE, BROADLEAF, BUSH, ROCK };
const char* const KIND_MESH[GlRenderer::TerrainCache::KINDS] = {"grass_tuft", "tree_pine", "tree_broadleaf",
                                                                "bush", "rock"};
// Plainer models for far away, and how far each kind is drawn at all (m).
const char* const KIND_FAR_MESH[GlRenderer::TerrainCache::KINDS] = {nullptr, "tree_pine_far",
                                                                    "tree_broadleaf_far", nullptr, nullptr};
// Measured horizontally from the eye to a prop cell's box, so a whole cell changes model at once.
constexpr float FAR_MODEL_DISTANCE = 110.0f;
// Grass's 0 is not used, since its range comes from detailObjectDistance. The trees' 1e9 leaves
// them limited by fog alone, or by the shadows' reach in the shadow pass.
const float KIND_DISTANCE[GlRenderer::TerrainCache::KINDS] = {0, 1e9f, 1e9f, 220.0f, 320.0f};
constexpr float GRASS_CELL = 16.0f;     // m, the squares grass is culled by
constexpr float PROP_CELL = 40.0f;      // m, the squares trees, bushes and rocks are culled and simplified by
constexpr float GRASS_PER_M2 = 1.5f;    // tufts per m² at full density
constexpr float CHUNK_METRES = 160.0f;  // target chunk width of flat ground
constexpr float HEIGHTFIELD_CHUNK_METRES =
    64.0f;  // of ground with a shape: its level of detail goes by chunk
// Compared with the horizontal distance from the eye to a chunk's rectangle: at 200 m the first
// two limits are passed and the third is not, which gives level 2.
const float LOD_DISTANCE[GlRenderer::TerrainCache::LODS - 1] = {70.0f, 160.0f,
                                                                340.0f};  // m to the next level
constexpr float VEGETATION_MARGIN = 10.0f;  // m a chunk's trees and bushes may reach beyond it
constexpr float SCATTER_MARGIN = 1.5f;      // m kept clear along the ground's edge
constexpr float APRON_METRES = 1200.0f;     // m of land drawn beyond a level's edges
constexpr float APRON_CELL = 32.0f;         // m between its vertices

// A repeatable random number 0..1 for a grid cell.
float Hash(int x, int z, int seed, int salt) {
    // The casts to unsigned make negative cells and overflowing products wrap in a defined way, so
    // cells on either side of the world origin work alike.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u ^ static_cast<uint32_t>(salt) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps 24 bits, which a float holds exactly, so the result can be 0 but stays below 1.
    return (h & 0xffffff) / 16777216.0f;
}

// The shares are worked out separately and need not add up to 1; grass is the product of what
// dirt, rock and sand each leave over.
struct Surface {
    float grass, dirt, rock, sand;  // how much of each the ground shader paints here
    float dry;                      // dry-grass share
};
}  // namespace

// Chunks are plain copies of GL names, copied when they are pushed into the vector, so the names
// are freed here and not by Chunk. Levels that were not built must hold 0, which the GL delete
// calls ignore. A GL context must be current.
GlRenderer::TerrainCache::~TerrainCache() {
    for (Chunk& c : chunks) {
        for (Lod& l : c.lods) {
            glDeleteVertexArrays(1, &l.vao);
            glDeleteBuffers(1, &l.vbo);
            glDeleteBuffers(1, &l.ibo);
        }
        DropVegetation(c);
    }
}

// Puts the chunk back to its unscattered state but keeps the ground meshes; the next
// DrawVegetation that needs the plants scatters them again. The old vegetationBounds may stay,
// because it is not read while propsVbo is 0.
void GlRenderer::TerrainCache::DropVegetation(Chunk& c) {
    DropGrass(c);
    if (c.propsVbo) glDeleteBuffers(1, &c.propsVbo);
    c.propsVbo = 0;
    c.propsScattered = false;
    for (int k = 1; k < KINDS; ++k) {
        c.count[k] = 0;
        c.cells[k].clear();
    }
}

// Clearing grassScattered is what lets the grass come back when the camera returns. Placement
// depends on grid cell and seed, so with unchanged settings the same tufts reappear.
void GlRenderer::TerrainCache::DropGrass(Chunk& c) {
    if (c.grassVbo) glDeleteBuffers(1, &c.grassVbo);
    c.grassVbo = 0;
    c.grassScattered = false;
    c.count[GRASS] = 0;
    c.cells[GRASS].clear();
}

// Returns the terrain's cache, brought up to date first. A new version or quality level rebuilds
// everything, while changed vegetation options cost only a new scatter. Sync runs before Version
// is read, so a change it makes counts in the same call.
GlRenderer::TerrainCache& GlRenderer::TerrainFor(TerrainRenderer& terrain) {
    terrain.Sync();
    auto& slot = terrains_[terrain.HandleIndex()];
    if (!slot) slot = std::make_unique<TerrainCache>();
    const int quality = QualitySettings::GetQualityLevel();
    if (slot->version != terrain.Version() || slot->quality != quality) {
        // Replacing the cache destroys the old one, whose destructor frees its GL objects.
        // BuildTerrain appends to the chunk list, so it needs this empty cache.
        slot = std::make_unique<TerrainCache>();
        BuildTerrain(terrain, *slot);
        slot->version = terrain.Version();
        slot->quality = quality;
    }
    // Density or tree settings changed (vegetation options): scatter again.
    if (slot->density != terrain.detailObjectDensity || slot->trees != terrain.drawTreesAndFoliage) {
        // The plants are only dropped here; DrawVegetation scatters them again chunk by chunk as
        // they come into view.
        for (auto& c : slot->chunks) slot->DropVegetation(c);
        slot->density = terrain.detailObjectDensity;
        slot->trees = terrain.drawTreesAndFoliage;
    }
    return *slot;
}

namespace {
// This is the layout of the vertex buffer: MakeLod gives attribute 0 offset 0 and attribute 1
// offset sizeof(Vec3), so p must stay first and n must follow it directly.
struct GroundVertex {
    Vec3 p, n;
};

// Uploads one grid of (nx + 1) × (nz + 1) vertices, with a skirt hanging
// `skirt` metres down from its edges so that neighbours drawn at other levels
// of detail show no cracks between them.
GlRenderer::TerrainCache::Lod MakeLod(std::vector<GroundVertex> verts, int nx, int nz, float skirt) {
    std::vector<uint32_t> indices;
    const uint32_t row = nx + 1;
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            // Vertices lie row by row, so with nx = 4 a row is 5 long and cell (1, 2) has a = 11,
            // b = 12, c = 16, d = 17. Both triangles run counter-clockwise seen from above, which
            // keeps them front faces under GL's default winding.
            uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            // Split along (x + 1, z)-(x, z + 1), as Heightfield and the collider do.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    if (skirt > 0) {
        // The border, once around, and a lowered copy of it; each segment both ways round.
        std::vector<uint32_t> border;
        // Each of the four loops leaves out its last corner, which the next one begins with, so no
        // vertex comes twice. A 2 × 2 grid gives 0, 1, 2, 5, 8, 7, 6, 3.
        for (int x = 0; x < nx; ++x) border.push_back(x);
        for (int z = 0; z < nz; ++z) border.push_back(z * row + nx);
        for (int x = nx; x > 0; --x) border.push_back(nz * row + x);
        for (int z = nz; z > 0; --z) border.push_back(z * row);
        // Taken before the lowered copies are appended, so base + i is the copy of border[i].
        const uint32_t base = static_cast<uint32_t>(verts.size());
        for (uint32_t i : border) verts.push_back({verts[i].p - Vec3(0, skirt, 0), verts[i].n});
        const uint32_t n = static_cast<uint32_t>(border.size());
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t a = border[i], b = border[(i + 1) % n], la = base + i, lb = base + (i + 1) % n;
            // Two triangles per segment, each in both windings, so the skirt shows from either
            // side with face culling on. The modulo above joins the last segment to the first: a 2
            // × 2 grid adds 8 × 12 = 96 indices to its 24.
            indices.insert(indices.end(), {a, b, la, b, lb, la, a, la, b, b, la, lb});
        }
    }
    GlRenderer::TerrainCache::Lod lod;
    lod.indexCount = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &lod.vao);
    glBindVertexArray(lod.vao);
    glGenBuffers(1, &lod.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, lod.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GroundVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GroundVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GroundVertex),
                          reinterpret_cast<void*>(sizeof(Vec3)));
    glGenBuffers(1, &lod.ibo);
    // The element buffer binding is stored in the vertex array object, so the VAO must be bound
    // here; DrawTerrain later binds only the VAO.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lod.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return lod;
}

// Needs at least one vertex. The box starts as a point on the first vertex, so the world origin is
// not pulled in. min and max are the ground rectangle, with world z kept in their y.
GlRenderer::TerrainCache::Chunk MakeChunk(const std::vector<GroundVertex>& verts, bool apron) {
    GlRenderer::TerrainCache::Chunk chunk;
    chunk.apron = apron;
    chunk.bounds = {verts[0].p, Vec3(0)};
    for (const GroundVertex& v : verts) chunk.bounds.Encapsulate(v.p);
    chunk.min = {chunk.bounds.Min().x, chunk.bounds.Min().z};
    chunk.max = {chunk.bounds.Max().x, chunk.bounds.Max().z};
    return chunk;
}
}  // namespace

// Fills an empty cache with ground meshes; plants are scattered later, while drawing. Flat ground
// gets a single level of detail, no skirts and no apron. A heightfield gets up to LODS levels per
// chunk and a ring of apron chunks around it.
void GlRenderer::BuildTerrain(TerrainRenderer& terrain, TerrainCache& cache) {
    // Flat ground needs few triangles: shading and fog are per pixel.
    const Heightfield flat =
        terrain.HasHeightfield() ? Heightfield{} : Heightfield::Flat(terrain.size, 16.0f);
    // A reference either to the terrain's own heightfield or to the local `flat`, which is a named
    // variable so that it lives as long as h.
    const Heightfield& h = terrain.HasHeightfield() ? terrain.GetHeightfield() : flat;
    const Vec3 corner = terrain.Corner();
    const float detail = QualitySettings::Current().terrainDetail;
    // How many height samples one drawn cell spans at the finest level: detail 1 gives 1, 0.5
    // gives 2 and 0.25 gives 4. Detail above 1 still gives 1, as there are no finer samples.
    const int step = terrain.HasHeightfield() ? std::max(1, static_cast<int>(std::lround(1.0f / detail))) : 1;
    // Heightfield chunks are rounded down to a multiple of 8 cells so that strides of 2, 4 and 8
    // divide a full chunk evenly. With 1.5 m cells and step 1, 64 / 1.5 gives 42, which becomes
    // 40.
    const int chunkCells =
        terrain.HasHeightfield()
            ? std::clamp(static_cast<int>(HEIGHTFIELD_CHUNK_METRES / (h.cellSize * step)) / 8 * 8, 8, 128)
            : std::clamp(static_cast<int>(CHUNK_METRES / h.cellSize), 4, 128);
    // Rounds up so that leftover samples still get a cell: 10 samples are 9 cells, and step 2
    // makes 5 of them. The last is narrower, because positions are clamped to the last sample
    // below.
    const int cellsX = (h.samplesX - 1 + step - 1) / step, cellsZ = (h.samplesZ - 1 + step - 1) / step;
    const int lods = terrain.HasHeightfield() ? TerrainCache::LODS : 1;

    for (int cz = 0; cz < cellsZ; cz += chunkCells)
        for (int cx = 0; cx < cellsX; cx += chunkCells) {
            const int nx = std::min(chunkCells, cellsX - cx), nz = std::min(chunkCells, cellsZ - cz);
            TerrainCache::Chunk chunk;
            for (int lod = 0; lod < lods; ++lod) {
                // Every (1 << lod)-th vertex of the chunk; the last row and column always.
                const int stride = 1 << lod;
                // Rounds up as well: 10 cells at stride 4 give lx = 3, with vertices at 0, 4, 8
                // and, through the clamp to nx, 10. The chunk therefore covers the same rectangle
                // at every level.
                const int lx = (nx + stride - 1) / stride, lz = (nz + stride - 1) / stride;
                std::vector<GroundVertex> verts;
                for (int z = 0; z <= lz; ++z)
                    for (int x = 0; x <= lx; ++x) {
                        int gx = cx + std::min(x * stride, nx), gz = cz + std::min(z * stride, nz);
                        float px = std::min(gx * step, h.samplesX - 1) * h.cellSize;
                        float pz = std::min(gz * step, h.samplesZ - 1) * h.cellSize;
                        verts.push_back({corner + Vec3(px, h.HeightAt(px, pz), pz), h.NormalAt(px, pz)});
                    }
                // The bounds come from the finest level. This assignment replaces the whole chunk,
                // so it must come before any entry of lods is stored.
                if (lod == 0) chunk = MakeChunk(verts, false);
                // The skirt is half a metre plus half the vertex spacing, since coarser levels can
                // stray further from their neighbours: 1 m cells at stride 8 give 0.5 + 4 = 4.5 m.
                // With a single level there are no mismatched edges and no skirt.
                chunk.lods[lod] =
                    MakeLod(verts, lx, lz, lods > 1 ? 0.5f + h.cellSize * step * stride * 0.5f : 0.0f);
            }
            cache.chunks.push_back(chunk);
        }
    // The steepest slope: a sun higher than that casts no shadow of the ground on itself.
    float lowestNormalY = 1.0f;
    if (terrain.HasHeightfield())
        for (int z = 0; z < h.samplesZ; ++z)
            for (int x = 0; x < h.samplesX; ++x)
                lowestNormalY = std::min(lowestNormalY, h.NormalAt(x * h.cellSize, z * h.cellSize).y);
    // The angle between the normal and straight up: a lowest y of 0.5 means 60 degrees, flat
    // ground 0. The clamp keeps rounding just above 1 from turning acos into NaN. DrawTerrain
    // compares this with the sun's height.
    cache.steepestDegrees = std::acos(math::Clamp(lowestNormalY, -1.0f, 1.0f)) * math::RAD2DEG;
    if (!terrain.HasHeightfield()) return;

    // Beyond the level's edges the land goes on (its edge heights carried outwards,
    // a little lower so the seam hides under the level), out into the fog.
    const Vec2 size = h.Size();
    // 1200 / 32 = 37.5 rounds up to 38 cells, so the apron reaches 1216 m out.
    const int apronCells = static_cast<int>(std::ceil(APRON_METRES / APRON_CELL));
    const int innerX = static_cast<int>(std::ceil(size.x / APRON_CELL)),
              innerZ = static_cast<int>(std::ceil(size.y / APRON_CELL));
    const int totalX = innerX + 2 * apronCells, totalZ = innerZ + 2 * apronCells;
    const int perChunk = std::max(1, static_cast<int>(CHUNK_METRES * 2 / APRON_CELL));
    // Height of the apron at a world position. `out` is the distance beyond the level along the
    // worse axis, 0 inside it. At 100 m out the land lies 0.3 + 1.0 = 1.3 m below the height that
    // h gives.
    auto height = [&](float wx, float wz) {
        float lx = wx - corner.x, lz = wz - corner.z;
        float out = std::max({-lx, lx - size.x, -lz, lz - size.y, 0.0f});
        return corner.y + h.HeightAt(lx, lz) - 0.3f - out * 0.01f;
    };
    for (int cz = 0; cz < totalZ; cz += perChunk)
        for (int cx = 0; cx < totalX; cx += perChunk) {
            const int nx = std::min(perChunk, totalX - cx), nz = std::min(perChunk, totalZ - cz);
            // Chunks wholly inside the level are the level's own.
            if (cx >= apronCells && cz >= apronCells && cx + nx <= apronCells + innerX &&
                cz + nz <= apronCells + innerZ)
                continue;
            // Chunks that straddle the level's edge are built whole, so part of them runs under
            // the level.
            std::vector<GroundVertex> verts;
            for (int z = 0; z <= nz; ++z)
                for (int x = 0; x <= nx; ++x) {
                    float wx = corner.x + (cx + x - apronCells) * APRON_CELL;
                    float wz = corner.z + (cz + z - apronCells) * APRON_CELL;
                    // Inside the level the apron sinks out of sight under the ground.
                    bool in =
                        wx > corner.x && wx < corner.x + size.x && wz > corner.z && wz < corner.z + size.y;
                    // The test above is strict, so vertices exactly on the edge stay only 0.3 m
                    // low and meet the level, while those inside end up 2.3 m below it.
                    float y = height(wx, wz) - (in ? 2.0f : 0.0f);
                    float e = APRON_CELL;
                    // Central differences over one cell each way. They use `height` without the
                    // extra 2 m, so the hidden step does not bend the shading at the edge, and
                    // they depend on world position only, so adjoining chunks agree along their
                    // seams.
                    Vec3 n = math::Normalized(Vec3(height(wx - e, wz) - height(wx + e, wz), 2 * e,
                                                   height(wx, wz - e) - height(wx, wz + e)));
                    verts.push_back({Vec3(wx, y, wz), n});
                }
            TerrainCache::Chunk chunk = MakeChunk(verts, true);
            // Only level 0 is filled; DrawTerrain falls back to it at any distance.
            chunk.lods[0] = MakeLod(verts, nx, nz, 0.0f);
            cache.chunks.push_back(chunk);
        }
}

// Scatters either the grass or the other kinds of one chunk and uploads them sorted into cells.
// The flag is set first, so a chunk that ends up empty is not tried again every frame. Call it
// only while that flag is clear: it appends to the cells and creates a new buffer without freeing
// an old one.
void GlRenderer::ScatterChunk(TerrainRenderer& terrain, TerrainCache::Chunk& chunk, bool grass) {
    (grass ? chunk.grassScattered : chunk.propsScattered) = true;
    const QualityLevel& q = QualitySettings::Current();
    const float grassDensity = GRASS_PER_M2 * math::Clamp01(terrain.detailObjectDensity) * q.vegetationScale;
    // treeDensity counts candidates per 100 m²: with a vegetation scale of 1, a density of 1 gives
    // 0.01 per m², hence 10 m grid cells.
    const float treeDensity = std::max(terrain.treeDensity, 0.0f) * q.vegetationScale / 100.0f;  // per m²
    const Vec3 centre = terrain.transform().Position();
    const Vec3 corner = terrain.Corner();
    const Vec2 size = terrain.GroundSize();
    const Vec3 grassA = Linear(terrain.grassColor), grassB = Linear(terrain.dryGrassColor);

    // The noise scales and thresholds must change together with the shader's, or plants will stand
    // on ground painted as something else.
    auto surface = [&](Vec3 p, Vec3 n) {
        // Mirrors terrain.frag.
        float broad = NoiseAt(p.x * 0.004f, p.z * 0.004f, 0), medium = NoiseAt(p.x * 0.03f, p.z * 0.03f, 1);
        float fine = NoiseAt(p.x * 0.25f, p.z * 0.25f, 2);
        float slope = 1.0f - n.y;
        auto smooth = [](float a, float b, float x) {
            float t = math::Clamp01((x - a) / (b - a));
            return t * t * (3 - 2 * t);
        };
        Surface s;
        s.dirt = smooth(0.66f, 0.82f, medium + slope * 0.6f + (fine - 0.5f) * 0.25f) * 0.85f;
        // With medium at 0.5, rock begins at a normal y of 0.72, about 44 degrees, and is complete
        // at 0.6, about 53 degrees.
        s.rock = smooth(0.28f, 0.4f, slope + (medium - 0.5f) * 0.15f);
        // With medium at 0.5, the ground is all sand up to 0.8 m above the water, half sand at 1.2
        // m and free of it from 1.6 m; the noise moves this line up and down.
        s.sand = 1.0f - smooth(0.8f, 1.6f, p.y - terrain.waterHeight + (medium - 0.5f) * 0.8f);
        s.grass = (1 - s.dirt) * (1 - s.rock) * (1 - s.sand);
        s.dry = smooth(0.42f, 0.68f, broad * 0.7f + medium * 0.3f);
        return s;
    };
    // terrain.HeightAt takes a world position, but the heightfield's NormalAt counts from the
    // corner, hence the subtraction.
    auto ground = [&](float x, float z, Vec3& p, Vec3& n) {
        p = Vec3(x, terrain.HeightAt({x, 0, z}) - (chunk.apron ? 0.5f : 0.0f), z);
        n = terrain.HasHeightfield() ? terrain.GetHeightfield().NormalAt(x - corner.x, z - corner.z)
                                     : math::UP;
    };
    // Level chunks accept exactly the points this accepts and apron chunks the rest, so the parts
    // of the apron that lie under the level do not plant anything twice.
    auto insideLevel = [&](float x, float z) {
        return x > corner.x + SCATTER_MARGIN && z > corner.z + SCATTER_MARGIN &&
               x < corner.x + size.x - SCATTER_MARGIN && z < corner.z + size.y - SCATTER_MARGIN;
    };
    // The apron holds only what lies outside the level.
    auto inside = [&](float x, float z) { return chunk.apron ? !insideLevel(x, z) : insideLevel(x, z); };

    std::vector<Instance> kinds[TerrainCache::KINDS];
    // Jittered grid over the chunk: each cell may hold one item of a kind.
    auto scatter = [&](float cell, int salt, auto&& place) {
        // A zero, infinite or NaN cell would break the divisions and integer casts below.
        if (cell <= 0 || !std::isfinite(cell)) return;
        // The grid is anchored at the world origin, not at the chunk, so neighbours work out the
        // same point for a cell they share. With 14 m cells a chunk from 64 to 128 visits cells 4
        // to 9. Cell 4 spans 56 to 70, and the half-open test below gives its point to one side
        // only.
        int x0 = static_cast<int>(std::floor(chunk.min.x / cell)),
            x1 = static_cast<int>(std::ceil(chunk.max.x / cell));
        int z0 = static_cast<int>(std::floor(chunk.min.y / cell)),
            z1 = static_cast<int>(std::ceil(chunk.max.y / cell));
        for (int iz = z0; iz < z1; ++iz)
            for (int ix = x0; ix < x1; ++ix) {
                float x = (ix + Hash(ix, iz, terrain.seed, salt)) * cell;
                float z = (iz + Hash(ix, iz, terrain.seed, salt + 1)) * cell;
                // Each point belongs to exactly one chunk.
                if (x < chunk.min.x || x >= chunk.max.x || z < chunk.min.y || z >= chunk.max.y ||
                    !inside(x, z))
                    continue;
                // rnd(k) is a fixed value per cell and k, not a sequence, so calling it twice with
                // one k repeats the number. Grass uses salts 11 to 17, trees and bushes 23 to 34,
                // rocks 41 to 47; a new k must not run into the next range.
                place(x, z, [&](int k) { return Hash(ix, iz, terrain.seed, salt + 2 + k); });
            }
    };
    auto model = [](Vec3 p, float yawDeg, Vec3 scale) {
        return math::Compose(p, math::AngleAxis(yawDeg, math::UP), scale);
    };

    if (grass && !chunk.apron && terrain.drawTreesAndFoliage && grassDensity > 0) {
        // One candidate per square, so the side is 1 / sqrt(density): 1.5 tufts per m² need
        // squares of about 0.82 m.
        scatter(1.0f / std::sqrt(grassDensity), 11, [&](float x, float z, auto rnd) {
            Vec3 p, n;
            ground(x, z, p, n);
            Surface s = surface(p, n);
            // The random threshold between 0.5 and 0.9 thins the grass out gradually towards bare
            // ground: at a share of 0.7 about half the tufts stay.
            if (s.grass < 0.5f + 0.4f * rnd(0)) return;
            // Uses the same two colours and dry share as the ground, then varies brightness from
            // 0.8 to 1.25 so that single tufts stand out.
            Vec3 c = glm::mix(grassA, grassB, s.dry) * (0.8f + 0.45f * rnd(1));
            float k = 0.7f + 0.7f * rnd(2);
            kinds[GRASS].push_back({model(p, rnd(3) * 360, Vec3(k, k * (0.8f + 0.5f * rnd(4)), k)),
                                    Vec4(c, 1), Vec4(0, 0, 0, 0.05f), Vec4(1, 1, 0, 0)});
        });
    }
    if (!grass && terrain.drawTreesAndFoliage && treeDensity > 0) {
        scatter(1.0f / std::sqrt(treeDensity), 23, [&](float x, float z, auto rnd) {
            // The clearing is a circle around the terrain object's position, measured without
            // height.
            if (math::Distance(Vec3(x, 0, z), Vec3(centre.x, 0, centre.z)) < terrain.clearRadius) return;
            Vec3 p, n;
            ground(x, z, p, n);
            Surface s = surface(p, n);
            // A normal y below 0.85 is a slope of more than about 32 degrees.
            if (s.grass < 0.6f || n.y < 0.85f) return;
            // Woods come in clumps; a few trees stand alone.
            float forest = NoiseAt(x * 0.006f + 0.37f, z * 0.006f + 0.11f, 0);
            if (forest < 0.52f && rnd(0) > 0.12f) return;
            // Slow noise makes stands of one species, and the random ±0.15 mixes them where they
            // meet: at a noise value of 0.4 about one tree in six is still a pine.
            Kind kind =
                NoiseAt(x * 0.01f, z * 0.01f + 0.5f, 1) + (rnd(1) - 0.5f) * 0.3f > 0.5f ? PINE : BROADLEAF;
            float k = 0.75f + 0.6f * rnd(2);
            float shade = 0.85f + 0.3f * rnd(3);
            // The root is sunk 0.2 m so that the trunk's foot does not hang free on a slope.
            kinds[kind].push_back({model(p - Vec3(0, 0.2f, 0), rnd(4) * 360, Vec3(k)), Vec4(Vec3(shade), 1),
                                   Vec4(0, 0, 0, 0.1f), Vec4(1, 1, 0, 0)});
            if (rnd(5) < 0.5f) {  // undergrowth beside it
                Vec3 q, qn;
                // Up to 2.5 m from the tree on each axis. This spot is not checked against the
                // chunk, so a bush may stand slightly outside the rectangle of the chunk that
                // holds it.
                ground(x + 2.5f * (rnd(6) - 0.5f) * 2, z + 2.5f * (rnd(7) - 0.5f) * 2, q, qn);
                float b = 0.8f + 0.8f * rnd(8);
                kinds[BUSH].push_back({model(q - Vec3(0, 0.1f, 0), rnd(9) * 360, Vec3(b)),
                                       Vec4(Vec3(shade), 1), Vec4(0, 0, 0, 0.1f), Vec4(1, 1, 0, 0)});
            }
        });
        // Rocks have a fixed grid, one candidate per 196 m² whatever the tree density, but they
        // share the trees' condition: a density of 0 removes them too.
        scatter(14.0f, 41, [&](float x, float z, auto rnd) {
            if (math::Distance(Vec3(x, 0, z), Vec3(centre.x, 0, centre.z)) < terrain.clearRadius) return;
            Vec3 p, n;
            ground(x, z, p, n);
            Surface s = surface(p, n);
            // Boulders on rocky ground, now and then one in the grass.
            if (s.rock < 0.4f && rnd(0) > 0.04f) return;
            // Using the same random number twice squares it, which favours small rocks: sizes run
            // from 0.5 to 2, but half of them are below 0.875.
            float k = 0.5f + 1.5f * rnd(1) * rnd(1);
            kinds[ROCK].push_back(
                {model(p - Vec3(0, 0.15f * k, 0), rnd(2) * 360, Vec3(k, k * (0.6f + 0.5f * rnd(3)), k)),
                 Vec4(Vec3(0.85f + 0.3f * rnd(4)), 1), Vec4(0, 0, 0, 0.15f), Vec4(1, 1, 0, 0)});
        });
    }

    // Sorts one kind's items into squares of `cellSize` and appends them to `out`.
    auto sortIntoCells = [&](std::vector<Instance>& items, float cellSize,
                             std::vector<TerrainCache::Cell>& cells, std::vector<Instance>& out, Vec3 room) {
        // One number per square, row first; it stays unique while a chunk has fewer than 1024
        // columns, and a 320 m apron chunk has about 8. A bush just short of the chunk's minimum
        // gives a small negative quotient, which the cast truncates to 0, so it joins the first
        // square.
        auto cellOf = [&](const Instance& i) {
            int cx = static_cast<int>((i.model[3].x - chunk.min.x) / cellSize);
            int cz = static_cast<int>((i.model[3].z - chunk.min.y) / cellSize);
            return cz * 1024 + cx;
        };
        // Items of one square must be adjacent, because a cell is stored as a first index and a
        // count.
        std::stable_sort(items.begin(), items.end(),
                         [&](const Instance& a, const Instance& b) { return cellOf(a) < cellOf(b); });
        for (size_t i = 0; i < items.size();) {
            TerrainCache::Cell cell;
            // An index into the finished buffer, not into this kind's items: `out` may already
            // hold other kinds, and these items are appended only after the loop.
            cell.first = static_cast<int>(out.size() + i);
            cell.bounds = {Vec3(items[i].model[3]), Vec3(0)};
            size_t j = i;
            while (j < items.size() && cellOf(items[j]) == cellOf(items[i]))
                cell.bounds.Encapsulate(Vec3(items[j++].model[3]));
            cell.count = static_cast<int>(j - i);
            // Room for the model above its root and around it.
            cell.bounds.size += Vec3(room.x, room.y, room.z) * 2.0f;
            // For props, 24 m of extra height and a centre raised by 6 m make the box reach 18 m
            // above the highest root and 6 m below the lowest.
            cell.bounds.center.y += room.y * 0.5f;
            cells.push_back(cell);
            i = j;
        }
        out.insert(out.end(), items.begin(), items.end());
    };

    if (grass) {
        std::vector<Instance> tufts;
        sortIntoCells(kinds[GRASS], GRASS_CELL, chunk.cells[GRASS], tufts, Vec3(0.5f, 0.6f, 0.5f));
        chunk.count[GRASS] = static_cast<int>(tufts.size());
        // grassVbo stays 0, which DrawVegetation takes as nothing to draw.
        if (tufts.empty()) return;
        glGenBuffers(1, &chunk.grassVbo);
        glBindBuffer(GL_ARRAY_BUFFER, chunk.grassVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tufts.size() * sizeof(Instance)), tufts.data(),
                     GL_STATIC_DRAW);
        return;
    }
    // Trees, bushes and rocks share one buffer, kind after kind; each cell's `first` tells where
    // to start reading.
    std::vector<Instance> all;
    bool any = false;
    for (int k = 1; k < TerrainCache::KINDS; ++k) {
        chunk.count[k] = static_cast<int>(kinds[k].size());
        for (const Instance& i : kinds[k]) {
            Vec3 p(i.model[3]);
            // The first item starts a new box, so neither the world origin nor the box of an
            // earlier scatter gets in.
            if (!any) chunk.vegetationBounds = {p, Vec3(0)}, any = true;
            chunk.vegetationBounds.Encapsulate(p);
        }
        sortIntoCells(kinds[k], PROP_CELL, chunk.cells[k], all, Vec3(6, 12, 6));
    }
    if (any) {
        // Room for the tallest model above its root and the widest crowns around it.
        chunk.vegetationBounds.size += Vec3(16, 24, 16);
        // Together with the 24 m of height this covers 22 m above the highest root and 2 m below
        // the lowest.
        chunk.vegetationBounds.center.y += 10;
    }
    if (all.empty()) return;
    glGenBuffers(1, &chunk.propsVbo);
    glBindBuffer(GL_ARRAY_BUFFER, chunk.propsVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Instance)), all.data(), GL_STATIC_DRAW);
}

// Draws every active terrain, ground first and then its plants, in either the shadow pass or the
// colour pass. In both, distances are taken from the camera, not from the light.
void GlRenderer::DrawTerrain(const Frustum& frustum, bool shadowPass, const Mat4& lightViewProj) {
    for (TerrainRenderer* terrain : EnabledList<TerrainRenderer>::InScene()) {
        if (!terrain->object().ActiveInHierarchy()) continue;
        // The view mask applies to the colour pass only, so a terrain on a masked layer still
        // casts shadows. `& 31` keeps the shift within 32 bits.
        if (!shadowPass && !((viewMask_ >> (terrain->object().Layer() & 31)) & 1)) continue;
        TerrainCache& cache = TerrainFor(*terrain);
        if (shadowPass) {
            shadow_.Use();
            glUniformMatrix4fv(shadow_.Uniform("uLightViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
            glUniform4f(shadow_.Uniform("uVegetation"), 0, 0, 0, 0);
            // Terrain vertices are in world space: an identity model for the instanced input.
            glVertexAttrib4f(4, 1, 0, 0, 0);
            // Attributes 4 to 7 are the matrix columns. The ground's VAOs enable only arrays 0 and
            // 1, so GL reads these constant values for every vertex.
            glVertexAttrib4f(5, 0, 1, 0, 0);
            glVertexAttrib4f(6, 0, 0, 1, 0);
            glVertexAttrib4f(7, 0, 0, 0, 1);
        } else {
            // Chunks switch between the two programs below, so both need the colours, and
            // glUniform writes to the program in use, hence the Use first. ShadowedTerrain must
            // come last: inUse assumes it is the one left bound.
            for (GlProgram* p : {&terrainUnshadowed_, &ShadowedTerrain()}) {
                p->Use();
                glUniform3fv(p->Uniform("uGrass"), 1, &Linear(terrain->grassColor)[0]);
                glUniform3fv(p->Uniform("uDryGrass"), 1, &Linear(terrain->dryGrassColor)[0]);
                glUniform3fv(p->Uniform("uDirt"), 1, &Linear(terrain->dirtColor)[0]);
                glUniform3fv(p->Uniform("uRock"), 1, &Linear(terrain->rockColor)[0]);
                glUniform3fv(p->Uniform("uSand"), 1, &Linear(terrain->sandColor)[0]);
                glUniform1f(p->Uniform("uWaterHeight"), terrain->waterHeight);
            }
        }
        const GlProgram* inUse = shadowPass ? &shadow_ : &ShadowedTerrain();
        // Ground casts shadows only where it is steeper than the sun is high (flat ground never).
        const float sunElevation = std::asin(math::Clamp(frame_.sunDir.y, -1.0f, 1.0f)) * math::RAD2DEG;
        // The 5 degrees are a margin: with the sun at 30, ground whose steepest slope is 28 is
        // drawn (30 < 33), and ground of 20 is not.
        const bool drawGround =
            !shadowPass || (terrain->HasHeightfield() && sunElevation < cache.steepestDegrees + 5.0f);
        const Vec3 eye(frame_.cameraPos);
        for (TerrainCache::Chunk& c : cache.chunks) {
            if (!drawGround || !frustum.Intersects(c.bounds)) continue;
            // Distance to the rectangle along x, 0 while the eye is within its span: an eye at 10
            // and a chunk from 64 to 128 give 54.
            float dx = std::max({c.min.x - eye.x, 0.0f, eye.x - c.max.x});
            float dz = std::max({c.min.y - eye.z, 0.0f, eye.z - c.max.y});
            float near = std::sqrt(dx * dx + dz * dz);
            if (!shadowPass) {
                // Ground beyond the shadows' reach takes the program without the lookup.
                const GlProgram* program = InShadowReach(near) ? &ShadowedTerrain() : &terrainUnshadowed_;
                if (program != inUse) program->Use(), inUse = program;
            }
            // Picks the level by distance, then steps back to one that was built; flat ground and
            // the apron have only level 0. Both passes choose alike, so the shadow comes from the
            // same shape that is seen.
            int lod = 0;
            while (lod < TerrainCache::LODS - 1 && near > LOD_DISTANCE[lod]) ++lod;
            while (lod > 0 && !c.lods[std::min(lod, TerrainCache::LODS - 1)].vao) --lod;
            const TerrainCache::Lod& l = c.lods[std::min(lod, TerrainCache::LODS - 1)];
            glBindVertexArray(l.vao);
            glDrawElements(GL_TRIANGLES, l.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            stats_.triangles += l.indexCount / 3;
            if (shadowPass) stats_.shadowTriangles += l.indexCount / 3;
        }
        glBindVertexArray(0);
        // Runs even when the ground itself is left out of the shadow pass, since plants cast
        // shadows on flat ground too.
        DrawVegetation(*terrain, cache, frustum, shadowPass);
    }
}

// Takes each chunk through the same steps: choose the program, scatter what is newly needed, drop
// far grass, draw near grass, then draw the other kinds. Scattering happens here on demand, so a
// chunk's first appearance costs extra time.
void GlRenderer::DrawVegetation(TerrainRenderer& terrain, TerrainCache& cache, const Frustum& frustum,
                                bool shadowPass) {
    if (!terrain.drawTreesAndFoliage) return;
    const Vec3 eye(frame_.cameraPos);
    const float grassDistance = std::max(terrain.detailObjectDistance, 0.0f);
    GlProgram* program = &shadow_;
    if (shadowPass)
        shadow_.Use();
    else
        glBindTexture(GL_TEXTURE_2D, whiteTex_);
    // Leaves and blades are thin and are seen from behind too; culling is switched on again at the
    // end.
    glDisable(GL_CULL_FACE);
    for (TerrainCache::Chunk& c : cache.chunks) {
        // Horizontal distance from the eye to the chunk, for grass.
        float dx = std::max({c.min.x - eye.x, 0.0f, eye.x - c.max.x});
        float dz = std::max({c.min.y - eye.z, 0.0f, eye.z - c.max.y});
        float near = std::sqrt(dx * dx + dz * dz);
        if (!shadowPass) {
            // Lit, swaying, both faces drawn but lit from the same side like the ground;
            // shadowed where shadows reach (crowns stand up to 8 m outside their chunk).
            const int flags = 2 | 32 | 64 | (InShadowReach(near - VEGETATION_MARGIN) ? 4 : 0);
            GlProgram* wanted = &Standard(flags);
            if (wanted != program) {
                program = wanted;
                program->Use();
                glUniform1i(program->Uniform("uFlags"), flags);
            }
        }
        // The plants' real bounds are unknown until they are scattered, so the ground's box is
        // enlarged instead. This also runs in the shadow pass, where trees outside the camera's
        // view can still cast into it.
        if (!c.propsScattered &&
            frustum.Intersects({c.bounds.center + Vec3(0, 10, 0), c.bounds.size + Vec3(16, 24, 16)}))
            ScatterChunk(terrain, c, false);
        if (!shadowPass) {
            // The gap between the two distances stops grass from being rebuilt again and again
            // when the camera moves back and forth: with a grass distance of 80 m it is scattered
            // below 90 m and dropped beyond 220 m.
            if (!c.grassScattered && near < grassDistance + 10.0f) ScatterChunk(terrain, c, true);
            if (c.grassScattered && near > 2.0f * grassDistance + 60.0f) TerrainCache::DropGrass(c);
        }
        auto draw = [&](const char* meshName, GLuint vbo, int first, int count) {
            GpuMesh* mesh = MeshFor(meshName);
            if (!mesh || count <= 0) return;
            glBindVertexArray(mesh->vao);
            // The VAO and this buffer must both be bound before the instance attributes are
            // pointed, because GL records the bound array buffer in the VAO along with each
            // pointer.
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            // Starts reading at the run's first instance, so part of the buffer can be drawn
            // without a base instance.
            PointInstances(static_cast<GLintptr>(first * sizeof(Instance)));
            glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats_.drawCalls;
            stats_.instances += count;
            const long triangles = static_cast<long>(mesh->indexCount / 3) * count;
            stats_.triangles += triangles;
            stats_.vegetationTriangles += triangles;
            if (shadowPass) stats_.shadowTriangles += triangles;
        };
        // Draws the cells of one kind that pass `keep`; neighbours in the buffer with
        // the same model go in one draw.
        auto drawCells = [&](int kind, GLuint vbo, auto&& keep, auto&& model) {
            const char* runModel = nullptr;
            int runFirst = 0, runCount = 0;
            for (const TerrainCache::Cell& cell : c.cells[kind]) {
                // Per axis, how far the eye is outside the box, 0 when within it; height is then
                // left out, as in the chunk's distance.
                Vec3 d = glm::max(glm::abs(cell.bounds.center - eye) - cell.bounds.Extents(), Vec3(0.0f));
                float dist = std::sqrt(d.x * d.x + d.z * d.z);
                if (!keep(dist) || !frustum.Intersects(cell.bounds)) continue;
                const char* m = model(dist);
                // A run grows only while the buffer has no gap: cells (0, 5) and (5, 3) become one
                // draw of 8, but if the next cell is culled, the one after it starts a new run.
                // Comparing the name pointers is enough, since they come from the same tables.
                if (runCount > 0 && m == runModel && runFirst + runCount == cell.first) {
                    runCount += cell.count;
                    continue;
                }
                if (runCount > 0) draw(runModel, vbo, runFirst, runCount);
                runModel = m;
                runFirst = cell.first;
                runCount = cell.count;
            }
            // The last run has no following cell to trigger its draw.
            if (runCount > 0) draw(runModel, vbo, runFirst, runCount);
        };
        // Grass within its distance.
        if (!shadowPass && c.grassVbo && near <= grassDistance) {
            glUniform4f(program->Uniform("uVegetation"), grassDistance, 1.0f, 0, 0);
            drawCells(
                GRASS, c.grassVbo, [&](float dist) { return dist <= grassDistance; },
                [](float) { return KIND_MESH[GRASS]; });
        }
        // Comes after the grass, which must still be drawn in chunks without props.
        // vegetationBounds is valid only when propsVbo is set.
        if (!c.propsVbo || !frustum.Intersects(c.vegetationBounds)) continue;
        // Shadows reach only so far; fog hides trees beyond where it lets through about 8 %.
        float reach = frame_.fogColor.w > 0 ? 1.6f / frame_.fogColor.w : 1e9f;
        if (shadowPass) reach = std::min(reach, frame_.shadowParams.w + 20.0f);
        if (near > reach) continue;
        for (int k = 1; k < TerrainCache::KINDS; ++k) {
            if (c.count[k] == 0 || near > KIND_DISTANCE[k]) continue;
            glUniform4f(program->Uniform("uVegetation"), 1e6f, k == ROCK ? 0.0f : 0.02f, 0, 0);
            // The chunk test above uses the nearest edge; this applies the same limit cell by
            // cell, so a chunk partly in range draws only its near squares.
            const float limit = std::min(reach, KIND_DISTANCE[k]);
            drawCells(
                k, c.propsVbo, [&](float dist) { return dist <= limit; },
                [&](float dist) {
                    // The plain models cast nearly the same shadows.
                    bool far = shadowPass || dist > FAR_MODEL_DISTANCE;
                    // Bushes and rocks have no far model and keep their usual one.
                    return far && KIND_FAR_MESH[k] ? KIND_FAR_MESH[k] : KIND_MESH[k];
                });
        }
    }
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glUniform4f(program->Uniform("uVegetation"), 0, 0, 0, 0);
}
