// The battle levels: they load, hold what a match needs, and every capture
// point can be walked to from every other. Also: a broken level file fails
// the program with a message naming file, object and field.
#include <filesystem>
#include <fstream>
#include <set>

#include "TempFolder.h"
#include "TestEngine.h"
#include "app/Program.h"
#include "environment/SceneryCamera.h"
#include "match/CapturePoint.h"
#include "match/GameTypes.h"
#include "match/LevelBounds.h"
#include "match/SpawnPoint.h"
#include "platform/content/AssetPaths.h"
#include "platform/content/ContentLoader.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"
#include "vehicles/WaterLevel.h"

namespace {

void RegisterEverything() {
    RegisterAllTypes();
    TypeRegistry::Register<MeshRenderer>();  // the render module's own registration may not be linked in
}

}  // namespace

// Runs each test once per level name. The body of the constructor can hand cache_ to NavMesh
// because members are built before it runs. The destructor body resets that setting before cache_
// goes and deletes its folder.
class LevelTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    LevelTest() {
        RegisterEverything();
        NavMesh::SetCacheFolder(cache_.path().string());
        std::string error;
        EXPECT_TRUE(ContentLoader::Install(engine, error)) << error;
    }
    ~LevelTest() override { NavMesh::SetCacheFolder(""); }
    TempFolder cache_{std::string("levels-") + GetParam()};
};

TEST_P(LevelTest, LoadsWithEverythingAMatchNeeds) {
    int index = engine.scenes.BuildIndexOf(GetParam());
    // Indices 0 and 1 belong to the intro and the menu. A negative index, for a name that is not
    // in the list, fails here too.
    ASSERT_GE(index, 2);
    std::string error;
    ASSERT_TRUE(engine.scenes.LoadSceneNow(index, &error)) << error;
    Frames(2);  // the navigation mesh is built when the level starts
    // The spot checks further down query this mesh, so without it the test ends here.
    ASSERT_TRUE(NavMesh::IsReady());
    Scene& s = scene();

    Terrain* terrain = s.FindObjectOfType<Terrain>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_GE(terrain->size, 400.0f);
    ASSERT_NE(LevelBounds::instance, nullptr);
    EXPECT_GE(LevelBounds::instance->bounds.size.x, 400.0f);
    EXPECT_GE(LevelBounds::instance->bounds.size.z, 400.0f);
    EXPECT_NE(SceneryCamera::instance, nullptr);
    // A level without water gives no height here and skips the comparison.
    if (auto water = terrain->WaterHeight()) {
        EXPECT_FLOAT_EQ(WaterLevel::height, *water);
    }

    // One base per team far behind the lines (a point that cannot be taken),
    // 5 to 7 unowned capture points.
    std::vector<SpawnPoint*> points = s.FindObjectsOfType<SpawnPoint>();
    std::vector<SpawnPoint*> bases;
    std::vector<CapturePoint*> captures;
    for (SpawnPoint* p : points) {
        // The cast gives null for a plain SpawnPoint. Such a point counts as a base, and so does a
        // CapturePoint with canBeCaptured off.
        auto* c = dynamic_cast<CapturePoint*>(p);
        if (c && c->canBeCaptured)
            captures.push_back(c);
        else
            bases.push_back(p);
    }
    // Has to stop the test on failure, since the next checks index both entries.
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_NE(bases[0]->owner, bases[1]->owner);
    EXPECT_GE(math::Distance(bases[0]->transform().Position(), bases[1]->transform().Position()), 350.0f);
    EXPECT_GE(captures.size(), 5u);
    EXPECT_LE(captures.size(), 7u);
    for (CapturePoint* c : captures) {
        const std::string& name = c->object().name;
        EXPECT_EQ(c->owner, -1) << name;
        EXPECT_TRUE(c->flagParent && c->hqFlag && c->lqFlag) << name;
        EXPECT_TRUE(c->contestedSpawnpointContainer) << name;
    }
    // Neighbour links go both ways, so the front can move either way.
    for (SpawnPoint* p : points) {
        // Asserted rather than expected because the container is dereferenced on the next line and
        // again in the spot loop below.
        ASSERT_TRUE(p->spawnpointContainer) << p->object().name;
        EXPECT_GE(p->spawnpointContainer->transform().ChildCount(), 3u) << p->object().name;
        EXPECT_FALSE(p->adjacentSpawnPoints.empty()) << p->object().name;
        for (const Ref<SpawnPoint>& n : p->adjacentSpawnPoints) {
            ASSERT_TRUE(n) << p->object().name;
            // If A lists B, B's own list is searched for A. One match is enough, and a neighbour
            // listing A twice does no harm.
            bool back = false;
            for (const Ref<SpawnPoint>& m : n->adjacentSpawnPoints) back |= m == p;
            EXPECT_TRUE(back) << n->object().name << " does not list " << p->object().name;
        }
    }
    // Every spawn spot stands on the navigation mesh, in the open.
    for (SpawnPoint* p : points) {
        std::vector<Transform*> spots;
        for (Transform* t : p->spawnpointContainer->transform().Children()) spots.push_back(t);
        // For a capture point the contested spots are checked along with the ordinary ones. The
        // null test on the container matters because the earlier check on it only records a
        // failure and goes on.
        if (auto* c = dynamic_cast<CapturePoint*>(p); c && c->contestedSpawnpointContainer)
            for (Transform* t : c->contestedSpawnpointContainer->transform().Children()) spots.push_back(t);
        for (Transform* t : spots) {
            Vec3 spot = t->Position();
            NavMeshHit hit;
            // The spot may lie up to 1.5 m from the mesh, which leaves room for markers placed
            // slightly off the ground.
            EXPECT_TRUE(NavMesh::SamplePosition(spot, hit, 1.5f))
                << p->object().name << "/" << t->object().name << " at " << spot.x << ", " << spot.y << ", "
                << spot.z;
            // The sphere spans 0.7 to 1.3 m above the spot, so level ground under it is not hit
            // while a wall or crate at body height is.
            EXPECT_FALSE(Physics::CheckSphere(spot + Vec3(0, 1.0f, 0), 0.3f, Layers::MASK_LEVEL))
                << p->object().name << "/" << t->object().name << " is inside something";
        }
    }
    // Vehicle spots are named <kind>_<n>.
    Object* vehicles = s.Find("VehicleSpawns");
    ASSERT_NE(vehicles, nullptr);
    std::set<std::string> kinds;
    for (Transform* t : vehicles->transform().Children()) {
        const std::string& n = t->object().name;
        // Takes the text before the first underscore: "tank_2" gives "tank". A name with no
        // underscore is kept whole, since find returns npos and substr then runs to the end.
        std::string kind = n.substr(0, n.find('_'));
        EXPECT_TRUE(kind == "car" || kind == "tank" || kind == "boat" || kind == "helicopter") << n;
        kinds.insert(kind);
    }
    // The set drops repeats, so three tanks count once. Three of the four kinds are enough, which
    // lets a level do without one of them.
    EXPECT_GE(kinds.size(), 3u);
}

