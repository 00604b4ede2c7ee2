/*
 * Builds a low-polygon soldier in the rig's bind pose, with a colour, tint and one or two bone
 * weights on each vertex, plus two textured cards for the eyes and mouth. Body part functions
 * describe tubes, boxes and a dome to a MeshBuilder, which reduces them to flat quads and
 * triangles and appends these to the mesh it refers to. Head and torso use fixed coordinates,
 * while arms and legs are laid out from the rig's joint positions. The bounds' centre is set
 * before the first vertex, because each vertex then grows the bounds. Bind poses are added for the
 * whole rig in its bone order, which the vertices' bone indices rely on.
 */
#include "platform/animation/SoldierMesh.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/HumanBone.h"

namespace {
using B = HumanBone;

// Up to two bones per vertex: `a` with weight 1 - t, `b` with t.
struct Skin {
    B a = B::Hips;
    B b = B::Hips;
    float t = 0.0f;
    static Skin Rigid(B bone) { return {bone, bone, 0.0f}; }
    static Skin Blend(B a, B b, float t) { return {a, b, t}; }
};

struct Paint {
    Vec4 color;
    // Copied to each vertex's teamTint. In the palette SHIRT and BAND have 1; the other paints
    // keep 0.
    float tint = 0.0f;
};

// Palette.
const Paint SKIN{{0.86f, 0.68f, 0.55f, 1}};
const Paint SHIRT{{0.86f, 0.86f, 0.86f, 1}, 1.0f};
const Paint TROUSERS{{0.36f, 0.38f, 0.27f, 1}};
const Paint VEST{{0.30f, 0.32f, 0.22f, 1}};
const Paint POUCH{{0.25f, 0.27f, 0.18f, 1}};
const Paint BELT{{0.22f, 0.18f, 0.12f, 1}};
const Paint BOOT{{0.12f, 0.11f, 0.10f, 1}};
const Paint GLOVE{{0.16f, 0.15f, 0.13f, 1}};
const Paint HELMET{{0.33f, 0.36f, 0.25f, 1}};
const Paint BAND{{0.86f, 0.86f, 0.86f, 1}, 1.0f};
const Paint DARK{{0.08f, 0.08f, 0.08f, 1}};
const Paint LIPS{{0.55f, 0.33f, 0.30f, 1}};
const Paint PAD{{0.20f, 0.21f, 0.16f, 1}};

// Each face gets its own vertices, even where it touches a neighbour, so normals stay flat and
// each side of an edge can have its own colour and skin. Callers may list corners in either
// direction, because Quad and Triangle correct the winding from an outward hint. The builder only
// keeps a reference, so the mesh must outlive it.
class MeshBuilder {
public:
    explicit MeshBuilder(SkinnedMeshData& mesh) : m_(mesh) {}

