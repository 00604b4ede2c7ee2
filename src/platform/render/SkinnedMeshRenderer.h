#pragma once
// Draws a skinned mesh (a SkinnedMeshData source such as the soldier) posed by
// the bone objects under `rootBone`. The pose is skinned on the CPU into a mesh
// of this renderer's own, registered in MeshLibrary under MeshName() and drawn
// like any MeshRenderer at this object's transform (so the vertices are kept in
// this object's space).
//
// Skinning runs once per frame after every component's LateUpdate (ragdoll
// blends and other bone overrides are in by then), for each enabled renderer
// on an active object while something draws (the renderer is active, or
// `skinWithoutRenderer` is set for tests and benchmarks), and is skipped when
//   - `animator` is set and is disabled or not visible (culled: the bones
//     hold still or nobody sees them), or
//   - no bone moved against this object since the last skinning.
//
// Colour. `color` (the team colour) tints each vertex by the source's team
// tint: colour × mix(1, color, tint), so only the uniform takes the team's
// colour, not skin, boots or gear. The drawn `material` keeps its own colour
// (white by default) as a further multiplier.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/MeshRenderer.h"

struct SkinnedMeshData;
class Animator;

class SkinnedMeshRenderer : public MeshRenderer {
    FRONTLINE_COMPONENT(SkinnedMeshRenderer, MeshRenderer)
public:
    // m added on every side of the bind pose's box for culling and visibility,
    // so a sprawled ragdoll or a reaching arm stays inside it.
    static constexpr float BOUNDS_MARGIN = 1.2f;
    // Skin every frame even with no renderer to draw (headless runs skip it).
    static inline bool skinWithoutRenderer = false;

    std::string source = "soldier";  // name of a registered skinned source (RegisterSource)
    Ref<Object> rootBone;            // bones are found by name below it; none: this object's parent
    Ref<Animator> animator;          // skinning waits while it is culled or disabled; none: never waits
    Rgba color{1, 1, 1, 1};          // tints the team-coloured parts

    SkinnedMeshRenderer() { mesh.clear(); }
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);  // authored state only

    void SetColor(const Rgba& c);
    // The name of this renderer's own skinned mesh in MeshLibrary (empty until created).
    const std::string& MeshName() const { return mesh; }
    // Skins now if anything changed; true when the vertices were rewritten.
    bool Skin();
    // Skinnings done (for tests and benchmarks).
    uint64_t SkinCount() const { return skinCount_; }
    // Whether the next frame's skinning is skipped for the animator (culled or disabled).
    bool WaitsForAnimator() const;

    // Sources by name. "soldier" (the animation module's SoldierMesh) is built in;
    // the data must outlive every renderer using it.
    static void RegisterSource(const std::string& name, const SkinnedMeshData* data);
    static const SkinnedMeshData* FindSource(std::string_view name);

    static void DeclareFields(FieldTable<SkinnedMeshRenderer>& f);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class SkinningSystem;
    bool Prepare();
    void BakeColors();

    const SkinnedMeshData* data_ = nullptr;
    std::vector<Transform*> bones_;  // valid while the bone objects live (checked through boneRefs_)
    std::vector<Ref<Object>> boneRefs_;
    std::vector<Mat4> skin_, lastSkin_;
    Rgba bakedColor_{-1, -1, -1, -1};
    uint64_t skinCount_ = 0;
    bool prepared_ = false;
};
