/*
 * Turns look, move, run, crouch and jump input into the motion of an upright capsule swept through
 * the physics world. Step settles crouch and facing, derives a velocity, hands the displacement to
 * Move, then takes the horizontal velocity back from the distance really covered. Move clears
 * overlaps, slides or steps across, goes up or down, and last looks for ground to stay on. The
 * grounded state and ground height left by one move decide acceleration, jumping, stepping and
 * snapping in the next. The transform's position is the feet, not the capsule's centre.
 */
#include "platform/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/terrain/CheckedField.h"

using namespace physics_detail;

// Bullet's capsule takes the length between the cap centres, so both radii come off the height:
// radius 0.4 and height 1.8 give 1.0, with halfHeight 0.9. A height below two radii becomes a
// sphere resting on the same feet point.
struct CharacterMotor::Shape {
    btCapsuleShape capsule;
    float halfHeight;  // m from the feet to the capsule's centre
    Shape(float r, float h)
        : capsule(r, std::max(h - 2.0f * r, 0.0f)), halfHeight(std::max(h, 2.0f * r) * 0.5f) {}
    btTransform At(const Vec3& feet) const {
        return btTransform(btQuaternion::getIdentity(), ToBt(feet + Vec3(0, halfHeight, 0)));
    }
};

namespace {

constexpr float EPSILON = 1e-5f;

// The motor's own transform is the ignored root, so that its sweeps do not stop at its own
// colliders.
QueryFilter MotorFilter(const CharacterMotor& m) {
    QueryFilter f;
    f.mask = m.collisionMask;
    f.ignoreRoot = &m.transform();
    return f;
}

}  // namespace

void CharacterMotor::DeclareFields(FieldTable<CharacterMotor>& f) {
    auto positive = [](float v) { return v > 0.0f; };
    AddCheckedField(f, "radius", &CharacterMotor::radius, positive, "must be above 0 m");
    AddCheckedField(f, "height", &CharacterMotor::height, positive, "must be above 0 m");
    AddCheckedField(f, "crouchHeight", &CharacterMotor::crouchHeight, positive, "must be above 0 m");
    AddCheckedField(
        f, "stepHeight", &CharacterMotor::stepHeight, [](float v) { return v >= 0.0f; },
        "must be 0 m or more");
    // A limit below 90 degrees keeps the cosine in Walkable above zero, so a vertical wall cannot
    // pass as ground.
    AddCheckedField(
        f, "slopeLimit", &CharacterMotor::slopeLimit, [](float v) { return v >= 0.0f && v <= 89.0f; },
        "must be from 0 to 89 degrees");
    f.Add("walkSpeed", &CharacterMotor::walkSpeed)
        .Add("runSpeed", &CharacterMotor::runSpeed)
        .Add("crouchSpeed", &CharacterMotor::crouchSpeed)
        .Add("jumpSpeed", &CharacterMotor::jumpSpeed)
        .Add("groundAcceleration", &CharacterMotor::groundAcceleration)
        .Add("airAcceleration", &CharacterMotor::airAcceleration)
        .Add("gravityScale", &CharacterMotor::gravityScale)
        .Add("eyeHeight", &CharacterMotor::eyeHeight)
        .Add("collisionMask", &CharacterMotor::collisionMask)
        .Add("minPitch", &CharacterMotor::minPitch)
        .Add("maxPitch", &CharacterMotor::maxPitch)
        .Add("simulate", &CharacterMotor::simulate);
}

void CharacterMotor::Awake() {
    // Step rewrites the rotation from yaw_, so without this the object would lose the heading it
    // was placed with.
    yaw_ = transform().EulerAngles().y;
}

void CharacterMotor::Update() {
    // With simulate off nothing moves until other code calls Step or Move.
    if (simulate) Step(Time::deltaTime);
}

bool CharacterMotor::Walkable(const Vec3& normal) const {
    // The y of a unit normal is the cosine of the slope: a 45 degree limit needs about 0.707. The
    // small slack lets a face exactly at the limit pass despite rounding.
    return normal.y >= std::cos(slopeLimit * math::DEG2RAD) - 1e-4f;
}

