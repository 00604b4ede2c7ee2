// The player's first-person picture through a real window: the held weapon is
// drawn over the world, so a wall in the player's face never cuts it.
#include "HiddenWindow.h"
#include "PlayerFixture.h"
#include "platform/render/MeshRenderer.h"

namespace {
class PlayerViewTest : public PlayerFixture {
protected:
    void SetUp() override {
        std::string error;
        window = OpenHiddenWindow(320, 240, error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override { window.reset(); }

    // Pixels of the lower right quarter (where the held rifle sits) much darker than the lit wall.
    int DarkPixelsLowerRight() {
        window->RenderScene();
        const std::vector<uint8_t> pixels = window->ReadScreen();
        const int w = window->Width(), h = window->Height();
        int dark = 0;
        for (int y = 0; y < h / 2; ++y)
            for (int x = w / 2; x < w; ++x) {
                const size_t i = (size_t(y) * w + x) * 4;
                dark += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3 < 60;
            }
        return dark;
    }
    std::unique_ptr<Window> window;
};
}  // namespace

TEST_F(PlayerViewTest, AWallInThePlayersFaceDoesNotCutTheHeldWeapon) {
    Spawn();
    // A white wall 0.42 m ahead of the eye, as close as the capsule lets him stand.
    Object& wall = AddBlock({0, 1.5f, 0.47f}, {6, 3, 0.1f});
    MeshRenderer* r = wall.AddComponent<MeshRenderer>();
    r->material.color = {1, 1, 1, 1};
    r->material.lit = false;
    wall.transform().SetLocalScale({6, 3, 0.1f});
    InputFrames(10);
    ASSERT_LT(brain->fpCamera->transform().Position().z, 0.42f + 0.01f);
    const int drawnOver = DarkPixelsLowerRight();
    const int quarter = window->Width() * window->Height() / 4;
    EXPECT_GT(drawnOver, quarter / 20) << "the rifle shows in front of the wall";

    // The same rifle drawn by the world's camera instead: the wall hides what lies beyond it.
    brain->weaponCamera->SetEnabled(false);
    brain->fpCamera->cullingMask = Camera::EVERYTHING;
    const int inTheWorld = DarkPixelsLowerRight();
    EXPECT_LT(inTheWorld * 4, drawnOver * 3)
        << "the wall hides the front of it: drawn over " << drawnOver << ", in the world " << inTheWorld;
}

TEST_F(PlayerViewTest, LookingDownShowsNoneOfThePlayersOwnBody) {
    Spawn();
    Object& ground = scene().CreateObject("Floor");
    ground.transform().SetPositionAndRotation({0, 0.01f, 0}, math::IDENTITY);
    ground.transform().SetLocalScale({20, 0.02f, 20});
    MeshRenderer* floor = ground.AddComponent<MeshRenderer>();
    floor->material.color = {1, 1, 1, 1};
    floor->material.lit = false;
    actor->HolsterActiveWeapon();
    Input::AddMouseMotion({0, -1000});  // straight down
    InputFrames(10);
    auto colourful = [&]() {
        window->RenderScene();
        const std::vector<uint8_t> pixels = window->ReadScreen();
        int n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            n += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3 < 200;
        return n;
    };
    EXPECT_LT(colourful(), 50) << "only the white floor: the body casts its shadow but is not drawn";
    brain->ThirdPersonCamera();
    brain->FirstPersonCamera();
    actor->skinnedRenderer->shadowsOnly = false;
    EXPECT_GT(colourful(), 500) << "drawn, the body would be in the way";
}
