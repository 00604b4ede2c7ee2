// Drawing through a real window: these run under a virtual display with Mesa's
// software GL (see CMakeLists.txt).
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "HiddenWindow.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "app/Program.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Overlay.h"
#include "weapons/WeaponIcons.h"

namespace {
// A decoded picture with coarse measures over it. Tests compare averages and spread rather than
// single pixels, so small differences in how the scene is drawn don't matter. When the file can't
// be read, rgba stays empty, so check the size before measuring.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top

    static Picture Load(const std::string& path) {
        Picture p;
        int channels = 0;
        // The final 4 makes stb convert to RGBA whatever the file holds, so the index arithmetic
        // below can count on four bytes a pixel. channels receives the file's own count and isn't
        // used.
        uint8_t* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
        // The cast comes first so that the byte count is worked out in size_t, not int. The pixels
        // are copied because stb's buffer is freed on the next line.
        if (data) p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
        return p;
    }
    // Mean colour 0..1 of the rows from fraction y0 to y1 of the height (0 = top).
    Vec3 Mean(float y0, float y1) const {
        Vec3 sum(0);
        long n = 0;
        // Fractions are cut down to whole rows and the end row is left out: with 720 rows, 0.8 to
        // 1.0 covers rows 576 to 719.
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = 0; x < width; ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += rgba[(size_t(y) * width + x) * 4 + c] / 255.0f;
        // A band without pixels gives black instead of a division by zero.
        return n ? sum / float(n) : sum;
    }
    float Brightness() const {
        Vec3 m = Mean(0, 1);
        return (m.x + m.y + m.z) / 3;
    }
    // Standard deviation of the pixels' grey level on the 0..255 scale. One flat colour gives 0;
    // half black and half white gives 127.5.
    float LuminanceSpread() const {
        double sum = 0, sq = 0;
        const size_t n = size_t(width) * height;
        for (size_t i = 0; i < n; ++i) {
            double l = (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2]) / 3.0;
            sum += l;
            sq += l * l;
        }
        double mean = sum / n;
        // Rounding can push the variance of a flat picture just below zero, and the square root of
        // that would be NaN; the max stops it.
        return float(std::sqrt(std::max(0.0, sq / n - mean * mean)));
    }
};

// Runs the program on a level in a window and loads the picture it wrote.
Picture Screenshot(const std::string& level, bool night, int frames = 4) {
    // The picture and the program's settings both live in this folder, so it has to last until
    // Load has decoded the file. Load keeps its own copy of the pixels, so the result outlives the
    // folder.
    TempFolder folder("window");
    const std::string picture = folder / "screenshot.png";
    std::vector<std::string> args = {"--level",      level,   "--frames",     std::to_string(frames),
                                     "--screenshot", picture, "--config-dir", folder / "config"};
    if (night) args.push_back("--night");
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function returning
    // a Picture can't do. After a failed run the load is still tried and the caller's own checks
    // follow.
    EXPECT_EQ(Program::Run(args), 0);
    return Picture::Load(picture);
}

