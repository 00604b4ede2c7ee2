#pragma once
// A walker on the navigation mesh: give it a destination and it follows a path
// there, steering around other agents (Detour crowd). Its object's position
// is its feet on the mesh.
//
// Paths: SetDestination() asks for a path, which is found during the frame's
// navigation update (after every component's Update); until then pathPending()
// is true. An unreachable destination gives a Partial path to the closest
// reachable point. An agent that has not moved on for STUCK_TIME re-plans,
// and steps aside for EVADE_TIME if it is still stuck.
//
// Who moves the object: with updatePosition (the default) the agent writes its
// position to the transform after each navigation update; without it the body
// moves itself (by velocity(), for instance) and the agent follows the body.
// Moving the object from outside (a respawn) warps the agent there.
//
// remainingDistance() is +infinity while there is no path or one is pending;
// after arrival (within stoppingDistance) the path is kept and the agent stands.
#include "platform/core/Component.h"
#include "platform/navigation/NavMesh.h"

class NavAgent : public Component {
    FRONTLINE_COMPONENT(NavAgent, Component)
public:
    static constexpr float STUCK_TIME = 2.0f;       // s without progress before a re-plan
    static constexpr float STUCK_PROGRESS = 0.3f;   // m that count as progress over STUCK_TIME
    static constexpr float EVADE_TIME = 1.5f;       // s spent stepping aside
    static constexpr float ARRIVE_DISTANCE = 0.1f;  // m, arrival when stoppingDistance is smaller

    float speed = 3.5f;             // m/s, top speed
    float acceleration = 8.0f;      // m/s²
    float angularSpeed = 120.0f;    // degrees per second the object turns toward its motion
    float stoppingDistance = 0.0f;  // m from the destination at which it stops
    float radius = 0.4f;            // m, for avoidance
    float height = 1.8f;            // m
    bool avoidance = true;          // steer around other agents
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = NavMesh::WALKABLE_AREAS;  // a boat's helmsman plans on WATER_AREAS

    // False (and nothing changes) when the agent is not on the mesh.
    bool SetDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    // Drops the path; the agent slows to a stop.
    void ResetPath();
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return pending_; }
    NavPathStatus pathStatus() const { return status_; }
    float remainingDistance() const;
    // Has a path and stands at its end: within stoppingDistance, or as close as
    // the mesh lets it come to an end by an edge (which may be a little farther).
    bool hasArrived() const { return hasPath_ && !pending_ && arrived_; }

    // Stops moving but keeps the path (resumes when cleared).
    bool isStopped = false;

    // Places the agent at the nearest mesh point to `position`; false when none is near.
    bool Warp(const Vec3& position);
    bool isOnNavMesh() const;

    Vec3 velocity() const;         // m/s, actual
    Vec3 desiredVelocity() const;  // m/s, along the path before avoidance
    Vec3 nextPosition() const;     // the agent's simulated position
    Vec3 steeringTarget() const;   // the next corner of the path (the destination on the last leg)

    static void DeclareFields(FieldTable<NavAgent>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    // Place in the scene's crowd; a copy (Instantiate) starts with none.
    struct Slot {
        int index = -1;  // -1 while off the mesh
        bool registered = false;
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) { return *this; }
    };
    Slot slot_;
    Vec3 destination_{0, 0, 0};
    Vec3 arrivedAt_{0, 0, 0};
    Vec3 lastProgressPoint_{0, 0, 0};
    float stuckTimer_ = 0, evadeTimer_ = 0;
    int stuckCount_ = 0;
    uint32_t seenChange_ = 0;
    NavPathStatus status_ = NavPathStatus::Invalid;
    bool hasPath_ = false;
    bool pending_ = false;
    bool arrived_ = false;
    bool requested_ = false;  // a path to destination_ waits for the next update
};
