#pragma once
// A square heightfield centred on its object: the ground of an outdoor level.
//
// Data layout (what the renderer, physics and navigation read):
//   - Resolution() × Resolution() height samples, row-major by z then x:
//     Heights()[iz * Resolution() + ix] is the height of the sample at
//     SamplePosition(ix, iz) = Origin() + (ix * Spacing(), height, iz * Spacing()).
//   - Origin() is the world position of sample (0, 0): the object's position
//     minus half the size in x and z. Heights are world heights (the object's y
//     is already added). The object's rotation and scale are ignored.
//   - Each grid cell is split into two triangles along the diagonal from
//     (ix + 1, iz) to (ix, iz + 1); HeightAt follows that split, so it equals
//     the physical surface (the heightfield collider) and the navigation mesh
//     input exactly.
//   - Revision() changes whenever the heights change; mirror caches on it.
//
// Heights come from a seeded generator (fractal Perlin noise, then hills and
// dips, river beds, then flattened areas, in that order) or from a greyscale
// PNG under assets/ with the same features applied on top. Generation runs
// once, on Awake or on the first query that needs the data.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Terrain : public Component {
    FRONTLINE_COMPONENT(Terrain, Component)
public:
    static constexpr int MIN_RESOLUTION = 2;     // samples per side
    static constexpr int MAX_RESOLUTION = 4097;  // samples per side
    static constexpr float MAX_SIZE = 20000.0f;  // m

    // Fractal noise: octaves of Perlin noise, each at `lacunarity` times the
    // frequency and `gain` times the amplitude of the one before.
    struct Noise {
        int octaves = 4;
        float amplitude = 6.0f;     // m, height of the first octave's peaks above the base
        float wavelength = 160.0f;  // m, feature size of the first octave
        float lacunarity = 2.0f;
        float gain = 0.5f;
        static void DeclareFields(FieldTable<Noise>& f);
    };
    // A smooth round bump (negative height: a dip or lake basin).
    struct Hill {
        Vec2 center{0, 0};     // world x, z
        float radius = 50.0f;  // m, where the bump fades to nothing
        float height = 10.0f;  // m, added at the centre
        static void DeclareFields(FieldTable<Hill>& f);
    };
    // A river bed along a polyline: the ground is pulled down to `bedHeight`
    // within width / 2 of the line and blends back over `bank` metres.
    struct River {
        std::vector<Vec2> points;  // world x, z
        float width = 14.0f;       // m
        float bedHeight = -1.5f;   // m, world height of the bed
        float bank = 10.0f;        // m
        static void DeclareFields(FieldTable<River>& f);
    };
    // A level area: exactly `height` within `radius`, blending into the
    // surrounding ground over `blend` metres. Villages, bases, fords.
    struct Flat {
        Vec2 center{0, 0};     // world x, z
        float radius = 20.0f;  // m
        float height = 0.0f;   // m, world height
        float blend = 15.0f;   // m
        static void DeclareFields(FieldTable<Flat>& f);
    };

    float size = 512.0f;   // m, side of the square
    int resolution = 257;  // samples per side (spacing = size / (resolution - 1))
    int seed = 1;
    float baseHeight = 0.0f;  // m above the object's y
    Noise noise;
    std::string heightmap;         // optional greyscale PNG under assets/ ("terrain/valley.png")
    float heightmapScale = 40.0f;  // m for a white pixel (black is baseHeight)
    std::vector<Hill> hills;
    std::vector<River> rivers;
    std::vector<Flat> flats;
    // The level's water over this ground, drawn by the renderer and kept out of
    // the navigation mesh where deep. Not authored here: the level's water
    // marker (the game's WaterLevel) sets it, so the water soldiers swim in is
    // the water drawn.
    bool hasWater = false;
    float waterHeight = 0.0f;  // m, world height of the water surface when hasWater

    // Colours the renderer blends by slope and height (grass on flat ground,
    // rock on steep slopes, sand near the water line).
    Rgba grassColor{0.33f, 0.45f, 0.22f, 1};
    Rgba rockColor{0.45f, 0.42f, 0.38f, 1};
    Rgba sandColor{0.70f, 0.64f, 0.47f, 1};

    // Rebuilds the heights from the fields above (errors are logged and give flat ground).
    void Generate();
    // Generates if that has not happened yet; every query below calls it.
    void EnsureGenerated() const;
    // Replaces the heights (world heights, row-major, `n` × `n`); for tools and tests.
    void SetHeights(std::vector<float> heights, int n);

    // Height of the surface at world x, z; points outside take the nearest edge.
    float HeightAt(float x, float z) const;
    // Unit normal of the surface triangle at world x, z.
    Vec3 NormalAt(float x, float z) const;
    bool Contains(float x, float z) const;

    int Resolution() const;
    float Spacing() const;  // m between samples
    Vec3 Origin() const;    // world position of sample (0, 0), at height 0
    const std::vector<float>& Heights() const;
    float SampleHeight(int ix, int iz) const;  // indices are clamped
    Vec3 SamplePosition(int ix, int iz) const;
    Vec3 SampleNormal(int ix, int iz) const;  // smoothed (central differences), for shading
    float MinHeight() const;
    float MaxHeight() const;
    math::Bounds WorldBounds() const;
    std::optional<float> WaterHeight() const;
    uint32_t Revision() const { return revision_; }

    // The live terrain whose square contains world x, z (the last created wins), or null.
    static Terrain* At(float x, float z);
    static const std::vector<Terrain*>& All() { return all_; }

    static void DeclareFields(FieldTable<Terrain>& f);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplyNoise(std::vector<float>& h, int n, float spacing, const Vec2& origin) const;
    bool ApplyHeightmap(std::vector<float>& h, int n) const;
    void ApplyFeatures(std::vector<float>& h, int n, float spacing, const Vec2& origin) const;
    void UpdateRange();

    static inline std::vector<Terrain*> all_;

    std::vector<float> heights_;
    int n_ = 0;
    float spacing_ = 1.0f;
    Vec3 origin_{0, 0, 0};
    float minHeight_ = 0, maxHeight_ = 0;
    uint32_t revision_ = 0;
    bool generated_ = false;
};
