/*
 * Keeps one scene's Detour mesh, the query object that searches it and the crowd that moves agents
 * over it. Build replaces all three together, because query and crowd point into the mesh, and
 * EnsureBuilt triggers it on first use. An agent is tied to the crowd by slot_.index, where -1
 * means it has no place there. The requested_ flag carries work between steps: Join, AfterCrowd
 * and Update raise it, and PlanPath clears it while turning the destination into a corridor.
 * Joining and planning come before the crowd step, and AfterCrowd then copies the results back to
 * the objects.
 */
#include "platform/navigation/NavigationSystem.h"

#include <DetourCommon.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"

namespace nav_detail {
// Returned by reference and possibly empty, so Build tests it before each direct call.
NavMesh::ProgressCallback& Progress();
}

namespace {

const Vec3 SEARCH_EXTENTS{2.0f, 4.0f, 2.0f};          // m, half box around a point on the mesh
const Vec3 WIDE_SEARCH_EXTENTS{25.0f, 50.0f, 25.0f};  // m, for destinations off the mesh
// PlanPath cuts longer paths to one polygon less than this.
constexpr int MAX_CORRIDOR = 256;                     // polygons dtCrowd keeps per agent

Vec3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

// Detour expects random numbers from 0 up to but not including 1; the cap keeps an exact 1 out.
float RandomUnit() {
    return std::min(Random::Value(), 0.9999f);
}

}  // namespace

NavigationSystem::NavigationSystem() = default;

// Agents may outlive the system, so their slots are cleared first: a later RemoveAgent then
// returns at once. The crowd and query go before the mesh they point into.
NavigationSystem::~NavigationSystem() {
    for (NavAgent* a : agents_) {
        a->slot_.index = -1;
        a->slot_.registered = false;
    }
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

NavigationSystem* NavigationSystem::Of(Scene* scene) {
    return scene ? &scene->System<NavigationSystem>() : nullptr;
}

// ---- building --------------------------------------------------------------

bool NavigationSystem::EnsureBuilt() {
    // A failed build is not repeated by every Join, since buildTried_ stays set; a direct call to
    // Build can still try again. Without a scene the flag is left alone, so a later call gets its
    // chance.
    if (mesh_) return true;
    if (buildTried_ || !scene) return false;
    NavMeshSettings settings;
    if (auto* surface = scene->FindObjectOfType<NavMeshSurface>()) settings = surface->settings;
    std::string error;
    if (!Build(settings, &error)) {
        Log::Warning("Navigation mesh: ", error);
        return false;
    }
    return true;
}

// Loads the mesh from the cache or builds it, then sets up a new query and crowd on it. On failure
// mesh_, query_ and crowd_ are null and the agents are out of the crowd, so a caller can't go on
// with the old mesh. Needs `scene` to be set; `error` may be null.
bool NavigationSystem::Build(const NavMeshSettings& settings, std::string* error) {
    buildTried_ = true;
    auto started = std::chrono::steady_clock::now();
    const NavMesh::ProgressCallback& progress = nav_detail::Progress();
    if (progress) progress(0.0f, "geometry");
    NavMeshBuilder builder(*scene, settings);
    NavBuildResult result;
    std::string folder = NavMesh::CacheFolder(), file, why;
    // With no cache folder `file` stays empty, which turns off both the load and the save below.
    if (!folder.empty()) file = NavMeshCache::FileFor(folder, builder.Key());
    // The old mesh's crowd and query go with it; agents join the new crowd.
    for (NavAgent* a : agents_) a->slot_.index = -1;
    // Each pointer is nulled right after its free, because the failure returns below leave them as
    // they are and EnsureBuilt, Join and CrowdAgent test them.
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    bool cached = false;
    if (!file.empty()) {
        if (NavMeshCache::Load(file, builder.Key(), result, why))
            mesh_ = NavMeshCache::CreateMesh(result, why);
        cached = mesh_ != nullptr;
        // No mesh and an empty `why` counts as a plain cache miss and goes on to the build without
        // a warning.
        if (!cached && !why.empty()) {
            // Set aside, so a bad file is read once and not on every later run.
            Log::Warning("Navigation mesh cache ", file, " is damaged (", why, "); moved it to ", file,
                         ".bad and rebuilding");
            NavMeshCache::SetAside(file);
        }
    }
    if (cached) {
        if (progress) progress(1.0f, "cache");
    } else {
        if (!builder.Build(result, why, progress)) {
            if (error) *error = why;
            return false;
        }
        // The mesh is created before the result is saved, so data that Detour refuses doesn't
        // reach the cache. A failed save only costs a warning.
        mesh_ = NavMeshCache::CreateMesh(result, why);
        if (!mesh_) {
            if (error) *error = why;
            return false;
        }
        std::string saveError;
        if (!file.empty() && !NavMeshCache::Save(file, builder.Key(), result, saveError))
            Log::Warning("Navigation mesh not cached: ", saveError);
    }
    // Must come before the filters are filled below, as Filter reads the shallow water cost from
    // settings_.
    settings_ = settings;
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, MAX_QUERY_NODES);
    crowd_ = dtAllocCrowd();
    // The crowd is sized for this largest radius, which is why Join and SyncAgentParams clamp an
    // agent's radius to it.
    crowd_->init(MAX_AGENTS, MAX_AGENT_RADIUS, mesh_);
    // One avoidance setting: adaptive sampling, light enough for a hundred walkers.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    // Candidate velocities lie in 5 directions on 2 rings and are refined in a single pass, which
    // bounds the cost per agent.
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    // Slot 0 is the one Join selects through obstacleAvoidanceType.
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    // The crowd has 16 filter slots. Slots 1 to 15 each accept the area mask equal to their
    // number, and slot 0 accepts all areas; CrowdFilter relies on this layout.
    for (int i = 0; i < 16; ++i) Filter(i == 0 ? NavMesh::ALL_AREAS : i, *crowd_->getEditableFilter(i));

    report_ = {};
    report_.fromCache = cached;
    report_.tiles = static_cast<int>(result.tiles.size());
    report_.polygons = result.polygons;
    report_.key = builder.Key();
    report_.cacheFile = file;
    report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Log::Info("Navigation mesh: ", report_.tiles, " tiles, ", report_.polygons, " polygons, ",
              cached ? "loaded from cache" : "built", " in ", report_.seconds, " s");
    return true;
}