// ---- look ------------------------------------------------------------------

void CharacterMotor::Look(float deltaYaw, float deltaPitch) {
    SetLook(yaw_ + deltaYaw, pitch_ + deltaPitch);
}

void CharacterMotor::SetLook(float yaw, float pitch) {
    // Yaw wraps, so 370 becomes 10, while pitch stops at its limits. Only yaw turns the object;
    // pitch goes into ViewRotation alone.
    yaw_ = math::Repeat(yaw, 360.0f);
    pitch_ = math::Clamp(pitch, minPitch, maxPitch);
    transform().SetRotation(math::AngleAxis(yaw_, math::UP));
}

Quat CharacterMotor::ViewRotation() const {
    return math::AngleAxis(yaw_, math::UP) * math::AngleAxis(pitch_, math::RIGHT);
}

Vec3 CharacterMotor::EyePosition() const {
    // The eyes sink in proportion to the capsule: at half the full height they sit at half of
    // eyeHeight. The lower bound avoids a division by zero.
    return transform().Position() + Vec3(0, eyeHeight * currentHeight() / std::max(height, 0.01f), 0);
}

// ---- crouch ----------------------------------------------------------------

bool CharacterMotor::CanStand() const {
    PhysicsWorld* w = PhysicsWorld::Of(GetScene());
    if (!w) return true;
    w->SyncForQuery();
    Shape s(radius, height);
    std::vector<PhysicsWorld::Penetration> found;
    // The full-height capsule is tested one skin width up, so the floor underfoot does not count
    // as an obstacle. Overlaps up to 1 mm are tolerated too.
    w->Penetrations(s.capsule, s.At(transform().Position() + Vec3(0, SKIN_WIDTH, 0)), MotorFilter(*this),
                    found);
    for (const auto& p : found)
        if (p.depth > 1e-3f) return false;
    return true;
}

bool CharacterMotor::SetCrouched(bool crouched) {
    if (crouched == crouched_) return true;
    // Only standing up can fail. Step asks again while crouchInput differs from crouched_, so a
    // character under a low ceiling rises once there is room.
    if (!crouched && !CanStand()) return false;
    crouched_ = crouched;
    return true;
}

// ---- moving ----------------------------------------------------------------

void CharacterMotor::Teleport(const Vec3& position) {
    // No sweep is made and velocity and grounded state stay as they were; the next Move pushes the
    // capsule out of overlaps at the new place.
    transform().SetPosition(position);
}

void CharacterMotor::Step(float dt) {
    // The velocity is later found by dividing by dt, so a zero step must stop here.
    if (dt <= 0.0f) return;
    if (crouchInput != crouched_) SetCrouched(crouchInput);
    transform().SetRotation(math::AngleAxis(yaw_, math::UP));

    Vec2 input = moveInput;
    // Diagonal input (1, 1) shrinks to about (0.71, 0.71), so it is no faster than straight ahead.
    // Shorter input is kept and gives a slower walk.
    if (glm::length(input) > 1.0f) input = glm::normalize(input);
    float speed = crouched_ ? crouchSpeed : (runInput ? runSpeed : walkSpeed);
    Vec3 wish = math::AngleAxis(yaw_, math::UP) * Vec3(input.x, 0, input.y) * speed;
    Vec3 horizontal(velocity_.x, 0, velocity_.z);
    // The change per step is capped: an acceleration of 50 over 0.02 s alters the speed by at most
    // 1 m/s.
    horizontal = math::MoveTowards(horizontal, wish, (grounded_ ? groundAcceleration : airAcceleration) * dt);
    float vy = velocity_.y;
    if (grounded_ && jumpInput && !crouched_) {
        vy = jumpSpeed;
        // Clearing this before Move makes the step an airborne one, without stepping up.
        grounded_ = false;
    } else if (grounded_) {
        // With no vertical motion Move skips its falling part, and its last part finds the ground
        // again.
        vy = 0.0f;
    } else {
        vy += LayerMatrix::Gravity().y * gravityScale * dt;
    }
    Vec3 before = transform().Position();
    // The vertical speed is kept from vy rather than measured, since a climb of 0.3 m onto a step
    // in 0.02 s would read as 15 m/s upward.
    flags_ = Move(Vec3(horizontal.x, vy, horizontal.z) * dt);
    Vec3 moved = transform().Position() - before;
    // Walls take the speed that went into them; landing and ceilings stop the fall or climb.
    velocity_ = Vec3(moved.x / dt, vy, moved.z / dt);
    if (grounded_ || ((flags_ & COLLIDED_ABOVE) && vy > 0.0f)) velocity_.y = 0.0f;
}

