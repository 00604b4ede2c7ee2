/*
 * Keeps a heightfield, colours and water level in step with a Terrain component and answers height
 * queries from them. Sync copies what changed and passes a new shape to SetHeightfield; shape and
 * water changes both raise version_, by which users of the data notice them. Enabled instances
 * stand in a shared list, from which Find returns the first.
 */
#include "platform/render/TerrainRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/render/EnabledList.h"
#include "platform/terrain/Terrain.h"

void TerrainRenderer::DeclareFields(FieldTable<TerrainRenderer>& f) {
    f.Add("size", &TerrainRenderer::size)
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

void TerrainRenderer::Awake() {
    // A terrain assigned beforehand is kept; the lookup only fills an empty reference.
    if (!terrain) terrain = GetComponent<Terrain>();
    Sync();
}

void TerrainRenderer::Sync() {
    const Terrain* t = terrain.Get();
    if (!t) return;
    // The water changes without the heights: the level's water marker sets it
    // once every object of the level exists.
    if (t->hasWater != hasWater || (t->hasWater && t->waterHeight != waterHeight)) {
        hasWater = t->hasWater;
        if (hasWater) waterHeight = t->waterHeight;
        MarkChanged();
    }
    // Revision 0 stands for "never synced", so the first call copies whatever the terrain's own
    // count is.
    if (syncedRevision_ != 0 && t->Revision() == syncedRevision_) return;
    // Its heights are world heights; ours are above the object, whose position is the centre.
    const std::vector<float>& heights = t->Heights();
    Heightfield h;
    h.samplesX = h.samplesZ = t->Resolution();
    h.cellSize = t->Spacing();
    const float base = transform().Position().y;
    h.heights.resize(heights.size());
    // With the object at y 10, a terrain height of 12 is stored as 2; HeightAt adds the 10 back.
    for (size_t i = 0; i < heights.size(); ++i) h.heights[i] = heights[i] - base;
    grassColor = t->grassColor;
    rockColor = t->rockColor;
    sandColor = t->sandColor;
    // Dry grass and dirt in the same family as the grass.
    dryGrassColor = {grassColor.r * 1.3f, grassColor.g * 1.05f, grassColor.b * 1.2f, 1};
    dirtColor = {rockColor.r * 0.95f, rockColor.g * 0.83f, rockColor.b * 0.68f, 1};
    // The colours are already copied at this point, so the version raised by SetHeightfield covers
    // them as well as the shape.
    syncedRevision_ = t->Revision();
    SetHeightfield(std::move(h));
}

void TerrainRenderer::SetHeightfield(Heightfield heightfield) {
    heightfield_ = std::move(heightfield);
    ++version_;
}

Vec3 TerrainRenderer::Corner() const {
    Vec2 s = GroundSize();
    // The second component of the size runs along z. A 400 x 400 ground centred at (0, 5, 0) has
    // its corner at (-200, 5, -200).
    return transform().Position() - Vec3(s.x * 0.5f, 0.0f, s.y * 0.5f);
}

float TerrainRenderer::HeightAt(const Vec3& world) const {
    Vec3 corner = Corner();
    if (!HasHeightfield()) return corner.y;
    // The heightfield is sampled by distance from its corner, so the world position is made
    // relative first.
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
