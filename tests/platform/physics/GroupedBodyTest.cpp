// A body of several convex parts (a soldier's hit boxes) is one shape in the
// query world, its parts tested only when a cast reaches it. Casts and overlaps
// must answer exactly as they do with one query object per part: the same part,
// at the same point, with the same normal, after the parts moved too.
#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

namespace {

// One part of the little soldier: where it sits on the body, turned how.
struct PartSpec {
    const char* name;
    char kind;            // 'b' box, 's' sphere, 'c' capsule
    Vec3 position, size;  // size: box extents, or (radius, height, unused)
    float yawDeg, rollDeg;
    int layer;
    bool trigger;
};

const PartSpec kParts[] = {
    {"Hips", 'b', {0, 1.0f, 0}, {0.36f, 0.22f, 0.2f}, 0, 0, Layers::HITBOX, false},
    {"Chest", 'b', {0, 1.36f, 0.01f}, {0.4f, 0.34f, 0.24f}, 12, 0, Layers::HITBOX, false},
    {"Head", 's', {0, 1.68f, 0.03f}, {0.12f, 0, 0}, 0, 0, Layers::HITBOX, false},
    {"LeftUpperArm", 'c', {-0.32f, 1.38f, 0}, {0.06f, 0.34f, 0}, 0, 75, Layers::HITBOX, false},
    {"RightLowerArm", 'c', {0.36f, 1.1f, 0.12f}, {0.05f, 0.3f, 0}, 30, -20, Layers::HITBOX, false},
    {"LeftLowerLeg", 'c', {-0.1f, 0.42f, 0.02f}, {0.06f, 0.46f, 0}, 0, 4, Layers::HITBOX, false},
    {"Pack", 'b', {0, 1.3f, -0.2f}, {0.3f, 0.4f, 0.14f}, 0, 0, Layers::VEHICLE, false},  // another layer
    {"Reach", 's', {0, 1.0f, 0}, {0.9f, 0, 0}, 0, 0, Layers::HITBOX, true},              // a trigger part
};

struct Answer {
    std::string cast;  // which cast of the table, for the failure message
    bool hit = false;
    std::string part;
    Vec3 point{0}, normal{0};  // point relative to the soldier's root
    float distance = 0;
    // The cast meets the part's surface squarely: the hit point lies on it, and
    // the cast is not sliding along it. Bullet's casts against convex shapes stop
    // within a centimetre of a touch, so a cast grazing an edge or a side may
    // report a touch or not depending on the last bits of the poses.
    bool clear = true;
};

constexpr float ON_SURFACE = 2e-3f;     // m
constexpr float GRAZING_COSINE = 0.1f;  // of the angle between the cast and the normal

// How far `world` lies from the surface of collider `c` (m).
float SurfaceDistance(const Collider& c, const Vec3& world) {
    const Vec3 p = c.transform().InverseTransformPoint(world) - c.center;
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        const Vec3 q = glm::abs(p) - b->size * 0.5f;
        const float outside = math::Length(glm::max(q, Vec3(0.0f)));
        return outside > 0.0f ? outside : -std::max({q.x, q.y, q.z});
    }
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return std::fabs(math::Length(p) - s->radius);
    auto& k = static_cast<const CapsuleCollider&>(c);
    const float half = std::max(0.0f, 0.5f * k.height - k.radius);
    const Vec3 axisPoint(0, math::Clamp(p.y, -half, half), 0);
    return std::fabs(math::Length(p - axisPoint) - k.radius);
}

}  // namespace

class GroupedBodyTest : public PhysicsTest {
protected:
    void TearDown() override { Physics::SetGroupedBodyQueries(true); }