TEST_P(LevelTest, EveryPointReachesEveryOther) {
    ASSERT_TRUE(engine.scenes.LoadSceneNow(engine.scenes.BuildIndexOf(GetParam())));
    Frames(2);
    std::vector<SpawnPoint*> points = scene().FindObjectsOfType<SpawnPoint>();
    // Two bases and at least five capture points.
    ASSERT_GE(points.size(), 7u);
    // Ordered pairs, so each route is computed in both directions: 7 points make 42 paths.
    for (SpawnPoint* a : points)
        for (SpawnPoint* b : points) {
            if (a == b) continue;
            NavPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(a->transform().Position(), b->transform().Position(), path))
                << a->object().name << " -> " << b->object().name;
            EXPECT_EQ(path.status, NavPathStatus::Complete) << a->object().name << " -> " << b->object().name;
            // The last corner is compared with the goal itself, so a path that ends elsewhere on
            // the mesh fails even when its status is Complete.
            EXPECT_LT(math::Distance(path.corners.back(), b->transform().Position()), 2.0f)
                << a->object().name << " -> " << b->object().name;
        }
}

// Fords (level areas under the water line) are where soldiers wade across a
// river: the way over one goes straight through it, not round by a bridge.
TEST_P(LevelTest, FordsAreWalkedStraightAcross) {
    ASSERT_TRUE(engine.scenes.LoadSceneNow(engine.scenes.BuildIndexOf(GetParam())));
    Frames(2);
    Terrain* terrain = scene().FindObjectOfType<Terrain>();
    ASSERT_TRUE(terrain);
    for (const Terrain::Flat& f : terrain->flats) {
        // Flats at or above the water line are dry ground, and a terrain without water has no
        // fords to check.
        if (!terrain->hasWater || f.height >= terrain->waterHeight) continue;
        for (const Vec2 d : {Vec2(0, 1), Vec2(1, 0)}) {
            // Across the river, whichever way it runs there: try both axes.
            const Vec2 a = f.center - d * 30.0f, b = f.center + d * 30.0f;
            // A Vec2 here holds world x and z, so its y goes into the z of the Vec3. For a ford
            // centred on (100, 50) and d = (0, 1), the walk goes from z 20 to z 80 at x 100.
            const Vec3 from(a.x, terrain->HeightAt(a.x, a.y), a.y), to(b.x, terrain->HeightAt(b.x, b.y), b.y);
            if (from.y < terrain->waterHeight || to.y < terrain->waterHeight) continue;  // along the river
            NavPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(from, to, path)) << f.center.x << ", " << f.center.y;
            EXPECT_EQ(path.status, NavPathStatus::Complete) << f.center.x << ", " << f.center.y;
            // The ends are 60 m apart on the map. The other 20 m allow for slopes and small bends,
            // but not for a long detour.
            EXPECT_LT(path.Length(), 80.0f) << "the ford at " << f.center.x << ", " << f.center.y;
        }
    }
}

