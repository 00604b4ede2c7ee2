/*
 * Checks the store of named meshes and the renderer component that draws from it. The built-in
 * shapes are measured for size, centring and winding, and faulty data must be refused with an
 * error that tells what is wrong. Version numbers rise with each change, and a renderer passes the
 * last version it saw to learn which vertices to upload again. The store is reached through static
 * calls, so meshes registered here go under names starting with "test_", apart from the built-in
 * ones. The last test needs a scene, since world bounds depend on an object's transform.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace {
// A triangle fronts where cross(b - a, c - a) points: for a closed primitive
// centred on the origin that must be away from the centre, or the renderer's
// back-face culling would hide it.
int InwardTriangles(const MeshData& m, Vec3 outwardHint = Vec3(0)) {
    // Counts the triangles whose front points the wrong way, so 0 is the passing result.
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c = m.positions[m.indices[i + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) continue;  // zero-area triangles at the poles
        // A zero hint means that the triangle's own centroid gives the outward direction, which
        // works for convex shapes around the origin. A flat shape through the origin needs the
        // hint: its centroids lie in its plane, so the dot product would be 0 and count as inward.
        Vec3 out = outwardHint == Vec3(0) ? (a + b + c) / 3.0f : outwardHint;
        if (glm::dot(n, out) <= 0) ++inward;
    }
    return inward;
}
}  // namespace

TEST(MeshLibraryTest, PrimitivesHaveTheDocumentedSizesAndFaceOutwards) {
    // The sizes are full extents, not half ones, and a flat shape has 0 along its normal.
    struct Case {
        const char* name;
        Vec3 size;
        Vec3 outward;  // zero: away from the centre
    } cases[] = {
        {"box", {1, 1, 1}, {}},          {"sphere", {1, 1, 1}, {}}, {"capsule", {1, 2, 1}, {}},
        {"cylinder", {1, 2, 1}, {}},     {"cone", {1, 1, 1}, {}},   {"plane", {1, 0, 1}, math::UP},
        {"quad", {1, 1, 0}, math::BACK},
    };
    for (const Case& c : cases) {
        const MeshData* m = MeshLibrary::Find(c.name);
        // An assert, because the rest of the loop reads through this pointer.
        ASSERT_NE(m, nullptr) << c.name;
        std::string error;
        EXPECT_TRUE(m->Validate(error)) << c.name << ": " << error;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(m->bounds.size[i], c.size[i], 1e-4f) << c.name << " axis " << i;
        EXPECT_LT(glm::length(m->bounds.center), 1e-4f) << c.name << " is centred";
        EXPECT_EQ(InwardTriangles(*m, c.outward), 0) << c.name;
        ASSERT_EQ(m->normals.size(), m->positions.size()) << c.name;
    }
}

TEST(MeshLibraryTest, RegisteringChecksTheDataAndCountsVersions) {
    std::string error;
    MeshData bad = MeshLibrary::Box();
    // Three indices are added so that the count stays a multiple of three. The out-of-range 9999
    // is then the one thing wrong, and the message has to name it.
    bad.indices.push_back(9999);
    bad.indices.push_back(0);
    bad.indices.push_back(1);
    EXPECT_FALSE(MeshLibrary::Register("test_bad", bad, &error));
    EXPECT_NE(error.find("9999"), std::string::npos) << error;
    // A refused mesh must leave no entry behind under its name.
    EXPECT_EQ(MeshLibrary::Find("test_bad"), nullptr);

    MeshData uneven = MeshLibrary::Box();
    // One texture coordinate fewer than there are vertices; the message has to name the uneven
    // array.
    uneven.uvs.pop_back();
    EXPECT_FALSE(MeshLibrary::Register("test_uneven", uneven, &error));
    EXPECT_NE(error.find("uvs"), std::string::npos) << error;

    EXPECT_FALSE(MeshLibrary::Register("box", MeshLibrary::Sphere(), &error))
        << "primitives stay as they are";

    ASSERT_TRUE(MeshLibrary::Register("test_part", MeshLibrary::Box({2, 1, 1})));
    // Versions are compared with each other rather than with fixed numbers. The one fixed value is
    // 0, which stands for a name that isn't registered, as the check after Remove shows.
    uint32_t v1 = MeshLibrary::Version("test_part");
    MeshLibrary::Changed("test_part");
    EXPECT_GT(MeshLibrary::Version("test_part"), v1);
    ASSERT_TRUE(MeshLibrary::Register("test_part", MeshLibrary::Box({3, 1, 1})));
    EXPECT_NEAR(MeshLibrary::Find("test_part")->bounds.size.x, 3.0f, 1e-5f) << "replaced";
    EXPECT_TRUE(MeshLibrary::Remove("test_part"));
    EXPECT_EQ(MeshLibrary::Version("test_part"), 0u);
}

TEST(MeshLibraryTest, RangedChangesTellARendererWhatToUploadAgain) {
    ASSERT_TRUE(MeshLibrary::Register("test_ring", MeshLibrary::Plane({1, 1}, 8)));
    const uint32_t v0 = MeshLibrary::Version("test_ring");
    // Each call raises the version by one: v0 + 1 covers vertices 4 to 7 and v0 + 2 covers 20 to
    // 27.
    MeshLibrary::Changed("test_ring", 4, 4);
    MeshLibrary::Changed("test_ring", 20, 8);
    const uint32_t v2 = MeshLibrary::Version("test_ring");
    // Starts at 99, a value that no case expects, so an output left unwritten would show.
    size_t first = 99, count = 99;
    struct Case {
        uint32_t since;
        size_t first, count;
    };
    // A renderer at v0 needs both ranges (their span), one at v0 + 1 only the second.
    for (Case c : {Case{v0, 4, 24}, Case{v0 + 1, 20, 8}, Case{v2, 0, 0}}) {
        // From v0 the answer is one span from 4 up to 28, so a count of 24 that takes in the
        // untouched vertices between the ranges. At the current version the call still succeeds,
        // with a count of 0: nothing to upload. False means that the ranges can't tell, and the
        // whole mesh is needed.
        ASSERT_TRUE(MeshLibrary::ChangedSince("test_ring", c.since, first, count)) << c.since;
        EXPECT_EQ(first, c.first) << c.since;
        EXPECT_EQ(count, c.count) << c.since;
    }
    EXPECT_FALSE(MeshLibrary::ChangedSince("test_ring", v0 - 1, first, count)) << "older than the ranges";
    // A whole change (or a replacement) forgets the ranges; later ranges start a new history.
    MeshLibrary::Changed("test_ring");
    EXPECT_FALSE(MeshLibrary::ChangedSince("test_ring", v2, first, count));
    const uint32_t v3 = MeshLibrary::Version("test_ring");
    MeshLibrary::Changed("test_ring", 0, 4);
    // The whole change lies between v2 and now, so a later range can't help a renderer at v2. One
    // at v3 has already seen it and needs only the range.
    EXPECT_FALSE(MeshLibrary::ChangedSince("test_ring", v2, first, count));
    EXPECT_TRUE(MeshLibrary::ChangedSince("test_ring", v3, first, count));
    // Only the latest few ranges are remembered: a renderer far behind uploads everything.
    for (int i = 0; i < 20; ++i) MeshLibrary::Changed("test_ring", 0, 4);
    // By now v3 is 21 ranges behind, which is more than the history holds, while 3 behind is still
    // covered.
    EXPECT_FALSE(MeshLibrary::ChangedSince("test_ring", v3, first, count));
    EXPECT_TRUE(MeshLibrary::ChangedSince("test_ring", MeshLibrary::Version("test_ring") - 3, first, count));
    ASSERT_TRUE(MeshLibrary::Register("test_ring", MeshLibrary::Plane({1, 1}, 8)));
    // Registering over an existing name counts as a whole change, so even a renderer just one
    // version behind has to start afresh.
    EXPECT_FALSE(MeshLibrary::ChangedSince("test_ring", MeshLibrary::Version("test_ring") - 1, first, count));
    EXPECT_TRUE(MeshLibrary::Remove("test_ring"));
}

TEST(MeshLibraryTest, LowDetailStandIns) {
    float below = 0;
    const std::string* low = MeshLibrary::LowDetail("sphere", below);
    ASSERT_NE(low, nullptr);
    EXPECT_GT(below, 0.0f);
    const MeshData* plain = MeshLibrary::Find(*low);
    ASSERT_NE(plain, nullptr);
    EXPECT_LT(plain->TriangleCount(), MeshLibrary::Find("sphere")->TriangleCount());
    EXPECT_NEAR(plain->bounds.size.x, 1.0f, 1e-4f) << "the same size as the mesh it stands in for";
    EXPECT_EQ(MeshLibrary::LowDetail("box", below), nullptr);

    ASSERT_TRUE(MeshLibrary::Register("test_body", MeshLibrary::Capsule(24)));
    EXPECT_FALSE(MeshLibrary::SetLowDetail("test_body", "no such mesh", 40));
    EXPECT_TRUE(MeshLibrary::SetLowDetail("test_body", "capsule_low", 40));
    ASSERT_NE(MeshLibrary::LowDetail("test_body", below), nullptr);
    EXPECT_EQ(below, 40.0f);
}

TEST(MeshLibraryTest, AppendBuildsModelsFromMovedTintedParts) {
    MeshData model;
    // Raised by 1 m, the unit box spans y = 0.5 to 1.5, which gives the model its top.
    model.Append(MeshLibrary::Box(), math::Compose({0, 1, 0}, math::IDENTITY, Vec3(1)), {1, 0, 0, 1});
    // A second part turned 90° about y and stretched along its own x (world z after the turn).
    model.Append(MeshLibrary::Box(), math::Compose({3, 0, 0}, math::Euler(0, 90, 0), Vec3(4, 1, 1)),
                 {0, 0, 1, 1});
    // A box has 4 vertices on each of 6 faces, so 24 vertices and 12 triangles per part. Vertex 24
    // is therefore the first of the second part and carries its colour.
    EXPECT_EQ(model.VertexCount(), 48u);
    EXPECT_EQ(model.TriangleCount(), 24u);
    EXPECT_EQ(model.colors[0], Rgba(1, 0, 0, 1));
    EXPECT_EQ(model.colors[24], Rgba(0, 0, 1, 1));
    // The scale acts before the turn: 4 m along x becomes 4 m along z, from -2 to 2.
    EXPECT_NEAR(model.bounds.Min().z, -2.0f, 1e-4f);
    EXPECT_NEAR(model.bounds.Max().z, 2.0f, 1e-4f);
    EXPECT_NEAR(model.bounds.Max().y, 1.5f, 1e-4f);
    // The second part is scaled by 4 on one axis, so its normals must be brought back to unit
    // length after the transform.
    for (const Vec3& n : model.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    std::string error;
    EXPECT_TRUE(model.Validate(error)) << error;
}

class MeshRendererTest : public EngineTest {};

TEST_F(MeshRendererTest, WorldBoundsFollowTheTransform) {
    Object& o = scene().CreateObject("crate");
    // No mesh is named, so the sizes below rest on the default one being a unit box.
    auto* r = o.AddComponent<MeshRenderer>();
    o.transform().SetPositionAndRotation({10, 0, 0}, math::Euler(0, 45, 0));
    o.transform().SetLocalScale({2, 1, 2});
    math::Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.size.x, 2 * std::sqrt(2.0f), 1e-4f) << "a 2 m square turned 45° spans 2√2 m";
    EXPECT_NEAR(b.size.y, 1, 1e-4f);
    // An unknown mesh name must give bounds of zero size rather than keep the old ones.
    r->mesh = "no such mesh";
    EXPECT_EQ(r->WorldBounds().size, Vec3(0));
}
