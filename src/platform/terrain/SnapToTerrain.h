#pragma once
// Level authoring aid: sets its object's height (or each child's, with
// `children`) to the terrain surface below plus `offset` when created, so props,
// spawn spots and markers scattered over generated hills sit on the ground.
// Points outside every terrain are left where they are.
#include "platform/core/Component.h"

class SnapToTerrain : public Component {
    FRONTLINE_COMPONENT(SnapToTerrain, Component)
public:
    float offset = 0.0f;        // m above the surface
    bool children = false;      // snap each direct child instead of this object
    bool alignToSlope = false;  // also tilt up toward the surface normal (rocks, not buildings)

    // Snaps now (Awake does it once).
    void Snap();

    static void DeclareFields(FieldTable<SnapToTerrain>& f);

protected:
    void Awake() override { Snap(); }

private:
    void SnapOne(Transform& t) const;
};