// Needs a physics world, which Move has checked. Each round resolves only the deepest overlap and
// then queries again, because one push can clear or cause others; after four rounds it accepts
// what is left.
bool CharacterMotor::PushOut() {
    PhysicsWorld* w = PhysicsWorld::Of(GetScene());
    Shape s(radius, currentHeight());
    QueryFilter f = MotorFilter(*this);
    Vec3 feet = transform().Position();
    bool moved = false;
    std::vector<PhysicsWorld::Penetration> found;
    for (int i = 0; i < 4; ++i) {
        found.clear();
        w->Penetrations(s.capsule, s.At(feet), f, found);
        auto deepest = std::max_element(found.begin(), found.end(),
                                        [](const auto& a, const auto& b) { return a.depth < b.depth; });
        if (deepest == found.end() || deepest->depth <= 1e-4f) break;
        // The extra millimetre leaves the capsule clear: a depth of 0.05 moves it 0.051.
        feet += deepest->normal * (deepest->depth + 1e-3f);
        moved = true;
    }
    if (moved) transform().SetPosition(feet);
    return moved;
}

// Works out where a slide would end without moving the object, so Move can compare two routes. It
// only adds to flags and only ever sets hitSteep, so the caller must initialise both. Motion left
// after the last iteration is dropped.
Vec3 CharacterMotor::SlideMove(const Vec3& start, const Vec3& displacement, bool grounded, float stepTop,
                               int& flags, bool& hitSteep) const {
    PhysicsWorld* w = PhysicsWorld::Of(GetScene());
    Shape s(radius, currentHeight());
    QueryFilter f = MotorFilter(*this);
    Vec3 pos = start, remaining = displacement, firstNormal(0);
    for (int i = 0; i < MAX_SWEEP_ITERATIONS; ++i) {
        float len = math::Length(remaining);
        if (len < EPSILON) break;
        Vec3 dir = remaining / len;
        RaycastHit hit;
        // The sweep reaches one skin width beyond the motion, and that width is taken off the hit
        // distance below. With a skin of 0.02, a hit at 0.06 allows 0.04 of travel.
        btTransform from = s.At(pos), to = s.At(pos + dir * (len + SKIN_WIDTH));
        if (!w->SweepClosest(s.capsule, from, to, f, hit, false)) {
            pos += remaining;
            break;
        }
        float dist = std::max(hit.distance - SKIN_WIDTH, 0.0f);
        pos += dir * dist;
        Vec3 n = hit.normal;
        // A contact that does not face the motion (a degenerate sweep normal) still blocks it.
        if (math::Dot(n, dir) > -1e-3f) n = -dir;
        // Height counts as well as slope: the round bottom can meet the edge of a tall box with a
        // walkable normal, and would otherwise slide up it.
        bool steep = !Walkable(n) || hit.point.y > stepTop;
        if (grounded && steep) {
            // On the ground a steep face is a wall: never climb it by sliding.
            n.y = 0.0f;
            n = math::Normalized(n);
            // A face pointing straight up or down has no horizontal part left after flattening, so
            // the reverse of the horizontal motion stands in as the wall's normal.
            if (math::SqrLength(n) < 0.5f) n = -Vec3(dir.x, 0, dir.z);
            hitSteep = true;
        }
        if (n.y > 0.7f)
            flags |= COLLIDED_BELOW;
        else if (n.y < -0.7f)
            flags |= COLLIDED_ABOVE;
        else
            flags |= COLLIDED_SIDES;
        Vec3 rest = dir * (len - dist);
        // Removes the part going into the face: a rest of (0.3, 0, 0.4) against normal (0, 0, -1)
        // becomes (0.3, 0, 0).
        rest -= n * math::Dot(rest, n);
        // Despite its name, firstNormal holds the normal of the previous contact. Two upright
        // walls meet in a vertical crease, so level motion into their corner comes to nothing.
        if (i > 0 && math::Dot(rest, firstNormal) < 0.0f) {
            // Into a crease between two faces: move along it, or stop in a corner.
            Vec3 crease = math::Normalized(math::Cross(firstNormal, n));
            rest = crease * math::Dot(rest, crease);
        }
        if (grounded && rest.y > 0.0f && steep) rest.y = 0.0f;
        firstNormal = n;
        remaining = rest;
    }
    return pos;
}

