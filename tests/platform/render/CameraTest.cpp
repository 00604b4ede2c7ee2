/*
 * Checks how a camera maps world points to the screen and back, what it counts as visible and
 * which camera is chosen as the main one. The fixture fixes the screen size first and then builds
 * cameras as components of scene objects, so expected pixels can be worked out by hand. The
 * projection tests go from hand-computed points to round trips through rays, then to viewports and
 * render textures. The last test depends on which cameras exist and are enabled, so it starts from
 * a scene without any.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"

namespace {
class CameraTest : public EngineTest {
protected:
    // Set before any camera is made, because the 16:9 aspect and the pixel values in the tests
    // rest on this size.
    CameraTest() { Screen::SetSize(1280, 720); }
    Camera& MakeCamera(Vec3 position, Vec3 euler, const char* name = "camera") {
        Object& o = scene().CreateObject(name);
        o.transform().SetPositionAndRotation(position, math::Euler(euler));
        return *o.AddComponent<Camera>();
    }
};

// Distance from `p` to the line through the ray.
float DistanceToRay(const Ray& r, Vec3 p) {
    Vec3 d = p - r.origin;
    // Takes away the part of d along the ray and measures what is left, which needs a unit
    // direction. For d = (3, 0, 4) and a ray along +z the rest is (3, 0, 0), so the distance is 3.
    // Points behind the origin count as on the line too.
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}
}  // namespace

TEST_F(CameraTest, ScreenPointsMatchTheLeftHandedView) {
    // Camera at the origin looking along +z, 90° vertical field of view on 1280 × 720:
    // at 10 m the half height is 10 m and the half width 10 × 16/9 m.
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.fieldOfView = 90;
    struct Case {
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {640, 360, 10}},
        {{0, 10, 10}, {640, 720, 10}},               // top edge
        {{10.0f * 16 / 9, 0, 10}, {1280, 360, 10}},  // +x is on the right
        {{-5.0f * 16 / 9, -5, 10}, {320, 180, 10}},  // lower-left quarter point
    };
    for (const Case& c : cases) {
        // Screen y grows upward and z is the depth in metres. The last case lies halfway to the
        // left and bottom edges: 640 - 320 = 320 and 360 - 180 = 180.
        Vec3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f) << c.world.x << " " << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f) << c.world.x << " " << c.world.y;
        EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
    }
    // The sign of z is what tells a caller that the point lies behind the camera.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ProjectionRoundTripsThroughRays) {
    struct Setup {
        const char* name;
        Vec3 position, euler;
        float fov;
        bool ortho;
        // Holds x, y, width and height as fractions of the screen. The half viewport {0.5, 0.25,
        // 0.5, 0.5} covers x from 640 to 1280 and y from 180 to 540.
        Vec4 rect;
    } setups[] = {
        {"level", {0, 2, 0}, {0, 0, 0}, 60, false, {0, 0, 1, 1}},
        {"turned and pitched", {5, 10, -3}, {25, 130, 0}, 75, false, {0, 0, 1, 1}},
        {"rolled, half viewport", {-4, 1, 8}, {-10, -60, 20}, 45, false, {0.5f, 0.25f, 0.5f, 0.5f}},
        {"orthographic top-down", {0, 100, 0}, {90, 0, 0}, 60, true, {0, 0, 1, 1}},
    };
    // Given in camera space, so z is also the depth expected from WorldToScreenPoint. All are in
    // front of the camera.
    const Vec3 offsets[] = {{0, 0, 20}, {3, -2, 15}, {-6, 4, 40}, {1, 1, 3}};
    for (const Setup& s : setups) {
        Camera& cam = MakeCamera(s.position, s.euler, s.name);
        cam.fieldOfView = s.fov;
        cam.orthographic = s.ortho;
        cam.orthographicSize = 30;
        cam.rect = s.rect;
        for (Vec3 local : offsets) {
            Vec3 world = cam.transform().TransformPoint(local);
            Vec3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << s.name;
            Ray ray = cam.ScreenPointToRay(screen);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f) << s.name;
            EXPECT_LT(DistanceToRay(ray, world), 2e-3f) << s.name << ": ray misses the point it came from";
            // Needed beside the distance check, which would also accept a ray pointing the
            // opposite way along the same line.
            EXPECT_GT(glm::dot(world - ray.origin, ray.direction), 0.0f) << s.name << ": ray points away";
            Vec3 back = cam.ScreenToWorldPoint(screen);
            EXPECT_LT(math::Distance(back, world), 2e-3f) << s.name;
        }
    }
}

TEST_F(CameraTest, ViewportRectAndOrthographicSize) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.rect = {0.5f, 0, 0.5f, 1};  // right half: 640 × 720
    EXPECT_NEAR(cam.Aspect(), 640.0f / 720.0f, 1e-5f);
    // A point straight ahead lands in the middle of the viewport, not of the screen: 640 + 640 / 2
    // = 960.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 10}).x, 960, 1e-2f);

    cam.rect = {0, 0, 1, 1};
    cam.orthographic = true;
    cam.orthographicSize = 5;
    Vec3 v = cam.WorldToViewportPoint({2, 3, 7});
    // The half height is 5 and the half width 5 * 16/9 = 8.89, so the point (2, 3) maps to about
    // (0.61, 0.8). The depth of 7 plays no part without perspective.
    EXPECT_NEAR(v.x, 0.5f + 0.5f * 2.0f / (5.0f * 16 / 9), 1e-4f);
    EXPECT_NEAR(v.y, 0.5f + 0.5f * 3.0f / 5.0f, 1e-4f);
    // A render texture sizes the viewport instead of the screen.
    cam.targetTexture = RenderTexture::Create(256, 128);
    // The full rect now covers the texture's 256 × 128 pixels, and the aspect follows as 2.
    EXPECT_EQ(cam.PixelRect(), Vec4(0, 0, 256, 128));
    EXPECT_NEAR(cam.Aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTest, VisibilityQueries) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 90, 0});  // looking along +x
    cam.farClipPlane = 100;
    EXPECT_TRUE(cam.IsVisible(Vec3(50, 0, 0)));
    EXPECT_FALSE(cam.IsVisible(Vec3(-50, 0, 0))) << "behind";
    EXPECT_FALSE(cam.IsVisible(Vec3(150, 0, 0))) << "beyond the far plane";
    // The point is 10 m ahead and 40 m sideways, about 76 degrees off the axis, though well within
    // the far plane.
    EXPECT_FALSE(cam.IsVisible(Vec3(10, 0, 40))) << "far off to the side";
    // A box outside the cone whose corner reaches into it counts as visible.
    EXPECT_TRUE(cam.IsVisible(math::Bounds{{10, 0, 12}, {8, 8, 8}}));
    // Farther to the side and smaller than the box above, this one has no part inside the view.
    EXPECT_FALSE(cam.IsVisible(math::Bounds{{10, 0, 30}, {4, 4, 4}}));
}

TEST_F(CameraTest, MainCameraPrefersTheMarkedOneThenTheTopScreenCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& low = MakeCamera({0, 0, 0}, {0, 0, 0}, "low");
    Camera& high = MakeCamera({0, 0, 0}, {0, 0, 0}, "high");
    Camera& rt = MakeCamera({0, 0, 0}, {0, 0, 0}, "minimap");
    low.depth = -1;
    high.depth = 5;
    // The greatest depth of the three, so that nothing but its render texture can keep this camera
    // from being chosen.
    rt.depth = 50;
    rt.targetTexture = RenderTexture::Create(64, 64);
    EXPECT_EQ(Camera::main(), &high) << "highest screen camera; the render-texture one never";
    // The mark outweighs depth: this camera has the lowest of the three, -1.
    low.mainCamera = true;
    EXPECT_EQ(Camera::main(), &low);
    low.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &high) << "disabled cameras do not count";
    auto all = Camera::AllCameras();
    // The list drops the disabled camera but keeps the one drawing to a texture, which main()
    // passes over. Depth 5 comes before 50.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &high);
    EXPECT_EQ(all[1], &rt) << "drawing order by depth";
}
