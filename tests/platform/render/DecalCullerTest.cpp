#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/DecalCuller.h"

namespace {
// An eye at the origin looking along +z, 60° high, 16:9, as a 1280 × 720 camera.
constexpr float PIXELS_PER_RADIAN = 720.0f / (2.0f * 0.57735f);

DecalCuller::View EyeView() {
    DecalCuller::View view;
    const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    view.frustum = Frustum::FromMatrix(proj);  // the view is the identity
    view.pixelsPerRadian = PIXELS_PER_RADIAN;
    view.minPixels = 1.5f;
    return view;
}

// A square decal of half-side `half` at `centre` lying in the plane across `normal`.
void AddQuad(MeshData& mesh, Vec3 centre, float half, Vec3 normal) {
    const Vec3 side = std::fabs(normal.y) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 up = math::Normalized(math::Cross(normal, side)) * half;
    const Vec3 right = math::Cross(normal, up);
    for (Vec3 c : {centre - up - right, centre + up - right, centre + up + right, centre - up + right}) {
        mesh.positions.push_back(c);
        mesh.normals.push_back(normal);
    }
}

std::vector<int> KeptQuads(DecalCuller& culler, const DecalCuller::View& view, size_t quads) {
    const size_t n = culler.Cull(view, quads);
    std::vector<int> kept;
    for (size_t i = 0; i < n; i += 6) {
        const uint32_t* k = &culler.Indices()[i];
        const uint32_t v = k[0];
        EXPECT_EQ(v % 4, 0u);
        EXPECT_TRUE(k[1] == v + 1 && k[2] == v + 2 && k[3] == v && k[4] == v + 2 && k[5] == v + 3)
            << "two triangles of the quad's four corners";
        kept.push_back(static_cast<int>(v / 4));
    }
    return kept;
}
}  // namespace

TEST(DecalCullerTest, KeepsOnlyQuadsOnScreenLargeEnoughAndFacingTheEye) {
    const Vec3 toEye{0, 0, -1};
    struct Case {
        const char* what;
        Vec3 centre;
        float half;
        Vec3 normal;
        bool kept;
    };
    const Case cases[] = {
        {"ahead, facing the eye", {0, 0, 10}, 0.5f, toEye, true},
        {"behind the eye", {0, 0, -10}, 0.5f, {0, 0, 1}, false},
        {"far out to the side", {40, 0, 10}, 0.5f, toEye, false},
        {"centre off screen, an edge on it", {11.0f, 0, 10}, 1.0f, toEye, true},
        {"facing away", {0, 0, 10}, 0.5f, {0, 0, 1}, false},
        {"edge-on", {0, 0, 10}, 0.5f, {1, 0, 0}, false},
        // Half-diagonal 0.14 m: 0.87 px at 100 m, 4.4 px at 20 m.
        {"a bullet hole far away", {0, 0, 100}, 0.1f, toEye, false},
        {"a bullet hole nearer", {0, 0, 20}, 0.1f, toEye, true},
        {"beyond the far plane", {0, 0, 1100}, 5.0f, toEye, false},
        {"on the ground ahead, seen from above", {0, -1.7f, 6}, 0.3f, {0, 1, 0}, true},
        {"on the ground ahead, seen from below", {0, 1.7f, 6}, 0.3f, {0, 1, 0}, false},
    };
    MeshData mesh;
    for (const Case& c : cases) AddQuad(mesh, c.centre, c.half, c.normal);
    DecalCuller culler;
    culler.Update(mesh, 0, mesh.positions.size());
    const std::vector<int> kept = KeptQuads(culler, EyeView(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool found = std::find(kept.begin(), kept.end(), static_cast<int>(i)) != kept.end();
        EXPECT_EQ(found, cases[i].kept) << cases[i].what;
    }
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << "slot order, as the ring draws";
    EXPECT_EQ(KeptQuads(culler, EyeView(), 2), std::vector<int>{0}) << "only the quads in use";
}

TEST(DecalCullerTest, FollowsRewrittenQuadsAndTheMeshPlacement) {
    MeshData mesh;
    for (int i = 0; i < 4; ++i) AddQuad(mesh, {static_cast<float>(i) - 1.5f, 0, 10}, 0.3f, {0, 0, -1});
    DecalCuller culler;
    culler.Update(mesh, 0, mesh.positions.size());
    EXPECT_EQ(KeptQuads(culler, EyeView(), 4), (std::vector<int>{0, 1, 2, 3}));

    // The ring overwrites slot 2 with a decal behind the eye (turned to it); only its vertices are handed on.
    MeshData rewritten = mesh;
    rewritten.positions.resize(8);
    rewritten.normals.resize(8);
    AddQuad(rewritten, {0, 0, -10}, 0.3f, {0, 0, 1});
    rewritten.positions.insert(rewritten.positions.end(), mesh.positions.begin() + 12, mesh.positions.end());
    rewritten.normals.insert(rewritten.normals.end(), mesh.normals.begin() + 12, mesh.normals.end());
    culler.Update(rewritten, 9, 10);  // any vertex of the quad re-reads the whole quad
    EXPECT_EQ(KeptQuads(culler, EyeView(), 4), (std::vector<int>{0, 1, 3}));

    // The mesh turned half round about the eye: now only the rewritten decal, behind, faces it.
    DecalCuller::View turned = EyeView();
    turned.model = glm::rotate(Mat4(1.0f), glm::radians(180.0f), Vec3(0, 1, 0));
    EXPECT_EQ(KeptQuads(culler, turned, 4), std::vector<int>{2});
    // Moved 500 m aside: nothing; the eye moved with it: all but the one behind again.
    DecalCuller::View moved = EyeView();
    moved.model = glm::translate(Mat4(1.0f), Vec3(500, 0, 0));
    EXPECT_TRUE(KeptQuads(culler, moved, 4).empty());
    moved.eye = {500, 0, 0};
    moved.frustum =
        Frustum::FromMatrix(glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
                            glm::translate(Mat4(1.0f), Vec3(-500, 0, 0)));
    EXPECT_EQ(KeptQuads(culler, moved, 4), (std::vector<int>{0, 1, 3}));
    // The mesh scaled 4 × about the origin and seen from 300 m along: the far bullet
    // hole lies 100 m ahead at 4 × its size, 3.5 px across its half-diagonal.
    MeshData far;
    AddQuad(far, {0, 0, 100}, 0.1f, {0, 0, -1});
    DecalCuller hole;
    hole.Update(far, 0, 4);
    EXPECT_TRUE(KeptQuads(hole, EyeView(), 1).empty()) << "0.87 px unscaled";
    DecalCuller::View scaled = EyeView();
    scaled.model = glm::scale(Mat4(1.0f), Vec3(4.0f));
    scaled.eye = {0, 0, 300};
    scaled.frustum =
        Frustum::FromMatrix(glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
                            glm::translate(Mat4(1.0f), Vec3(0, 0, -300)));
    EXPECT_EQ(KeptQuads(hole, scaled, 1), std::vector<int>{0});
    scaled.eye = {0, 0, 100};
    EXPECT_TRUE(KeptQuads(hole, scaled, 1).empty()) << "300 m away it is 0.87 px again";
}