    // A flat quad a-b-c-d (in order around it), turned to face `outward`.
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward, const Paint& p,
              const Skin& sa, const Skin& sb, const Skin& sc, const Skin& sd) {
        // Adds the normals of the two halves, a-b-c and a-c-d, weighted by area. If two
        // neighbouring corners coincide, one product is zero and the other still gives the
        // direction.
        Vec3 n = math::Normalized(glm::cross(b - a, c - a) + glm::cross(c - a, d - a));
        bool flip = glm::dot(n, outward) < 0.0f;
        if (flip) n = -n;
        uint32_t base = Vertex(a, n, p, sa);
        // Swapping b and d reverses the winding but keeps the a-c diagonal. Their skins must swap
        // with them, or the corners would follow the wrong bones.
        Vertex(flip ? d : b, n, p, flip ? sd : sb);
        Vertex(c, n, p, sc);
        Vertex(flip ? b : d, n, p, flip ? sb : sd);
        m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    // Corners are taken by value because b and c may be swapped here. In Tube's caps the ring
    // points run from x towards z, which faces against the axis, so the start cap keeps its order
    // and the end cap is swapped.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, const Paint& p, const Skin& sa, const Skin& sb,
                  const Skin& sc) {
        Vec3 n = math::Normalized(glm::cross(b - a, c - a));
        Skin s1 = sb, s2 = sc;
        if (glm::dot(n, outward) < 0.0f) {
            std::swap(b, c);
            std::swap(s1, s2);
            n = -n;
        }
        uint32_t base = Vertex(a, n, p, sa);
        Vertex(b, n, p, s1);
        Vertex(c, n, p, s2);
        m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2});
    }

    // A box of half extents `h` turned by `r` about `centre`, all on one skin.
    void Box(const Vec3& centre, const Vec3& h, const Quat& r, const Paint& p, const Skin& s) {
        auto corner = [&](float x, float y, float z) { return centre + r * Vec3(x * h.x, y * h.y, z * h.z); };
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                Vec3 n(0);
                n[axis] = sign;
                // Taking u and v cyclically after the axis makes the corner order below face along
                // +axis. Quad therefore keeps the three positive faces and flips the three
                // negative ones, giving 24 vertices and 36 indices per box.
                int u = (axis + 1) % 3, v = (axis + 2) % 3;
                Vec3 q[4];
                const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
                for (int k = 0; k < 4; ++k) {
                    Vec3 c(0);
                    c[axis] = sign;
                    c[u] = us[k];
                    c[v] = vs[k];
                    q[k] = corner(c.x, c.y, c.z);
                }
                Quad(q[0], q[1], q[2], q[3], r * n, p, s, s, s, s);
            }
    }

    // One cross-section of a Tube. It stores no direction of its own; the segment being drawn
    // supplies the x and z axes.
    struct Ring {
        Vec3 centre;
        float rx, rz;  // radii across (x) and front to back (z) of the ring's own frame
        Skin skin;
    };

    // A tube through rings (`side` picks the direction of each ring's x
    // radius), with optional end caps.
    void Tube(const std::vector<Ring>& rings, int sides, const Vec3& side, const Paint& p, bool capStart,
              bool capEnd) {
        // Makes the axes of the segment from ring r to r + 1, so r + 1 must exist and the two
        // centres must differ. `side` is flattened onto the plane across the axis and must not be
        // parallel to it, or x would have no direction. For an upright tube with side +x, z comes
        // out as +z, the front.
        auto frame = [&](size_t r, Vec3& x, Vec3& z, Vec3& axis) {
            axis = math::Normalized(rings[r + 1].centre - rings[r].centre);
            x = math::Normalized(side - axis * glm::dot(side, axis));
            z = glm::cross(x, axis);
        };
        auto at = [&](const Ring& ring, const Vec3& x, const Vec3& z, int i) {
            // The half step turns the corners so that, with 8 or 12 sides, a flat face rather than
            // an edge looks to the front. With 8 sides the corners are at 22.5, 67.5, 112.5
            // degrees and so on, and the face between the second and third is centred on 90. Index
            // `sides` wraps round to corner 0, which closes the tube.
            float a = 2.0f * math::PI * (i + 0.5f) / sides;
            return ring.centre + x * (ring.rx * std::cos(a)) + z * (ring.rz * std::sin(a));
        };
        Vec3 x, z, axis;
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            frame(r, x, z, axis);
            const Ring& r0 = rings[r];
            const Ring& r1 = rings[r + 1];
            for (int k = 0; k < sides; ++k) {
                Vec3 a = at(r0, x, z, k), b = at(r0, x, z, k + 1), c = at(r1, x, z, k + 1),
                     d = at(r1, x, z, k);
                // From the middle of the segment's axis to the middle of the face, which points
                // out of the tube whichever way the rings run. Leg tubes run downwards, for
                // example.
                Vec3 out = (a + b + c + d) * 0.25f - (r0.centre + r1.centre) * 0.5f;
                Quad(a, b, c, d, out, p, r0.skin, r0.skin, r1.skin, r1.skin);
            }
        }
        // Closes a ring with a fan of triangles around its centre. It reads the x and z captured
        // from Tube, so frame must be called for the matching end segment first.
        auto cap = [&](const Ring& ring, const Vec3& out) {
            for (int k = 0; k < sides; ++k)
                Triangle(ring.centre, at(ring, x, z, k), at(ring, x, z, k + 1), out, p, ring.skin, ring.skin,
                         ring.skin);
        };
        if (capStart) {
            frame(0, x, z, axis);
            cap(rings.front(), -axis);
        }
        if (capEnd) {
            // The frame is worked out again because the start cap may have replaced it with the
            // first segment's. A capped tube needs at least two rings, since size() - 2 would wrap
            // round with fewer.
            frame(rings.size() - 2, x, z, axis);
            cap(rings.back(), axis);
        }
    }

    // The upper half of an ellipsoid (the helmet) over `centre`.
    void Dome(const Vec3& centre, const Vec3& radii, int sides, int bands, const Paint& p, const Skin& s) {
        auto at = [&](int band, int k) {
            float lat = (math::PI * 0.5f) * (1.0f - static_cast<float>(band) / bands);  // from the rim up
            float a = 2.0f * math::PI * (k + 0.5f) / sides;
            return centre + Vec3(radii.x * std::cos(lat) * std::cos(a), radii.y * std::sin(lat),
                                 radii.z * std::cos(lat) * std::sin(a));
        };
        for (int band = 0; band < bands; ++band)
            for (int k = 0; k < sides; ++k) {
                Vec3 a = at(band, k), b = at(band, k + 1), c = at(band + 1, k + 1), d = at(band + 1, k);
                // Measured from the dome's single centre, not from an axis as in Tube, so the hint
                // also leans upwards.
                Vec3 out = (a + b + c + d) * 0.25f - centre;
                if (band + 1 == bands)
                    Triangle(a, b, c, out, p, s, s, s);
                else
                    Quad(a, b, c, d, out, p, s, s, s, s);
            }
    }

