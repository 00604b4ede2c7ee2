#pragma once
// Ground cut by a straight river along x, for water on tiny levels: banks
// 3 m above a surface at y = 0, a flat bed 2 m deep within 8 m of z = 0, and
// banks rising over 8 m on each side (1 m deep, a wader's limit, at |z| ≈ 10.2 m;
// the water line at |z| ≈ 11.3 m).
#include "platform/core/Scene.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"

struct RiverTerrain {
    static constexpr float BANK_HEIGHT = 3.0f;
    static constexpr float WADING_EDGE = 10.2f;  // m from the river's middle

    static Terrain& Add(Scene& scene, float size = 160.0f) {
        Object& o = scene.CreateObject("RiverTerrain");
        o.SetActive(false);
        auto* t = o.AddComponent<Terrain>();
        t->size = size;
        t->resolution = static_cast<int>(size) + 1;  // 1 m between samples
        t->baseHeight = BANK_HEIGHT;
        t->noise.amplitude = 0.0f;
        Terrain::River river;
        river.points = {{-size, 0.0f}, {size, 0.0f}};
        river.width = 16.0f;
        river.bedHeight = -2.0f;
        river.bank = 8.0f;
        t->rivers = {river};
        t->hasWater = true;
        t->waterHeight = 0.0f;
        o.AddComponent<TerrainCollider>();
        o.SetActive(true);
        t->Generate();
        return *t;
    }
};