// ---- queries ---------------------------------------------------------------

void NavigationSystem::Filter(int areaMask, dtQueryFilter& filter) const {
    // Detour polygon flags are 16 bits wide, and a polygon is included when it shares at least one
    // bit with the mask.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    filter.setAreaCost(NavMesh::AREA_GROUND, 1.0f);
    // With a cost of 3, 10 m of ford weighs as much as 30 m of ground. Values below 1 are raised
    // to 1, because the path search estimates the remaining cost from plain distance and would
    // overestimate it on cheaper ground.
    filter.setAreaCost(NavMesh::AREA_SHALLOW_WATER, std::max(settings_.shallowWaterCost, 1.0f));
    filter.setAreaCost(NavMesh::AREA_WATER, 1.0f);
}

// Mask 3 gives slot 3; zero, negative masks and masks of 16 or more give slot 0.
unsigned char NavigationSystem::CrowdFilter(int areaMask) {
    // Crowd filter n allows the areas of mask n (0 allows all).
    return areaMask > 0 && areaMask < 16 ? static_cast<unsigned char>(areaMask) : 0;
}

// Finds the polygon closest to `p` within the box and the point on it. `nearest` is left untouched
// on failure. Passing &p.x relies on Vec3 holding x, y and z as three floats in a row.
bool NavigationSystem::Nearest(const Vec3& p, const Vec3& halfExtents, int areaMask, dtPolyRef& ref,
                               Vec3& nearest) const {
    dtQueryFilter filter;
    Filter(areaMask, filter);
    float out[3];
    ref = 0;
    // Detour reports success even when the box holds no polygon, so the reference has to be tested
    // too.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, out)) || !ref)
        return false;
    nearest = V(out);
    return true;
}