private:
    // Appends to all the per-vertex arrays together, so one index fits each of them, and returns
    // that index. No uvs are written for the body; FaceCard fills its own.
    uint32_t Vertex(const Vec3& pos, const Vec3& n, const Paint& p, const Skin& s) {
        uint32_t index = static_cast<uint32_t>(m_.positions.size());
        m_.positions.push_back(pos);
        m_.normals.push_back(n);
        m_.colors.push_back(p.color);
        m_.teamTint.push_back(p.tint);
        float t = math::Clamp01(s.t);
        // A blend that is really one bone is stored as a single full weight. Otherwise both are
        // kept: Blend(Neck, Head, 0.7) gives Neck 0.3 and Head 0.7, which add up to 1. Bone
        // indices are stored in a byte, so they must stay below 256.
        if (s.a == s.b || t <= 0.0f || t >= 1.0f) {
            B only = t >= 1.0f ? s.b : s.a;
            m_.boneIndices.push_back({static_cast<uint8_t>(ToIndex(only)), 0, 0, 0});
            m_.boneWeights.push_back({1, 0, 0, 0});
        } else {
            m_.boneIndices.push_back(
                {static_cast<uint8_t>(ToIndex(s.a)), static_cast<uint8_t>(ToIndex(s.b)), 0, 0});
            m_.boneWeights.push_back({1.0f - t, t, 0, 0});
        }
        m_.bounds.Encapsulate(pos);
        return index;
    }

    SkinnedMeshData& m_;
};

Vec3 Joint(B bone) {
    return AnimationRig::Humanoid().BindPosition(ToIndex(bone));
}

