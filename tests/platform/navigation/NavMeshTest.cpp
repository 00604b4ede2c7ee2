// Building, the disk cache and queries on small scenes.
#include <unistd.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "NavFixture.h"
#include "RiverTerrain.h"
#include "platform/navigation/NavMeshCache.h"

namespace {

// Whether the segment a-b passes through the box [lo, hi] in x and z.
bool CrossesBox(Vec3 a, Vec3 b, const Vec2& lo, const Vec2& hi) {
    for (int i = 0; i <= 100; ++i) {
        Vec3 p = math::LerpUnclamped(a, b, i / 100.0f);
        if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
    }
    return false;
}

}  // namespace

using NavMeshTest = NavTest;

TEST_F(NavMeshTest, PathGoesAroundAnObstacle) {
    Ground();
    Box({0, 1, 0}, {20, 2, 1}, "Wall");  // across the straight line
    NavPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -10}, {0, 0, 10}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -10.0f, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 10.0f, 0.3f);
    EXPECT_GT(path.Length(), 20.0f + 2.0f) << "longer than the blocked straight line";
    // Clear of the wall by the agent radius.
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(CrossesBox(path.corners[i - 1], path.corners[i], {-10.35f, -0.85f}, {10.35f, 0.85f}))
            << "segment " << i;
    EXPECT_FALSE(progress.empty()) << "the build reported progress";
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(NavMeshTest, UnreachableIslandGivesAPartialPath) {
    Ground();
    Box({0, 0.25f, 40}, {10, 1.5f, 10}, "Island");  // 10 m of empty space between, no bridge
    NavPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 1.0f, 40}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    // It ends at the mainland's edge, as close as it gets.
    EXPECT_NEAR(path.corners.back().z, 30.0f - 0.4f, 0.5f);
    EXPECT_NEAR(path.corners.back().y, 0.0f, 0.2f);
    // No path at all from a point far from the mesh.
    EXPECT_FALSE(NavMesh::CalculatePath({0, 50, 0}, {0, 0, 10}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinReach) {
    Ground();
    Box({0, 1, 0}, {4, 2, 4}, "Block");
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({10, 1.5f, 10}, hit, 2.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    EXPECT_NEAR(hit.position.x, 10.0f, 0.05f);
    EXPECT_NEAR(hit.distance, 1.5f, 0.15f);
    EXPECT_FALSE(NavMesh::SamplePosition({10, 3.0f, 10}, hit, 2.0f)) << "out of reach";
    // Inside the block's eroded footprint: the nearest walkable point is outside it
    // (its top is 2 m up, higher than a step, and also walkable).
    ASSERT_TRUE(NavMesh::SamplePosition({0, 2.0f, 0}, hit, 1.0f));
    EXPECT_NEAR(hit.position.y, 2.0f, 0.15f) << "the block's top";
    ASSERT_TRUE(NavMesh::SamplePosition({2.1f, 0.5f, 0}, hit, 1.0f));
    EXPECT_GT(hit.position.x, 2.35f) << "kept an agent radius from the block";
}

TEST_F(NavMeshTest, SamplePositionReachesOnlyAsFarAsItsDistanceInAStraightLine) {
    Ground();
    NavMeshHit edge;
    ASSERT_TRUE(NavMesh::SamplePosition({40, 0, 0}, edge, 20.0f));
    // The mesh's +x edge (an agent radius inside the ground's) and its surface there.
    const float x = edge.position.x, y = edge.position.y;
    ASSERT_GT(x, 28.0f);
    struct Case {
        float out, up;  // m beyond the edge and above the mesh
        bool found;     // within 2 m in a straight line, not just within a 2 m box
    } cases[] = {
        {1.2f, 1.2f, true},    // 1.70 m
        {1.5f, 1.5f, false},   // 2.12 m: inside the box, beyond the reach
        {1.9f, 0.0f, true},    //
        {2.2f, 0.0f, false},   //
        {-1.0f, 1.8f, true},   // straight above the mesh
        {-1.0f, 2.2f, false},  //
        {1.0f, -1.5f, true},   // below, 1.80 m
        {1.6f, -1.6f, false},  // 2.26 m
    };
    for (const Case& c : cases) {
        const Vec3 from{x + c.out, y + c.up, 0};
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(from, hit, 2.0f), c.found) << c.out << " out, " << c.up << " up";
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.distance, math::Distance(from, hit.position), 1e-4f);
        }
    }
    NavMeshHit none;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, none, 0.0f)) << "no reach finds nothing";
}

