/*
 * Drives the decal manager through its static calls and reads the result back from its vertex
 * lists and the mesh library. A placed decal takes four vertices in its kind's ring, so a step of
 * 4 in VertexIndex means placed and no step means refused. Start has to run first, since it builds
 * the manager, the ground and the match. Blood drops are followed from the wound through their
 * flight to the decal they leave.
 */
#include "WeaponFixture.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "weapons/BloodParticle.h"
#include "weapons/DecalManager.h"

namespace {
class DecalTest : public WeaponFixture {
protected:
    // The quality level is global, so a level set through Start would otherwise carry over into
    // the tests that run afterwards.
    ~DecalTest() override { QualitySettings::SetQualityLevel(savedQuality); }

    // The managers with a decal manager built at `quality`, the match started, on flat ground.
    DecalManager* Start(int quality = 2) {
        // Set before the manager is made and InitMeshes runs, because the ring's size depends on
        // it: level 0 gives 800 vertices.
        QualitySettings::SetQualityLevel(quality);
        MakeManagers();
        Object& o = scene().CreateObject("Decals");
        auto* m = o.AddComponent<DecalManager>();
        m->bloodDropTemplate = TemplateRef{"effects/BloodDrop"};
        m->InitMeshes();
        gm->ingame = true;
        StartMatch();
        // Not wider: Bullet's ray test loses precision near the faces of very large boxes.
        Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
        Frames(1);
        return m;
    }
    int Drops() { return static_cast<int>(scene().FindObjectsOfType<BloodParticle>().size()); }

    int savedQuality = QualitySettings::GetQualityLevel();
};

TEST_F(DecalTest, RingOverwritesTheOldestDecalWhenFull) {
    DecalManager* m = Start(0);
    ASSERT_EQ(m->maxVerts, 800);  // 200 decals of a kind at the lowest quality
    using T = DecalManager::DecalType;
    DecalManager::AddDecal({0, 0, 0}, math::UP, 0.5f, T::Impact);
    const Vec3 first = m->Mesh(T::Impact).verts[0];
    EXPECT_NEAR(first.y, DecalManager::NORMAL_OFFSET, 1e-4f);
    // Half of 0.5 m is 0.25 m, so a corner lies 0.25 * 1.414 = 0.354 m from the centre, which is
    // lifted 3 cm along the normal.
    EXPECT_NEAR(math::Distance(first, {0, 0.03f, 0}), 0.25f * std::sqrt(2.0f), 1e-3f);
    // These 199 and the first make 200 * 4 = 800 vertices, so the index wraps to 0. Decals on the
    // same spot are not merged; they take a slot apiece.
    for (int i = 1; i < 200; ++i) DecalManager::AddDecal({0, 0, 5}, math::UP, 0.5f, T::Impact);
    EXPECT_EQ(m->VertexIndex(T::Impact), 0);  // full: the next one goes over the first
    EXPECT_EQ(m->Mesh(T::Impact).verts[0], first);
    DecalManager::AddDecal({20, 0, 20}, math::UP, 0.5f, T::Impact);  // the 201st
    EXPECT_EQ(m->VertexIndex(T::Impact), 4);
    EXPECT_NEAR(m->Mesh(T::Impact).verts[0].x, 20.0f, 0.5f);
    EXPECT_EQ(m->VertexIndex(T::BloodRed), 0);  // each kind keeps its own ring
    Frames(1);
    // The drawn count must not follow the index, which stands at 4 again: 200 quads of two
    // triangles are 1200 indices.
    EXPECT_EQ(MeshLibrary::Find(m->Mesh(T::Impact).mesh)->drawnIndices, 6 * 200) << "all in use once wrapped";
    EXPECT_EQ(MeshLibrary::Find(m->Mesh(T::BloodRed).mesh)->drawnIndices, 0) << "none yet";
}

TEST_F(DecalTest, ManyDecalsInOneFrameCostOneUploadPerKind) {
    DecalManager* m = Start();
    using T = DecalManager::DecalType;
    const std::string mesh = m->Mesh(T::Impact).mesh;
    EXPECT_EQ(mesh, "Impact mesh");
    const MeshData* data = MeshLibrary::Find(mesh);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->indices.size(), size_t(m->maxVerts / 2 * 3));
    EXPECT_TRUE(data->dynamic);
    uint32_t before = MeshLibrary::Version(mesh);
    for (int i = 0; i < 50; ++i) DecalManager::AddDecal({i * 0.5f, 0, 0}, math::UP, 0.3f, T::Impact);
    Frames(1);
    EXPECT_EQ(MeshLibrary::Version(mesh), before + 1);
    EXPECT_NEAR(MeshLibrary::Find(mesh)->positions[4 * 49].x, 24.5f, 0.3f);
    // Only what was written goes up again, and only the quads in use are drawn.
    size_t first = 99, count = 0;
    // `first` starts at 99 so that the expected 0 must have been written by the call.
    ASSERT_TRUE(MeshLibrary::ChangedSince(mesh, before, first, count));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(count, 4u * 50);
    EXPECT_EQ(MeshLibrary::Find(mesh)->drawnIndices, 6 * 50);
    Frames(1);  // nothing new, nothing uploaded
    EXPECT_EQ(MeshLibrary::Version(mesh), before + 1);
    DecalManager::AddDecal({0, 0, 3}, math::UP, 0.3f, T::Impact);
    DecalManager::AddDecal({1, 0, 3}, math::UP, 0.3f, T::Impact);
    Frames(1);
    // Asked from the version after the first upload, the range holds just the two new quads:
    // vertices 200 to 207.
    ASSERT_TRUE(MeshLibrary::ChangedSince(mesh, before + 1, first, count));
    EXPECT_EQ(first, 4u * 50);
    EXPECT_EQ(count, 8u);
    EXPECT_NEAR(MeshLibrary::Find(mesh)->positions[4 * 51].x, 1.0f, 0.3f);
    // Uploading 8 vertices does not shrink what is drawn: the 50 earlier quads stay in the count.
    EXPECT_EQ(MeshLibrary::Find(mesh)->drawnIndices, 6 * 52);
    EXPECT_EQ(MeshLibrary::Version(m->Mesh(T::BloodBlue).mesh), MeshLibrary::Version("BloodBlue mesh"));
}