// A window and an empty test scene to draw.
class WindowTest : public EngineTest {
protected:
    // A fatal failure here makes gtest skip the test body, so tests use window without checking
    // it. TearDown still runs, and resetting an empty pointer does no harm.
    void SetUp() override {
        std::string error;
        window = OpenHiddenWindow(320, 240, error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override {
        // The overlay is reached through static calls and isn't part of the fixture, so whatever a
        // test queued is dropped here rather than left for the next one.
        Overlay::Clear();
        window.reset();
    }
    // Clears to opaque black, so anything bright in a picture was drawn by the test. Angles are in
    // degrees: {0, 0, 0} looks along +z and {90, 0, 0} straight down. The camera belongs to the
    // scene; the reference is for adjusting it further.
    Camera& MakeCamera(Vec3 position, Vec3 euler) {
        Object& o = scene().CreateObject("camera");
        o.transform().SetPositionAndRotation(position, math::Euler(euler));
        Camera* c = o.AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 0, 1};
        return *c;
    }
    // Sets no mesh, so it counts on a new MeshRenderer showing a box; tests wanting another shape
    // set mesh afterwards. Pass lit = false when a test compares colours directly, since lighting
    // would change them.
    MeshRenderer& MakeBox(Vec3 position, Rgba color, bool lit, Vec3 scale = Vec3(1)) {
        Object& o = scene().CreateObject("box");
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        MeshRenderer* r = o.AddComponent<MeshRenderer>();
        r->material.color = color;
        r->material.lit = lit;
        return *r;
    }
    // RGBA at screen pixel (x, y from the bottom) of a bottom-up picture.
    static std::array<int, 4> At(const std::vector<uint8_t>& pixels, int width, int x, int y) {
        // Rows run from the bottom, unlike Picture's. In a picture 64 wide, (32, 16) is at byte
        // (16 * 64 + 32) * 4 = 4224. Nothing checks the range, so the point must lie inside the
        // picture.
        size_t i = (size_t(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    std::unique_ptr<Window> window;
};
}  // namespace

TEST(ProgramWindowTest, ProvingGroundShowsSkyAboveGround) {
    Picture p = Screenshot("proving_ground", false);
    // No size is passed to the program, so this is the size it picks itself. It is an ASSERT
    // because a picture that didn't load has nothing to measure.
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_GT(p.LuminanceSpread(), 10.0f) << "not a blank picture";
    // Rows 0 to 107 against rows 576 to 719. The stretch between is left out, so the exact height
    // of the horizon doesn't matter.
    Vec3 sky = p.Mean(0.0f, 0.15f), ground = p.Mean(0.8f, 1.0f);
    EXPECT_GT(sky.z, sky.x + 0.1f) << "the top of the picture is blue sky";
    EXPECT_GT(sky.z, 0.5f);
    EXPECT_GT(ground.y, ground.z + 0.05f) << "the bottom is green ground";
}

TEST(ProgramWindowTest, NightModeDarkensTheScene) {
    float day = Screenshot("proving_ground", false).Brightness();
    float night = Screenshot("proving_ground", true).Brightness();
    // Keeps the ratio below meaningful: two black pictures would otherwise be close to passing as
    // a dark night. With day at 0.5, night has to stay under 0.2.
    EXPECT_GT(day, 0.3f);
    EXPECT_LT(night, day * 0.4f) << "day " << day << ", night " << night;
}

// Each run starts with nobody at the controls; a window says someone is there,
// on the second run in the process as on the first.
TEST(ProgramWindowTest, EveryWindowedRunInTheProcessHasItsPlayer) {
    // Both runs share the config folder, so the second starts from whatever settings the first
    // left behind.
    TempFolder folder("window-runs");
    for (const char* run : {"first", "second"}) {
        // A log for each run: with a shared one, the first run's event could satisfy the check on
        // the second.
        const std::string events = folder / (std::string(run) + ".jsonl");
        EXPECT_EQ(Program::Run({"--level", "proving_ground", "--frames", "70", "--window", "426x240",
                                "--screenshot", folder / "shot.png", "--events", events, "--config-dir",
                                folder / "config"}),
                  0);
        // If the log is missing, the text stays empty and the search below fails, so that case
        // needs no check of its own.
        std::ifstream in(events);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("\"ev\":\"loadout_open\""), std::string::npos)
            << "the " << run << " run opened the player's loadout";
    }
}

TEST_F(WindowTest, CameraRendersOnceIntoARenderTexture) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.targetTexture = RenderTexture::Create(64, 32);
    cam.SetEnabled(false);  // drawn on request only, as the minimap camera is
    // With a view 60 degrees high, the front face at 4.5 m takes up about a fifth of the height,
    // some 6 of the 32 rows. That puts pixel (32, 16) well inside the box and (1, 1) well outside.
    MakeBox({0, 0, 5}, {1, 0, 0, 1}, false);
    cam.Render();
    EXPECT_EQ(cam.targetTexture.RenderCount(), 1u);
    std::vector<uint8_t> pixels = cam.targetTexture.ReadPixels();
    // At doesn't check its range, so a short read has to end the test here.
    ASSERT_EQ(pixels.size(), 64u * 32 * 4);
    auto centre = At(pixels, 64, 32, 16);
    EXPECT_GT(centre[0], 200) << "the unlit red box fills the middle";
    EXPECT_LT(centre[1], 30);
    auto corner = At(pixels, 64, 1, 1);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 10) << "cleared to black around it";
}