void Head(MeshBuilder& m) {
    const Skin head = Skin::Rigid(B::Head);
    const Skin neckBase = Skin::Blend(B::Chest, B::Neck, 0.5f);
    // Both ends stay open because they are buried: the bottom ring at 1.45 is below the shirt's
    // cap at 1.47, and the top ring at 1.60 is inside the head, which starts at 1.585. The weights
    // pass from chest to neck to head so the skin bends smoothly.
    m.Tube({{{0, 1.45f, -0.015f}, 0.058f, 0.055f, neckBase},
            {{0, 1.53f, -0.01f}, 0.055f, 0.052f, Skin::Rigid(B::Neck)},
            {{0, 1.60f, 0.0f}, 0.056f, 0.054f, Skin::Blend(B::Neck, B::Head, 0.7f)}},
           8, math::RIGHT, SKIN, false, false);
    // Head: a rounded block, slightly longer front to back, jaw narrower.
    m.Tube({{{0, 1.585f, 0.015f}, 0.070f, 0.080f, head},
            {{0, 1.64f, 0.012f}, 0.088f, 0.100f, head},
            {{0, 1.72f, 0.005f}, 0.094f, 0.106f, head},
            {{0, 1.775f, 0.0f}, 0.080f, 0.090f, head}},
           8, math::RIGHT, SKIN, true, true);
    // Face: brows, eyes, nose, mouth.
    for (float s : {-1.0f, 1.0f}) {
        m.Box({s * 0.036f, 1.705f, 0.104f}, {0.017f, 0.010f, 0.006f}, math::IDENTITY, DARK, head);
        m.Box({s * 0.036f, 1.726f, 0.105f}, {0.022f, 0.005f, 0.006f}, math::IDENTITY,
              {{0.25f, 0.18f, 0.12f, 1}}, head);
        m.Box({s * 0.094f, 1.68f, 0.0f}, {0.008f, 0.022f, 0.014f}, math::IDENTITY, SKIN, head);  // ears
    }
    m.Box({0, 1.675f, 0.112f}, {0.013f, 0.022f, 0.014f}, math::Euler(-12, 0, 0), SKIN, head);
    m.Box({0, 1.632f, 0.099f}, {0.026f, 0.006f, 0.006f}, math::IDENTITY, LIPS, head);
    // Helmet: dome, team band, brim and chin strap.
    m.Dome({0, 1.752f, -0.005f}, {0.118f, 0.100f, 0.130f}, 12, 4, HELMET, head);
    // The band is 2 mm wider than the dome's 0.118 by 0.130 and has the same twelve sides, so
    // their flat faces line up and the band stays on the outside.
    m.Tube({{{0, 1.742f, -0.005f}, 0.120f, 0.132f, head}, {{0, 1.765f, -0.005f}, 0.119f, 0.131f, head}}, 12,
           math::RIGHT, BAND, false, false);
    // The start cap forms the underside of the brim; its middle is hidden inside the head.
    m.Tube({{{0, 1.732f, -0.005f}, 0.127f, 0.140f, head}, {{0, 1.742f, -0.005f}, 0.124f, 0.136f, head}}, 12,
           math::RIGHT, HELMET, true, false);
    for (float s : {-1.0f, 1.0f})
        m.Box({s * 0.092f, 1.64f, 0.02f}, {0.004f, 0.06f, 0.008f}, math::Euler(-10, 0, s * 8.0f), DARK, head);
}