TEST_F(DecalTest, DecalsNeedFlatLevelGeometryUnderTheirInnerArea) {
    DecalManager* m = Start();
    using T = DecalManager::DecalType;
    // A roof 4 m up whose edge runs along x = 10.
    Box("Roof", {5, 4, 0}, {10, 0.5f, 10});
    // Its top at y = 2 is flat, level and wide enough for a 0.2 m decal, so the layer is what
    // rules it out.
    Box("Hitbox", {0, 1, 30}, {1, 2, 1}, Layers::HITBOX);
    Frames(1);
    struct Case {
        const char* where;
        Vec3 point;
        float size;
        float placedHalfDiagonal;  // m from the centre to a corner; 0: nothing placed
    } cases[] = {
        {"middle of the roof", {5, 4.25f, 0}, 1.0f, 0.5f * std::sqrt(2.0f)},
        // 25 cm from the edge: the full-size inner corners hang over, the 30 % ones do not.
        {"roof edge", {9.75f, 4.25f, 0}, 2.0f, 0.3f * std::sqrt(2.0f)},
        {"off the roof", {10.5f, 4.25f, 0}, 1.0f, 0},
        {"on a soldier", {0, 2.0f, 30}, 0.2f, 0},
    };
    for (const Case& c : cases) {
        int before = m->VertexIndex(T::Impact);
        DecalManager::AddDecal(c.point, math::UP, c.size, T::Impact);
        if (c.placedHalfDiagonal == 0) {
            EXPECT_EQ(m->VertexIndex(T::Impact), before) << c.where;
            continue;
        }
        ASSERT_EQ(m->VertexIndex(T::Impact), before + 4) << c.where;
        Vec3 corner = m->Mesh(T::Impact).verts[size_t(before)];
        // Holds however the quad is turned about its normal. At the roof edge the 2 m decal
        // shrinks to 0.6 m, so its corner lies 0.3 * 1.414 = 0.42 m out.
        EXPECT_NEAR(math::Distance(corner, c.point + Vec3(0, 0.03f, 0)), c.placedHalfDiagonal, 1e-3f)
            << c.where;
    }
}