// A screen camera that clears the whole screen hides the ones under it: those are
// not drawn at all. Render-texture cameras are drawn whatever the screen shows.
TEST_F(WindowTest, ScreenCamerasHiddenUnderAWholeScreenCameraAreNotDrawn) {
    struct Case {
        const char* name;
        Vec4 topRect;
        CameraClearFlags topClear;
        // Leaves out the texture camera, which is why the check below adds one: a hidden lower
        // camera gives 1 + 1 = 2 drawn, a visible one 2 + 1 = 3.
        int screenCamerasDrawn;
        bool leftShowsUnder;  // the left edge of the screen shows the lower camera's red
    };
    // The rect is x, y, width, height as fractions of the screen. The upper camera hides the lower
    // one when it both covers the whole screen and replaces its colours. The last two rows break
    // one of these conditions each: half the width is left open, or only depth is cleared and the
    // red stays.
    const Case cases[] = {
        {"whole screen, solid colour", {0, 0, 1, 1}, CameraClearFlags::SolidColor, 1, false},
        {"whole screen, sky", {0, 0, 1, 1}, CameraClearFlags::Skybox, 1, false},
        {"right half only", {0.5f, 0, 0.5f, 1}, CameraClearFlags::SolidColor, 2, true},
        {"clears depth only", {0, 0, 1, 1}, CameraClearFlags::Depth, 2, true},
    };
    for (const Case& c : cases) {
        Camera& texture = MakeCamera({0, 0, 0}, {0, 0, 0});
        texture.targetTexture = RenderTexture::Create(16, 16);
        // Cameras draw in rising order of depth: this one, then the red one at 0, then the green
        // one at 1.
        texture.depth = -5;
        Camera& under = MakeCamera({0, 0, 0}, {0, 0, 0});
        under.backgroundColor = {1, 0, 0, 1};
        under.depth = 0;
        Camera& top = MakeCamera({0, 0, 0}, {0, 0, 0});
        top.backgroundColor = {0, 1, 0, 1};
        top.depth = 1;
        top.rect = c.topRect;
        top.clearFlags = c.topClear;
        window->RenderScene();
        EXPECT_EQ(Renderer::Stats().cameras, c.screenCamerasDrawn + 1) << c.name;
        // The texture is new in each case, so the count starts from nothing and 1 means drawn
        // exactly once in this frame.
        EXPECT_EQ(texture.targetTexture.RenderCount(), 1u) << c.name;
        // Two pixels in from the left edge at half height: inside the lower camera's area, and
        // outside the upper one's when that takes the right half.
        auto left = At(window->ReadScreen(), window->Width(), 2, window->Height() / 2);
        EXPECT_EQ(left[0] > 200, c.leftShowsUnder) << c.name;
        // The objects stay in the scene, so without this the cameras of one case would be drawn
        // and counted in the next.
        for (Camera* cam : {&texture, &under, &top}) cam->SetEnabled(false);
    }
}