// On success drop is how far to lower the feet so that they rest one skin width above the ground.
// On false the outputs are not written.
bool CharacterMotor::FindGround(const Vec3& feet, float maxDrop, float& drop, Vec3& normal,
                                Vec3* contact) const {
    PhysicsWorld* w = PhysicsWorld::Of(GetScene());
    Shape s(radius, currentHeight());
    QueryFilter f = MotorFilter(*this);
    Vec3 start = feet + Vec3(0, SKIN_WIDTH, 0);
    RaycastHit hit;
    if (!w->SweepClosest(s.capsule, s.At(start), s.At(start - Vec3(0, maxDrop + 2.0f * SKIN_WIDTH, 0)), f,
                         hit, false))
        return false;
    // One skin width was added by the raised start and one is the resting gap. With a skin of
    // 0.02, feet 0.05 above ground give a distance of 0.07 and a drop of 0.03; feet closer than
    // the skin give a negative drop, which lifts them.
    drop = hit.distance - 2.0f * SKIN_WIDTH;
    if (contact) *contact = hit.point;
    // The capsule's round bottom meets an edge with a slanted normal; the
    // surface just beyond the contact (away from the axis) tells what it stands on.
    normal = hit.normal;
    Vec3 outward = math::Normalized(Vec3(hit.point.x - feet.x, 0, hit.point.z - feet.z));
    // The ray starts 2 cm outward and 5 cm above the contact and ends 10 cm below it. If it finds
    // nothing, the sweep's normal stands.
    Vec3 probe = hit.point + outward * 0.02f + Vec3(0, 0.05f, 0);
    RaycastHit surface;
    if (w->RayClosest(ToBt(probe), ToBt(probe - Vec3(0, 0.15f, 0)), f, surface)) normal = surface.normal;
    return true;
}