TEST_F(DecalTest, BloodDropsLeaveDecalsOfTheSoldiersTeam) {
    using T = DecalManager::DecalType;
    struct Case {
        int team;
        T kind;
        Rgba dropColor;
    } cases[] = {
        {0, T::BloodBlue, {0, 0, 1, 1}},
        {1, T::BloodRed, {1, 0, 0, 1}},
        {-1, T::BloodRed, {0.75f, 0.75f, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        // Clears the managers and the ring of the case before, so that the index counts from 0
        // again.
        engine.scenes.DestroyAll();
        DecalManager* m = Start();
        DecalManager::CreateBloodDrop({0, 1.5f, 0}, {3, 0, 0}, c.team);
        auto drops = scene().FindObjectsOfType<BloodParticle>();
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0]->team, c.team);
        EXPECT_EQ(drops[0]->GetComponentInChildren<MeshRenderer>()->material.color, c.dropColor);
        EXPECT_GT(drops[0]->velocity.x, 3.0f - 2.0f);  // the wound's push plus up to 2 m/s either way
        EXPECT_GE(drops[0]->velocity.y, 0.0f);         // thrown upward, then falling
        // Shorter than the five seconds a drop may live, so a drop gone by now has landed and not
        // timed out.
        RunUntil(Time::time + 3.0f);
        EXPECT_EQ(Drops(), 0) << "team " << c.team;
        EXPECT_EQ(m->VertexIndex(c.kind), 4) << "team " << c.team;
        // Team -1 has grey drops but still leaves red decals, so for it, as for team 1, the blue
        // ring must stay empty.
        T other = c.kind == T::BloodBlue ? T::BloodRed : T::BloodBlue;
        EXPECT_EQ(m->VertexIndex(other), 0) << "team " << c.team;
        EXPECT_GT(m->Mesh(c.kind).verts[0].x, 0.0f);  // carried along the push
    }
}

TEST_F(DecalTest, DropsThatFindNoGroundVanishAfterFiveSeconds) {
    DecalManager* m = Start();
    scene().Find("Ground")->SetActive(false);
    DecalManager::CreateBloodDrop({0, 1.5f, 0}, {0, 0, 0}, 1);
    RunUntil(Time::time + 4.9f);
    EXPECT_EQ(Drops(), 1);
    RunUntil(Time::time + 0.2f);
    // 4.9 s and now 5.1 s bracket the five-second limit.
    EXPECT_EQ(Drops(), 0);
    EXPECT_EQ(m->VertexIndex(DecalManager::DecalType::BloodRed), 0);
}

TEST_F(DecalTest, WoundsThrowADropPerTenPointsOfDamage) {
    Start();
    Actor* a = AddSoldier(1, {0, 0, 0});
    struct Case {
        float damage;
        int drops;
    } cases[] = {{35, 4}, {10, 1}, {0.5f, 1}, {0, 0}};
    // The count is the damage over ten, rounded up: 35 gives 3.5 and so 4, 0.5 still gives 1, and
    // 0 gives none.
    for (const Case& c : cases) {
        a->health = 100;
        a->Damage(c.damage, 0, false, {0, 1.2f, 0}, {0, 0, 1}, {0, 0, 20});
        EXPECT_EQ(Drops(), c.drops) << c.damage;
        // Drops left over would be added to the next case's count.
        for (BloodParticle* d : scene().FindObjectsOfType<BloodParticle>()) Destroy(d->object());
        Frames(1);
    }
}
}  // namespace