// The minimap's picture is taken on request, possibly before the window has
// drawn a frame: the level's ground must be in it all the same.
TEST_F(WindowTest, APictureTakenBeforeTheFirstFrameShowsTheTerrain) {
    Object& ground = scene().CreateObject("ground");
    Terrain* terrain = ground.AddComponent<Terrain>();
    terrain->size = 64;
    terrain->resolution = 17;
    Camera& cam = MakeCamera({0, 50, 0}, {90, 0, 0});
    cam.targetTexture = RenderTexture::Create(32, 32);
    cam.SetEnabled(false);
    // The ground is seen from 50 m up, where fog could shift the colour being checked.
    RenderSettings::Active().fog = false;
    // No RenderScene has run yet, and that is the point: this call alone has to get the terrain
    // ready for drawing.
    cam.Render();
    ASSERT_EQ(cam.targetTexture.RenderCount(), 1u);
    auto centre = At(cam.targetTexture.ReadPixels(), 32, 16, 16);
    EXPECT_GT(centre[1], 40) << "the ground, not the black the camera clears to";
    EXPECT_GT(centre[1], centre[2]) << "green grass";
}

TEST_F(WindowTest, WeaponIconsShowEachModelFittedOnAClearBackground) {
    RegisterAllTypes();
    std::string error;
    ASSERT_TRUE(ContentLoader::Install(engine, error)) << error;
    // The weapon list comes from the installed content, so a weapon added there is covered without
    // touching this test.
    const Object* managers = engine.templates.Get(TemplateRef{"_Managers"});
    ASSERT_TRUE(managers);
    const std::vector<WeaponManager::WeaponEntry> entries = managers->GetComponent<WeaponManager>()->weapons;
    // Weapons may name the same image. The set counts each name once, which is the number
    // RenderMissing should report.
    std::set<std::string> images;
    for (const auto& e : entries) images.insert(e.image);
    // Forgets icons already made, so the first call has all of them to draw and the second has
    // none.
    WeaponIcons::Reset();
    EXPECT_EQ(WeaponIcons::RenderMissing(scene(), entries), static_cast<int>(images.size()));
    EXPECT_EQ(WeaponIcons::RenderMissing(scene(), entries), 0) << "each is drawn once";
    EXPECT_EQ(scene().Find("WeaponIconCamera"), nullptr) << "the stage is cleared away";
    for (const auto& e : entries) {
        const TextureData* t = TextureLibrary::Find(e.image);
        ASSERT_TRUE(t) << e.image;
        ASSERT_EQ(t->width, WeaponIcons::WIDTH);
        ASSERT_EQ(t->height, WeaponIcons::HEIGHT);
        // The limits start inside out, so the first solid pixel replaces all four. If there is
        // none, maxX is still -1 and the ASSERT_GE below catches the empty icon.
        int minX = t->width, maxX = -1, minY = t->height, maxY = -1;
        // A pixel counts from alpha 129 up, so faint edge pixels don't widen the measured box.
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x)
                if (t->rgba[(size_t(y) * t->width + x) * 4 + 3] > 128) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0) << e.image << " is empty";
        EXPECT_GT(minX, 0) << e.image << ": the margin keeps the model off the edges";
        EXPECT_LT(maxX, t->width - 1) << e.image;
        // Fitted: the model spans most of the picture one way or the other
        // (its box is fitted, so a round model fills a little less).
        const float w = float(maxX - minX + 1) / t->width, h = float(maxY - minY + 1) / t->height;
        // The larger of the two is tested because a long weapon fills the width and little of the
        // height: 0.9 x 0.3 passes.
        EXPECT_GT(std::max(w, h), 0.6f) << e.image << " " << w << " x " << h;
    }
}

