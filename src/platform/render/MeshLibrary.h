#pragma once
// Meshes by name. The unit primitives ("box", "sphere", "capsule", "cylinder",
// "plane", "cone", "quad"; sizes in MeshRenderer.h) exist from the start; the
// game registers its own models (soldier parts, weapons, vehicles) from code:
//
//     MeshData body = MeshLibrary::Box({0.5f, 0.7f, 0.3f});
//     body.Append(MeshLibrary::Sphere(12), math::Compose({0, 0.55f, 0}, math::IDENTITY, Vec3(0.25f)));
//     MeshLibrary::Register("soldier_torso", std::move(body));
//
// A MeshRenderer whose `mesh` names it draws it from the next frame. Replacing
// or editing a registered mesh bumps its version and the renderer re-uploads it.
// Works headless: bounds and data stay available for visibility queries.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/MeshData.h"

class MeshLibrary {
public:
    // Registers or replaces `name`. False (and nothing changed) when the data is
    // invalid; `error` then says why.
    static bool Register(const std::string& name, MeshData data, std::string* error = nullptr);
    // The mesh, or null when no mesh has that name.
    static const MeshData* Find(std::string_view name);
    // The same, with its Id() and Version() in one lookup.
    static const MeshData* Find(std::string_view name, uint32_t& id, uint32_t& version);
    // Write access for meshes that change (decals); call Changed(name) after editing.
    static MeshData* Edit(std::string_view name);
    static void Changed(std::string_view name);
    // The same when only vertices [first, first + count) were rewritten: a renderer
    // holding an earlier version uploads just those.
    static void Changed(std::string_view name, size_t first, size_t count);
    // The vertices rewritten since `version` when every change after it was a ranged
    // one still remembered; false when the whole mesh must be uploaded again.
    static bool ChangedSince(std::string_view name, uint32_t version, size_t& first, size_t& count);
    static bool Remove(std::string_view name);  // primitives cannot be removed
    // Counts changes of the mesh (0 when unknown); the renderer compares it with its copy.
    static uint32_t Version(std::string_view name);
    // Stable small number of a registered mesh (0 when unknown), for renderer caches.
    static uint32_t Id(std::string_view name);

    // Names a plainer stand-in drawn while the mesh covers less than `belowPixels`
    // (its bounding radius on screen). The round primitives have one ("sphere_low",
    // 30 pixels); a soldier model can have its own. False when either is unknown.
    static bool SetLowDetail(std::string_view name, const std::string& lowName, float belowPixels);
    // The stand-in's name, or null; `belowPixels` is set when there is one.
    static const std::string* LowDetail(std::string_view name, float& belowPixels);

    // Builders for the unit primitives and parts of models.
    static MeshData Box(Vec3 size = Vec3(1.0f));
    static MeshData Sphere(int segments = 16, float diameter = 1.0f);
    static MeshData Cylinder(int segments = 16, float diameter = 1.0f, float height = 2.0f);
    static MeshData Capsule(int segments = 16, float diameter = 1.0f, float height = 2.0f);
    static MeshData Cone(int segments = 16, float diameter = 1.0f, float height = 1.0f);
    static MeshData Plane(Vec2 size = Vec2(1.0f), int divisions = 1);  // facing +y
    static MeshData Quad(Vec2 size = Vec2(1.0f));  // facing -z (towards a viewer looking +z)
};
