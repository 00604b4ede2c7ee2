// Terrain generation, queries, heightmaps, snapping and content checks.
#include <stb_image_write.h>

#include <filesystem>

#include "TempFolder.h"
#include "TestEngine.h"
#include "platform/content/AssetPaths.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Scene.h"
#include "platform/terrain/SnapToTerrain.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainTypes.h"

// Builds small terrains in code or from level JSON and checks the heights, normals, features,
// images, error texts and snapping they give. Make hands back a terrain whose fields a test sets
// before calling Generate, since the heights follow from the fields at that moment. Load goes the
// other way, through the content loader, and returns the error text for the test to search. Both
// put their objects in the fixture's one scene, so a test that loads repeatedly has to empty it in
// between.
class TerrainTest : public EngineTest {
protected:
    // The level text names its component as "Terrain", so the type has to be registered before
    // Load can build one.
    TerrainTest() { RegisterTerrainTypes(); }
    Terrain& Make(const Vec3& centre = {0, 0, 0}) {
        Object& o = scene().CreateObject("Terrain");
        o.transform().SetPosition(centre);
        Terrain* t = o.AddComponent<Terrain>();
        t->size = 128;
        t->resolution = 65;  // 2 m spacing
        return *t;
    }
    // Loads a one-object scene; the error text when it fails.
    std::string Load(const std::string& components) {
        // The argument lands inside the JSON array, so it is one component object, or several
        // joined by commas. The object name "Ground" is fixed here because the error checks look
        // for it.
        std::string text = R"({"objects": [{"name": "Ground", "components": [)" + components + "]}]}";
        std::string error;
        // The text is passed in directly; the path only serves as the name that errors report.
        ContentLoader::BuildSceneFromText(scene(), text, "levels/test.json", engine.templates, error);
        return error;
    }
};

TEST_F(TerrainTest, LayoutAndInterpolation) {
    Terrain& t = Make({10, 5, -20});
    t.noise.amplitude = 8;
    t.Generate();
    ASSERT_EQ(t.Resolution(), 65);
    EXPECT_FLOAT_EQ(t.Spacing(), 2.0f);
    // The origin is the low x and z corner, half the size (64) from the centre. Its y is 0
    // although the object stands at height 5.
    EXPECT_EQ(t.Origin(), Vec3(10 - 64, 0, -20 - 64));
    ASSERT_EQ(t.Heights().size(), 65u * 65u);
    // Samples sit where the layout says, and HeightAt passes through them.
    for (int iz : {0, 7, 64})
        for (int ix : {0, 30, 64}) {
            Vec3 p = t.SamplePosition(ix, iz);
            // Heights are stored row by row along z with x running fastest, so sample (30, 7) is
            // at index 7 * 65 + 30 = 485.
            EXPECT_FLOAT_EQ(p.y, t.Heights()[iz * 65 + ix]);
            EXPECT_NEAR(t.HeightAt(p.x, p.z), p.y, 1e-4f);
        }
    // Inside a cell the surface is one of its two triangles (split along (1,0)-(0,1)).
    Vec3 a = t.SamplePosition(3, 3), b = t.SamplePosition(4, 3), c = t.SamplePosition(3, 4);
    // The mean of the three corners is a third of a cell along both axes, well inside the triangle
    // nearest sample (3, 3) and away from the diagonal.
    Vec3 inside = (a + b + c) / 3.0f;
    EXPECT_NEAR(t.HeightAt(inside.x, inside.z), inside.y, 1e-4f);
    Vec3 n = t.NormalAt(inside.x, inside.z);
    // c - a runs along +z and b - a along +x, so this order of the cross product points up;
    // swapped, the dot product would come out near -1.
    EXPECT_NEAR(glm::dot(n, glm::normalize(glm::cross(c - a, b - a))), 1.0f, 1e-4f);
    // Outside the square the edge is used; Contains tells.
    EXPECT_FALSE(t.Contains(200, 0));
    // x = -500 is held to the left edge at -54 while z stays as given, so the two queries meet at
    // the same point.
    EXPECT_FLOAT_EQ(t.HeightAt(-500, -20), t.HeightAt(10 - 64, -20));
    EXPECT_EQ(Terrain::At(10, -20), &t);
    EXPECT_EQ(Terrain::At(500, -20), nullptr);
}

TEST_F(TerrainTest, SeedsAndFeatures) {
    Terrain& t = Make();
    t.noise.amplitude = 10;
    t.seed = 7;
    t.Generate();
    std::vector<float> first = t.Heights();
    t.Generate();
    // A second Generate has to start afresh; heights added onto the previous ones would differ
    // here.
    EXPECT_EQ(t.Heights(), first) << "same seed, same ground";
    t.seed = 8;
    t.Generate();
    EXPECT_NE(t.Heights(), first);
    // A flat area is level inside its radius; a river bed sits at its height.
    t.flats = {{{20, 20}, 10, 3.5f, 8}};
    t.rivers = {{{{-60, -30}, {60, -30}}, 12, -2.0f, 6}};
    t.hills = {{{-30, 30}, 20, 15}};
    // Without noise the bare ground is 0, so what is measured below comes from the features alone.
    t.noise.amplitude = 0;
    t.Generate();
    // Samples lie on even coordinates, so x = 29 is interpolated between 28 and 30. The latter is
    // exactly 10 from the centre, which means the rim itself must be level too.
    for (float dx : {-9.0f, 0.0f, 9.0f}) EXPECT_NEAR(t.HeightAt(20 + dx, 20), 3.5f, 1e-4f);
    EXPECT_NEAR(t.HeightAt(0, -30), -2.0f, 1e-4f);
    // The bed is 12 wide, so 5.9 from the centre line is just inside its half width of 6.
    EXPECT_NEAR(t.HeightAt(0, -30 + 5.9f), -2.0f, 0.05f);
    EXPECT_NEAR(t.HeightAt(0, 0), 0.0f, 1e-4f) << "beyond the bank the ground is untouched";
    EXPECT_NEAR(t.HeightAt(-30, 30), 15.0f, 1e-3f);
    // The hill's centre (-30, 30) falls on a sample, so the grid holds the full peak rather than a
    // value slightly below it.
    EXPECT_NEAR(t.MaxHeight(), 15.0f, 1e-3f);
    EXPECT_NEAR(t.MinHeight(), -2.0f, 1e-3f);
    uint32_t revision = t.Revision();
    t.Generate();
    // The revision changes even when the inputs are the same, so it tells of a rebuild and not of
    // a difference in height.
    EXPECT_NE(t.Revision(), revision);
}

