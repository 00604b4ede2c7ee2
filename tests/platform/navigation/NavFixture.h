#pragma once
// Tiny navigable scenes: a ground slab, walls and islands made of static boxes,
// with the mesh cache in a fresh folder per test.
#include <filesystem>

#include "TestEngine.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"

class NavTest : public EngineTest {
protected:
    NavTest() {
        cacheFolder = std::filesystem::temp_directory_path() /
                      ("frontline-nav-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cacheFolder);
        NavMesh::SetCacheFolder(cacheFolder.string());
        NavMesh::SetProgressCallback([this](float f, std::string_view) { progress.push_back(f); });
    }
    ~NavTest() override {
        NavMesh::SetCacheFolder("");
        NavMesh::SetProgressCallback(nullptr);
        std::filesystem::remove_all(cacheFolder);
    }
    Object& Box(const Vec3& center, const Vec3& size, const char* name = "Box") {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A 60 m square ground with its top at y = 0.
    void Ground() { Box({0, -0.5f, 0}, {60, 1, 60}, "Ground"); }

    std::filesystem::path cacheFolder;
    std::vector<float> progress;
};
