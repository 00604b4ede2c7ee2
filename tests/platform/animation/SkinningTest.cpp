// CPU skinning on a two-bone strip worked out by hand, and the soldier mesh's
// contracts: indices, weights, winding, and bind poses that match the skeleton.
#include <glm/gtc/matrix_transform.hpp>

#include "TestEngine.h"
#include "platform/animation/AnimationRig.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidSkeleton.h"
#include "platform/animation/Skinning.h"
#include "platform/animation/SoldierAnimations.h"
#include "platform/animation/SoldierMesh.h"
#include "platform/core/Scene.h"

namespace {
// Bone 0 at the origin, bone 1 one metre up; three vertices 0.5 m to the right:
// at the bottom (bone 0), at the joint (half each) and at the top (bone 1).
SkinnedMeshData Strip() {
    SkinnedMeshData m;
    m.positions = {{0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 2, 0}};
    m.normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    m.boneIndices = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
    m.boneWeights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}};
    m.bindPoses = {Mat4(1.0f), glm::translate(Mat4(1.0f), Vec3(0, -1, 0))};
    m.boneNames = {"Lower", "Upper"};
    return m;
}

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

class SkinningTest : public EngineTest {};
}  // namespace

TEST_F(SkinningTest, TwoBoneStripBendsAtTheJoint) {
    SkinnedMeshData strip = Strip();
    // Upper bone turned 90° about z at its joint: (x, y) -> (-y, x) about (0, 1).
    Mat4 upper =
        glm::translate(Mat4(1.0f), Vec3(0, 1, 0)) * glm::mat4_cast(math::AngleAxis(90, math::FORWARD));
    std::vector<Mat4> skin;
    Skinning::SkinMatrices(strip, {Mat4(1.0f), upper}, skin);
    std::vector<Vec3> pos, nrm;
    Skinning::Skin(strip, skin, pos, nrm);
    ExpectNear(pos[0], {0.5f, 0, 0}, "bottom stays");
    // Top: (0.5, 1) from the joint turns to (-1, 0.5), so (-1, 1.5).
    ExpectNear(pos[2], {-1.0f, 1.5f, 0}, "top turns with its bone");
    // Joint: half of (0.5, 1) and half of (0, 1.5).
    ExpectNear(pos[1], {0.25f, 1.25f, 0}, "joint blends");
    ExpectNear(nrm[2], {0, 1, 0}, "normal turns too");
    ExpectNear(nrm[1], math::Normalized(Vec3(0.5f, 0.5f, 0)), "blended normal is renormalised");
}

TEST_F(SkinningTest, BoneTransformsAreReadInTheMeshRootsSpace) {
    // The same bend, from scene objects under a root moved and turned in the world.
    Object& root = scene().CreateObject("root");
    root.transform().SetPositionAndRotation({10, 0, 5}, math::Euler(0, 45, 0));
    Object& lower = scene().CreateObject("Lower", &root);
    Object& upper = scene().CreateObject("Upper", &lower);
    upper.transform().SetLocalPosition({0, 1, 0});
    upper.transform().SetLocalRotation(math::AngleAxis(90, math::FORWARD));
    SkinnedMeshData strip = Strip();
    std::vector<Mat4> skin;
    Skinning::SkinMatrices(strip, {&lower.transform(), &upper.transform()}, root.transform(), skin);
    std::vector<Vec3> pos, nrm;
    Skinning::Skin(strip, skin, pos, nrm);
    ExpectNear(pos[2], {-1.0f, 1.5f, 0}, "top");
    ExpectNear(pos[1], {0.25f, 1.25f, 0}, "joint");
}

