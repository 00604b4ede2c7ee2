/*
 * Turns the authored connections into one mesh of flat strips and hands it to a renderer by name.
 * Awake finds the map data, Start builds and registers the mesh, and OnDestroy takes it out of the
 * library again. The mesh is built once, so nodes that move later do not move their strips.
 */
#include "ui/CommandMap.h"

#include "environment/LevelMiniature.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "ui/CommandMapData.h"

namespace {
int meshesMade = 0;  // names each map's mesh apart (two rooms may be loaded in a test)
}  // namespace

void CommandMap::Awake() {
    data = Ref<CommandMapData>(GetScene()->FindObjectOfType<CommandMapData>());
}

MeshData CommandMap::BuildMesh(const CommandMapData& map) const {
    MeshData mesh;
    for (const CommandMapData::LevelConnection& c : map.levelConnections) {
        const LevelMiniature* a = c.l1.Get();
        const LevelMiniature* b = c.l2.Get();
        if (!a || !b) continue;  // a join to a miniature that is gone draws nothing
        const Vec3 p1 = a->transform().Position();
        const Vec3 p2 = b->transform().Position();
        const Vec3 d = math::Normalized(p2 - p1);
        const Vec3 s = math::Normalized(math::Cross(d, math::UP)) * map.connectionWidth;
        // With centres 1 m apart and a node radius of 0.05, the strip is 0.9 m long.
        const Vec3 start = p1 + d * map.nodeRadius;
        const Vec3 end = p2 - d * map.nodeRadius;
        // The renderer draws in this object's space; the map is laid out in the world's.
        for (const Vec3& corner : {start - s, start + s, end + s, end - s})
            mesh.positions.push_back(transform().InverseTransformPoint(corner));
        const auto n = static_cast<uint32_t>(mesh.positions.size());
        // The four corners were just added, so they are the last four vertices: for the first
        // strip n is 4 and the two triangles are 0 1 2 and 2 3 0.
        mesh.indices.insert(mesh.indices.end(), {n - 4, n - 3, n - 2, n - 2, n - 1, n - 4});
    }
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return mesh;
}

void CommandMap::Start() {
    const CommandMapData* map = data.Get();
    // Without map data an empty mesh goes through the same registration.
    MeshData mesh = map ? BuildMesh(*map) : MeshData();
    meshName_ = "command_map_" + std::to_string(++meshesMade);
    std::string error;
    if (!MeshLibrary::Register(meshName_, std::move(mesh), &error)) {
        Log::Warning("CommandMap: ", error);
        return;
    }
    MeshRenderer* holder = object().GetComponent<MeshRenderer>();
    // Uses a renderer already on the object before adding one, so its other settings are kept.
    if (!holder) holder = object().AddComponent<MeshRenderer>();
    holder->mesh = meshName_;
}

void CommandMap::OnDestroy() {
    // The name is empty if Start never ran, and then there is nothing to remove.
    if (!meshName_.empty()) MeshLibrary::Remove(meshName_);
}
