// The heightfield collider and Terrain::HeightAt describe the same surface.
#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"

using TerrainColliderTest = PhysicsTest;

TEST_F(TerrainColliderTest, RaysLandWhereHeightAtSays) {
    Object& o = scene().CreateObject("Terrain");
    // Off the origin on all three axes, so mixing up local and world coordinates would show as a
    // wrong height.
    o.transform().SetPosition({20, 5, -10});
    Terrain* t = o.AddComponent<Terrain>();
    t->size = 64;
    t->resolution = 33;  // 2 m cells
    t->noise.amplitude = 6;
    t->noise.wavelength = 20;
    t->Generate();
    o.AddComponent<TerrainCollider>();
    for (int i = 0; i < 200; ++i) {
        // The terrain reaches 32 m from its centre. Staying within 31 m keeps the rays off the
        // edge, where they could miss.
        float x = Random::Range(-31.0f, 31.0f) + 20, z = Random::Range(-31.0f, 31.0f) - 10;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 100, z}, math::DOWN, hit, 200.0f)) << x << ", " << z;
        EXPECT_NEAR(hit.point.y, t->HeightAt(x, z), 0.005f) << x << ", " << z;
        Vec3 n = t->NormalAt(x, z);
        // A dot product above 0.999 means the two normals differ by less than about 2.6 degrees.
        EXPECT_GT(glm::dot(hit.normal, n), 0.999f) << x << ", " << z;
    }
    // Regenerating moves the physical surface too.
    t->baseHeight = 10;
    t->Generate();
    // Gives the collider a frame to take over the regenerated heights before the ray is cast.
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 100, -10}, math::DOWN, hit, 200.0f));
    EXPECT_NEAR(hit.point.y, t->HeightAt(20, -10), 0.005f);
}