void Torso(MeshBuilder& m) {
    const Skin hips = Skin::Rigid(B::Hips);
    // Shared by the shirt's bottom ring and the trousers' top ring, so the two move together at
    // the seam. The belt, slightly wider than both, covers it from 0.985 to 1.03.
    const Skin waist = Skin::Blend(B::Hips, B::Spine, 0.5f);
    // Used by the shirt ring at 1.12 and the magazine pouches at 1.15, so the pouches follow the
    // cloth behind them when the torso bends.
    const Skin belly = Skin::Blend(B::Spine, B::Chest, 0.3f);
    const Skin chest = Skin::Rigid(B::Chest);
    // Shirt from the waist to the shoulders.
    m.Tube({{{0, 1.00f, 0.0f}, 0.150f, 0.100f, waist},
            {{0, 1.12f, 0.0f}, 0.148f, 0.098f, belly},
            {{0, 1.28f, -0.005f}, 0.170f, 0.110f, chest},
            {{0, 1.42f, -0.01f}, 0.185f, 0.105f, chest},
            {{0, 1.47f, -0.012f}, 0.120f, 0.080f, chest}},
           10, math::RIGHT, SHIRT, false, true);
    // Trousers: the seat of the pelvis.
    m.Tube({{{0, 0.84f, 0.0f}, 0.150f, 0.100f, hips},
            {{0, 0.93f, 0.0f}, 0.160f, 0.108f, hips},
            {{0, 1.01f, 0.0f}, 0.152f, 0.102f, waist}},
           10, math::RIGHT, TROUSERS, true, false);
    // Belt with pouches.
    m.Tube({{{0, 0.985f, 0.0f}, 0.160f, 0.110f, hips}, {{0, 1.03f, 0.0f}, 0.158f, 0.108f, waist}}, 10,
           math::RIGHT, BELT, false, false);
    for (float x : {-0.10f, 0.10f})
        m.Box({x, 0.99f, 0.115f}, {0.035f, 0.035f, 0.02f}, math::IDENTITY, POUCH, hips);
    m.Box({-0.165f, 0.96f, 0.0f}, {0.02f, 0.05f, 0.05f}, math::IDENTITY, POUCH, hips);
    // Vest plates front and back, joined over the shoulders; the shirt shows at the sides.
    m.Box({0, 1.25f, 0.085f}, {0.135f, 0.15f, 0.035f}, math::Euler(-3, 0, 0), VEST,
          Skin::Blend(B::Spine, B::Chest, 0.8f));
    m.Box({0, 1.27f, -0.095f}, {0.140f, 0.16f, 0.03f}, math::Euler(3, 0, 0), VEST, chest);
    for (float s : {-1.0f, 1.0f})
        m.Box({s * 0.095f, 1.435f, -0.005f}, {0.035f, 0.02f, 0.11f}, math::IDENTITY, VEST, chest);
    // Magazine pouches and a radio.
    for (float x : {-0.075f, 0.0f, 0.075f})
        m.Box({x, 1.15f, 0.135f}, {0.032f, 0.05f, 0.022f}, math::IDENTITY, POUCH, belly);
    m.Box({0.07f, 1.30f, -0.14f}, {0.04f, 0.07f, 0.025f}, math::IDENTITY, POUCH, chest);
}

// `s` is -1 for the left arm and 1 for the right. It picks the bones and mirrors the sideways
// offsets and tilts.
void Arm(MeshBuilder& m, float s) {
    B shoulder = s < 0 ? B::LeftShoulder : B::RightShoulder;
    B upper = s < 0 ? B::LeftUpperArm : B::RightUpperArm;
    B lower = s < 0 ? B::LeftLowerArm : B::RightLowerArm;
    B hand = s < 0 ? B::LeftHand : B::RightHand;
    Vec3 sh = Joint(upper), el = Joint(lower), wr = Joint(hand);
    // Taken from the upper arm itself, so it is at right angles to it whatever its slope, as long
    // as the arm does not point straight forward. For an arm hanging down it is +x, which makes rx
    // the width and rz the depth.
    Vec3 side = math::Normalized(glm::cross(math::FORWARD, el - sh));
    // Sleeve: a shoulder cap, the upper arm, the elbow and the forearm.
    m.Box(sh + Vec3(s * 0.005f, -0.01f, 0), {0.065f, 0.06f, 0.065f}, math::IDENTITY, SHIRT,
          Skin::Blend(shoulder, upper, 0.7f));
    // The top is left open because it starts 0.04 below the joint, inside the shoulder box, which
    // reaches down to 0.07. The elbow ring is shared half and half so the sleeve bends there
    // without splitting.
    m.Tube({{sh + Vec3(0, -0.04f, 0), 0.060f, 0.062f, Skin::Rigid(upper)},
            {math::LerpUnclamped(sh, el, 0.6f), 0.055f, 0.056f, Skin::Rigid(upper)},
            {el, 0.050f, 0.050f, Skin::Blend(upper, lower, 0.5f)},
            {math::LerpUnclamped(el, wr, 0.45f), 0.046f, 0.044f, Skin::Rigid(lower)},
            {wr + Vec3(0, 0.02f, 0), 0.038f, 0.036f, Skin::Rigid(lower)}},
           8, side, SHIRT, false, true);
    // Glove: palm and fingers as one block, and the thumb.
    Vec3 along = math::Normalized(wr - el);
    // Turns the box's y axis along the forearm. With a half length of 0.06 and a centre 0.06 past
    // the wrist, the glove runs from the wrist to 0.12 beyond it.
    Quat r = math::FromToRotation(math::DOWN, along);
    m.Box(wr + along * 0.06f + Vec3(0, 0, 0.005f), {0.024f, 0.06f, 0.044f}, r, GLOVE, Skin::Rigid(hand));
    // The thumb sits forward and towards the body. Its tilt is applied first, in the hand's own
    // frame, and then turned with the hand by r.
    m.Box(wr + along * 0.03f + Vec3(-s * 0.012f, 0, 0.045f), {0.013f, 0.03f, 0.013f},
          r * math::Euler(0, 0, -s * 20.0f), GLOVE, Skin::Rigid(hand));
}

