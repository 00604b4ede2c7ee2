#pragma once
// Bullet holes, scorch marks and blood splats as small quads laid on level
// geometry. Each kind keeps one mesh allocated once per match; a new decal
// writes its four corners into the next slot of that kind's ring and
// overwrites the oldest when the ring is full, so any number of decals costs
// one draw call per kind and no allocation.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Layers.h"

class ParticleSystem;

class DecalManager : public Component {
    FRONTLINE_COMPONENT(DecalManager, Component)
public:
    enum class DecalType { Impact = 0, BloodBlue = 1, BloodRed = 2 };
    static constexpr int DECAL_TYPES = 3;

    static constexpr int SCENERY_MASK = Layers::MASK_LEVEL;  // surfaces a decal may lie on
    static constexpr int MAX_VERTS_PER_MESH = 65532;         // vertex capacity at the highest quality
    static constexpr int MAX_DECALS = MAX_VERTS_PER_MESH / 4;
    static constexpr float MESH_BOUNDS = 9999.0f;        // m, so a decal mesh is never culled
    static constexpr float NORMAL_OFFSET = 0.03f;        // m a decal floats above its surface
    static constexpr float MAX_SCENERY_DISTANCE = 0.2f;  // m of gap allowed under a decal's corners
    static constexpr float BLOOD_LAUNCH_SPEED = 2.0f;    // m/s of the random part of a drop's launch

    // One kind's vertex buffers, written in place and uploaded at most once a frame:
    // only the vertices written since the last upload.
    struct MeshData {
        std::string mesh;  // name of the renderable mesh (MeshLibrary)
        std::vector<Vec3> verts;
        std::vector<Vec3> normals;
        std::vector<Vec2> uvs;
        bool meshNeedsUpdating = false;
        int changedFrom = 0, changedTo = 0;  // vertices written since the last upload
        int usedVerts = 0;                   // vertices ever written: the rest are not drawn

        void Wrote(int first, int count);

        void UpdateMesh();
    };

    static inline DecalManager* instance = nullptr;

    TemplateRef bloodDropTemplate;                      // the flying drop (a BloodParticle)
    std::array<Ref<Object>, DECAL_TYPES> decalDrawers;  // each with a MeshRenderer of that kind's material
    Ref<ParticleSystem> splatParticleSystem;            // the object's own when not authored
    int maxVerts = MAX_VERTS_PER_MESH;
    int decalsAdded = 0;  // since created, placed or not

    // Places one decal where the surface allows it (nothing where it does not).
    static void AddDecal(Vec3 point, const Vec3& normal, float size, DecalType type);
    // A drop thrown from a wound at `point`, coloured by `team`, plus the splat at the wound.
    static void CreateBloodDrop(const Vec3& point, const Vec3& baseVelocity, int team);
    // Builds the per-kind meshes; the match calls it when it starts.
    void InitMeshes();
    void StartGame() { InitMeshes(); }

    bool CanSpawnDecal(const Vec3& point, const Vec3& up, const Vec3& right, const Vec3& normal) const;
    void PushQuad(DecalType type, const Vec3& c1, const Vec3& c2, const Vec3& c3, const Vec3& c4,
                  const Vec3& normal);

    static Rgba TeamBloodColor(int team);
    static DecalType BloodTypeFor(int team) { return team != 0 ? DecalType::BloodRed : DecalType::BloodBlue; }
    static const char* TypeName(DecalType type);
    // Next vertex slot of a kind (a multiple of 4); -1 before InitMeshes.
    int VertexIndex(DecalType type) const { return vertexIndex[static_cast<size_t>(type)]; }
    const MeshData& Mesh(DecalType type) const { return decalMeshData[static_cast<size_t>(type)]; }

    static void DeclareFields(FieldTable<DecalManager>& f);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::array<int, DECAL_TYPES> vertexIndex{-1, -1, -1};
    std::array<MeshData, DECAL_TYPES> decalMeshData;

    void AddDecalHere(Vec3 point, const Vec3& normal, float size, DecalType type);
    void EmitSplat(const Vec3& point, const Vec3& baseVelocity, const Rgba& color);
    Object& Drawer(DecalType type);
    static void RegisterTextures();
};

template <>
struct EnumNames<DecalManager::DecalType> {
    static constexpr std::array<const char*, 3> names{"Impact", "BloodBlue", "BloodRed"};
};
