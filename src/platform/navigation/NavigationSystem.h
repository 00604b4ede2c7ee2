#pragma once
// Internal to the navigation module (it includes Detour): the scene's mesh,
// its queries and the crowd of agents. Game code uses NavMesh and NavAgent.
//
// The navigation update (Update, after every component's Update), in order:
//   1. build    the mesh, if this is the first use
//   2. agents   join the crowd once on the mesh; follow outside moves of their objects
//   3. paths    destinations asked for this frame get their paths
//   4. crowd    steering, avoidance and movement (dtCrowd)
//   5. write    positions and turns to the objects; arrival; stuck checks
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"

class NavAgent;

class NavigationSystem final : public SceneSystem {
public:
    static constexpr int MAX_AGENTS = 1024;  // living soldiers of the largest battles
    static constexpr int MAX_QUERY_NODES = 8192;
    static constexpr float MAX_AGENT_RADIUS = 1.5f;  // m
    // A walking agent's corridor is shortcut along what it can see (a ray on
    // the mesh) once in this many updates, agents taking turns, rather than at
    // every update: the corridor seldom changes between two.
    static constexpr int VISIBILITY_OPTIMIZE_PERIOD = 8;  // updates

    NavigationSystem();
    ~NavigationSystem() override;

    static NavigationSystem* Of(Scene* scene);

    void Update() override;

    // Builds or loads the mesh with `settings`; false with `error`.
    bool Build(const NavMeshSettings& settings, std::string* error);
    // Builds with the level's NavMeshSurface settings (or the defaults) if not done yet.
    bool EnsureBuilt();
    bool Ready() const { return mesh_ != nullptr; }
    const NavMesh::Report& LastReport() const { return report_; }
    const NavMeshSettings& Settings() const { return settings_; }
    std::vector<NavBoundaryEdge> BoundaryEdges() const;

    // Queries (the mesh must be ready).
    bool Nearest(const Vec3& p, const Vec3& halfExtents, int areaMask, dtPolyRef& ref, Vec3& nearest) const;
    NavPathStatus FindPath(const Vec3& from, const Vec3& to, int areaMask, std::vector<dtPolyRef>& polys,
                           Vec3& start, Vec3& end, dtPolyRef& startRef) const;
    bool Raycast(const Vec3& from, const Vec3& to, int areaMask, NavMeshHit& hit) const;
    void StraightPath(const Vec3& start, const Vec3& end, const std::vector<dtPolyRef>& polys,
                      std::vector<Vec3>& corners) const;
    void Filter(int areaMask, dtQueryFilter& filter) const;
    static unsigned char CrowdFilter(int areaMask);

    // Agents.
    void AddAgent(NavAgent& agent);
    // Puts the agent into the crowd at the nearest mesh point; false when none is near.
    bool Join(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    // Places the agent on the mesh nearest `position`; `moveBody` also puts its object
    // there (off for a body that moves itself: the agent only follows it).
    bool WarpAgent(NavAgent& agent, const Vec3& position, bool moveBody = true);
    void StopAgent(NavAgent& agent);
    const dtCrowdAgent* CrowdAgent(const NavAgent& agent) const;

private:
    void Leave(NavAgent& agent);
    void PlanPath(NavAgent& agent);
    void SyncAgentParams(NavAgent& agent);
    void AfterCrowd(NavAgent& agent, float dt);
    void OptimizeCorridors(const std::vector<NavAgent*>& agents);

    NavMeshSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    NavMesh::Report report_;
    std::vector<NavAgent*> agents_;
    bool buildTried_ = false;
    int optimizeTurn_ = 0;  // which share of the agents optimises its corridor at this update
};