// Snaps both ends to the mesh and searches the polygons between them. The start must be close to
// the mesh, while the destination may be found in the wide box, which makes the result Partial. On
// success `end` lies on the last polygon of `polys`.
NavPathStatus NavigationSystem::FindPath(const Vec3& from, const Vec3& to, int areaMask,
                                         std::vector<dtPolyRef>& polys, Vec3& start, Vec3& end,
                                         dtPolyRef& startRef) const {
    polys.clear();
    dtPolyRef endRef = 0;
    if (!Nearest(from, SEARCH_EXTENTS, areaMask, startRef, start)) return NavPathStatus::Invalid;
    bool wide = false;
    if (!Nearest(to, SEARCH_EXTENTS, areaMask, endRef, end)) {
        if (!Nearest(to, WIDE_SEARCH_EXTENTS, areaMask, endRef, end)) return NavPathStatus::Invalid;
        wide = true;  // the destination itself is off the mesh
    }
    dtQueryFilter filter;
    Filter(areaMask, filter);
    // Kept between calls to spare an allocation per search; one per thread, so concurrent searches
    // don't share it.
    static thread_local std::vector<dtPolyRef> buffer(NavMesh::MAX_POLYS_PER_PATH);
    int n = 0;
    dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, &filter, buffer.data(), &n,
                                       NavMesh::MAX_POLYS_PER_PATH);
    polys.assign(buffer.begin(), buffer.begin() + n);
    if (dtStatusFailed(status) || n == 0) return NavPathStatus::Invalid;
    // Partial covers three cases: the destination was off the mesh, Detour says it stopped short,
    // or the last polygon isn't the one asked for.
    bool partial = wide || dtStatusDetail(status, DT_PARTIAL_RESULT) || polys.back() != endRef;
    if (polys.back() != endRef) {
        float p[3];
        // The path stops elsewhere, so the end moves to the point of its last polygon closest to
        // the original destination.
        query_->closestPointOnPoly(polys.back(), &to.x, p, nullptr);
        end = V(p);
    }
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// Pulls the polygon path tight into the corner points to walk through, including both ends.
// `start` and `end` should be the ones FindPath returned with `polys`.
void NavigationSystem::StraightPath(const Vec3& start, const Vec3& end, const std::vector<dtPolyRef>& polys,
                                    std::vector<Vec3>& corners) const {
    corners.clear();
    if (polys.empty()) return;
    static thread_local std::vector<float> points(static_cast<size_t>(NavMesh::MAX_POLYS_PER_PATH) * 3);
    int n = 0;
    query_->findStraightPath(&start.x, &end.x, polys.data(), static_cast<int>(polys.size()), points.data(),
                             nullptr, nullptr, &n, NavMesh::MAX_POLYS_PER_PATH);
    for (int i = 0; i < n; ++i) corners.push_back(V(&points[static_cast<size_t>(i) * 3]));
}

// Follows the straight line along the mesh until an edge or a forbidden area blocks it. When no
// mesh is near `from` it returns false with a default `hit`, so false alone doesn't prove a clear
// line.
bool NavigationSystem::Raycast(const Vec3& from, const Vec3& to, int areaMask, NavMeshHit& hit) const {
    dtPolyRef startRef;
    Vec3 start;
    hit = {};
    if (!Nearest(from, SEARCH_EXTENTS, areaMask, startRef, start)) return false;
    dtQueryFilter filter;
    Filter(areaMask, filter);
    float t = 0, normal[3];
    dtPolyRef path[256];
    int n = 0;
    query_->raycast(startRef, &start.x, &to.x, &filter, &t, normal, path, &n, 256);
    // Detour sets t to a huge value when the ray reaches its target. On a 10 m ray, t = 0.25 means
    // a block 2.5 m from the start.
    bool blocked = t <= 1.0f;
    Vec3 p = blocked ? start + (to - start) * t : to;
    // The ray ignores height, so the point is lifted or lowered to the surface of the last polygon
    // crossed. If that lookup fails, the height on the straight line remains.
    if (n > 0) {
        float h = p.y;
        if (dtStatusSucceed(query_->getPolyHeight(path[n - 1], &p.x, &h))) p.y = h;
    }
    hit.position = p;
    // Measured from the snapped start, not from `from`.
    hit.distance = math::Distance(start, p);
    hit.hit = blocked;
    return blocked;
}

// ---- agents ----------------------------------------------------------------

void NavigationSystem::AddAgent(NavAgent& agent) {
    if (agent.slot_.registered) return;
    agent.slot_.registered = true;
    // Only listed here; Update puts it into the crowd. The list holds plain pointers, so an agent
    // has to be removed before it is destroyed.
    agents_.push_back(&agent);
}

