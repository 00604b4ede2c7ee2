/*
 * Moves the object, or its direct children, vertically onto the topmost-priority terrain that
 * Terrain::At finds at their x and z.
 */
#include "platform/terrain/SnapToTerrain.h"

#include "platform/terrain/Terrain.h"

void SnapToTerrain::DeclareFields(FieldTable<SnapToTerrain>& f) {
    f.Add("offset", &SnapToTerrain::offset)
        .Add("children", &SnapToTerrain::children)
        .Add("alignToSlope", &SnapToTerrain::alignToSlope);
}

bool SnapToTerrain::Snap() {
    if (!children) return SnapOne(transform());
    bool all = true;
    // &= does not short-circuit, so the remaining children are still snapped after one fails.
    for (Transform* child : transform().Children()) all &= SnapOne(*child);
    return all;
}

bool SnapToTerrain::SnapOne(Transform& t) const {
    Vec3 p = t.Position();
    Terrain* terrain = Terrain::At(p.x, p.z);
    if (!terrain) return false;
    p.y = terrain->HeightAt(p.x, p.z) + offset;
    if (alignToSlope) {
        // Multiplied on the left, the tilt turns about world axes, after the object's own
        // rotation.
        Quat tilt = math::FromToRotation(math::UP, terrain->NormalAt(p.x, p.z));
        t.SetPositionAndRotation(p, tilt * t.Rotation());
    } else {
        t.SetPosition(p);
    }
    return true;
}