TEST_F(SkinningTest, SoldierMeshIsWellFormed) {
    const SkinnedMeshData& m = SoldierMesh::Get();
    const size_t n = m.VertexCount();
    ASSERT_GT(n, 500u);
    ASSERT_EQ(m.normals.size(), n);
    ASSERT_EQ(m.colors.size(), n);
    ASSERT_EQ(m.teamTint.size(), n);
    ASSERT_EQ(m.boneIndices.size(), n);
    ASSERT_EQ(m.boneWeights.size(), n);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.bindPoses.size(), static_cast<size_t>(HUMAN_BONE_COUNT));
    for (int b = 0; b < HUMAN_BONE_COUNT; ++b)
        EXPECT_EQ(m.boneNames[b], HumanBoneName(static_cast<HumanBone>(b)));

    size_t tinted = 0;
    for (size_t v = 0; v < n; ++v) {
        const Vec4& w = m.boneWeights[v];
        ASSERT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f) << v;
        for (int k = 0; k < 4; ++k) ASSERT_LT(m.boneIndices[v][k], HUMAN_BONE_COUNT);
        ASSERT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-4f);
        if (m.teamTint[v] > 0.5f) ++tinted;
    }
    EXPECT_GT(tinted, n / 10) << "a team-coloured uniform";
    EXPECT_LT(tinted, n / 2) << "but not skin, boots and gear";
    // Winding: each triangle faces the way its normal says.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        ASSERT_LT(std::max({a, b, c}), n);
        Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::length(face) > 1e-9f) {
            ASSERT_GT(glm::dot(face, m.normals[a]), 0.0f) << "triangle " << t / 3;
        }
    }
    EXPECT_NEAR(m.bounds.Max().y, HumanoidSkeleton::HEIGHT, 0.06f);
    EXPECT_NEAR(m.bounds.Min().y, 0.0f, 0.01f) << "boot soles on the ground";
}

TEST_F(SkinningTest, SoldierMeshFollowsTheAnimatedSkeleton) {
    const SkinnedMeshData& m = SoldierMesh::Get();
    Object& root = scene().CreateObject("soldier");
    std::vector<Object*> bones = HumanoidSkeleton::Build(root);
    std::vector<Transform*> transforms;
    for (Object* b : bones) transforms.push_back(&b->transform());

    // In the bind pose skinning changes nothing: the bind poses match the built skeleton.
    std::vector<Mat4> skin;
    std::vector<Vec3> pos, nrm;
    Skinning::SkinMatrices(m, transforms, root.transform(), skin);
    Skinning::Skin(m, skin, pos, nrm);
    for (size_t v = 0; v < m.VertexCount(); ++v) ASSERT_LT(glm::length(pos[v] - m.positions[v]), 1e-4f) << v;

    // Animated: a vertex on one bone keeps its place relative to that bone.
    Animator* a = root.AddComponent<Animator>();
    a->SetController(std::string(SoldierAnimations::CONTROLLER));
    a->SetTrigger(SoldierAnimations::HAIL);
    Frames(40);
    Skinning::SkinMatrices(m, transforms, root.transform(), skin);
    Skinning::Skin(m, skin, pos, nrm);
    size_t checked = 0, moved = 0;
    for (size_t v = 0; v < m.VertexCount(); ++v) {
        if (m.boneWeights[v].x < 1.0f) continue;
        const Transform& bone = *transforms[m.boneIndices[v][0]];
        Vec3 inBone = Vec3(bone.WorldToLocal() * root.transform().LocalToWorld() * Vec4(pos[v], 1.0f));
        Vec3 bound = Vec3(m.bindPoses[m.boneIndices[v][0]] * Vec4(m.positions[v], 1.0f));
        ASSERT_LT(glm::length(inBone - bound), 1e-4f) << v;
        ++checked;
        if (glm::length(pos[v] - m.positions[v]) > 0.05f) ++moved;
    }
    EXPECT_GT(checked, m.VertexCount() / 2);
    EXPECT_GT(moved, checked / 10) << "the pose moved the body";
}

TEST_F(SkinningTest, FaceCardsSitOnTheFaceAndCoverTheirAtlasCells) {
    struct Case {
        SkinnedMeshData mesh;
        Vec2 uvMax;  // the cell the face component scrolls from
    };
    for (const Case& k :
         {Case{SoldierMesh::BuildEyes(), {0.5f, 1.0f}}, Case{SoldierMesh::BuildMouth(), {1.0f, 0.25f}}}) {
        const SkinnedMeshData& m = k.mesh;
        ASSERT_EQ(m.uvs.size(), m.VertexCount());
        ASSERT_EQ(m.bindPoses.size(), static_cast<size_t>(HUMAN_BONE_COUNT));
        Vec2 lo(1e9f), hi(-1e9f);
        for (size_t v = 0; v < m.VertexCount(); ++v) {
            EXPECT_EQ(m.boneIndices[v][0], ToIndex(HumanBone::Head));
            EXPECT_GT(m.positions[v].z, 0.1f) << "in front of the face";
            lo = glm::min(lo, m.uvs[v]);
            hi = glm::max(hi, m.uvs[v]);
        }
        EXPECT_EQ(lo, Vec2(0, 0));
        EXPECT_EQ(hi, k.uvMax);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                 c = m.positions[m.indices[t + 2]];
            EXPECT_GT(glm::cross(b - a, c - a).z, 0.0f) << "faces forward";
        }
    }
}