void NavigationSystem::RemoveAgent(NavAgent& agent) {
    if (!agent.slot_.registered) return;
    // Frees the crowd slot first, so that the crowd doesn't keep steering an entry whose userData
    // points to a removed agent.
    Leave(agent);
    agent.slot_.registered = false;
    std::erase(agents_, &agent);
}

const dtCrowdAgent* NavigationSystem::CrowdAgent(const NavAgent& agent) const {
    if (!crowd_ || agent.slot_.index < 0) return nullptr;
    return crowd_->getAgent(agent.slot_.index);
}

// Does nothing for an agent already in the crowd. After a false return the index stays -1, so
// Update tries again next time.
bool NavigationSystem::Join(NavAgent& agent) {
    if (agent.slot_.index >= 0) return true;
    if (!EnsureBuilt()) return false;
    dtPolyRef ref;
    Vec3 p;
    if (!Nearest(agent.transform().Position(), SEARCH_EXTENTS, agent.areaMask, ref, p)) return false;
    dtCrowdAgentParams params{};
    params.radius = std::min(agent.radius, MAX_AGENT_RADIUS);
    params.height = agent.height;
    params.maxAcceleration = agent.acceleration;
    // A stopped agent stays in the crowd at speed 0, so the others still steer around it.
    params.maxSpeed = agent.isStopped ? 0.0f : agent.speed;
    // Both ranges grow with the radius: 0.4 m gives 4.8 m for neighbours and 12 m for corridor
    // shortcuts. SyncAgentParams must use the same factors.
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    // The crowd's own visibility optimisation flag is left out, because OptimizeCorridors does
    // that work in turns. SyncAgentParams builds the same set.
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO |
                         (agent.avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION : 0);
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = CrowdFilter(agent.areaMask);
    params.userData = &agent;
    int index = crowd_->addAgent(&p.x, &params);
    if (index < 0) {
        Log::Warning("Navigation: the crowd is full (", MAX_AGENTS, " agents); \"", agent.object().name,
                     "\" waits");
        return false;
    }
    agent.slot_.index = index;
    agent.lastProgressPoint_ = p;
    agent.stuckTimer_ = 0;
    if (agent.updatePosition) agent.transform().SetPosition(p);
    (void)agent.transform().Position();
    // Read after the move above, so that Update doesn't mistake it for a move from outside.
    agent.seenChange_ = agent.transform().ChangeCount();
    // A new crowd slot knows nothing of an earlier path, so an agent that had or awaited one must
    // plan again.
    if (agent.hasPath_ || agent.pending_) agent.requested_ = true;
    return true;
}

// Leaves hasPath_ and pending_ as they are, which lets Join ask for the path again.
void NavigationSystem::Leave(NavAgent& agent) {
    if (agent.slot_.index >= 0 && crowd_) crowd_->removeAgent(agent.slot_.index);
    agent.slot_.index = -1;
}

// Leaves and rejoins, which gives the agent a fresh corridor at the new place. Join reads the
// object's own position, so with `moveBody` off the object must already stand at `position`, as it
// does when Update calls this.
bool NavigationSystem::WarpAgent(NavAgent& agent, const Vec3& position, bool moveBody) {
    if (!EnsureBuilt()) return false;
    dtPolyRef ref;
    Vec3 p;
    // Tested before Leave, so a place without mesh doesn't cost the agent its slot.
    if (!Nearest(position, SEARCH_EXTENTS, agent.areaMask, ref, p)) return false;
    Leave(agent);
    if (moveBody) agent.transform().SetPosition(p);
    return Join(agent);
}

void NavigationSystem::StopAgent(NavAgent& agent) {
    // Clears the crowd's target only; the agent keeps its slot and its own path flags.
    if (crowd_ && agent.slot_.index >= 0) crowd_->resetMoveTarget(agent.slot_.index);
}

