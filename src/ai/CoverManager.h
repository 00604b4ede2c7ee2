#pragma once
// The level's registry of cover points: collected when the match starts, it
// hands a bot the nearest free point protecting against a direction.
#include <vector>

#include "platform/core/Component.h"

class CoverPoint;

class CoverManager : public Component {
    FRONTLINE_COMPONENT(CoverManager, Component)
public:
    static constexpr float MAX_COVER_DISTANCE = 50.0f;  // m

    static inline CoverManager* instance = nullptr;
    std::vector<Ref<CoverPoint>> coverPoints;  // fixed at match start; later points are not seen

    void StartGame();
    // The nearest point not taken that covers `direction` (flattened), strictly
    // nearer than MAX_COVER_DISTANCE to `point`; the first in list order on ties.
    CoverPoint* ClosestVacantCoveringDirection(const Vec3& point, const Vec3& direction) const;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
