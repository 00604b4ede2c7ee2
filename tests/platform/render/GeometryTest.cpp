/*
 * Exercises the geometry and picture helpers without opening a window: ground heights and normals,
 * bounds and view-volume tests, and the name lookups for render textures and pictures. The plain
 * tests build their values by hand and compare them with figures worked out on paper, while the
 * ground component needs a scene and so runs on the engine fixture. The terrain case ties the
 * parts together: heights go into the terrain, Sync carries them to the renderer, and both must
 * then give the same answer at the same point.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "TestEngine.h"
#include "platform/render/Frustum.h"
#include "platform/render/Heightfield.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/terrain/Terrain.h"

TEST(HeightfieldTest, BilinearHeightsAndSlopeNormals) {
    // A 3 × 3 grid, 2 m apart, rising 1 m per sample along x.
    Heightfield h;
    h.samplesX = h.samplesZ = 3;
    h.cellSize = 2;
    // Samples run along x first, so index z * 3 + x holds the height; 1 m of rise over a 2 m cell
    // is a slope of 0.5.
    h.heights = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    ASSERT_TRUE(h.IsValid());
    // x = 1 is half a cell in, so the height is halfway between 0 and 1; x = 3 is one and a half
    // cells, giving 1.5. The rows are equal, so z has no effect.
    EXPECT_NEAR(h.HeightAt(1, 1), 0.5f, 1e-5f);
    EXPECT_NEAR(h.HeightAt(3, 4), 1.5f, 1e-5f);
    EXPECT_NEAR(h.HeightAt(-5, 0), 0.0f, 1e-5f) << "clamped at the edge";
    // The unscaled normal is (-0.5, 1, 0) with length √1.25, about 1.118, which gives roughly
    // (-0.447, 0.894, 0). The point is the middle sample, with neighbours on both sides.
    Vec3 n = h.NormalAt(2, 2);
    // Slope 0.5: the normal leans back against +x by atan(0.5).
    EXPECT_NEAR(n.x, -0.5f / std::sqrt(1.25f), 1e-4f);
    EXPECT_NEAR(n.y, 1.0f / std::sqrt(1.25f), 1e-4f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
    // Eight heights no longer fill 3 × 3 samples, and the grid must report that itself.
    h.heights.pop_back();
    EXPECT_FALSE(h.IsValid());
}

TEST(HeightfieldTest, CellsSplitAlongTheColliderDiagonal) {
    // One cell, only the far corner (x + 1, z + 1) raised: the split from
    // (x + 1, z) to (x, z + 1) leaves the near triangle flat.
    Heightfield h;
    h.samplesX = h.samplesZ = 2;
    h.cellSize = 1;
    h.heights = {0, 0, 0, 1};
    EXPECT_NEAR(h.HeightAt(0.25f, 0.25f), 0.0f, 1e-6f);
    EXPECT_NEAR(h.HeightAt(0.75f, 0.75f), 0.5f, 1e-6f)
        << "1 - 0.25 - 0.25 on the far triangle (bilinear gives 0.5625)";
    // Here x + z = 1, where both triangles meet and must agree on 0; a bilinear blend would give
    // 0.25.
    EXPECT_NEAR(h.HeightAt(0.5f, 0.5f), 0.0f, 1e-6f) << "on the diagonal";
}

class TerrainRendererTest : public EngineTest {};

TEST_F(TerrainRendererTest, GroundIsCentredOnItsObject) {
    Object& o = scene().CreateObject("ground");
    o.transform().SetPosition({100, 5, 0});
    auto* t = o.AddComponent<TerrainRenderer>();
    t->size = {40, 20};
    // The corner is the position less half the size: 100 - 20 = 80 along x and 0 - 10 = -10 along
    // z, with the height kept.
    EXPECT_EQ(t->Corner(), Vec3(80, 5, -10));
    EXPECT_EQ(t->HeightAt({90, 0, 3}), 5.0f) << "flat without a heightfield";
    // 10 m in cells of 5 m makes two cells and so three samples a side; index 4 is row 1, column
    // 1.
    Heightfield h = Heightfield::Flat({10, 10}, 5, 2.0f);
    h.heights[4] = 6;  // the centre sample of the 3 × 3 grid
    uint32_t v = t->Version();
    t->SetHeightfield(h);
    EXPECT_GT(t->Version(), v);
    // The grid's own extent, (3 - 1) × 5 = 10 m, takes the place of the 40 × 20 set above.
    EXPECT_EQ(t->GroundSize(), Vec2(10, 10));
    // Stored heights are relative to the object, so its own 5 m is added to the sample's 6 m.
    EXPECT_NEAR(t->HeightAt({100, 0, 0}), 5 + 6, 1e-5f) << "the centre sample sits under the object";
    EXPECT_EQ(TerrainRenderer::Find(), t);
}

TEST_F(TerrainRendererTest, FollowsATerrainOnTheSameObject) {
    Object& o = scene().CreateObject("terrain");
    o.transform().SetPosition({10, 3, -20});
    // Inactive while the fields are filled in, so both components wake with the final values when
    // the object is switched on.
    o.SetActive(false);
    Terrain* terrain = o.AddComponent<Terrain>();
    terrain->size = 8;
    terrain->hasWater = true;
    terrain->waterHeight = 1.5f;
    terrain->grassColor = {0.1f, 0.6f, 0.2f, 1};
    auto* look = o.AddComponent<TerrainRenderer>();
    o.SetActive(true);
    // 5 × 5 samples over a size of 8 m gives cells of 2 m.
    std::vector<float> heights(25);
    // i * 7 % 5 runs 0, 2, 4, 1, 3, so a row reads 3.0, 3.8, 4.6, 3.4, 4.2 and neighbouring cells
    // slope differently.
    for (int i = 0; i < 25; ++i) heights[i] = 3.0f + (i * 7 % 5) * 0.4f;  // world heights, uneven
    terrain->SetHeights(heights, 5);
    look->Sync();
    ASSERT_TRUE(look->HasHeightfield());
    EXPECT_EQ(look->GetHeightfield().samplesX, 5);
    // Half of 8 m is taken from the centre: 10 - 4 = 6 and -20 - 4 = -24.
    EXPECT_EQ(look->Corner(), Vec3(6, 3, -24));
    EXPECT_TRUE(look->hasWater);
    EXPECT_EQ(look->waterHeight, 1.5f);
    EXPECT_EQ(look->grassColor, terrain->grassColor);
    // What is drawn is what the collider and the navigation mesh use.
    for (float x = 6.1f; x < 14.0f; x += 0.73f)
        for (float z = -23.9f; z < -16.0f; z += 0.61f)
            EXPECT_NEAR(look->HeightAt({x, 0, z}), terrain->HeightAt(x, z), 1e-4f) << x << ", " << z;
    uint32_t v = look->Version();
    look->Sync();
    EXPECT_EQ(look->Version(), v) << "unchanged terrain, nothing to rebuild";
    // Index 12 is the middle sample; the renderer has to notice the new heights at its next Sync
    // and raise its version.
    heights[12] += 2;
    terrain->SetHeights(heights, 5);
    look->Sync();
    EXPECT_GT(look->Version(), v);
}

TEST(FrustumTest, TurnedBoxesAndSpheres) {
    math::Bounds unit{{0, 0, 0}, {2, 2, 2}};
    // The result is an axis-aligned box around the turned one, so it grows to the 2√2 diagonal
    // along x while the height stays 2.
    math::Bounds b = TransformBounds(unit, math::Compose({5, 0, 0}, math::Euler(0, 45, 0), Vec3(1)));
    EXPECT_NEAR(b.size.x, 2 * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.size.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.center.x, 5.0f, 1e-5f);
    // An orthographic box: x, y in -1..1, z 0..10 (left-handed).
    Frustum f = Frustum::FromMatrix(glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 10.0f));
    EXPECT_TRUE(f.Contains({0, 0, 5}));
    EXPECT_FALSE(f.Contains({0, 0, -1}));
    // The centre lies 0.5 outside the x = 1 plane, so a radius of 0.6 reaches in and 0.4 does not.
    EXPECT_TRUE(f.IntersectsSphere({1.5f, 0, 5}, 0.6f));
    EXPECT_FALSE(f.IntersectsSphere({1.5f, 0, 5}, 0.4f));
}

TEST(RenderTextureTest, SharedHandlesNamesAndHeadlessReads) {
    std::string name;
    {
        // Sizes are clamped at both ends: 100000 comes down to MAX_SIZE and 0 goes up to 1.
        RenderTexture rt = RenderTexture::Create(100000, 0, 16);
        EXPECT_EQ(rt.Width(), RenderTexture::MAX_SIZE);
        EXPECT_EQ(rt.Height(), 1);
        name = rt.TextureName();
        RenderTexture same = RenderTexture::FromName(name);
        EXPECT_TRUE(same == rt);
        EXPECT_TRUE(rt.ReadPixels().empty()) << "no pixels without a renderer";
        std::string error;
        TempFolder folder("render");
        EXPECT_FALSE(rt.SavePng(folder / "never.png", error));
        EXPECT_NE(error.find("no renderer"), std::string::npos) << error;
    }
    // Both handles ended with the block above; the name is a plain string and does not keep the
    // texture alive.
    EXPECT_FALSE(RenderTexture::FromName(name)) << "gone with its last handle";
    EXPECT_FALSE(RenderTexture::FromName("grass.png"));
}

TEST(TextureLibraryTest, PicturesFromCodeAndFiles) {
    Log::SetQuiet(true);
    // 2 × 2 pixels of four bytes need 16 bytes, so 15 are refused.
    EXPECT_FALSE(TextureLibrary::Register("test_bad", 2, 2, std::vector<uint8_t>(15)));
    EXPECT_TRUE(TextureLibrary::Register("test_checker", 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}));
    const TextureData* t = TextureLibrary::Find("test_checker");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 2);
    // Kept in a local, because registering the same name again may change what t points at.
    uint32_t v = t->version;
    TextureLibrary::Register("test_checker", 1, 1, {1, 2, 3, 4});
    EXPECT_GT(TextureLibrary::Find("test_checker")->version, v);
    EXPECT_EQ(TextureLibrary::Find("textures/missing.png"), nullptr);
    EXPECT_EQ(TextureLibrary::Find("../etc/passwd.png"), nullptr) << "not an asset name";
    EXPECT_NE(TextureLibrary::Find(TextureLibrary::White()), nullptr);
}