TEST_F(TerrainTest, HeightmapImage) {
    TempFolder temp("terrain");
    const std::filesystem::path folder = temp.path();
    std::filesystem::create_directories(folder / "terrain");
    // 3 x 3 pixels: black, with a white far-right corner (row 0 is the far +z edge).
    unsigned char pixels[9] = {0, 0, 255, 0, 0, 0, 0, 0, 0};
    // One channel and a stride of 3 bytes, matching the array. A failed write leaves the test
    // here, before the shared asset root has been changed.
    ASSERT_TRUE(stbi_write_png((folder / "terrain/h.png").c_str(), 3, 3, 1, pixels, 3));
    std::string oldRoot = AssetPaths::Root();
    AssetPaths::SetRoot(folder.string());
    Terrain& t = Make();
    t.heightmap = "terrain/h.png";
    t.heightmapScale = 20;
    t.noise.amplitude = 0;
    t.Generate();
    EXPECT_NEAR(t.SampleHeight(64, 64), 20.0f, 1e-3f);  // far (+z), right (+x) corner
    EXPECT_NEAR(t.SampleHeight(0, 0), 0.0f, 1e-3f);
    // Sample 48 of 64 falls at pixel 1.5 of the range 0 to 2, halfway between black and white,
    // hence half of the scale of 20.
    EXPECT_NEAR(t.SampleHeight(48, 64), 10.0f, 0.1f) << "resampled between pixels";
    EXPECT_EQ(Load(R"({"type": "Terrain", "heightmap": "terrain/h.png"})"), "");
    std::string error = Load(R"({"type": "Terrain", "heightmap": "terrain/missing.png"})");
    EXPECT_NE(error.find("field \"heightmap\""), std::string::npos) << error;
    // The root is shared by the whole program, so it has to be put back for the tests that follow.
    AssetPaths::SetRoot(oldRoot);
}

TEST_F(TerrainTest, BadContentNamesFileObjectAndField) {
    struct Case {
        const char* components;
        const char* field;
    };
    // Each row breaks a single field, so the name in the error can only come from that one.
    // Resolution 1 leaves no cell to span the size, and a river of one point has no course.
    const Case cases[] = {
        {R"({"type": "Terrain", "resolution": 100000})", "resolution"},
        {R"({"type": "Terrain", "resolution": 1})", "resolution"},
        {R"({"type": "Terrain", "size": -5})", "size"},
        {R"({"type": "Terrain", "noise": {"octaves": 40}})", "octaves"},
        {R"({"type": "Terrain", "rivers": [{"points": [[0, 0]]}]})", "points"},
        {R"({"type": "Terrain", "hills": [{"radius": 0}]})", "radius"},
    };
    for (const Case& c : cases) {
        // Empties the scene of whatever the previous case left, so the cases don't affect each
        // other.
        engine.scenes.ResetToEmpty();
        std::string error = Load(c.components);
        EXPECT_NE(error.find("levels/test.json"), std::string::npos) << error;
        EXPECT_NE(error.find("\"Ground\""), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
    }
    engine.scenes.ResetToEmpty();
    // A valid terrain must give an empty error; otherwise a loader that refused everything would
    // pass the loop above.
    EXPECT_EQ(Load(R"({"type": "Terrain", "resolution": 129, "size": 256})"), "");
}

TEST_F(TerrainTest, SnapPutsPropsOnTheGround) {
    Terrain& t = Make();
    t.noise.amplitude = 12;
    t.Generate();
    Object& props = scene().CreateObject("Props");
    props.SetActive(false);  // fields first, then Awake snaps (as a level file does)
    for (int i = 0; i < 5; ++i) {
        // The rocks run from (-20, -10) to (24, 18), inside the 128 square, and start at height
        // 50, so a rock that wasn't moved fails the check.
        Object& p = scene().CreateObject("Rock", &props);
        p.transform().SetPosition({i * 11.0f - 20, 50, i * 7.0f - 10});
    }
    SnapToTerrain* snap = props.AddComponent<SnapToTerrain>();
    snap->children = true;
    snap->offset = 0.25f;
    // Activation is what triggers the snap, so children and offset must be set before this line.
    props.SetActive(true);
    for (Transform* c : props.transform().Children()) {
        Vec3 p = c->Position();
        EXPECT_NEAR(p.y, t.HeightAt(p.x, p.z) + 0.25f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(props.transform().Position().y, 0.0f) << "the parent stays";
}
