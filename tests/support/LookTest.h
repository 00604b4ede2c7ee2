#pragma once
// A game level looked at through a hidden window, as a player would see it:
// the window, the software renderer's quality level, a navigation mesh cache
// of the test's own, a camera of the test's own in place of the level's
// scenery camera, and the pictures kept for looking at when the environment
// variable the test names holds a folder (FRONTLINE_COVER_SHOTS=DIR ...).
//
//     class CoverLookTest : public LookTest {
//     protected:
//         CoverLookTest() : LookTest("cover-look", "FRONTLINE_COVER_SHOTS") {}
//         void SetUp() override {
//             ASSERT_NO_FATAL_FAILURE(LookTest::SetUp());
//             LoadScene("town");
//             UseLookCamera();
//         }
//     };
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "HiddenWindow.h"
#include "TempFolder.h"
#include "environment/SceneryCamera.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screenshot.h"

class LookTest : public GameTest {
protected:
    static constexpr int WIDTH = 960, HEIGHT = 540;
    static constexpr int QUALITY = 2;  // what a software-rendered window plays at

    LookTest(const char* cacheName, const char* shotsVariable) : cache_(cacheName) {
        if (const char* dir = std::getenv(shotsVariable)) shots_ = dir;
    }
    void SetUp() override {
        std::string error;
        window = OpenHiddenWindow(WIDTH, HEIGHT, error);
        ASSERT_TRUE(window) << error;
        QualitySettings::SetQualityLevel(QUALITY);
        NavMesh::SetCacheFolder(cache_.path().string());
    }
    void TearDown() override {
        window.reset();
        NavMesh::SetCacheFolder("");
    }

    // The level's scenery camera off, and `camera` the main one.
    void UseLookCamera() {
        if (SceneryCamera* scenery = SceneryCamera::instance) scenery->SetCameraEnabled(false);
        Object& eye = scene().CreateObject("LookCamera");
        camera = eye.AddComponent<Camera>();
        camera->mainCamera = true;
        camera->depth = 100;
        camera->farClipPlane = 1500.0f;
    }
    // The world as the cameras draw it (no interface), bottom row first.
    std::vector<uint8_t> Draw() {
        window->BeginOverlayFrame();
        window->RenderScene();
        std::vector<uint8_t> pixels = window->ReadScreen();
        window->Present();
        return pixels;
    }
    // Writes `name`.png into the pictures folder when one was asked for.
    void Keep(const std::string& name, const std::vector<uint8_t>& pixels) {
        if (shots_.empty()) return;
        std::filesystem::create_directories(shots_);
        std::string error;
        EXPECT_TRUE(Screenshot::WritePng(shots_ + "/" + name + ".png", window->Width(), window->Height(),
                                         pixels.data(), true, error))
            << error;
    }

    std::unique_ptr<Window> window;
    Camera* camera = nullptr;

private:
    TempFolder cache_;
    std::string shots_;
};
