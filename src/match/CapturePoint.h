#pragma once
// A spawn point whose owner changes by presence. Once a second it counts the
// living soldiers of each team inside `captureRange`; the leading team's margin
// moves `control`, and when the holder's control runs out the point changes
// hands. While enemies are inside it is contested: unsafe for 10 s after, and
// its soldiers spawn only at spots that do not face the intruders.
#include "match/SpawnPoint.h"
#include "match/util/Action.h"

class MeshRenderer;

class CapturePoint : public SpawnPoint {
    FRONTLINE_COMPONENT(CapturePoint, SpawnPoint)
public:
    static constexpr float UPDATE_RATE = 1.0f;               // s between owner updates
    static constexpr float CAPTURE_RATE_PER_PERSON = 0.05f;  // control per update per soldier of margin
    static constexpr int HQ_QUALITY_LEVEL = 5;  // graphics quality from which the detailed flag shows
    static constexpr float CONTESTED_SPAWNPOINT_SAFE_DOT = 0.8f;
    static constexpr float FLAG_LOW = 1.2f;     // m, local height of the flag at no control
    static constexpr float FLAG_TRAVEL = 4.8f;  // m the flag rises from no control to full

    Ref<Object> contestedSpawnpointContainer;
    std::vector<Vec3> contestedSpawnpointFlatDirection;
    std::vector<bool> contestedSpawnpointIsSafe;
    float captureRange = 10.0f;  // m
    bool canBeCaptured = true;
    Ref<Object> flagParent;
    Ref<Object> lqFlag;
    Ref<Object> hqFlag;
    float control = 1.0f;  // 0..1
    int pendingOwner = -1;
    Ref<MeshRenderer> flagRenderer;
    bool isContested = false;
    _Action unsafeAction{10.0f};
    bool playerWasInRadius = false;

    void SetOwner(int team);
    void UpdateOwner();
    bool IsSafe() override;
    float GotoRadius() override { return captureRange * 0.9f; }
    Vec3 GetSpawnPosition() override;
    Vec3 GetSafeSpawnPosition();
    void ClearContestedSpawnpointSafeFlags();
    void UpdateContestedSpawnpointSafeFlags(const class Actor& attacker);

    static void DeclareFields(FieldTable<CapturePoint>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