// Brings changes to the agent's public fields into the crowd. Needs a valid slot, which Update
// ensures by joining first.
void NavigationSystem::SyncAgentParams(NavAgent& agent) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.slot_.index);
    dtCrowdAgentParams p = ag->params;
    float maxSpeed = agent.isStopped ? 0.0f : agent.speed;
    unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO |
                          (agent.avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION : 0);
    float radius = std::min(agent.radius, MAX_AGENT_RADIUS);
    const unsigned char filter = CrowdFilter(agent.areaMask);
    // The two ranges need no comparison, since they follow from the radius.
    if (p.maxSpeed == maxSpeed && p.maxAcceleration == agent.acceleration && p.radius == radius &&
        p.height == agent.height && p.updateFlags == flags && p.queryFilterType == filter)
        return;
    p.queryFilterType = filter;
    p.maxSpeed = maxSpeed;
    p.maxAcceleration = agent.acceleration;
    p.radius = radius;
    p.height = agent.height;
    p.updateFlags = flags;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    crowd_->updateAgentParameters(agent.slot_.index, &p);
    // Halts at once; otherwise the crowd would slow the agent down at its acceleration limit.
    if (agent.isStopped) dtVset(ag->vel, 0, 0, 0);
}

// Searches here instead of queueing a request with the crowd, so the agent can set off in the same
// update. The result is written straight into the crowd agent's corridor and target fields, which
// have to agree with each other.
void NavigationSystem::PlanPath(NavAgent& agent) {
    // Cleared before the search, so that an unreachable destination isn't searched again at each
    // update.
    agent.requested_ = false;
    agent.pending_ = false;
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.slot_.index);
    std::vector<dtPolyRef> polys;
    Vec3 start, end;
    dtPolyRef startRef;
    NavPathStatus status =
        FindPath(V(ag->npos), agent.destination_, agent.areaMask, polys, start, end, startRef);
    agent.status_ = status;
    agent.arrived_ = false;
    agent.stuckTimer_ = 0;
    agent.lastProgressPoint_ = V(ag->npos);
    if (status == NavPathStatus::Invalid) {
        agent.hasPath_ = false;
        crowd_->resetMoveTarget(agent.slot_.index);
        return;
    }
    // Longer paths than the crowd keeps: walk the first part, plan again near its end.
    if (polys.size() > static_cast<size_t>(MAX_CORRIDOR - 1)) {
        // A path of 300 polygons keeps its first 255, and the end moves onto the last one kept.
        // status_ isn't changed, which lets AfterCrowd tell this end from a Partial one.
        polys.resize(MAX_CORRIDOR - 1);
        float p[3];
        query_->closestPointOnPoly(polys.back(), &agent.destination_.x, p, nullptr);
        end = V(p);
    }
    // reset places the corridor at the agent's position; setCorridor then fills in the target and
    // polygons without touching that position.
    ag->corridor.reset(polys.front(), ag->npos);
    ag->corridor.setCorridor(&end.x, polys.data(), static_cast<int>(polys.size()));
    // The stored wall segments belong to the old corridor and must be collected anew.
    ag->boundary.reset();
    ag->partial = status == NavPathStatus::Partial;
    ag->targetRef = polys.back();
    dtVcopy(ag->targetPos, &end.x);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    // Marks the target as ready, so the crowd steers along this corridor without running a search
    // of its own.
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    agent.hasPath_ = true;
}