// `s` selects and mirrors the side as in Arm. The top ring is shared with the hips and the knee
// ring between both leg bones, so the trousers stretch at the joints.
void Leg(MeshBuilder& m, float s) {
    B upper = s < 0 ? B::LeftUpperLeg : B::RightUpperLeg;
    B lower = s < 0 ? B::LeftLowerLeg : B::RightLowerLeg;
    B foot = s < 0 ? B::LeftFoot : B::RightFoot;
    B toes = s < 0 ? B::LeftToes : B::RightToes;
    Vec3 hip = Joint(upper), knee = Joint(lower), ankle = Joint(foot), ball = Joint(toes);
    m.Tube({{hip + Vec3(-s * 0.005f, -0.02f, 0), 0.085f, 0.090f, Skin::Blend(B::Hips, upper, 0.5f)},
            {math::LerpUnclamped(hip, knee, 0.35f), 0.078f, 0.082f, Skin::Rigid(upper)},
            {math::LerpUnclamped(hip, knee, 0.8f), 0.062f, 0.066f, Skin::Rigid(upper)},
            {knee, 0.058f, 0.062f, Skin::Blend(upper, lower, 0.5f)},
            {math::LerpUnclamped(knee, ankle, 0.3f), 0.058f, 0.060f, Skin::Rigid(lower)},
            {ankle + Vec3(0, 0.10f, 0), 0.048f, 0.050f, Skin::Rigid(lower)}},
           8, math::RIGHT, TROUSERS, false, false);
    // Knee pad and boot (shaft, foot and toe cap).
    m.Box(knee + Vec3(0, -0.01f, 0.058f), {0.045f, 0.05f, 0.018f}, math::IDENTITY, PAD, Skin::Rigid(lower));
    // The shaft starts at 0.11 above the ankle and the trousers end at 0.10, so the wider boot
    // overlaps them by 1 cm and hides both open ends.
    m.Tube({{ankle + Vec3(0, 0.11f, 0), 0.052f, 0.055f, Skin::Rigid(lower)},
            {ankle + Vec3(0, 0.02f, 0), 0.050f, 0.058f, Skin::Blend(lower, foot, 0.8f)}},
           8, math::RIGHT, BOOT, false, false);
    // Height is absolute, not taken from the ankle: a centre equal to the half height puts the
    // sole at y = 0. The toe cap below does the same with 0.035.
    m.Box({ankle.x, 0.045f, ankle.z + 0.035f}, {0.052f, 0.045f, 0.085f}, math::IDENTITY, BOOT,
          Skin::Rigid(foot));
    // Follows the toes bone, so the front of the boot bends when the toes pitch against the foot.
    m.Box({ball.x, 0.035f, ball.z + 0.035f}, {0.048f, 0.035f, 0.045f}, math::IDENTITY, BOOT,
          Skin::Rigid(toes));
}

