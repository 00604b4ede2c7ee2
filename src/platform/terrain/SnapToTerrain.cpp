#include "platform/terrain/SnapToTerrain.h"

#include "platform/terrain/Terrain.h"

void SnapToTerrain::DeclareFields(FieldTable<SnapToTerrain>& f) {
    f.Add("offset", &SnapToTerrain::offset)
        .Add("children", &SnapToTerrain::children)
        .Add("alignToSlope", &SnapToTerrain::alignToSlope);
}

void SnapToTerrain::Snap() {
    if (!children) {
        SnapOne(transform());
        return;
    }
    for (Transform* child : transform().Children()) SnapOne(*child);
}

void SnapToTerrain::SnapOne(Transform& t) const {
    Vec3 p = t.Position();
    Terrain* terrain = Terrain::At(p.x, p.z);
    if (!terrain) return;
    p.y = terrain->HeightAt(p.x, p.z) + offset;
    if (alignToSlope) {
        Quat tilt = math::FromToRotation(math::UP, terrain->NormalAt(p.x, p.z));
        t.SetPositionAndRotation(p, tilt * t.Rotation());
    } else {
        t.SetPosition(p);
    }
}