// Writes the crowd's result to the object, then checks for arrival and for being stuck. New paths
// are only requested here; the next Update plans them.
void NavigationSystem::AfterCrowd(NavAgent& agent, float dt) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.slot_.index);
    Transform& t = agent.transform();
    Vec3 pos = V(ag->npos);
    if (agent.updatePosition) t.SetPosition(pos);
    Vec3 flat(ag->vel[0], 0, ag->vel[2]);
    // The limit is on the squared speed, so below 0.1 m/s the agent keeps its heading instead of
    // turning with tiny jitters.
    if (agent.updateRotation && math::SqrLength(flat) > 0.01f) {
        Quat target = math::LookRotation(flat);
        t.SetRotation(math::RotateTowards(t.Rotation(), target, agent.angularSpeed * dt));
    }
    (void)t.Position();
    // Taken after the writes above, so the next Update sees only changes made by others.
    agent.seenChange_ = t.ChangeCount();
    if (!agent.hasPath_ || agent.pending_ || agent.arrived_) return;

    // Arrival (or the end of a shortened path: plan the next part).
    // The crowd keeps an agent its radius away from the mesh's edges, so a path
    // ending at an edge is done once the agent stands still that close to its end.
    float remaining = agent.remainingDistance();
    // Standing means under a tenth of its speed: at 5 m/s, less than 0.5 m/s.
    bool standing = math::SqrLength(flat) < 0.01f * agent.speed * agent.speed;
    if (remaining <= std::max(agent.stoppingDistance, NavAgent::ARRIVE_DISTANCE) ||
        (standing && remaining <= agent.radius + NavAgent::ARRIVE_DISTANCE)) {
        // Close to the path's end yet far from the destination means a shortened path. With a
        // stoppingDistance of 0, more than 1.5 m away asks for the next part. A Partial path ends
        // short by nature, and an agent already counted as stuck settles for where it is; both
        // count as arrived.
        if (agent.status_ != NavPathStatus::Partial &&
            math::Distance(pos, agent.destination_) > std::max(agent.stoppingDistance, 1.0f) + 0.5f &&
            agent.stuckCount_ == 0) {
            agent.requested_ = true;
            return;
        }
        agent.arrived_ = true;
        // Must be read before resetMoveTarget, which zeroes the target position.
        agent.arrivedAt_ = V(ag->targetPos);
        crowd_->resetMoveTarget(agent.slot_.index);
        return;
    }
    // Stuck: re-plan once, then step aside for a moment.
    if (agent.isStopped || agent.speed <= 0.0f) return;
    // During a side step the target is a temporary point, so the stuck checks wait; when the time
    // is up, a new plan leads back to the real destination.
    if (agent.evadeTimer_ > 0.0f) {
        agent.evadeTimer_ -= dt;
        if (agent.evadeTimer_ <= 0.0f) agent.requested_ = true;
        return;
    }
    // Progress is distance from a remembered point, not speed, so an agent jostling on the spot
    // still counts as stuck.
    if (math::Distance(pos, agent.lastProgressPoint_) > NavAgent::STUCK_PROGRESS) {
        agent.lastProgressPoint_ = pos;
        agent.stuckTimer_ = 0;
        agent.stuckCount_ = 0;
        return;
    }
    agent.stuckTimer_ += dt;
    if (agent.stuckTimer_ < NavAgent::STUCK_TIME) return;
    agent.stuckTimer_ = 0;
    // The first timeout plans again. PlanPath resets the timer but not this count, so a second
    // timeout without progress goes on to the side step.
    if (++agent.stuckCount_ == 1) {
        agent.requested_ = true;
        return;
    }
    dtQueryFilter filter;
    Filter(agent.areaMask, filter);
    dtPolyRef ref = 0;
    float side[3];
    // The 3 m circle limits which polygons are considered; the chosen point may lie somewhat
    // outside it.
    if (dtStatusSucceed(query_->findRandomPointAroundCircle(ag->corridor.getFirstPoly(), ag->npos, 3.0f,
                                                            &filter, RandomUnit, &ref, side)) &&
        ref) {
        crowd_->requestMoveTarget(agent.slot_.index, ref, side);
        // Set only when a point was found; otherwise the agent tries again after another
        // STUCK_TIME.
        agent.evadeTimer_ = NavAgent::EVADE_TIME;
    }
}

// What the crowd would do for every walking agent at every update, for a
// share of them: shortcut the corridor toward its second corner as far as the
// agent sees along the mesh.
void NavigationSystem::OptimizeCorridors(const std::vector<NavAgent*>& agents) {
    // Agents are shared out by crowd slot: with a period of 8, slots 3, 11 and 19 all run when the
    // turn is 3.
    optimizeTurn_ = (optimizeTurn_ + 1) % VISIBILITY_OPTIMIZE_PERIOD;
    for (NavAgent* agent : agents) {
        const int slot = agent->slot_.index;
        if (slot < 0 || slot % VISIBILITY_OPTIMIZE_PERIOD != optimizeTurn_ || !agent->IsActiveAndEnabled())
            continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(slot);
        // Others have no corridor worth shortening: they are off the mesh, on a link or without a
        // ready target.
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING ||
            ag->targetState != DT_CROWDAGENT_TARGET_VALID)
            continue;
        const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
        float corners[2 * 3];
        unsigned char flags[2];
        dtPolyRef polys[2];
        const int n = ag->corridor.findCorners(corners, flags, polys, 2, query_, filter);
        if (n == 0) continue;
        // Aims at the second corner, or at the only one when the path has no more turns.
        ag->corridor.optimizePathVisibility(&corners[(n - 1) * 3], ag->params.pathOptimizationRange, query_,
                                            filter);
    }
}

