// The heightfield collider and Terrain::HeightAt describe the same surface.
#include <optional>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"

using TerrainColliderTest = PhysicsTest;

TEST_F(TerrainColliderTest, RaysLandWhereHeightAtSays) {
    Object& o = scene().CreateObject("Terrain");
    // Placed away from the origin on all three axes, so a mix-up of local and world coordinates
    // would show as a wrong height.
    o.transform().SetPosition({20, 5, -10});
    Terrain* t = o.AddComponent<Terrain>();
    t->size = 64;
    t->resolution = 33;  // 2 m cells
    t->noise.amplitude = 6;
    t->noise.wavelength = 20;
    t->Generate();
    o.AddComponent<TerrainCollider>();
    for (int i = 0; i < 200; ++i) {
        // Points reach 31 m either way from the terrain's position, 1 m short of the edge of the
        // 64 m square, so each ray has ground beneath it.
        float x = Random::Range(-31.0f, 31.0f) + 20, z = Random::Range(-31.0f, 31.0f) - 10;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 100, z}, math::DOWN, hit, 200.0f)) << x << ", " << z;
        // HeightAt takes world x and z and gives a world height, so it can be compared directly
        // with the hit point.
        EXPECT_NEAR(hit.point.y, t->HeightAt(x, z), 0.005f) << x << ", " << z;
        Vec3 n = t->NormalAt(x, z);
        // A dot product of 0.999 allows about 2.6 degrees between the two normals.
        EXPECT_GT(glm::dot(hit.normal, n), 0.999f) << x << ", " << z;
    }
    // Regenerating moves the physical surface too.
    t->baseHeight = 10;
    // The collider isn't touched here: after one frame it must have picked up the regenerated
    // heights by itself.
    t->Generate();
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 100, -10}, math::DOWN, hit, 200.0f));
    EXPECT_NEAR(hit.point.y, t->HeightAt(20, -10), 0.005f);
}

// Sphere sweeps meet the heightfield in closed form; a mesh of the very same
// triangles goes through Bullet's convex cast. Both give the soldier's ground
// probe the same height, normal and distance, on slopes, ridges and hollows,
// and a box standing on the ground still stops the sweep first.
TEST_F(TerrainColliderTest, SphereSweepsMeetTheTerrainWhereTheyMeetTheSameMesh) {
    Object& o = scene().CreateObject("Terrain");
    o.transform().SetPosition({-5, 3, 8});
    Terrain* t = o.AddComponent<Terrain>();
    t->size = 48;
    t->resolution = 25;  // 2 m cells
    t->noise.amplitude = 5;
    t->noise.wavelength = 14;
    t->Generate();
    auto* field = o.AddComponent<TerrainCollider>();
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    // The twin is given no placement of its own, so the triangles must already carry the terrain's
    // offset for the two surfaces to coincide.
    field->AppendTriangles(vertices, indices);
    Object& twin = scene().CreateObject("Twin");
    auto* mesh = twin.AddComponent<MeshCollider>();
    mesh->SetMesh(vertices, indices);
    // Only one of the two surfaces is enabled at a time; with both on, a sweep could hit either
    // and the comparison would prove nothing.
    mesh->SetEnabled(false);
    // Stands with its base at the ground height under its centre, and stays enabled in both
    // passes.
    Object& crate = StaticBox({-5, t->HeightAt(-5, 8) + 0.5f, 8}, {1, 1, 1}, 0, "Crate");

    struct Probe {
        Vec3 from;
        float radius, distance;
    };
    std::vector<Probe> probes;
    for (int i = 0; i < 300; ++i) {
        // Staying within 22 m of the centre of a 48 m terrain leaves 2 m to the edge, more than
        // the largest radius. A 0.6 m sphere may start only 0.5 m above the ground and so already
        // touch it; the two methods must agree there as well.
        float x = Random::Range(-22.0f, 22.0f) - 5, z = Random::Range(-22.0f, 22.0f) + 8;
        probes.push_back(
            {{x, t->HeightAt(x, z) + Random::Range(0.5f, 3.0f), z}, Random::Range(0.1f, 0.6f), 15.0f});
    }
    // These two come last, in this order, because the final checks find them by counting from the
    // end.
    probes.push_back({{-5, t->HeightAt(-5, 8) + 3.0f, 8}, 0.3f, 15.0f});  // onto the crate
    // From 3 m up, a 0.3 m sphere that travels 1 m still has its underside about 1.7 m above the
    // ground height at its centre.
    probes.push_back({{3, t->HeightAt(3, 3) + 3.0f, 3}, 0.3f, 1.0f});     // stops short of the ground
    auto sweepAll = [&](std::vector<std::optional<RaycastHit>>& out) {
        // Lets the change of enabled colliders take hold before the sweeps. Each probe then adds
        // exactly one entry, empty for a miss, so that index i means the same probe in both lists.
        Frames(1);
        for (const Probe& p : probes) {
            RaycastHit hit;
            out.push_back(Physics::SphereCast(p.from, p.radius, math::DOWN, hit, p.distance)
                              ? std::optional<RaycastHit>(hit)
                              : std::nullopt);
        }
    };
    std::vector<std::optional<RaycastHit>> closedForm, cast;
    sweepAll(closedForm);
    field->SetEnabled(false);
    mesh->SetEnabled(true);
    sweepAll(cast);
    ASSERT_EQ(closedForm.size(), cast.size());
    for (size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "probe " << i << " from " << probes[i].from.x << ", " << probes[i].from.y << ", "
                     << probes[i].from.z << " radius " << probes[i].radius);
        // Must stop the test on a mismatch: the code below opens both entries after checking only
        // one of them.
        ASSERT_EQ(closedForm[i].has_value(), cast[i].has_value());
        if (!cast[i]) continue;
        const RaycastHit &a = *closedForm[i], &b = *cast[i];
        EXPECT_NEAR(a.point.y, b.point.y, 0.002f);
        EXPECT_NEAR(a.point.x, b.point.x, 0.01f);
        EXPECT_NEAR(a.point.z, b.point.z, 0.01f);
        EXPECT_NEAR(a.distance, b.distance, 0.002f);
        EXPECT_GT(glm::dot(a.normal, b.normal), 0.999f);
        // Off the crate the colliders differ by design, field in one pass and mesh in the other,
        // so the two can only be compared on whether they hit the crate.
        const bool onCrate = b.collider == crate.GetComponent<BoxCollider>();
        EXPECT_EQ(a.collider == crate.GetComponent<BoxCollider>(), onCrate);
        if (!onCrate) {
            EXPECT_EQ(a.collider, field);
        }
    }
    EXPECT_EQ(closedForm[probes.size() - 2]->collider, crate.GetComponent<BoxCollider>());
    EXPECT_FALSE(closedForm.back().has_value()) << "a probe too short reaches nothing";
}
