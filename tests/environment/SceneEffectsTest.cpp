/*
 * Builds small scenes by hand, adds one scenery or rendering component to each, and checks what it
 * does to its object, its renderer or the shared libraries. Effects that act on waking are set up
 * on an inactive object, which is then activated so that they see their fields filled in. Those
 * that act over time are driven with Frames or RunUntil. Materials, meshes and the quality level
 * live outside the scene, so several tests also check whether the shared copy was changed.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "environment/DetailObjectQuality.h"
#include "environment/FollowMainCamera.h"
#include "environment/ForceRenderQueue.h"
#include "environment/Lighthouse.h"
#include "environment/MaterialColorChanger.h"
#include "environment/QualitySwitcher.h"
#include "environment/Rotate.h"
#include "environment/SceneryCamera.h"
#include "environment/UvAutoScroll.h"
#include "environment/VertexRedToAlpha.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TerrainRenderer.h"

namespace {
class SceneEffectsTest : public EngineTest {
protected:
    // The quality level is global and one test changes it, so it goes back to the default after
    // each test.
    ~SceneEffectsTest() override { QualitySettings::SetQualityLevel(QualitySettings::DEFAULT_LEVEL); }
};

// Heading in degrees, from -180 to 180: 0 looks along +z and 90 along +x. The height of the
// forward vector is ignored.
float YawOf(const Transform& t) {
    Vec3 f = t.Forward();
    return std::atan2(f.x, f.z) * math::RAD2DEG;
}
}  // namespace

TEST_F(SceneEffectsTest, VegetationOptionsScaleTheTerrainsAuthoredDetail) {
    Object& ground = scene().CreateObject("ground");
    auto* terrain = ground.AddComponent<TerrainRenderer>();
    // These values must be in place before DetailObjectQuality is added, because it records them
    // as its maximums at that moment.
    terrain->detailObjectDensity = 0.8f;
    terrain->detailObjectDistance = 60.0f;
    auto* quality = ground.AddComponent<DetailObjectQuality>();
    EXPECT_EQ(DetailObjectQuality::instance, quality);
    EXPECT_EQ(quality->maxDensity, 0.8f);
    EXPECT_EQ(quality->maxDistance, 60.0f);
    struct Case {
        float density, distance;
        bool drawn;
        float expectedDensity, expectedDistance;
    } cases[] = {
        {0.005f, 0.5f, false, 0.004f, 30.0f},  // below 0.01: no trees or foliage at all
        {0.01f, 0.5f, true, 0.008f, 30.0f},
        {1.0f, 1.0f, true, 0.8f, 60.0f},
        {3.0f, 0.25f, true, 0.8f, 15.0f},  // density clamped to 1
    };
    // Each call scales the recorded maximums, not the terrain's current values: 0.005 × 0.8 gives
    // 0.004 and 0.5 × 60 gives 30. Scaling the current values would compound, and the third case
    // could not climb back to 0.8 and 60.
    for (const Case& c : cases) {
        quality->Apply(c.density, c.distance);
        EXPECT_EQ(terrain->drawTreesAndFoliage, c.drawn) << c.density;
        EXPECT_NEAR(terrain->detailObjectDensity, c.expectedDensity, 1e-6f) << c.density;
        EXPECT_NEAR(terrain->detailObjectDistance, c.expectedDistance, 1e-4f) << c.density;
    }
}

TEST_F(SceneEffectsTest, QualitySwitcherShowsTheVariantForTheLevel) {
    // The high variant shows when the level is at least hqLevel: 3 against 3 is enough, 2 against
    // 3 is not.
    struct Case {
        int level, hqLevel;
        bool withLow, high;
    } cases[] = {{5, 5, true, true},
                 {4, 5, true, false},
                 {4, 5, false, false},
                 {2, 3, true, false},
                 {3, 3, true, true}};
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        Object& root = scene().CreateObject("flag");
        root.SetActive(false);  // fields are set before it wakes, as content does
        auto* sw = root.AddComponent<QualitySwitcher>();
        Object& hq = scene().CreateObject("hq", &root);
        Object* lq = c.withLow ? &scene().CreateObject("lq", &root) : nullptr;
        sw->hqLevel = c.hqLevel;
        sw->hqObject = &hq;
        sw->lqObject = lq;
        root.SetActive(true);
        EXPECT_EQ(hq.ActiveSelf(), c.high) << c.level << "/" << c.hqLevel;
        // Only when a low variant exists can the two be checked as opposites.
        if (lq) {
            EXPECT_EQ(lq->ActiveSelf(), !c.high);
        }
        EXPECT_EQ(sw->activeObject.Get(), c.high ? &hq : lq) << "a missing low variant leaves nothing shown";
    }
}

TEST_F(SceneEffectsTest, SceneryCameraShowsTheSceneHalfASecondAfterItsFirstFrame) {
    Object& o = scene().CreateObject("scenery");
    auto* cam = o.AddComponent<Camera>();
    // A mask with a gap in it, so that getting the old mask back can be told apart from simply
    // showing every layer.
    cam->cullingMask = 0b1011;
    auto* scenery = o.AddComponent<SceneryCamera>();
    EXPECT_EQ(SceneryCamera::instance, scenery);
    // The view goes blank as soon as the component is added, before any frame has run.
    EXPECT_EQ(cam->cullingMask, Camera::NOTHING);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // RunUntil takes an absolute time, so the two calls close in on the half second from both
    // sides.
    RunUntil(0.45f);
    EXPECT_EQ(cam->cullingMask, Camera::NOTHING) << "still blank before 0.5 s";
    RunUntil(0.55f);
    EXPECT_EQ(cam->cullingMask, 0b1011);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Skybox);
    scenery->SetCameraEnabled(false);
    EXPECT_FALSE(cam->Enabled());
}

TEST_F(SceneEffectsTest, SpinnersTurnAboutTheWorldUpAxis) {
    // Tilted objects: the turn is about world up, so the tilt is kept.
    Object& lamp = scene().CreateObject("lighthouse");
    // A roll about z leaves the forward vector level, so the heading can still be read from it
    // while the up vector leans 30 degrees.
    lamp.transform().SetRotation(math::Euler(0, 0, 30));
    lamp.AddComponent<Lighthouse>();
    Object& wheel = scene().CreateObject("wheel");
    wheel.transform().SetRotation(math::Euler(0, 0, 30));
    wheel.AddComponent<Rotate>();
    Frames(1);  // starts
    const float lampYaw = YawOf(lamp.transform()), wheelYaw = YawOf(wheel.transform());
    const float start = Time::time;
    RunUntil(start + 1.0f);
    // The run ends on a whole frame and not at exactly one second, so the expected angle uses the
    // time that really passed.
    const float elapsed = Time::time - start;
    // DeltaAngle takes the short way round, so a turn from 170 to -150 counts as 40 and not as
    // -320.
    EXPECT_NEAR(math::DeltaAngle(lampYaw, YawOf(lamp.transform())), 40.0f * elapsed, 0.5f);
    EXPECT_NEAR(math::DeltaAngle(wheelYaw, YawOf(wheel.transform())), 20.0f * elapsed, 1.0f);
    EXPECT_NEAR(math::Angle(lamp.transform().Up(), math::UP), 30.0f, 1e-3f) << "the tilt stays";
}

TEST_F(SceneEffectsTest, UvScrollingTakesItsOwnCopyOfASharedMaterial) {
    // The library outlives a single test, so the offset starts from a known zero.
    MaterialLibrary::Get("test_water").textureOffset = {0, 0};
    Object& o = scene().CreateObject("river");
    o.SetActive(false);
    auto* r = o.AddComponent<MeshRenderer>();
    r->sharedMaterial = "test_water";
    auto* scroll = o.AddComponent<UvAutoScroll>();
    scroll->speed = {0.5f, -1.0f};
    o.SetActive(true);
    // An empty name shows that the renderer has let go of the shared material and uses its own.
    EXPECT_TRUE(r->sharedMaterial.empty());
    RunUntil(2.0f);
    EXPECT_NEAR(scroll->Offset().x, 0.5f * Time::time, 1e-3f);
    EXPECT_NEAR(scroll->Offset().y, -1.0f * Time::time, 1e-3f);
    EXPECT_EQ(MaterialLibrary::Get("test_water").textureOffset, Vec2(0, 0)) << "the shared one is untouched";
}

TEST_F(SceneEffectsTest, MaterialEffectsOnEnable) {
    Object& o = scene().CreateObject("marker");
    o.SetActive(false);
    auto* r = o.AddComponent<MeshRenderer>();
    r->sharedMaterial = "test_marker";
    auto* changer = o.AddComponent<MaterialColorChanger>();
    changer->material = "test_marker";
    changer->color = {0.2f, 1, 0.2f, 1};
    auto* queue = o.AddComponent<ForceRenderQueue>();
    queue->queue = 3100;
    // Confirms that the colour differs beforehand; otherwise the check after activation could pass
    // without the changer doing anything.
    EXPECT_NE(MaterialLibrary::Get("test_marker").color, changer->color);
    o.SetActive(true);
    // Unlike the scrolling effect, these two edit the library's material itself, so every user of
    // that name sees the change.
    EXPECT_EQ(MaterialLibrary::Get("test_marker").color, changer->color);
    EXPECT_EQ(MaterialLibrary::Get("test_marker").Queue(), 3100);
    EXPECT_EQ(r->EffectiveMaterial().Queue(), 3100);
}

TEST_F(SceneEffectsTest, VertexRedToAlphaEditsItsOwnMesh) {
    MeshData quad = MeshLibrary::Quad();
    // Red differs at each corner while alpha starts at 1, so a copied channel is easy to
    // recognise.
    quad.colors = {{0.25f, 1, 1, 1}, {0.5f, 1, 1, 1}, {0.75f, 1, 1, 1}, {1, 1, 1, 1}};
    ASSERT_TRUE(MeshLibrary::Register("test_fade_quad", quad));
    Object& o = scene().CreateObject("fade");
    o.SetActive(false);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = "test_fade_quad";
    o.AddComponent<VertexRedToAlpha>();
    o.SetActive(true);
    // A new mesh name means the component registered a copy and pointed the renderer at it.
    ASSERT_NE(r->mesh, "test_fade_quad");
    const MeshData* mine = MeshLibrary::Find(r->mesh);
    ASSERT_NE(mine, nullptr);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(mine->colors[i].a, mine->colors[i].r);
    // Corner 0 has red 0.25, so an alpha of 1 proves it was not edited. Corner 3 has red 1 and
    // would look the same either way.
    EXPECT_EQ(MeshLibrary::Find("test_fade_quad")->colors[0].a, 1.0f) << "the shared mesh is untouched";
}

TEST_F(SceneEffectsTest, FollowMainCameraKeepsToTheEye) {
    Object& eye = scene().CreateObject("eye");
    eye.AddComponent<Camera>();
    Object& dome = scene().CreateObject("dome");
    dome.AddComponent<FollowMainCamera>();
    // The camera moves only after the dome is set up, so the dome has to follow it and cannot
    // merely have started in the right place.
    eye.transform().SetPosition({5, 6, 7});
    Frames(1);
    EXPECT_EQ(dome.transform().Position(), Vec3(5, 6, 7));
}