// The names must match entries in the build list. A name added here puts that level through all
// the LevelTest cases.
INSTANTIATE_TEST_SUITE_P(Battle, LevelTest, ::testing::Values("valley", "town"));

// A broken level stops the program with exit status 2 and a message that
// names the file, the object and the field.
TEST(BrokenLevelTest, ExitsWithTheFileObjectAndField) {
    RegisterEverything();
    TempFolder folder("broken-level");
    const std::filesystem::path root = folder.path();
    std::filesystem::create_directories(root / "levels");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the program reads it. The same holds for the level file written in the loop.
    std::ofstream(root / "scenes.json")
        << R"({"scenes": [{"name": "intro", "file": ""}, {"name": "menu", "file": ""},
        {"name": "bad", "file": "levels/bad.json"}]})";
    struct Case {
        const char* level;
        const char* expected;
    };
    // Each expected text is looked for as a part of the output, so words around it may change.
    // "Points/A" shows that a nested object is named by its path, and the last case is cut off
    // before any object can be named.
    const Case cases[] = {
        {R"({"objects": [{"name": "Terrain", "components": [{"type": "Terrain", "resolution": 9999999}]}]})",
         R"(levels/bad.json: object "Terrain": Terrain: field "resolution")"},
        {R"({"objects": [{"name": "Nav", "components": [{"type": "NavMeshSurface", "settings": {"cellSize": 0}}]}]})",
         R"(levels/bad.json: object "Nav": NavMeshSurface: field "settings": field "cellSize")"},
        {R"({"objects": [{"name": "Points", "children": [{"name": "A", "components": [{"type": "CapturePoint", "owner": "red"}]}]}]})",
         R"(levels/bad.json: object "Points/A": CapturePoint: field "owner")"},
        {R"({"objects": [{"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 2]}]}]})",
         R"(levels/bad.json: object "Crate": BoxCollider: field "size")"},
        {R"({"objects": [{"name": "Wall", "template": "props/NoSuchProp"}]})",
         R"(levels/bad.json: object "Wall")"},
        {R"({"objects": [)", "levels/bad.json: malformed JSON"},
    };
    // Copied before the first SetRoot, so the real assets folder can be put back after each case.
    std::string oldRoot = AssetPaths::Root();
    for (const Case& c : cases) {
        std::ofstream(root / "levels/bad.json") << c.level;
        AssetPaths::SetRoot(root.string());
        // Capture and GetCapturedStderr must stay paired, as gtest allows one stderr capture at a
        // time.
        testing::internal::CaptureStderr();
        int status = Program::Run(
            {"--headless", "--level", "bad", "--seconds", "1", "--config-dir", folder / "config"});
        std::string printed = testing::internal::GetCapturedStderr();
        // These checks only record failures. An ASSERT would return early and leave the asset root
        // pointing at the temporary folder for later tests.
        EXPECT_EQ(status, 2);
        EXPECT_NE(printed.find(c.expected), std::string::npos) << printed;
        AssetPaths::SetRoot(oldRoot);
    }
}