TEST_F(NavMeshTest, CacheHitEqualsFreshBuildAndChangesMissIt) {
    Ground();
    Box({0, 1, 0}, {20, 2, 1}, "Wall");
    NavPath fresh;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -10}, {3, 0, 10}, fresh));
    NavMesh::Report first = NavMesh::LastReport();
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(std::filesystem::exists(first.cacheFile));

    auto rebuild = [&](float wallX) {
        engine.scenes.ResetToEmpty();
        Ground();
        Box({wallX, 1, 0}, {20, 2, 1}, "Wall");
    };
    rebuild(0);
    NavPath cached;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -10}, {3, 0, 10}, cached));
    NavMesh::Report second = NavMesh::LastReport();
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.key, first.key);
    EXPECT_EQ(second.tiles, first.tiles);
    EXPECT_EQ(second.polygons, first.polygons);
    ASSERT_EQ(cached.corners.size(), fresh.corners.size());
    for (size_t i = 0; i < fresh.corners.size(); ++i) EXPECT_EQ(cached.corners[i], fresh.corners[i]);

    rebuild(5);  // a moved wall is another level
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -10}, {3, 0, 10}, cached));
    EXPECT_FALSE(NavMesh::LastReport().fromCache);
    EXPECT_NE(NavMesh::LastReport().key, first.key);

    // A damaged cache file is rebuilt, not trusted.
    std::filesystem::resize_file(first.cacheFile, 100);
    rebuild(0);
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -10}, {3, 0, 10}, cached));
    EXPECT_FALSE(NavMesh::LastReport().fromCache);
    EXPECT_EQ(cached.corners.size(), fresh.corners.size());
}

namespace {
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Edits the Detour header of the first tile.
std::function<void(NavBuildResult&)> EditHeader(std::function<void(dtMeshHeader&)> edit) {
    return [edit](NavBuildResult& r) {
        dtMeshHeader h;
        std::memcpy(&h, r.tiles[0].data.data(), sizeof h);
        edit(h);
        std::memcpy(r.tiles[0].data.data(), &h, sizeof h);
    };
}
// Edits the first polygon of the first tile.
std::function<void(NavBuildResult&)> EditPoly(std::function<void(dtPoly&, const dtMeshHeader&)> edit) {
    return [edit](NavBuildResult& r) {
        unsigned char* d = r.tiles[0].data.data();
        dtMeshHeader h;
        std::memcpy(&h, d, sizeof h);
        const size_t at =
            ((sizeof(dtMeshHeader) + 3) & ~size_t(3)) + ((12 * size_t(h.vertCount) + 3) & ~size_t(3));
        dtPoly p;
        std::memcpy(&p, d + at, sizeof p);
        edit(p, h);
        std::memcpy(d + at, &p, sizeof p);
    };
}
// Edits the detail meshes of the first tile, each with the header at hand.
std::function<void(NavBuildResult&)> EditDetails(
    std::function<void(unsigned char*, const dtMeshHeader&)> edit) {
    return [edit](NavBuildResult& r) {
        unsigned char* d = r.tiles[0].data.data();
        dtMeshHeader h;
        std::memcpy(&h, d, sizeof h);
        auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
        size_t at = align(sizeof(dtMeshHeader)) + align(12 * size_t(h.vertCount)) +
                    align(sizeof(dtPoly) * size_t(h.polyCount)) +
                    align(sizeof(dtLink) * size_t(h.maxLinkCount));
        edit(d + at, h);
    };
}
}  // namespace