int CharacterMotor::Move(const Vec3& displacement) {
    PhysicsWorld* w = PhysicsWorld::Of(GetScene());
    if (!w) {
        transform().Translate(displacement);
        return 0;
    }
    w->SyncForQuery();
    // This comes before the feet are read, because it may move the transform and the sweeps should
    // start clear of overlaps.
    PushOut();
    Shape s(radius, currentHeight());
    QueryFilter f = MotorFilter(*this);
    Vec3 feet = transform().Position();
    // The old state is saved because grounded_ is cleared below, while stepping and snapping
    // depend on how the move began.
    const bool wasGrounded = grounded_;
    int flags = 0;

    // 1. Across, stepping up what a plain slide cannot pass.
    Vec3 across(displacement.x, 0, displacement.z);
    if (math::SqrLength(across) > EPSILON * EPSILON) {
        bool steep = false;
        int plainFlags = 0;
        // Contacts above this are walls; it counts from the ground under the feet,
        // which is higher than the feet while the round bottom rests on an edge.
        const float stepTop = (wasGrounded ? std::max(groundHeight_, feet.y) : feet.y) + stepHeight + 1e-3f;
        Vec3 plain = SlideMove(feet, across, wasGrounded, stepTop, plainFlags, steep);
        Vec3 result = plain;
        flags |= plainFlags;
        Vec3 direction = math::Normalized(across);
        // Measures advance in the wanted direction only, so height gained and sideways sliding do
        // not make a route look better.
        auto progress = [&](const Vec3& p) {
            return math::Dot(Vec3(p.x - feet.x, 0, p.z - feet.z), direction);
        };
        float wanted = math::Length(across);
        if (wasGrounded && stepHeight > 0.0f && progress(plain) < wanted - 1e-4f) {
            RaycastHit hit;
            float rise = stepHeight;
            // A low ceiling limits the lift, so the raised slide starts within the free headroom.
            if (w->SweepClosest(s.capsule, s.At(feet), s.At(feet + Vec3(0, stepHeight + SKIN_WIDTH, 0)), f,
                                hit, false))
                rise = std::max(hit.distance - SKIN_WIDTH, 0.0f);
            Vec3 raised = feet + Vec3(0, rise, 0);
            int stepFlags = 0;
            bool stepSteep = false;
            Vec3 overStep = SlideMove(raised, across, true, stepTop, stepFlags, stepSteep);
            float drop = 0;
            Vec3 normal, contact;
            // The search goes back down the rise and one step further, so the far side may lie up
            // to a step below the start.
            float fall = rise + stepHeight;
            // Land only on walkable ground no higher than a step: the round bottom
            // can rest on the edge of something taller.
            if (progress(overStep) > progress(plain) + 1e-4f &&
                FindGround(overStep, fall, drop, normal, &contact) && Walkable(normal) &&
                contact.y <= stepTop) {
                result = overStep - Vec3(0, drop, 0);
                groundHeight_ = contact.y;
                // The plain slide's flags are replaced, since the obstacle it met has been stepped
                // over.
                flags = stepFlags | COLLIDED_BELOW;
            }
        }
        feet = result;
    }

    // 2. Up or down: landing on walkable ground, sliding down steep faces.
    grounded_ = false;
    // Ground contact must be proved again in each move, here or in the last part.
    float vertical = displacement.y;
    if (std::fabs(vertical) > EPSILON) {
        Vec3 remaining(0, vertical, 0);
        for (int i = 0; i < 4 && math::SqrLength(remaining) > EPSILON * EPSILON; ++i) {
            float len = math::Length(remaining);
            Vec3 dir = remaining / len;
            RaycastHit hit;
            if (!w->SweepClosest(s.capsule, s.At(feet), s.At(feet + dir * (len + SKIN_WIDTH)), f, hit,
                                 false)) {
                feet += remaining;
                break;
            }
            float dist = std::max(hit.distance - SKIN_WIDTH, 0.0f);
            feet += dir * dist;
            // Anything met on the way up ends the climb; there is no sliding along a ceiling.
            if (dir.y > 0.0f) {
                flags |= COLLIDED_ABOVE;
                break;
            }
            float d;
            Vec3 normal;
            Vec3 contact;
            if (FindGround(feet, SKIN_WIDTH * 2.0f, d, normal, &contact) && Walkable(normal)) {
                feet.y -= d;  // rest a skin width above it
                groundHeight_ = contact.y;
                grounded_ = true;
                groundNormal_ = normal;
                flags |= COLLIDED_BELOW;
                break;
            }
            // Too steep to stand on: slide down along it.
            Vec3 rest = dir * (len - dist);
            // On a 60 degree face with normal (0.87, 0.5, 0), a remaining fall of (0, -1, 0) turns
            // into about (0.43, -0.75, 0), so falling also carries the capsule outward.
            remaining = rest - hit.normal * math::Dot(rest, hit.normal);
            flags |= COLLIDED_SIDES;
        }
    }

    // 3. Keep to the ground when walking down slopes and steps.
    if (!grounded_ && vertical <= 0.0f) {
        float drop = 0;
        Vec3 normal;
        // A walker is held to drops of up to stepHeight and starts to fall beyond that. One
        // already in the air reaches only two skin widths, so it is not pulled down early; upward
        // motion skips this, or a jump would be undone.
        float reach = wasGrounded ? stepHeight : SKIN_WIDTH * 2.0f;
        Vec3 contact;
        if (FindGround(feet, reach, drop, normal, &contact) && Walkable(normal)) {
            feet.y -= drop;
            groundHeight_ = contact.y;
            grounded_ = true;
            groundNormal_ = normal;
            flags |= COLLIDED_BELOW;
        }
    }
    if (!grounded_) groundNormal_ = math::UP;
    transform().SetPosition(feet);
    return flags;
}