TEST_F(WindowTest, ScreenTintLastsOneFrameAndTheOverlayDrawsOnTop) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    RenderSettings::TintScreen({1, 0, 0, 0.5f});
    window->RenderScene();
    auto tinted = At(window->ReadScreen(), window->Width(), 160, 120);
    // 255 * 0.5 is 127.5, so anything from 124 to 132 is accepted.
    EXPECT_NEAR(tinted[0], 128, 4) << "half red over black";
    EXPECT_LT(tinted[1] + tinted[2], 6);
    window->Present();

    // The interface's immediate overlay, in points from the bottom-left: a square at the top left.
    Overlay::FillRect(Rect(0, static_cast<float>(Screen::Height()) - 40, 40, 40), {0, 1, 0, 1});
    // The square is queued before the overlay frame begins, and DrawOverlay comes after
    // RenderScene so that it lands on top of the scene.
    window->BeginOverlayFrame();
    window->RenderScene();
    window->DrawOverlay();
    std::vector<uint8_t> pixels = window->ReadScreen();
    // The middle lies outside the 40 point square, so any red left here could come only from the
    // tint.
    auto centre = At(pixels, window->Width(), 160, 120);
    EXPECT_LT(centre[0], 4) << "the tint was for one frame";
    // Rows count from the bottom, so 10 below the full height is near the top edge and inside the
    // square.
    auto topLeft = At(pixels, window->Width(), 10, window->Height() - 10);
    EXPECT_GT(topLeft[1], 240);
    EXPECT_LT(topLeft[0], 10);
}

TEST_F(WindowTest, OverlayImagesShowARenderTextureTheRightWayUp) {
    // The picture: a green box over the upper half of a red view (the minimap's north must stay up).
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.backgroundColor = {1, 0, 0, 1};
    cam.targetTexture = RenderTexture::Create(64, 64);
    cam.SetEnabled(false);
    // The box reaches from y = 0 to 6, so its lower edge is level with the eye and falls on the
    // picture's middle row. At its front face, 9.5 m away, the view reaches about 5.5 m up and to
    // each side, so the box fills the whole upper half.
    MakeBox({0, 3, 10}, {0, 1, 0, 1}, false, {40, 6, 1});
    cam.Render();
    ASSERT_EQ(cam.targetTexture.RenderCount(), 1u);

    // The box is above this camera and so behind its view. Green on the screen can then come only
    // from the image.
    MakeCamera({0, -100, 0}, {90, 0, 0});  // the screen itself sees nothing but black
    const Rect shown(20, 20, 100, 100), unknown(200, 20, 50, 50);
    Overlay::Image(shown, cam.targetTexture.TextureName());
    Overlay::Image(unknown, "no such picture", {0, 0, 1, 1});
    window->BeginOverlayFrame();
    window->RenderScene();
    window->DrawOverlay();
    std::vector<uint8_t> pixels = window->ReadScreen();
    // Overlay rectangles are in points and ReadScreen returns pixels; this converts between them
    // where the two differ.
    const float scale = static_cast<float>(window->Width()) / static_cast<float>(Screen::Width());
    auto at = [&](float x, float y) { return At(pixels, window->Width(), int(x * scale), int(y * scale)); };
    // The first image spans 20 to 120 both ways, so 105 and 35 fall on either side of its middle
    // at 70. (225, 45) is the centre of the second image, and x = 150 is in the gap between 120
    // and 200.
    auto top = at(70, 105), bottom = at(70, 35), tint = at(225, 45), outside = at(150, 70);
    EXPECT_GT(top[1], 200) << "the green upper half at the top of the image";
    EXPECT_LT(top[0], 40);
    EXPECT_GT(bottom[0], 200) << "the red lower half at the bottom";
    EXPECT_LT(bottom[1], 40);
    EXPECT_GT(tint[2], 200) << "an unknown picture draws its tint";
    EXPECT_LT(outside[0] + outside[1] + outside[2], 20) << "nothing beside the images";
}

