#pragma once
// Draws the level's ground from a heightfield: lit and shadowed, coloured by
// slope and height (grass on the flat, rock on steep slopes, sand just above
// the water, dirt in worn patches), with grass tufts near the camera and trees
// scattered over the grass. The heightfield's corner sits at the object's
// position minus half its size, so the object marks the ground's centre.
// With no heightfield set, a flat ground of `size` is drawn. Beside a Terrain
// component on the same object it draws that terrain: its shape (followed
// whenever it changes), colours and water. A Terrain with no TerrainRenderer
// gets one with the default look when a window first draws it.
//
// Trees and grass are decoration without colliders; levels place solid props
// as objects.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/Heightfield.h"

class Terrain;

class TerrainRenderer : public Component {
    FRONTLINE_COMPONENT(TerrainRenderer, Component)
public:
    Vec2 size{400.0f, 400.0f};  // m, the flat ground when no heightfield is set
    // The followed Terrain's water (never authored here): a surface drawn at
    // waterHeight over the ground; sand shows up to 1.5 m above it.
    float waterHeight = -1000.0f;  // m (world y)
    bool hasWater = false;
    float detailObjectDensity = 1.0f;    // 0..1, share of the grass tufts drawn
    float detailObjectDistance = 70.0f;  // m, grass is drawn this far from the camera
    bool drawTreesAndFoliage = true;
    float treeDensity = 0.15f;  // trees per 100 m² of open grass
    float clearRadius = 0.0f;   // m around the centre kept free of trees
    int seed = 1;               // scatter of grass and trees
    Rgba grassColor{0.29f, 0.39f, 0.19f, 1};
    Rgba dryGrassColor{0.47f, 0.46f, 0.29f, 1};
    Rgba dirtColor{0.42f, 0.35f, 0.26f, 1};
    Rgba rockColor{0.47f, 0.46f, 0.44f, 1};
    Rgba sandColor{0.74f, 0.68f, 0.52f, 1};

    Ref<Terrain> terrain;  // the Terrain on the same object, found when created

    // Takes the followed Terrain's shape, colours and water when they changed.
    // The renderer calls this before drawing.
    void Sync();
    // Replaces the ground's shape; the renderer rebuilds it on the next frame.
    void SetHeightfield(Heightfield heightfield);
    const Heightfield& GetHeightfield() const { return heightfield_; }
    bool HasHeightfield() const { return heightfield_.IsValid(); }
    // Counts shape changes (and vegetation settings changes), for the renderer's caches.
    uint32_t Version() const { return version_; }
    void MarkChanged() { ++version_; }
    // Ground height below a world position (the object's y when flat).
    float HeightAt(const Vec3& world) const;
    // World position of the heightfield's first sample.
    Vec3 Corner() const;
    Vec2 GroundSize() const { return HasHeightfield() ? heightfield_.Size() : size; }

    static TerrainRenderer* Find();  // the first enabled terrain of the active scene
    static void DeclareFields(FieldTable<TerrainRenderer>& f);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Heightfield heightfield_;
    uint32_t version_ = 1;
    uint32_t syncedRevision_ = 0;
};