    // A kinematic soldier at `root`, its parts nested two deep like bones.
    Object& Soldier(const Vec3& root, bool grouped) {
        Physics::SetGroupedBodyQueries(grouped);
        Object& body = scene().CreateObject(grouped ? "Grouped" : "PerPart");
        body.transform().SetPosition(root);
        body.transform().SetRotation(math::AngleAxis(20.0f, math::UP));
        body.AddComponent<Rigidbody>()->isKinematic = true;
        Object& skeleton = scene().CreateObject("Skeleton", &body);
        for (const PartSpec& p : kParts) {
            Object& o = scene().CreateObject(p.name, &skeleton);
            o.SetLayer(p.layer);
            o.transform().SetLocalPosition(p.position);
            o.transform().SetLocalRotation(math::AngleAxis(p.yawDeg, math::UP) *
                                           math::AngleAxis(p.rollDeg, math::FORWARD));
            Collider* c = nullptr;
            if (p.kind == 'b') {
                auto* b = o.AddComponent<BoxCollider>();
                b->SetSize(p.size);
                c = b;
            } else if (p.kind == 's') {
                auto* s = o.AddComponent<SphereCollider>();
                s->radius = p.size.x;
                c = s;
            } else {
                auto* k = o.AddComponent<CapsuleCollider>();
                k->SetDimensions(p.size.x, p.size.y);
                c = k;
            }
            c->isTrigger = p.trigger;
        }
        Frames(1);
        return body;
    }

    // Bends the soldier's parts the same way in both copies, as animation would.
    static void Bend(Object& soldier, float amount) {
        Transform& skeleton = *soldier.transform().Find("Skeleton");
        for (Transform* part : skeleton.Children()) {
            part->SetLocalRotation(part->LocalRotation() * math::AngleAxis(25.0f * amount, math::RIGHT));
            part->SetLocalPosition(part->LocalPosition() + Vec3(0.04f, 0.0f, -0.03f) * amount);
        }
    }

    static bool Clear(const RaycastHit& h, const Vec3& direction) {
        return SurfaceDistance(*h.collider, h.point) < ON_SURFACE &&
               std::fabs(math::Dot(h.normal, math::Normalized(direction))) > GRAZING_COSINE;
    }

    static Answer FromHit(std::string cast, bool found, const RaycastHit& h, const Vec3& root,
                          const Vec3& direction) {
        Answer a;
        a.cast = std::move(cast);
        a.hit = found;
        if (!found) return a;
        a.part = h.collider->object().name;
        a.clear = Clear(h, direction);
        a.point = h.point - root;
        a.normal = h.normal;
        a.distance = h.distance;
        return a;
    }

    // Every cast of the table at the soldier standing at `root`.
    std::vector<Answer> Casts(const Vec3& root) {
        std::vector<Answer> out;
        const Vec3 directions[] = {{1, 0, 0},  {-1, 0, 0}, {0, 0, 1},     {0, 0, -1},
                                   {0, -1, 0}, {1, -1, 1}, {-1, 0.3f, 1}, {0.2f, -1, -0.5f}};
        for (const Vec3& dir : directions)
            for (int i = 0; i < 9; ++i)
                for (int j = 0; j < 9; ++j) {
                    // A grid across the body, started 3 m back along the direction.
                    const Vec3 across(-0.6f + 0.15f * static_cast<float>(i),
                                      0.1f + 0.22f * static_cast<float>(j),
                                      -0.3f + 0.075f * static_cast<float>(i));
                    const Vec3 from = root + across - 3.0f * math::Normalized(dir);
                    const std::string at = std::to_string(i) + "," + std::to_string(j) + " along (" +
                                           std::to_string(dir.x) + "," + std::to_string(dir.y) + "," +
                                           std::to_string(dir.z) + ")";
                    for (int mask : {Layers::MASK_HITBOX, Layers::MASK_ALL_BUT_SEATS}) {
                        RaycastHit h;
                        const std::string m = " mask " + std::to_string(mask);
                        out.push_back(FromHit("ray " + at + m, Physics::Raycast(from, dir, h, 6.0f, mask), h,
                                              root, dir));
                        out.push_back(FromHit("sphere " + at + m,
                                              Physics::SphereCast(from, 0.04f, dir, h, 6.0f, mask), h, root,
                                              dir));
                    }
                    RaycastHit t;
                    out.push_back(FromHit("ray with triggers " + at,
                                          Physics::Raycast(from, dir, t, 6.0f, Layers::MASK_ALL,
                                                           QueryTriggerInteraction::Collide),
                                          t, root, dir));
                    // Every hit of a ray in one answer: the parts in order and their distances.
                    Answer all;
                    all.cast = "all " + at;
                    for (const RaycastHit& h :
                         Physics::RaycastAll(from, dir, 6.0f, Layers::MASK_ALL_BUT_SEATS)) {
                        all.hit = true;
                        all.part += h.collider->object().name + " ";
                        all.distance += h.distance;
                        all.clear = all.clear && Clear(h, dir);
                    }
                    out.push_back(all);
                }
        return out;
    }

