#pragma once
// Level authoring aid: sets its object's height (or each child's, with
// `children`) to the terrain surface below plus `offset` when created, so props,
// spawn spots and markers scattered over generated hills sit on the ground.
// Points outside every terrain are left where they are. A terrain created later
// in the level file is waited for: what found none at Awake snaps at Start.
#include "platform/core/Component.h"

class SnapToTerrain : public Component {
    FRONTLINE_COMPONENT(SnapToTerrain, Component)
public:
    float offset = 0.0f;        // m above the surface
    bool children = false;      // snap each direct child instead of this object
    bool alignToSlope = false;  // also tilt up toward the surface normal (rocks, not buildings)

    // Snaps now (Awake does it once); false when some point had no terrain under it.
    bool Snap();

    static void DeclareFields(FieldTable<SnapToTerrain>& f);

protected:
    void Awake() override { pending_ = !Snap(); }
    void Start() override {
        if (pending_) Snap();
    }

private:
    bool SnapOne(Transform& t) const;
    bool pending_ = false;
};