// Stores, for each bone, the inverse of its bind transform, which takes a vertex from mesh space
// into that bone's space. All bones share one frame rotation and differ only in position. The
// order must stay the rig's, because vertices refer to bones by that index.
void AddBindPoses(SkinnedMeshData& mesh) {
    const AnimationRig& rig = AnimationRig::Humanoid();
    const Mat4 frame = glm::mat4_cast(rig.BoneFrame());
    for (int i = 0; i < rig.BoneCount(); ++i) {
        Mat4 bind = glm::translate(Mat4(1.0f), rig.BindPosition(i)) * frame;
        mesh.bindPoses.push_back(glm::inverse(bind));
        mesh.boneNames.push_back(rig.Bone(i).name);
    }
}

// One textured quad facing forward (+z) on the head: centre, half size, uv rectangle.
SkinnedMeshData FaceCard(const Vec3& centre, const Vec2& half, const Vec2& uvMin, const Vec2& uvMax) {
    SkinnedMeshData mesh;
    const Vec3 corners[4] = {centre + Vec3(-half.x, -half.y, 0), centre + Vec3(half.x, -half.y, 0),
                             centre + Vec3(half.x, half.y, 0), centre + Vec3(-half.x, half.y, 0)};
    // Seen from the front the soldier's right (+x) is on the viewer's left, so u runs along -x.
    const Vec2 uvs[4] = {{uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}};
    mesh.bounds.center = centre;
    for (int k = 0; k < 4; ++k) {
        mesh.positions.push_back(corners[k]);
        mesh.normals.push_back(math::FORWARD);
        mesh.colors.push_back({1, 1, 1, 1});
        mesh.uvs.push_back(uvs[k]);
        mesh.teamTint.push_back(0.0f);
        mesh.boneIndices.push_back({static_cast<uint8_t>(ToIndex(B::Head)), 0, 0, 0});
        mesh.boneWeights.push_back({1, 0, 0, 0});
        mesh.bounds.Encapsulate(corners[k]);
    }
    // cross(b - a, c - a) along +z: (+x) x (+y).
    mesh.indices = {0, 1, 2, 0, 2, 3};
    // Adds the whole rig although only the head bone is used, since the vertices store the head's
    // index in the full rig.
    AddBindPoses(mesh);
    return mesh;
}
}  // namespace

SkinnedMeshData SoldierMesh::BuildEyes() {
    // The card lies at z 0.113, just ahead of the eye boxes, whose fronts are at 0.104 + 0.006 =
    // 0.110, so they do not hide it. It shows the half of the texture with u from 0 to 0.5.
    return FaceCard({0, 1.706f, 0.113f}, {0.058f, 0.016f}, {0, 0}, {0.5f, 1});
}

SkinnedMeshData SoldierMesh::BuildMouth() {
    // Placed 1 mm ahead of the lips, whose front is at 0.099 + 0.006 = 0.105. It uses the full
    // width of the texture and v from 0 to 0.25.
    return FaceCard({0, 1.632f, 0.106f}, {0.030f, 0.012f}, {0, 0}, {1, 0.25f});
}

SkinnedMeshData SoldierMesh::Build() {
    SkinnedMeshData mesh;
    // Starts the bounds at a point inside the body. This must come before the parts are added, as
    // Vertex only grows the bounds.
    mesh.bounds.center = Joint(B::Hips);
    MeshBuilder m(mesh);
    Head(m);
    Torso(m);
    Arm(m, -1.0f);
    Arm(m, 1.0f);
    Leg(m, -1.0f);
    Leg(m, 1.0f);
    AddBindPoses(mesh);
    return mesh;
}

const SkinnedMeshData& SoldierMesh::Get() {
    // Built on the first call and then shared; C++ makes this initialisation happen once even with
    // several threads. The reference stays valid until the program shuts down, while Build makes a
    // new mesh on each call.
    static const SkinnedMeshData mesh = Build();
    return mesh;
}
