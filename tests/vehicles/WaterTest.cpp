// The water plane and the underwater tint.
#include "TestEngine.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/terrain/Terrain.h"
#include "vehicles/UnderwaterCamera.h"
#include "vehicles/WaterLevel.h"

// Needs no match or vehicles, only the engine and a scene. The water height is static and outlives
// a test, so the constructor puts it back to 0 before each one.
class WaterTest : public EngineTest {
protected:
    WaterTest() { WaterLevel::height = 0.0f; }
    Object& Marker(float y) {
        Object& o = scene().CreateObject("Water");
        // Placed before the component is added, because tests read the new height straight after
        // Marker returns, without a frame. Only y matters; the odd x and z show that.
        o.transform().SetPosition({3, y, -7});
        o.AddComponent<WaterLevel>();
        return o;
    }
};

TEST_F(WaterTest, InWaterAndDepthAgainstTheSurface) {
    struct Case {
        float surface;  // NAN: no marker in the level
        float y;
        bool inWater;
        float depth;
    };
    // Depth is the surface minus y, so it is negative above the water: 12.5 - 10 = 2.5, but 12.5 -
    // 13 = -0.5.
    const Case cases[] = {
        {NAN, 0.0f, true, 0.0f},  // no marker: the surface is at 0
        {NAN, -2.0f, true, 2.0f},   {NAN, 0.01f, false, -0.01f},
        {12.5f, 12.5f, true, 0.0f},  // exactly at the surface
        {12.5f, 10.0f, true, 2.5f}, {12.5f, 13.0f, false, -0.5f},
    };
    for (const Case& c : cases) {
        // Clears the previous case's marker, so that each row has one marker at most.
        engine.scenes.ResetToEmpty();
        if (!std::isnan(c.surface)) Marker(c.surface);
        // Far from the marker on purpose: the water is an endless plane, not a pool around it.
        Vec3 p(100, c.y, -40);
        EXPECT_EQ(WaterLevel::InWater(p), c.inWater) << c.surface << " / " << c.y;
        EXPECT_FLOAT_EQ(WaterLevel::Depth(p), c.depth) << c.surface << " / " << c.y;
    }
}

TEST_F(WaterTest, TheLastMarkerWinsAndItsLevelTakesItAway) {
    Marker(4);
    Object& second = Marker(9);
    EXPECT_FLOAT_EQ(WaterLevel::height, 9.0f);
    // Taking away the newest marker must bring back the height of the one before, so a single
    // remembered number would not do.
    scene().Destroy(second);
    Frames(1);
    EXPECT_FLOAT_EQ(WaterLevel::height, 4.0f) << "the earlier marker is in charge again";
    engine.scenes.ResetToEmpty();  // a level without water comes next
    EXPECT_FLOAT_EQ(WaterLevel::height, 0.0f);
}

// A level gives its water height once, on the marker: the terrain draws that
// water and the navigation mesh is built against it, wherever the marker
// stands in the level file.
TEST_F(WaterTest, TheTerrainShowsTheMarkersWater) {
    // The level text names its components by type, so the types have to be registered before it is
    // built.
    RegisterAllTypes();
    std::string error;
    ASSERT_TRUE(ContentLoader::BuildSceneFromText(scene(), R"({"objects": [
        {"name": "Water", "position": [0, 2.5, 0], "components": [{"type": "WaterLevel"}]},
        {"name": "Ground", "components": [{"type": "Terrain", "size": 8, "resolution": 5},
                                          {"type": "TerrainRenderer"}]}
    ]})",
                                                  "levels/test.json", engine.templates, error))
        << error;
    Terrain* terrain = scene().FindObjectOfType<Terrain>();
    TerrainRenderer* look = scene().FindObjectOfType<TerrainRenderer>();
    ASSERT_TRUE(terrain && look);
    EXPECT_EQ(WaterLevel::height, 2.5f);
    EXPECT_EQ(terrain->WaterHeight(), std::optional<float>(2.5f));
    // The renderer takes over the water height in Sync, while the terrain answers with the current
    // one whenever asked.
    look->Sync();
    EXPECT_TRUE(look->hasWater);
    EXPECT_EQ(look->waterHeight, 2.5f);

    Object& higher = Marker(4);
    EXPECT_EQ(terrain->WaterHeight(), std::optional<float>(4.0f)) << "the last marker wins, there too";
    // Read before Sync, so that the rise in the version can be put down to the changed water
    // height.
    const uint32_t version = look->Version();
    look->Sync();
    EXPECT_EQ(look->waterHeight, 4.0f);
    EXPECT_GT(look->Version(), version) << "the ground's sand line moves with the water";
    scene().Destroy(higher);
    Frames(1);
    EXPECT_EQ(terrain->WaterHeight(), std::optional<float>(2.5f));
    // Marker also names its object "Water", so this lookup by name is clear only now that the
    // higher one is gone.
    scene().Destroy(*scene().Find("Water"));
    Frames(1);
    // The two answers differ on purpose: the terrain says there is no water, while the static
    // height falls back to 0.
    EXPECT_EQ(terrain->WaterHeight(), std::nullopt)
        << "no marker: no water drawn, though y <= 0 counts as in water";
    EXPECT_EQ(WaterLevel::height, 0.0f);
}

TEST_F(WaterTest, UnderwaterCameraTintsOnlyBelowTheSurfaceWithItsCameraOn) {
    Marker(5);
    Object& o = scene().CreateObject("PlayerCamera");
    Camera* cam = o.AddComponent<Camera>();
    UnderwaterCamera* u = o.AddComponent<UnderwaterCamera>();
    // Found on its own object with no frame run, so the Camera is added first.
    EXPECT_EQ(u->camera.Get(), cam);
    o.transform().SetPosition({0, 6, 0});
    EXPECT_FALSE(u->ShouldDrawTint());
    o.transform().SetPosition({0, 5, 0});
    // Exactly at the surface counts as under water, as it does for WaterLevel::InWater.
    EXPECT_TRUE(u->ShouldDrawTint());
    EXPECT_EQ(u->tint, (Rgba{0.2f, 0.2f, 0.5f, 0.9f}));
    // ShouldDrawTint only answers a question; the tint gets into the render settings when a frame
    // runs.
    Frames(1);
    EXPECT_GT(RenderSettings::Active().screenTint.a, 0.0f) << "the tint reaches the renderer this frame";
    cam->SetEnabled(false);
    EXPECT_FALSE(u->ShouldDrawTint()) << "a disabled camera draws nothing";
}