TEST_F(WindowTest, SharedMeshesAreInstancedAndTheSunCastsShadows) {
    Camera& cam = MakeCamera({0, 20, 0}, {90, 0, 0});  // looking straight down
    // From 20 m up, 40 degrees shows about 14.6 m by 19.4 m, so the 40 m ground fills the screen
    // and both probes land on it.
    cam.fieldOfView = 40;
    RenderSettings& settings = RenderSettings::Active();
    settings.fog = false;
    settings.shadowStrength = 1.0f;
    Light* sun = scene().CreateObject("sun").AddComponent<Light>();
    sun->transform().SetRotation(math::Euler(60, 0, 0));              // down and towards +z
    MakeBox({0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, true, {40, 0.1f, 40});  // the ground
    MakeBox({0, 2, 0}, {0.8f, 0.8f, 0.8f, 1}, true);                  // casts towards +z
    // Ten columns by five rows, x from -6 to -2.4 and z from -3 to -4.6. They stay clear of x = 0,
    // where the brightness is probed.
    for (int i = 0; i < 50; ++i)
        MakeBox({-6.0f + (i % 10) * 0.4f, 0.2f, -3.0f - (i / 10) * 0.4f}, {0.2f, 0.4f, 0.9f, 1}, true,
                Vec3(0.2f));
    window->RenderScene();
    // Drawn one by one, the boxes would take at least 52 calls, so 12 can be met only by grouping
    // them.
    EXPECT_LE(Renderer::Stats().drawCalls, 12) << "52 boxes of one mesh in a few instanced draws";
    EXPECT_GE(Renderer::Stats().instances, 52);

    std::vector<uint8_t> pixels = window->ReadScreen();
    auto lum = [&](Vec3 world) {
        Vec3 s = cam.WorldToScreenPoint(world);
        auto p = At(pixels, window->Width(), int(s.x), int(s.y));
        return (p[0] + p[1] + p[2]) / 3.0f;
    };
    // The shadow of a 1 m box 1.5 .. 2.5 m up with the sun 60° high lands about 0.9 .. 1.4 m along +z.
    float shadowed = lum({0, 0.05f, 1.6f}), lit = lum({0, 0.05f, -3.0f});
    EXPECT_LT(shadowed, lit * 0.75f) << "shadowed " << shadowed << ", lit " << lit;
}

TEST_F(WindowTest, DecalQuadsShowWhereTheyFaceTheEyeAndAreLargeEnoughOnScreen) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});  // looking along +z
    RenderSettings::Active().fog = false;
    // Quads as decals lay them: corners centre -/+ up -/+ right, right = normal x up.
    MeshData m;
    // Adds four corners and two triangles to m. up is half the quad's size, and right comes out
    // equally long because the normal is a unit vector at right angles to it. A vertical normal
    // would make right zero and the quad empty.
    auto quad = [&](Vec3 centre, Vec3 normal, float size) {
        const Vec3 up = Vec3(0, size * 0.5f, 0), right = math::Cross(normal, up);
        // Taken before the corners are added, so the indices point at this quad's own: the second
        // quad gets 4, 5, 6, 4, 6, 7.
        const auto first = static_cast<uint32_t>(m.positions.size());
        for (Vec3 c : {centre - up - right, centre + up - right, centre + up + right, centre - up + right}) {
            m.positions.push_back(c);
            m.normals.push_back(normal);
        }
        for (Vec2 uv : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) m.uvs.push_back(uv);
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(first + k);
    };
    const Vec3 near{-1.5f, 0, 8}, away{1.5f, 0, 8}, far{0, 1.5f, 60}, unused{0, -1.5f, 8};
    quad(near, math::BACK, 1.0f);     // faces the eye
    quad(away, math::FORWARD, 1.0f);  // turned away
    quad(far, math::BACK, 0.8f);      // three pixels across at this distance
    quad(unused, math::BACK, 1.0f);   // past the drawn count
    m.decalQuads = true;
    m.dynamic = true;
    // Three quads of six indices. The fourth is in the mesh data but lies past this count.
    m.drawnIndices = 18;
    // Bounds this large keep the mesh as a whole in view, so a quad that doesn't show was dropped
    // on its own account.
    m.bounds = math::Bounds{Vec3(0.0f), Vec3(9999.0f)};
    ASSERT_TRUE(MeshLibrary::Register("test_decals", m));
    MeshRenderer& r = *scene().CreateObject("decals").AddComponent<MeshRenderer>();
    r.mesh = "test_decals";
    r.material.transparent = true;
    r.material.color = {1, 1, 1, 1};

    // Reads the screen again on each call, so it reports on the latest RenderScene. The background
    // adds up to 0 and full white to 765, so 150 separates a drawn quad from nothing.
    auto shows = [&](Vec3 world) {
        std::vector<uint8_t> pixels = window->ReadScreen();
        Vec3 s = cam.WorldToScreenPoint(world);
        auto p = At(pixels, window->Width(), int(s.x), int(s.y));
        return p[0] + p[1] + p[2] > 150;
    };
    window->RenderScene();
    EXPECT_EQ(Renderer::Stats().drawCalls, 1) << "every quad of the mesh in one draw";
    EXPECT_TRUE(shows(near));
    EXPECT_FALSE(shows(away)) << "a decal seen from behind its surface";
    EXPECT_FALSE(shows(far)) << "a decal of a few pixels fades into its centre";
    EXPECT_FALSE(shows(unused));

    // Through a narrow lens the far one covers pixels again and is drawn.
    cam.fieldOfView = 4;
    window->RenderScene();
    // At 60 m a 4 degree view is about 4.2 m high, so the 0.8 m quad covers some 46 of 240 rows,
    // against about 3 at 60 degrees. Its centre, 1.5 m up, is still inside the view.
    EXPECT_TRUE(shows(far));
    // The narrow lens sees only about 0.4 m to either side at 8 m, so the near quad at x = -1.5
    // needs the wide view back.
    cam.fieldOfView = 60;

    // A ranged change moves the first quad; the renderer takes just that range.
    MeshData* edit = MeshLibrary::Edit("test_decals");
    ASSERT_TRUE(edit);
    // Vertices 0 to 3 are the near quad, the first one added. Raising it by 2 m empties its old
    // place and keeps it in view.
    for (int i = 0; i < 4; ++i) edit->positions[size_t(i)].y += 2.0f;
    MeshLibrary::Changed("test_decals", 0, 4);
    window->RenderScene();
    EXPECT_FALSE(shows(near));
    EXPECT_TRUE(shows(near + Vec3(0, 2, 0)));
    // The library is reached through static calls, so the mesh is taken out by name rather than
    // left to the fixture.
    MeshLibrary::Remove("test_decals");
}

