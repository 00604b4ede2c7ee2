/*
 * Records what an agent is asked to do and reports how it is moving. Requests mostly set flags
 * that NavigationSystem, a friend class, acts on during its update, while joining, warping and
 * stopping call it directly. The queries read the Detour crowd's own agent on every call and fall
 * back to a plain value when there is none.
 */
#include "platform/navigation/NavAgent.h"

#include <DetourCrowd.h>

#include <limits>

#include "platform/navigation/NavigationSystem.h"

namespace {

Vec3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

NavigationSystem* System(const NavAgent& a) {
    return NavigationSystem::Of(a.GetScene());
}

}  // namespace

void NavAgent::DeclareFields(FieldTable<NavAgent>& f) {
    f.Add("speed", &NavAgent::speed)
        .Add("acceleration", &NavAgent::acceleration)
        .Add("angularSpeed", &NavAgent::angularSpeed)
        .Add("stoppingDistance", &NavAgent::stoppingDistance)
        .Add("radius", &NavAgent::radius)
        .Add("height", &NavAgent::height)
        .Add("avoidance", &NavAgent::avoidance)
        .Add("updatePosition", &NavAgent::updatePosition)
        .Add("updateRotation", &NavAgent::updateRotation)
        .Add("areaMask", &NavAgent::areaMask);
}

void NavAgent::OnEnable() {
    if (NavigationSystem* s = System(*this)) s->AddAgent(*this);
}

void NavAgent::OnDisable() {
    if (NavigationSystem* s = System(*this)) s->RemoveAgent(*this);
    // Cleared even when the scene has no navigation system. destination_ is kept, but an agent
    // enabled again needs a new SetDestination to get a path.
    hasPath_ = pending_ = requested_ = arrived_ = false;
}

bool NavAgent::SetDestination(const Vec3& target) {
    NavigationSystem* s = System(*this);
    if (!s || !IsActiveAndEnabled()) return false;
    // An agent off the mesh tries to join first. This comes before any field is written, so a
    // refused call leaves the former destination and path state intact.
    if (slot_.index < 0 && !s->Join(*this)) return false;
    destination_ = target;
    requested_ = true;
    // From here until the path is found remainingDistance() is infinite, even if an older path
    // still exists.
    pending_ = true;
    arrived_ = false;
    evadeTimer_ = 0;
    stuckCount_ = 0;
    return true;
}

void NavAgent::ResetPath() {
    hasPath_ = pending_ = requested_ = arrived_ = false;
    evadeTimer_ = 0;
    if (NavigationSystem* s = System(*this)) s->StopAgent(*this);
}

// Adds up the legs from the agent through the corners the crowd currently knows. Legs of 3 m and 4
// m give 7 m; if the last corner is not the path's end and the target lies 5 m beyond it, the
// result is 12 m.
float NavAgent::remainingDistance() const {
    constexpr float INF = std::numeric_limits<float>::infinity();
    if (!hasPath_ || pending_) return INF;
    const NavigationSystem* s = System(*this);
    const dtCrowdAgent* ag = s ? s->CrowdAgent(*this) : nullptr;
    if (!ag) return INF;
    Vec3 pos = V(ag->npos);
    if (arrived_) return math::Distance(pos, arrivedAt_);
    if (ag->ncorners == 0) return math::Distance(pos, V(ag->targetPos));
    float d = 0;
    Vec3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c = V(&ag->cornerVerts[i * 3]);
        d += math::Distance(prev, c);
        prev = c;
    }
    // Beyond the corners the crowd looks ahead: the straight line is a lower bound.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += math::Distance(prev, V(ag->targetPos));
    return d;
}

bool NavAgent::Warp(const Vec3& position) {
    NavigationSystem* s = System(*this);
    if (!s || !IsActiveAndEnabled()) return false;
    // A path still being walked is requested again from the new place; an agent that had already
    // arrived does not set off again.
    bool hadPath = hasPath_ && !arrived_;
    if (!s->WarpAgent(*this, position)) return false;
    if (hadPath) requested_ = true;
    return true;
}

bool NavAgent::isOnNavMesh() const {
    return slot_.index >= 0;
}

Vec3 NavAgent::velocity() const {
    const NavigationSystem* s = System(*this);
    const dtCrowdAgent* ag = s ? s->CrowdAgent(*this) : nullptr;
    return ag ? V(ag->vel) : Vec3(0);
}

Vec3 NavAgent::desiredVelocity() const {
    const NavigationSystem* s = System(*this);
    const dtCrowdAgent* ag = s ? s->CrowdAgent(*this) : nullptr;
    return ag ? V(ag->dvel) : Vec3(0);
}

Vec3 NavAgent::nextPosition() const {
    const NavigationSystem* s = System(*this);
    const dtCrowdAgent* ag = s ? s->CrowdAgent(*this) : nullptr;
    return ag ? V(ag->npos) : transform().Position();
}

Vec3 NavAgent::steeringTarget() const {
    const NavigationSystem* s = System(*this);
    const dtCrowdAgent* ag = s ? s->CrowdAgent(*this) : nullptr;
    // Without a corner to steer for, the answer is the last destination set, which is the origin
    // if there never was one.
    if (!ag || !hasPath_ || arrived_ || ag->ncorners == 0) return destination_;
    return V(ag->cornerVerts);
}
