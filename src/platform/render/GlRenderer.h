#pragma once
// Internal (GL): the forward renderer. Per camera, in order: shadow map from
// the sun, opaque meshes (instanced by mesh and material kind), terrain and
// vegetation, sky, water, decals, transparent meshes back to front, particles, film
// grain. After all cameras: the screen tint. Resources (meshes, textures,
// render targets) are mirrored lazily from the headless-safe libraries and
// re-uploaded when their version changes.
//
// Section index: GlRenderer.cpp (setup, frame, cameras, mesh batches, shadows),
// GlResources.cpp (meshes, textures, targets, noise), GlTerrain.cpp (ground,
// grass and trees), GlParticles.cpp.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DecalCuller.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshData.h"
#include "platform/render/Renderer.h"

class TerrainRenderer;
struct Material;

class GlRenderer {
public:
    static constexpr int MAX_POINT_LIGHTS = 8;
    static constexpr float BASE_EXPOSURE = 1.1f;
    static constexpr float MIN_PIXELS = 1.5f;        // meshes smaller than this on screen are skipped
    static constexpr float DECAL_MIN_PIXELS = 1.5f;  // decal half-diagonals under this are dropped
    static inline const Vec3 DEFAULT_SUN_EULER{45.0f, 60.0f, 0.0f};  // degrees, for scenes without a sun
    static constexpr Rgba DEFAULT_SUN_COLOR{1.0f, 0.94f, 0.84f, 1.0f};
    static constexpr float DEFAULT_SUN_INTENSITY = 1.4f;

