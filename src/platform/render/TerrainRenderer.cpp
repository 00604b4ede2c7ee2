#include "platform/render/TerrainRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/render/EnabledList.h"

void TerrainRenderer::DeclareFields(FieldTable<TerrainRenderer>& f) {
    f.Add("size", &TerrainRenderer::size)
        .Add("waterHeight", &TerrainRenderer::waterHeight)
        .Add("detailObjectDensity", &TerrainRenderer::detailObjectDensity)
        .Add("detailObjectDistance", &TerrainRenderer::detailObjectDistance)
        .Add("drawTreesAndFoliage", &TerrainRenderer::drawTreesAndFoliage)
        .Add("treeDensity", &TerrainRenderer::treeDensity)
        .Add("clearRadius", &TerrainRenderer::clearRadius)
        .Add("seed", &TerrainRenderer::seed)
        .Add("grassColor", &TerrainRenderer::grassColor)
        .Add("dryGrassColor", &TerrainRenderer::dryGrassColor)
        .Add("dirtColor", &TerrainRenderer::dirtColor)
        .Add("rockColor", &TerrainRenderer::rockColor)
        .Add("sandColor", &TerrainRenderer::sandColor);
}

void TerrainRenderer::SetHeightfield(Heightfield heightfield) {
    heightfield_ = std::move(heightfield);
    ++version_;
}

Vec3 TerrainRenderer::Corner() const {
    Vec2 s = GroundSize();
    return transform().Position() - Vec3(s.x * 0.5f, 0.0f, s.y * 0.5f);
}

float TerrainRenderer::HeightAt(const Vec3& world) const {
    Vec3 corner = Corner();
    if (!HasHeightfield()) return corner.y;
    return corner.y + heightfield_.HeightAt(world.x - corner.x, world.z - corner.z);
}

TerrainRenderer* TerrainRenderer::Find() {
    auto terrains = EnabledList<TerrainRenderer>::InScene();
    return terrains.empty() ? nullptr : terrains.front();
}

void TerrainRenderer::OnEnable() {
    EnabledList<TerrainRenderer>::Add(this);
}
void TerrainRenderer::OnDisable() {
    EnabledList<TerrainRenderer>::Remove(this);
}
