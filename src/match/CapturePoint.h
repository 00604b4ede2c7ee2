#pragma once
// A spawn point whose owner changes by presence.
#include "match/SpawnPoint.h"

class CapturePoint : public SpawnPoint {
    FRONTLINE_COMPONENT(CapturePoint, SpawnPoint)
public:
    static constexpr float UPDATE_RATE = 1.0f;               // s between owner updates
    static constexpr float CAPTURE_RATE_PER_PERSON = 0.05f;  // control per update per soldier of margin

    float captureRange = 10.0f;  // m
    bool canBeCaptured = true;
    float control = 1.0f;  // 0..1
    Ref<Object> contestedSpawnpointContainer;
    Ref<Object> flagParent;
    Ref<Object> hqFlag;
    Ref<Object> lqFlag;

    static void DeclareFields(FieldTable<CapturePoint>& f);
};