    // Instance data of one mesh drawn: matches the attribute layout of standard.vert.
    struct Instance {
        Mat4 model;
        Vec4 color;     // linear rgb, alpha
        Vec4 emission;  // linear rgb, w = smoothness
        Vec4 uvST;      // xy scale, zw offset
    };
    // One vertex of a mesh as uploaded (the attribute layout of standard.vert).
    struct MeshVertex {
        Vec3 position;
        Vec3 normal;
        Vec4 color;  // linear; a decal quad's centre in the decal pass
        Vec2 uv;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint32_t version = 0;
        size_t vertexBytes = 0, indexBytes = 0;
        std::unique_ptr<DecalCuller> decals;  // decal meshes: their quads, to cull one by one
    };
    struct GpuTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        GLuint uiFbo = 0, uiColor = 0;  // a top-down copy for the interface, made on first request
    };
    // One frame block for the shaders (std140; every member is 16-byte aligned).
    struct FrameBlock {
        Mat4 view, proj, viewProj, shadowMatrix;
        Vec4 cameraPos, sunDir, sunColor, ambientSky, ambientEquator, ambientGround, fogColor, shadowParams;
        Vec4 pointPos[MAX_POINT_LIGHTS], pointColor[MAX_POINT_LIGHTS], pointDir[MAX_POINT_LIGHTS];
        glm::ivec4 counts;
        Vec4 skyZenith, skyHorizon, skyGround, skySun, skyParams, cloudColor, screen;
        Vec4 shadowTexel;  // x = m of world per shadow-map texel
    };

    // Screen colour to the shaders' linear light (gamma 2, as common.glsl decodes).
    static Vec3 Linear(const Rgba& c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

    GlRenderer();
    ~GlRenderer();
    bool Init(std::string& error);

    // Every enabled camera of the active scene into its target, then the tint.
    void RenderScene(int screenWidth, int screenHeight);
    // One camera now (Camera::Render).
    void RenderCamera(Camera& camera);
    std::vector<uint8_t> ReadPixels(GLuint fbo, int x, int y, int width, int height);
    // Draws the scene again at `scale` × the screen into a fresh target and reads it.
    std::vector<uint8_t> RenderLarge(int width, int height);

    static GlRenderer* instance;

    // ---- resources (GlResources.cpp) ----
    GpuMesh* MeshFor(const std::string& name, const MeshData** data = nullptr);
    GLuint TextureFor(const std::string& name);  // 0 when unknown; rows bottom-up, as meshes sample
    // The same picture stored top row first, as the interface (ImGui) samples images.
    GLuint UiTextureFor(const std::string& name);
    void RefreshUiCopy(GpuTarget& target);
    GpuTarget* TargetFor(const RenderTexture& texture);
    void ReleaseTarget(uint32_t id);
    void UploadMesh(GpuMesh& gpu, const MeshData& data);
    // Vertices [first, first + count) again, into the mesh's existing buffer.
    void UploadVertices(GpuMesh& gpu, const MeshData& data, size_t first, size_t count);
    void FillVertices(const MeshData& data, size_t first, size_t end);  // into vertexScratch_
    void ConfigureInstanceAttributes(GLuint vao);
    void PointInstances(GLintptr offset);
    void MakeNoise();
    void MakeParticleTexture();
    float NoiseAt(float u, float v, int channel) const;  // the CPU copy of the noise texture, 0..1

    // The ground of one TerrainRenderer as GL chunks, with its scattered vegetation.
    struct TerrainCache {
        static constexpr int KINDS = 5;  // grass, pine, broadleaf, bush, rock
        // The items of one kind in one square of a chunk: culled, and for trees
        // given their near or far model, square by square.
        struct Cell {
            int first = 0, count = 0;  // instances in the kind's buffer
            math::Bounds bounds;
        };
        static constexpr int LODS = 4;  // every second, fourth, eighth sample further away
        struct Lod {
            GLuint vao = 0, vbo = 0, ibo = 0;
            GLsizei indexCount = 0;
        };
        struct Chunk {
            Lod lods[LODS];  // an apron chunk has only the first
            math::Bounds bounds;
            Vec2 min{0, 0}, max{0, 0};  // world xz covered
            bool apron = false;         // land beyond the level's edges
            // Trees, bushes and rocks are scattered on first sight; grass only
            // near the camera, and dropped again when the camera moves far away.
            GLuint propsVbo = 0, grassVbo = 0;
            bool propsScattered = false, grassScattered = false;
            int count[KINDS] = {};
            std::vector<Cell> cells[KINDS];
            math::Bounds vegetationBounds;
        };
        uint32_t version = 0;
        int quality = -1;
        float steepestDegrees = 0;  // the steepest slope of the ground
        float density = -1;
        bool trees = true;
        std::vector<Chunk> chunks;
        ~TerrainCache();
        void DropVegetation(Chunk& chunk);
        static void DropGrass(Chunk& chunk);
    };

private:
    struct Visible;
    struct SunInfo {
        Vec3 forward;  // the way the light travels
        Rgba color;
        float intensity;
        bool shadows;
    };
    static SunInfo SunOf(const struct RenderSettings& settings);

    // Whether the camera clears and draws the whole of its target (hiding what is under it).
    static bool CoversScreen(const Camera& camera);
    // `scale`: target pixels per point of the camera's pixel rect (1 for render textures).
    void GiveTerrainsRenderers();
    void DrawCamera(Camera& camera, GLuint fbo, float scale);
    void DrawIntoTexture(Camera& camera);
    void FillFrame(Camera& camera, Vec2 viewport);
    void Clear(Camera& camera, const Vec4& pixelRect);
    void CollectMeshes(Camera& camera);
    void DrawBatches(std::vector<Visible>& items, bool transparent);
    void DrawDecals(Camera& camera);  // decal meshes: after the opaque world, before other transparent things
    bool ShadowPass(Camera& camera);
    void DrawShadowCasters(const Frustum& lightFrustum, const Mat4& lightViewProj);
    void DrawSky(Camera& camera);
    void DrawWater(Camera& camera);
    void DrawGrain(float amount);
    void DrawTint(const Rgba& tint);
    void UploadInstances(const std::vector<Instance>& instances);
    void EnsureShadowMap(int size);
    int DrawFlags(const Material& m, bool receiveShadows, bool textured) const;

    // ---- terrain (GlTerrain.cpp) ----
    TerrainCache& TerrainFor(TerrainRenderer& terrain);
    void BuildTerrain(TerrainRenderer& terrain, TerrainCache& cache);
    void ScatterChunk(TerrainRenderer& terrain, TerrainCache::Chunk& chunk, bool grass);
    void DrawTerrain(const Frustum& frustum, bool shadowPass, const Mat4& lightViewProj);
    void DrawVegetation(TerrainRenderer& terrain, TerrainCache& cache, const Frustum& frustum,
                        bool shadowPass);

    // ---- particles (GlParticles.cpp) ----
    void DrawParticles(Camera& camera);

    // The program for one combination of draw flags (standard.frag's), built on first
    // use; `standard_` (flags as a uniform) stands in if that fails.
    GlProgram& Standard(int flags);
    // Whether shadows are drawn this frame as near as `nearestDistance` (m) from the eye.
    bool InShadowReach(float nearestDistance) const;

    GlProgram standard_, shadow_, sky_, water_, particle_, screen_, decal_;
    // The ground's shadowed program for the quality level's filter.
    GlProgram& ShadowedTerrain();
    GlProgram terrainUnshadowed_, terrainHard_, terrainSoft_;  // beyond the shadows; one tap; four
    GlProgram skyWithStars_;                                   // the night sky
    std::unordered_map<int, std::unique_ptr<GlProgram>> standardByFlags_;
    GLuint frameUbo_ = 0, instanceVbo_ = 0, emptyVao_ = 0, decalIbo_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    GLuint noiseTex_ = 0, particleTex_ = 0, whiteTex_ = 0;
    std::vector<uint8_t> noise_;  // 256 × 256 × 4
    GLuint particleVao_ = 0, particleQuadVbo_ = 0, particleVbo_ = 0;
    GLuint waterVao_ = 0, waterVbo_ = 0, waterIbo_ = 0;
    GLsizei waterIndexCount_ = 0;
    FrameBlock frame_{};
    bool shadowsOn_ = false;
    int viewMask_ = -1;            // culling mask of the camera being drawn (terrains follow it too)
    float pixelsPerRadian_ = 600;  // of the camera being drawn: screen pixels per radian of view
    float pointScale_ = 1;         // screen pixels per point, as of the last frame
    Mat4 lightViewProj_{1.0f};

    std::unordered_map<uint32_t, std::unique_ptr<GpuMesh>> meshes_;  // by MeshLibrary id
    struct GpuTexture {
        GLuint id = 0;
        uint32_t version = 0;
    };
    std::unordered_map<std::string, GpuTexture> textures_, uiTextures_;
    std::unordered_map<uint32_t, GpuTarget> targets_;
    std::unordered_map<uint32_t, std::unique_ptr<TerrainCache>> terrains_;  // by component handle

    std::vector<Visible> opaque_, transparent_, decals_;
    std::vector<Instance> scratch_;
    std::vector<MeshVertex> vertexScratch_;
    RenderStats stats_;
};
