/*
 * Deforms a mesh on the CPU from bone transforms and publishes the result through MeshLibrary.
 * Awake looks up the source and registers a mesh of the renderer's own, OnEnable enters the
 * renderer in the scene's SkinningSystem, and that system's LateUpdate calls Skin. Skin finds the
 * bones through Prepare, computes the matrices and rewrites the vertices only when the pose
 * differs from the last one skinned. Colours take a separate path through BakeColors, so posing
 * leaves them alone.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedMeshData.h"
#include "platform/animation/Skinning.h"
#include "platform/animation/SoldierMesh.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/Renderer.h"

// Skins every enabled renderer of its scene after all components' LateUpdate.
class SkinningSystem : public SceneSystem {
public:
    void Add(SkinnedMeshRenderer& r) { renderers_.push_back(&r); }
    void Remove(SkinnedMeshRenderer& r) {
        renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), &r), renderers_.end());
    }
    void LateUpdate() override {
        if (!Renderer::Active() && !SkinnedMeshRenderer::skinWithoutRenderer) return;  // nobody draws
        // Skinning touches only meshes, so the list is stable for the whole pass.
        for (SkinnedMeshRenderer* r : renderers_)
            if (r->object().ActiveInHierarchy() && !r->WaitsForAnimator()) r->Skin();
    }

private:
    std::vector<SkinnedMeshRenderer*> renderers_;
};

namespace {
std::map<std::string, const SkinnedMeshData*, std::less<>>& Sources() {
    // Built on first use, so a source can be registered even while other files' statics are being
    // initialised.
    static std::map<std::string, const SkinnedMeshData*, std::less<>> sources;
    return sources;
}

// Only ever counts up, so no two renderers share a mesh name, and destroying one cannot remove
// another's mesh.
uint64_t nextMeshNumber = 1;

// Whether two poses are the same up to rounding (moving the whole body changes
// the matrices' last bits, not the shape).
bool SamePose(const std::vector<Mat4>& a, const std::vector<Mat4>& b) {
    // Different sizes count as a changed pose. Prepare relies on this: the lastSkin_ it clears
    // differs from any non-empty pose.
    if (a.size() != b.size()) return false;
    constexpr float EPS = 1e-5f;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::fabs(a[i][c][r] - b[i][c][r]) > EPS) return false;
    return true;
}

Rgba ToRgba(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}
}  // namespace

void SkinnedMeshRenderer::DeclareFields(FieldTable<SkinnedMeshRenderer>& f) {
    f.Add("source", &SkinnedMeshRenderer::source)
        .Add("rootBone", &SkinnedMeshRenderer::rootBone)
        .Add("animator", &SkinnedMeshRenderer::animator)
        .Add("color", &SkinnedMeshRenderer::color);
}

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : MeshRenderer(other),
      source(other.source),
      rootBone(other.rootBone),
      animator(other.animator),
      color(other.color) {
    mesh.clear();  // the copy makes its own mesh when created
}

void SkinnedMeshRenderer::RegisterSource(const std::string& name, const SkinnedMeshData* data) {
    Sources()[name] = data;
}

const SkinnedMeshData* SkinnedMeshRenderer::FindSource(std::string_view name) {
    auto& sources = Sources();
    // The built-in soldier is added on first request. A source registered earlier under that name
    // is kept.
    if (name == SoldierMesh::NAME && !sources.count(name)) sources[SoldierMesh::NAME] = &SoldierMesh::Get();
    auto it = sources.find(name);
    return it == sources.end() ? nullptr : it->second;
}

void SkinnedMeshRenderer::Awake() {
    mesh = "skinned#" + std::to_string(nextMeshNumber++);
    data_ = FindSource(source);
    if (!data_) {
        Log::Warning("SkinnedMeshRenderer on \"", object().name, "\": no skinned source \"", source, "\"");
        return;
    }
    MeshData out;
    out.positions = data_->positions;
    out.normals = data_->normals;
    out.indices = data_->indices;
    // Only sized here; BakeColors writes the values and indexes up to this size.
    out.colors.resize(data_->colors.size());
    out.dynamic = true;
    out.bounds = data_->bounds;
    // The margin applies to both sides of each axis, so 1.2 m makes the full size 2.4 m larger.
    out.bounds.size += Vec3(2.0f * BOUNDS_MARGIN);
    std::string error;
    if (!MeshLibrary::Register(mesh, std::move(out), &error)) {
        Log::Warning("SkinnedMeshRenderer on \"", object().name, "\": ", error);
        // With data_ null, Prepare and SetColor stop early, so the renderer stays inert after a
        // failed registration.
        data_ = nullptr;
        return;
    }
    BakeColors();
}

void SkinnedMeshRenderer::OnEnable() {
    MeshRenderer::OnEnable();
    if (Scene* scene = GetScene()) scene->System<SkinningSystem>().Add(*this);
}

void SkinnedMeshRenderer::OnDisable() {
    MeshRenderer::OnDisable();
    if (Scene* scene = GetScene())
        if (auto* system = scene->FindSystem<SkinningSystem>()) system->Remove(*this);
}

void SkinnedMeshRenderer::OnDestroy() {
    if (!mesh.empty()) MeshLibrary::Remove(mesh);
}

void SkinnedMeshRenderer::SetColor(const Rgba& c) {
    color = c;
    // Before Awake there is no mesh to colour; the value is only stored, and Awake bakes it.
    if (data_) BakeColors();
}

void SkinnedMeshRenderer::BakeColors() {
    // bakedColor_ starts at -1 in each channel, which no ordinary colour equals, so the first call
    // does bake.
    if (bakedColor_ == color) return;
    MeshData* out = MeshLibrary::Edit(mesh);
    if (!out) return;
    const Vec4 team = color.ToVec4();
    for (size_t v = 0; v < data_->colors.size(); ++v) {
        // Vertices beyond the end of teamTint get 0 and keep the source's colour. With a tint of
        // 0.5 and a team channel of 0.2, the factor is 0.6.
        float tint = v < data_->teamTint.size() ? data_->teamTint[v] : 0.0f;
        Vec4 c = data_->colors[v] * glm::mix(Vec4(1.0f), team, tint);
        out->colors[v] = ToRgba(c);
    }
    MeshLibrary::Changed(mesh);
    bakedColor_ = color;
}

bool SkinnedMeshRenderer::Prepare() {
    if (!data_) return false;
    bool lost = false;
    // One stale bone is enough to search for all of them again by name, for instance after a limb
    // was destroyed and rebuilt.
    for (const Ref<Object>& r : boneRefs_) lost |= r.IsStale();
    if (prepared_ && !lost) return true;
    Transform* root = rootBone ? &rootBone->transform() : transform().Parent();
    // An object without a parent searches below itself.
    if (!root) root = &transform();
    // Slots follow the order of boneNames. A name that is not found leaves its slot null.
    bones_.assign(data_->boneNames.size(), nullptr);
    boneRefs_.assign(data_->boneNames.size(), Ref<Object>());
    for (size_t i = 0; i < data_->boneNames.size(); ++i)
        if (Transform* t = root->FindDescendant(data_->boneNames[i])) {
            bones_[i] = t;
            boneRefs_[i] = Ref<Object>(&t->object());
        }
    prepared_ = true;
    // Forgets the old pose so that the next comparison cannot skip the newly found bones.
    lastSkin_.clear();
    return true;
}

bool SkinnedMeshRenderer::WaitsForAnimator() const {
    const Animator* a = animator.Get();
    return a && (!a->IsActiveAndEnabled() || !a->Visible());
}

bool SkinnedMeshRenderer::Skin() {
    if (!Prepare()) return false;
    // bones_ holds raw pointers, so each slot is checked against its Ref before the pointers are
    // passed on.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i] && !boneRefs_[i]) bones_[i] = nullptr;
    Skinning::SkinMatrices(*data_, bones_, transform(), skin_);
    if (SamePose(skin_, lastSkin_)) return false;  // the pose did not move against this object
    MeshData* out = MeshLibrary::Edit(mesh);
    if (!out) return false;
    Skinning::Skin(*data_, skin_, out->positions, out->normals);
    MeshLibrary::Changed(mesh);
    // Stored only after the vertices were written, so slow drift adds up instead of being lost:
    // steps of 0.000004 stay under the 0.00001 limit twice and are skinned at the third.
    lastSkin_ = skin_;
    ++skinCount_;
    return true;
}