TEST_F(NavMeshTest, DamagedCacheIsSetAsideAndRebuilt) {
    Ground();
    Box({0, 1, 0}, {20, 2, 1}, "Wall");
    NavPath fresh;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -10}, {3, 0, 10}, fresh));
    const NavMesh::Report built = NavMesh::LastReport();
    const std::string file = built.cacheFile;
    const std::vector<unsigned char> good = ReadBytes(file);
    NavBuildResult decoded;
    std::string why;
    ASSERT_TRUE(NavMeshCache::Decode(good, built.key, decoded, why)) << why;

    // Damage to the bytes (the checksum catches it), and damage written with a
    // good checksum that only the checks of each tile catch.
    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> bytes;  // raw damage, or
        std::function<void(NavBuildResult&)> payload;            // re-encoded with its checksum
        const char* why;
    } cases[] = {
        {"a flipped bit in a tile", [](auto& b) { b[b.size() / 2] ^= 0x10; }, nullptr, "checksum"},
        {"cut short", [](auto& b) { b.resize(b.size() - 7); }, nullptr, "checksum"},
        {"no tile", nullptr, [](NavBuildResult& r) { r.tiles.clear(), r.polygons = 0; }, "tile count of 0"},
        {"tile count past the limit", nullptr, [](NavBuildResult& r) { r.params.maxTiles = 1 << 30; },
         "limits"},
        {"polygon count", nullptr, EditHeader([](dtMeshHeader& h) { h.polyCount += 1000; }), "tile"},
        {"vertex count", nullptr, EditHeader([](dtMeshHeader& h) { h.vertCount = -1; }),
         "count out of range"},
        {"no links", nullptr, EditHeader([](dtMeshHeader& h) { h.maxLinkCount = 0; }), "tile"},
        {"bounding tree", nullptr, EditHeader([](dtMeshHeader& h) { h.bvNodeCount += 4; }),
         "size does not match"},
        {"tile moved", nullptr, EditHeader([](dtMeshHeader& h) { h.x += 3; }), "another position"},
        {"not Detour data", nullptr, EditHeader([](dtMeshHeader& h) { h.magic = 0; }), "not Detour"},
        {"vertex index", nullptr,
         EditPoly([](dtPoly& p, const dtMeshHeader& h) { p.verts[1] = h.vertCount; }), "vertex out of range"},
        {"neighbour index", nullptr, EditPoly([](dtPoly& p, const dtMeshHeader& h) {
             p.neis[0] = static_cast<unsigned short>(h.polyCount + 5);
         }),
         "neighbour out of range"},
        {"vertex count of a polygon", nullptr,
         EditPoly([](dtPoly& p, const dtMeshHeader&) { p.vertCount = 9; }), "bad vertex count"},
        // Found by fuzzing: Detour's nearest-point query read through a null
        // pointer on a polygon whose detail triangles have no boundary edge.
        {"detail mesh with no triangle", nullptr,
         EditDetails([](unsigned char* details, const dtMeshHeader&) {
             dtPolyDetail pd;
             std::memcpy(&pd, details, sizeof pd);
             pd.triCount = 0;
             std::memcpy(details, &pd, sizeof pd);
         }),
         "without a boundary edge"},
        {"a vertex far away", nullptr,
         [](NavBuildResult& r) {
             const float far = 1e30f;
             std::memcpy(r.tiles[0].data.data() + ((sizeof(dtMeshHeader) + 3) & ~size_t(3)), &far,
                         sizeof far);
         },
         "vertex that is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = good;
        if (c.bytes) {
            c.bytes(bytes);
        } else {
            NavBuildResult r = decoded;
            c.payload(r);
            bytes = NavMeshCache::Encode(built.key, r);
        }
        NavBuildResult out;
        EXPECT_FALSE(NavMeshCache::Decode(bytes, built.key, out, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;

        WriteBytes(file, bytes);
        std::filesystem::remove(file + ".bad");
        Log::ClearCaptured();
        engine.scenes.ResetToEmpty();
        Ground();
        Box({0, 1, 0}, {20, 2, 1}, "Wall");
        NavPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -10}, {3, 0, 10}, path));
        EXPECT_FALSE(NavMesh::LastReport().fromCache);
        EXPECT_EQ(NavMesh::LastReport().tiles, built.tiles);
        EXPECT_EQ(path.corners.size(), fresh.corners.size());
        EXPECT_EQ(ReadBytes(file + ".bad"), bytes) << "the damaged file is kept aside";
        EXPECT_EQ(ReadBytes(file), good) << "and the rebuilt mesh cached again";
        bool warned = false;
        for (const auto& [level, text] : Log::Captured())
            warned |= level == Log::Level::Warning && text.find("is damaged") != std::string::npos;
        EXPECT_TRUE(warned);
    }
    // An older format is rebuilt quietly and replaced.
    std::vector<unsigned char> old = good;
    old[8] = 1;
    NavBuildResult out;
    EXPECT_FALSE(NavMeshCache::Decode(old, built.key, out, why));
    EXPECT_EQ(why, "");
}