TEST_F(WindowTest, TexturesFaceTheRightWayAndRenderTexturesShowOnMaterials) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 1;  // the view is 2 m high
    // A 2 × 2 picture, rows from the top: red, green over blue, white.
    TextureLibrary::Register("test_quarters", 2, 2,
                             {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, false,
                             false);
    // At 2 x 2 the quad fills the height of the view, and each texel of the picture becomes a 1 m
    // square. White keeps the texture's own colours.
    MeshRenderer& quad = MakeBox({0, 0, 5}, {1, 1, 1, 1}, false, {2, 2, 1});
    quad.mesh = "quad";
    quad.material.texture = "test_quarters";
    window->RenderScene();
    std::vector<uint8_t> pixels = window->ReadScreen();
    auto at = [&](Vec3 world) {
        Vec3 p = cam.WorldToScreenPoint(world);
        return At(pixels, window->Width(), int(p.x), int(p.y));
    };
    // Half a metre from the middle is the centre of a texel's square, where blending with its
    // neighbours is least.
    auto topLeft = at({-0.5f, 0.5f, 5}), topRight = at({0.5f, 0.5f, 5}), bottomLeft = at({-0.5f, -0.5f, 5});
    EXPECT_GT(topLeft[0], 200) << "red at the top left";
    EXPECT_LT(topLeft[1] + topLeft[2], 20);
    EXPECT_GT(topRight[1], 200) << "green at the top right";
    EXPECT_GT(bottomLeft[2], 200) << "blue at the bottom left";

    // A second camera draws the quad into a texture a second quad then shows.
    Camera& rtCam = MakeCamera({0, 0, 0}, {0, 0, 0});
    rtCam.orthographic = true;
    rtCam.orthographicSize = 1;
    rtCam.targetTexture = RenderTexture::Create(32, 32);
    rtCam.depth = -10;  // drawn first
    quad.transform().SetLocalScale(
        {4, 4, 1});  // the texture camera sees its middle: the four colours, larger
    // One metre nearer than the first quad, so it covers the middle of that one in the main view.
    MeshRenderer& screen = MakeBox({0, 0, 4}, {1, 1, 1, 1}, false, {2, 2, 1});
    screen.mesh = "quad";
    screen.material.texture = rtCam.targetTexture.TextureName();
    screen.object().SetLayer(3);
    // Clears bit 3 and leaves the other layers visible. Drawing the screen quad into the texture
    // it shows would read and write one texture at once, which GL leaves undefined.
    rtCam.cullingMask = ~(1 << 3);  // the texture camera does not see the screen showing its picture
    window->RenderScene();
    EXPECT_EQ(rtCam.targetTexture.RenderCount(), 1u);
    // at refers to pixels by reference, so refilling the vector is enough for it to sample the new
    // frame.
    pixels = window->ReadScreen();
    auto shown = at({-0.5f, 0.5f, 4});
    EXPECT_GT(shown[0], 200) << "the render texture's red quarter on the screen quad";
    EXPECT_LT(shown[1], 40);
}

