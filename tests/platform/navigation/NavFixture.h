#pragma once
// Tiny navigable scenes: a ground slab, walls and islands made of static boxes,
// with the mesh cache in a fresh folder per test.
#include <filesystem>

#include "TempFolder.h"
#include "TestEngine.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"

class NavTest : public EngineTest {
protected:
    NavTest() {
        NavMesh::SetCacheFolder(cacheFolder.path().string());
        NavMesh::SetProgressCallback([this](float f, std::string_view) { progress.push_back(f); });
    }
    ~NavTest() override {
        NavMesh::SetCacheFolder("");
        NavMesh::SetProgressCallback(nullptr);
    }
    Object& Box(const Vec3& center, const Vec3& size, const char* name = "Box") {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A 60 m square ground with its top at y = 0.
    void Ground() { Box({0, -0.5f, 0}, {60, 1, 60}, "Ground"); }

    TempFolder cacheFolder{"nav"};
    std::vector<float> progress;
};
