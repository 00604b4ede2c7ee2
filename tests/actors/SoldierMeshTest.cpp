// The skinned soldier mesh and the aiming look-at on the real body.
#include "ActorFixture.h"
#include "actors/ColorScheme.h"
#include "platform/animation/SkinnedMeshData.h"
#include "platform/render/MeshLibrary.h"

using SoldierMeshTest = ActorFixture;

namespace {
// The first vertex following `bone` alone.
size_t VertexOf(const SkinnedMeshData& mesh, const std::string& bone) {
    // Only the first bone slot is looked at, and its weight must be almost 1, so that the vertex
    // moves rigidly with that bone and its position can be worked out from one matrix.
    // VertexCount() means none was found; callers must check for it before indexing.
    for (size_t v = 0; v < mesh.VertexCount(); ++v) {
        int b = mesh.boneIndices[v][0];
        if (mesh.boneWeights[v][0] > 0.999f && mesh.boneNames[static_cast<size_t>(b)] == bone) return v;
    }
    return mesh.VertexCount();
}
float YawOf(const Vec3& f) {
    // Degrees around the vertical axis, with 0 along +z and positive towards +x: (1, 0, 0) gives
    // 90. The height of the direction plays no part.
    return std::atan2(f.x, f.z) * math::RAD2DEG;
}
}  // namespace

TEST_F(SoldierMeshTest, TheMeshFollowsTheBones) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(10);
    SkinnedMeshRenderer* r = a->skinnedRenderer.Get();
    const SkinnedMeshData& source = *SkinnedMeshRenderer::FindSource("soldier");
    const MeshData* out = MeshLibrary::Find(r->MeshName());
    ASSERT_TRUE(out);
    ASSERT_EQ(out->VertexCount(), source.VertexCount());
    // Hold the pose, then turn the head by hand: its vertices go with it.
    AnimatorOf(a)->SetEnabled(false);
    Transform* head = Bone(a, HumanBone::Head);
    // The extra turn is multiplied on the left, so it is about the x axis of the head's parent and
    // comes on top of the pose the animator left.
    head->SetLocalRotation(math::AngleAxis(60, {1, 0, 0}) * head->LocalRotation());
    ASSERT_TRUE(r->Skin());
    size_t v = VertexOf(source, "Head");
    ASSERT_LT(v, source.VertexCount());
    const int bone = source.boneIndices[v][0];
    // Follows the vertex by hand: the bind pose takes it from mesh space into the bone's space,
    // the bone's matrix takes it to the world, and the inverse transform brings it back into the
    // renderer's space, where the skinned output is kept. The 1 in the fourth component makes the
    // translations count.
    Vec3 expected = r->transform().InverseTransformPoint(Vec3(
        head->LocalToWorld() * source.bindPoses[static_cast<size_t>(bone)] * Vec4(source.positions[v], 1)));
    EXPECT_LT(math::Distance(out->positions[v], expected), 1e-4f);
    // The mesh is in its renderer's space: a moved body needs no new skinning.
    uint64_t skins = r->SkinCount();
    a->transform().SetPosition({5, 0, 5});
    // Skin returns false when it had nothing to do, and the unchanged count confirms that no work
    // was done.
    EXPECT_FALSE(r->Skin());
    EXPECT_EQ(r->SkinCount(), skins);
}

TEST_F(SoldierMeshTest, SkinningWaitsForACulledAnimator) {
    Actor* a = AddBody(0, {0, 0, 0});
    Brain(a)->velocity = {0, 0, 2};  // walking: the pose changes every frame
    Frames(10);
    SkinnedMeshRenderer* r = a->skinnedRenderer.Get();
    uint64_t before = r->SkinCount();
    Frames(10);
    // Nine of ten frames are enough, which leaves one frame of slack at the edges of the counted
    // span.
    EXPECT_GE(r->SkinCount(), before + 9) << "skinned every animated frame";
    camera->transform().SetPositionAndRotation({0, 3, -15}, math::LookRotation({0, 0, -1}));  // out of view
    // Lets the culling notice the new view before the count is taken, so a last skinning on the
    // way out is not held against it.
    Frames(2);
    before = r->SkinCount();
    Frames(20);
    EXPECT_EQ(r->SkinCount(), before) << "no skinning while unseen";
    EXPECT_FALSE(a->skinnedRendererRagdoll->IsActiveAndEnabled()) << "the ragdoll mesh waits inactive";
}