    std::vector<std::vector<std::string>> Overlaps(const Vec3& root) {
        std::vector<std::vector<std::string>> out;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 9; ++j) {
                const Vec3 at =
                    root + Vec3(-0.45f + 0.15f * static_cast<float>(i), 0.2f * static_cast<float>(j), 0.05f);
                std::vector<std::string> names;
                for (Collider* c : Physics::OverlapSphere(at, 0.1f, Layers::MASK_ALL_BUT_SEATS))
                    names.push_back(c->object().name);
                std::sort(names.begin(), names.end());
                out.push_back(names);
            }
        return out;
    }

    static void ExpectSame(const std::vector<Answer>& perPart, const std::vector<Answer>& grouped) {
        ASSERT_EQ(perPart.size(), grouped.size());
        int hits = 0;
        for (size_t i = 0; i < perPart.size(); ++i) {
            const Answer &a = perPart[i], &b = grouped[i];
            SCOPED_TRACE(a.cast);
            // A grazing touch in either answer may be a miss or another part in the other.
            if ((a.hit && !a.clear) || (b.hit && !b.clear)) continue;
            ASSERT_EQ(a.hit, b.hit);
            if (!a.hit) continue;
            ++hits;
            EXPECT_EQ(a.part, b.part);
            EXPECT_NEAR(a.distance, b.distance, 1e-4f);
            EXPECT_NEAR(math::Distance(a.point, b.point), 0.0f, 1e-4f);
            EXPECT_NEAR(math::Distance(a.normal, b.normal), 0.0f, 1e-3f);
        }
        EXPECT_GT(hits, 100) << "the table must reach the body";
    }
};

TEST_F(GroupedBodyTest, CastsAndOverlapsMeetTheSamePartsAtTheSamePoints) {
    // The same soldier at the same places, one part per query object and then
    // grouped: standing, bent, then bent back, walked on and turned.
    struct Pose {
        float bend;
        Vec3 root;
        float yawDeg;
    };
    const Pose poses[] = {{0.0f, {3, 0, -2}, 20}, {1.0f, {3, 0, -2}, 20}, {-2.0f, {3.8f, 0.1f, -1.5f}, 55}};
    std::vector<std::vector<Answer>> casts[2];
    std::vector<std::vector<std::vector<std::string>>> overlaps[2];
    for (int grouped = 0; grouped < 2; ++grouped) {
        Object& soldier = Soldier(poses[0].root, grouped == 1);
        for (const Pose& p : poses) {
            Bend(soldier, p.bend);
            soldier.transform().SetPositionAndRotation(p.root, math::AngleAxis(p.yawDeg, math::UP));
            Frames(1);
            casts[grouped].push_back(Casts(p.root));
            overlaps[grouped].push_back(Overlaps(p.root));
        }
        scene().DestroyImmediate(soldier);
        Frames(1);
    }
    for (size_t pose = 0; pose < casts[0].size(); ++pose) {
        SCOPED_TRACE("pose " + std::to_string(pose));
        ExpectSame(casts[0][pose], casts[1][pose]);
        EXPECT_EQ(overlaps[0][pose], overlaps[1][pose]);
    }
}

// The parts a cast may not see are still left out one by one inside the group:
// the pack on the vehicle layer behind the chest, and the trigger around the hips.
TEST_F(GroupedBodyTest, EachPartKeepsItsOwnLayerAndTriggerFlag) {
    Soldier({0, 0, 0}, true);
    const Vec3 packFromBehind = Vec3(0, 1.3f, -3.0f);
    const Vec3 forward = math::AngleAxis(20.0f, math::UP) * math::FORWARD;
    const Vec3 from = math::AngleAxis(20.0f, math::UP) * packFromBehind;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(from, forward, hit, 6.0f, Layers::MASK_ALL_BUT_SEATS));
    EXPECT_EQ(hit.collider->object().name, "Pack");
    ASSERT_TRUE(Physics::Raycast(from, forward, hit, 6.0f, Layers::MASK_HITBOX));
    EXPECT_EQ(hit.collider->object().name, "Chest") << "the pack's layer is not in the mask";
    ASSERT_TRUE(
        Physics::Raycast(from, forward, hit, 6.0f, Layers::MASK_ALL, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->object().name, "Reach");
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 3, 0), math::UP, hit, 6.0f, Layers::MASK_ALL)) << "nothing above";
}