TEST_F(WindowTest, GlowingParticlesLightUpTheDark) {
    Camera& cam = MakeCamera({0, 1, -6}, {0, 0, 0});
    Object& fx = scene().CreateObject("fire");
    fx.transform().SetPosition({0, 0.5f, 0});
    // Kept inactive until the preset is set, so that the system is already a fire when it becomes
    // active.
    fx.SetActive(false);
    auto* fire = fx.AddComponent<ParticleSystem>();
    fire->preset = ParticlePreset::Fire;
    fx.SetActive(true);
    // Gives the system time to emit; the ASSERT below makes sure there is something to draw before
    // the picture is judged.
    Frames(30);
    ASSERT_GT(fire->ParticleCount(), 5);
    window->RenderScene();
    // Counts what the renderer drew, whereas ParticleCount above is what the system holds.
    EXPECT_GT(Renderer::Stats().particles, 5);
    std::vector<uint8_t> pixels = window->ReadScreen();
    // Half a metre above the emitter and level with the camera, so the probe falls in the middle
    // of the screen.
    Vec3 s = cam.WorldToScreenPoint({0, 1.0f, 0});
    auto p = At(pixels, window->Width(), int(s.x), int(s.y));
    EXPECT_GT(p[0], 80) << "orange fire over black";
    // Red has to lead blue clearly, so a grey or white glow wouldn't pass.
    EXPECT_GT(p[0], p[2] + 40);
}

TEST(NoDisplayTest, WindowedRunFailsCleanlyAndHeadlessNeedsNoDisplay) {
    auto run = [](const std::string& args, std::string& output) {
        // Runs the real program in a child process, with both display variables removed and SDL on
        // its dummy driver, so this process keeps its own environment. 2>&1 brings the error
        // messages into the output that is searched.
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy " +
                              std::string(FRONTLINE_BINARY) + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
        int status = pipe ? pclose(pipe) : -1;
        // The exit code means something only after a normal exit. A pipe that didn't open, or a
        // process ended by a signal, gives -1, which matches neither expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    TempFolder folder("nodisplay");
    const std::string settings = " --config-dir " + (folder / "config");
    std::string output;
    EXPECT_EQ(
        run("--level proving_ground --frames 1 --screenshot " + (folder / "shot.png") + settings, output), 2);
    EXPECT_NE(output.find("cannot open a window"), std::string::npos) << output;
    // run appends to output, so the first run's text would otherwise show up in the second's
    // failure message.
    output.clear();
    EXPECT_EQ(run("--headless --level proving_ground --seconds 1" + settings, output), 0) << output;
}