void NavigationSystem::Update() {
    // With no agents the mesh isn't built from here.
    if (agents_.empty()) return;
    StepTimer timer("navigation");
    const float dt = Time::deltaTime;
    // A copy, so the loops stay valid if agents_ changes while they run.
    std::vector<NavAgent*> agents = agents_;
    for (NavAgent* agent : agents) {
        if (!agent->IsActiveAndEnabled()) continue;
        if (agent->slot_.index < 0 && !Join(*agent)) continue;
        // Moved from outside (a respawn), or a body that walks itself: follow it.
        // A new area mask (a walker taking a boat's helm) places it anew on its areas.
        Transform& t = agent->transform();
        // The crowd stores just the filter slot, so the comparison is between slots, not masks.
        const bool newAreas =
            crowd_->getAgent(agent->slot_.index)->params.queryFilterType != CrowdFilter(agent->areaMask);
        if (t.ChangeCount() != agent->seenChange_ || !agent->updatePosition || newAreas) {
            Vec3 p = t.Position();
            agent->seenChange_ = t.ChangeCount();
            dtCrowdAgent* ag = crowd_->getEditableAgent(agent->slot_.index);
            float gap = math::Distance(p, V(ag->npos));
            // A jump over 2 m, a new area mask or an outside move of over 1 cm on a crowd-driven
            // object places the agent anew. A body that walks itself and is 0.05 m ahead takes the
            // branch below and keeps its corridor.
            if (gap > 2.0f || newAreas || (agent->updatePosition && gap > 0.01f)) {
                bool hadPath = agent->hasPath_ && !agent->arrived_;
                if (!WarpAgent(*agent, p, agent->updatePosition)) continue;
                if (hadPath) agent->requested_ = true;
            } else if (gap > 1e-4f) {
                dtQueryFilter filter;
                Filter(agent->areaMask, filter);
                // Slides the corridor's start along the mesh toward the body; the position copied
                // back is the one the mesh allowed, which may differ from `p`.
                ag->corridor.movePosition(&p.x, query_, &filter);
                dtVcopy(ag->npos, ag->corridor.getPos());
            }
        }
        // Comes before planning and the crowd step, so both work with this frame's speed, radius
        // and areas.
        SyncAgentParams(*agent);
        if (agent->requested_) PlanPath(*agent);
    }
    // At zero time step agents still join and plan, but nobody moves. The crowd is null when the
    // mesh could not be built.
    if (!crowd_ || dt <= 0.0f) return;
    OptimizeCorridors(agents);
    {
        StepTimer timer("navigation.crowd");
        crowd_->update(dt, nullptr);
    }
    for (NavAgent* agent : agents)
        if (agent->slot_.index >= 0 && agent->IsActiveAndEnabled()) AfterCrowd(*agent, dt);
}

// ---- the outline -----------------------------------------------------------

std::vector<NavBoundaryEdge> NavigationSystem::BoundaryEdges() const {
    // Collects the mesh edges with nothing walkable beyond them; the list is empty while there is
    // no mesh.
    std::vector<NavBoundaryEdge> out;
    if (!mesh_) return out;
    const dtNavMesh& mesh = *mesh_;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // getMaxTiles counts slots, and unused ones have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            // Off-mesh links are stored as polygons too, but have no outline.
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3) continue;
            // Detour polygons are convex, so the average of the corners lies inside and shows
            // which side of the edge is walkable.
            Vec3 center(0.0f);
            for (int j = 0; j < poly.vertCount; ++j) center += V(&tile->verts[poly.verts[j] * 3]);
            center /= static_cast<float>(poly.vertCount);
            for (int j = 0; j < poly.vertCount; ++j) {
                // No neighbour: neither a polygon of this tile nor a link to the next tile.
                if (poly.neis[j] != 0) continue;
                // Wraps round to close the polygon: with 5 corners, edge 4 runs from corner 4 to
                // corner 0.
                const int k = (j + 1) % poly.vertCount;
                out.push_back({V(&tile->verts[poly.verts[j] * 3]), V(&tile->verts[poly.verts[k] * 3]), center,
                               static_cast<int>(poly.getArea())});
            }
        }
    }
    return out;
}
