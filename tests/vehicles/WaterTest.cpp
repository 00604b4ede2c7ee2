// The water plane and the underwater tint.
#include "TestEngine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "vehicles/UnderwaterCamera.h"
#include "vehicles/WaterLevel.h"

class WaterTest : public EngineTest {
protected:
    WaterTest() { WaterLevel::height = 0.0f; }
    Object& Marker(float y) {
        Object& o = scene().CreateObject("Water");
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
    const Case cases[] = {
        {NAN, 0.0f, true, 0.0f},  // no marker: the surface is at 0
        {NAN, -2.0f, true, 2.0f},   {NAN, 0.01f, false, -0.01f},
        {12.5f, 12.5f, true, 0.0f},  // exactly at the surface
        {12.5f, 10.0f, true, 2.5f}, {12.5f, 13.0f, false, -0.5f},
    };
    for (const Case& c : cases) {
        engine.scenes.ResetToEmpty();
        if (!std::isnan(c.surface)) Marker(c.surface);
        Vec3 p(100, c.y, -40);
        EXPECT_EQ(WaterLevel::InWater(p), c.inWater) << c.surface << " / " << c.y;
        EXPECT_FLOAT_EQ(WaterLevel::Depth(p), c.depth) << c.surface << " / " << c.y;
    }
}

TEST_F(WaterTest, TheLastMarkerWinsAndItsLevelTakesItAway) {
    Marker(4);
    Object& second = Marker(9);
    EXPECT_FLOAT_EQ(WaterLevel::height, 9.0f);
    scene().Destroy(second);
    Frames(1);
    EXPECT_FLOAT_EQ(WaterLevel::height, 4.0f) << "the earlier marker is in charge again";
    engine.scenes.ResetToEmpty();  // a level without water comes next
    EXPECT_FLOAT_EQ(WaterLevel::height, 0.0f);
}

TEST_F(WaterTest, UnderwaterCameraTintsOnlyBelowTheSurfaceWithItsCameraOn) {
    Marker(5);
    Object& o = scene().CreateObject("PlayerCamera");
    Camera* cam = o.AddComponent<Camera>();
    UnderwaterCamera* u = o.AddComponent<UnderwaterCamera>();
    EXPECT_EQ(u->camera.Get(), cam);
    o.transform().SetPosition({0, 6, 0});
    EXPECT_FALSE(u->ShouldDrawTint());
    o.transform().SetPosition({0, 5, 0});
    EXPECT_TRUE(u->ShouldDrawTint());
    EXPECT_EQ(u->tint, (Rgba{0.2f, 0.2f, 0.5f, 0.9f}));
    Frames(1);
    EXPECT_GT(RenderSettings::Active().screenTint.a, 0.0f) << "the tint reaches the renderer this frame";
    cam->SetEnabled(false);
    EXPECT_FALSE(u->ShouldDrawTint()) << "a disabled camera draws nothing";
}