TEST_F(NavMeshTest, SettingsChangeTheKey) {
    Ground();
    NavMeshSettings s;
    ASSERT_TRUE(NavMesh::Build(s));
    uint64_t key = NavMesh::LastReport().key;
    s.agentRadius = 0.6f;
    ASSERT_TRUE(NavMesh::Build(s));
    EXPECT_NE(NavMesh::LastReport().key, key);
    EXPECT_FALSE(NavMesh::LastReport().fromCache);
}

TEST_F(NavMeshTest, StepsAndSlopesFollowTheMotorLimits) {
    Ground();
    Box({-10, 0.2f, 10}, {6, 0.4f, 6}, "LowStep");  // 0.40 m: under the 0.45 m climb
    Box({10, 0.3f, 10}, {6, 0.6f, 6}, "HighStep");  // 0.60 m: over it
    NavPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {-10, 0.4f, 10}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_TRUE(NavMesh::CalculatePath({10, 0, 0}, {10, 0.6f, 10}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
}

TEST_F(NavMeshTest, EmptySceneHasNoMesh) {
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10.0f));
    std::string error;
    EXPECT_FALSE(NavMesh::Build(NavMeshSettings{}, &error));
    EXPECT_NE(error.find("no walkable geometry"), std::string::npos) << error;
}

TEST_F(NavMeshTest, DeepWaterIsOpenWaterForBoatsAtItsSurfaceAndNoWayForWalkers) {
    RiverTerrain::Add(scene());
    const NavMeshSettings settings;
    NavMeshHit hit;
    // Mid-river: open water at the surface (not on the bed 2 m down), nothing to walk on.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 2.0f, NavMesh::WATER_AREAS));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 2.0f)) << "walkers' areas by default";
    // Open water keeps a boat's radius from the wading edge, walkers their own radius.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 3, -30}, hit, 40.0f, NavMesh::WATER_AREAS));
    EXPECT_NEAR(hit.position.z, -(RiverTerrain::WADING_EDGE - settings.boatRadius), 0.5f);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, -2}, hit, 20.0f));
    EXPECT_NEAR(hit.position.z, -(RiverTerrain::WADING_EDGE + settings.agentRadius), 0.5f);
    // Along the river a boat's way is open; across it a walker has none.
    NavPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-60, 0, 0}, {60, 0, 3}, path, NavMesh::WATER_AREAS));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_NEAR(path.Length(), 120.0f, 1.0f);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 3, -30}, {0, 3, 30}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_LT(path.corners.back().z, -RiverTerrain::WADING_EDGE);
}

TEST_F(NavMeshTest, ABoatPassesUnderAHighBridgeNotUnderALowDeck) {
    RiverTerrain::Add(scene());
    Object& deck = Box({0, 0, 0}, {6, 0.5f, 40}, "Deck");
    struct Case {
        float top;  // m above the surface
        bool open;
    } cases[] = {{0.8f, false}, {4.0f, true}};
    for (const Case& c : cases) {
        deck.transform().SetPosition({0, c.top - 0.25f, 0});
        ASSERT_TRUE(NavMesh::Build(NavMeshSettings{}));
        NavPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-40, 0, 0}, {40, 0, 0}, path, NavMesh::WATER_AREAS)) << c.top;
        EXPECT_EQ(path.status == NavPathStatus::Complete, c.open) << c.top;
    }
}