TEST_F(SoldierMeshTest, TheTeamColourTintsTheUniformOnly) {
    const SkinnedMeshData& source = *SkinnedMeshRenderer::FindSource("soldier");
    // VertexCount() stands for "not found yet", so the loop keeps the first fully tinted and the
    // first untinted vertex, and the two asserts below prove that the mesh has both.
    size_t tinted = source.VertexCount(), plain = source.VertexCount();
    for (size_t v = 0; v < source.VertexCount(); ++v) {
        if (source.teamTint[v] > 0.99f && tinted == source.VertexCount()) tinted = v;
        if (source.teamTint[v] == 0.0f && plain == source.VertexCount()) plain = v;
    }
    ASSERT_LT(tinted, source.VertexCount());
    ASSERT_LT(plain, source.VertexCount());
    for (int team : {0, 1, -1}) {
        Actor* a = AddBody(team, {0, 0, 0});
        Rgba c = ColorScheme::TeamColor(team);
        for (SkinnedMeshRenderer* r : {a->skinnedRenderer.Get(), a->skinnedRendererRagdoll.Get()})
            EXPECT_EQ(r->color, c) << team;
        const MeshData* out = MeshLibrary::Find(a->skinnedRenderer->MeshName());
        // The tint multiplies the vertex's own colour channel by channel: a source of 0.5 under a
        // team channel of 0.8 gives 0.4. A vertex with tint 0 must come through unchanged.
        Vec4 expected = source.colors[tinted] * c.ToVec4();
        EXPECT_NEAR(out->colors[tinted].r, expected.x, 1e-5f);
        EXPECT_NEAR(out->colors[tinted].g, expected.y, 1e-5f);
        EXPECT_NEAR(out->colors[tinted].b, expected.z, 1e-5f);
        EXPECT_NEAR(out->colors[plain].r, source.colors[plain].x, 1e-5f) << "skin and gear keep their colour";
        EXPECT_NEAR(out->colors[plain].b, source.colors[plain].z, 1e-5f);
        Destroy(a->object());
        Frames(1);
    }
}

TEST_F(SoldierMeshTest, TheHeadLooksAlongTheAimUnlessBypassed) {
    Actor* a = AddBody(0, {0, 0, 0});
    Brain(a)->TurnTo(Direction(35));  // within the 50° the body does not turn for
    Frames(10);
    // The body itself must not have turned, or the head's 35 degrees could come from the body and
    // not from the look-at.
    ASSERT_NEAR(Yaw(a), 0.0f, 0.1f);
    Transform* head = Bone(a, HumanBone::Head);
    const float looking = YawOf(head->Rotation() * math::FORWARD);
    EXPECT_NEAR(looking, 35.0f, 3.0f);
    a->ik->weight = 0.0f;
    Frames(1);
    // Kept as the reference for the bypass check: the head's direction when the look-at adds
    // nothing.
    const float unweighted = YawOf(head->Rotation() * math::FORWARD);
    EXPECT_GT(std::fabs(unweighted - 35.0f), 15.0f) << "weight 0: the animation's own head";
    // The weight goes back to full first, so that only the bypass can explain the head returning
    // to the animation's direction.
    a->ik->weight = 1.0f;
    a->ik->bypass = true;
    Frames(1);
    EXPECT_NEAR(YawOf(head->Rotation() * math::FORWARD), unweighted, 0.5f) << "bypassed: no look-at at all";
}
