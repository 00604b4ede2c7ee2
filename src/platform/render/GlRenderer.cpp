/*
 * Draws the scene with OpenGL. RenderScene walks the cameras, and DrawCamera takes each through
 * the same steps: fill the frame block, make or reuse the shadow map, clear, gather visible
 * meshes, then draw solid things before blended ones. The steps share frame_, which the shaders
 * see only once it is copied into frameUbo_, and a single instance buffer that is refilled before
 * each group of mesh draws. Init has to succeed first, as it builds the programs and hooks the
 * renderer into RenderBackend; the destructor unhooks it. All of this needs the GL context to be
 * current.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/render/EnabledList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/terrain/Terrain.h"

// Set at the end of a successful Init and cleared by the same object's destructor. The
// RenderBackend hooks capture nothing and reach the renderer through this pointer.
GlRenderer* GlRenderer::instance = nullptr;

// One mesh to draw this frame, with what decides its batch.
struct GlRenderer::Visible {
    GpuMesh* mesh;
    // 0 means untextured; the draw then binds the single white pixel instead.
    GLuint texture;
    int flags;
    int queue;
    float distance;  // m from the camera, for transparent ordering
    GLsizei indexCount;
    Instance instance;
};

namespace {
// Alpha is coverage rather than light, so it passes through unconverted.
Vec4 Linear4(const Rgba& c) {
    return Vec4(GlRenderer::Linear(c), c.a);
}

// No flag may make the shader discard: that would cost the early depth test on every mesh.
// SWAYS (vegetation) and SOFT (four shadow taps) pick programs; the shader reads the rest.
enum Flags {
    // Single bits joined by OR: a textured, lit mesh that receives shadows is 1 + 2 + 4 = 7. The
    // numbers themselves go to the shader, as FLAGS and uFlags, so changing one here changes what
    // it receives.
    TEXTURED = 1,
    LIT = 2,
    SHADOWED = 4,
    ADDITIVE = 8,
    DOUBLE_SIDED = 16,
    MATTE = 32,
    SWAYS = 64,
    // Standard adds this to its cache key alone. The shader's FLAGS number leaves it out and a
    // SOFT_SHADOWS define says it instead.
    SOFT = 128
};

// ---- section: setup -------------------------------------------------------
}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // Only the renderer the hooks point to takes them down, so destroying one whose Init failed
    // leaves a working one hooked up.
    if (instance == this) {
        instance = nullptr;
        RenderBackend::renderCamera = nullptr;
        RenderBackend::readRenderTexture = nullptr;
        RenderBackend::releaseRenderTexture = nullptr;
        RenderBackend::textureHandle = nullptr;
        Renderer::active_ = false;
    }
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
    }
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [name, t] : uiTextures_) glDeleteTextures(1, &t.id);
    // The interface copy exists only for targets that needed one; the glDelete calls ignore the
    // name 0, so no test is needed.
    for (auto& [id, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteFramebuffers(1, &t.uiFbo);
        glDeleteTextures(1, &t.uiColor);
    }
    terrains_.clear();
    GLuint buffers[] = {frameUbo_,    instanceVbo_, decalIbo_, particleQuadVbo_,
                        particleVbo_, waterVbo_,    waterIbo_};
    glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    GLuint vaos[] = {emptyVao_, particleVao_, waterVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint tex[] = {shadowTex_, noiseTex_, particleTex_, whiteTex_};
    glDeleteTextures(4, tex);
    glDeleteFramebuffers(1, &shadowFbo_);
}

// Stops at the first program that does not build and returns false with `error` from that Build.
// The hooks are not set by then, so RenderBackend never reaches a half-made renderer.
bool GlRenderer::Init(std::string& error) {
    if (!standard_.Build("standard.vert", "standard.frag", error) ||
        !shadow_.Build("shadow.vert", "shadow.frag", error) ||
        !terrainUnshadowed_.Build("terrain.vert", "terrain.frag", error, "#define NO_SHADOWS") ||
        !terrainSoft_.Build("terrain.vert", "terrain.frag", error, "#define SOFT_SHADOWS") ||
        !terrainHard_.Build("terrain.vert", "terrain.frag", error, "#define HARD_SHADOWS") ||
        !sky_.Build("sky.vert", "sky.frag", error) ||
        !skyWithStars_.Build("sky.vert", "sky.frag", error, "#define STARS") ||
        !water_.Build("water.vert", "water.frag", error) ||
        !particle_.Build("particle.vert", "particle.frag", error) ||
        !screen_.Build("screen.vert", "screen.frag", error) ||
        !decal_.Build("decal.vert", "decal.frag", error))
        return false;

    glGenBuffers(1, &frameUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    // Allocated once at its full size and left on binding point 0; ShadowPass and DrawCamera later
    // overwrite the contents in place.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &decalIbo_);
    glGenVertexArrays(1, &emptyVao_);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps, and a texture with one level would count as
    // incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    MakeNoise();
    MakeParticleTexture();
    EnsureShadowMap(1);  // a depth texture is always bound, even with shadows off

    // Particles: a unit quad as a strip, instanced.
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    // Strip order, left to right and then up a row, so four corners make two triangles without an
    // index buffer.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenBuffers(1, &particleQuadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Three four-float attributes for each particle, at bytes 0, 16 and 32 of a 48-byte record.
    // Divisor 1 moves them on once per particle, while attribute 0 moves on per corner.
    for (int i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 48,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(i * 16)));
        glVertexAttribDivisor(4 + i, 1);
    }
    // Water: a unit grid (fine enough that fog and waves vary across it).
    {
        MeshData grid = MeshLibrary::Plane(Vec2(1.0f), 32);
        glGenVertexArrays(1, &waterVao_);
        glBindVertexArray(waterVao_);
        glGenBuffers(1, &waterVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, waterVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.positions.size() * sizeof(Vec3)), grid.positions.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &waterIbo_);
        // The element buffer binding is stored in the vertex array, so waterVao_ must be bound
        // here. DrawWater then binds the array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, waterIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(grid.indices.size() * 4), grid.indices.data(),
                     GL_STATIC_DRAW);
        waterIndexCount_ = static_cast<GLsizei>(grid.indices.size());
    }
    glBindVertexArray(0);

    // Done last, when the programs and buffers a callback may need exist.
    instance = this;
    Renderer::active_ = true;
    RenderBackend::renderCamera = [](Camera& c) { instance->RenderCamera(c); };
    RenderBackend::readRenderTexture = [](uint32_t id, int w, int h) {
        auto it = instance->targets_.find(id);
        // A texture that has no target here gives an empty vector, not blank pixels.
        if (it == instance->targets_.end()) return std::vector<uint8_t>{};
        return instance->ReadPixels(it->second.fbo, 0, 0, w, h);
    };
    RenderBackend::releaseRenderTexture = [](uint32_t id) { instance->ReleaseTarget(id); };
    RenderBackend::textureHandle = [](const std::string& name) -> uint64_t {
        return instance->TextureFor(name);
    };
    return true;
}

// ---- section: frame --------------------------------------------------------

GlRenderer::SunInfo GlRenderer::SunOf(const RenderSettings& settings) {
    if (const Light* l = settings.Sun())
        return {math::Normalized(l->transform().Forward()), l->color, std::max(l->intensity, 0.0f),
                l->shadows};
    // A scene without a directional light still gets a sun: mid-morning, warm, casting shadows.
    return {math::Normalized(math::Euler(DEFAULT_SUN_EULER) * math::FORWARD), DEFAULT_SUN_COLOR,
            DEFAULT_SUN_INTENSITY, true};
}

// Draws one frame: the cameras in the order AllCameras gives them, then the tint over the whole
// window. The statistics start from zero here and are published at the end, so what RenderCamera
// adds to stats_ between frames is dropped by the next one.
void GlRenderer::RenderScene(int screenWidth, int screenHeight) {
    auto start = std::chrono::steady_clock::now();
    stats_ = {};
    GiveTerrainsRenderers();
    // Cameras measure the screen in points; the picture has `scale` pixels to the point.
    const float scale = static_cast<float>(screenWidth) / std::max(Screen::Width(), 1);
    // Kept for RenderCamera, which is not told the window's size. A window 2880 pixels wide over
    // 1440 points gives 2.
    pointScale_ = scale;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    // The window keeps the samples it was opened with; a level without antialiasing
    // draws one sample a pixel into it (four cost a software renderer most of its frame).
    if (QualitySettings::Current().antialiasing > 0)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
    // glClear obeys the scissor box and the depth mask, so both are opened before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // Nothing draws into the stencil, but clearing depth alone makes a software renderer
    // keep it pixel by pixel; clearing both is a plain fill.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const std::vector<Camera*> cameras = Camera::AllCameras();
    // A screen camera that clears the whole screen hides every one drawn before it:
    // those cost a full frame of shading for nothing.
    size_t firstShown = 0;
    // The last covering camera wins. If cameras 0, 1 and 2 all draw to the screen and only 1
    // covers it, firstShown is 1 and camera 0 is skipped. With none covering, it stays 0 and
    // nothing is skipped. Cameras with a target texture are drawn either way.
    for (size_t i = 0; i < cameras.size(); ++i)
        if (!cameras[i]->targetTexture && CoversScreen(*cameras[i])) firstShown = i;
    for (size_t i = 0; i < cameras.size(); ++i) {
        Camera* camera = cameras[i];
        if (camera->targetTexture)
            DrawIntoTexture(*camera);
        else if (i >= firstShown)
            DrawCamera(*camera, 0, scale);
    }

    RenderSettings& settings = RenderSettings::Active();
    if (settings.screenTint.a > 0) {
        // The last camera may have drawn into a texture or a part of the window, so the full
        // window is set again.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
        DrawTint(settings.screenTint);
    }
    // The tint lasts one frame; code that wants it to stay has to set it again before the next.
    settings.screenTint = {0, 0, 0, 0};

    // This is the time taken to issue the calls; the GPU may still be working on them.
    stats_.cpuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Renderer::stats_ = stats_;
}

// The rect holds x, y, width and height as fractions of the screen: (0, 0, 1, 1) covers it, (0.5,
// 0, 0.5, 1) does not because x is above 0. A camera that clears only depth, or nothing, lets
// earlier pictures show through and so never counts.
bool GlRenderer::CoversScreen(const Camera& camera) {
    const bool clearsColour =
        camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
    const Vec4& r = camera.rect;
    return clearsColour && r.x <= 0 && r.y <= 0 && r.x + r.z >= 1 && r.y + r.w >= 1;
}

// A level's Terrain is drawn by a TerrainRenderer; one without gets the default look.
void GlRenderer::GiveTerrainsRenderers() {
    // Terrains that already have a renderer are passed over, so calling this before each frame and
    // each single picture adds nothing twice.
    for (Terrain* t : Terrain::All())
        if (t->GetScene() == Scene::Active() && t->IsActiveAndEnabled() &&
            !t->GetComponent<TerrainRenderer>())
            t->object().AddComponent<TerrainRenderer>();
}

void GlRenderer::RenderCamera(Camera& camera) {
    // A picture taken on demand (the minimap's, before any frame was drawn) shows the ground too.
    GiveTerrainsRenderers();
    // This may be called between other drawing, so the caller's framebuffer binding is kept and
    // put back. Of the GL state DrawCamera changes, it is the only part restored here.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (camera.targetTexture) {
        DrawIntoTexture(camera);
    } else {
        DrawCamera(camera, 0, pointScale_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Without a target the camera is neither drawn nor marked as rendered. The scale is 1 because the
// camera's pixel rect is used directly as pixels of the texture.
void GlRenderer::DrawIntoTexture(Camera& camera) {
    GpuTarget* t = TargetFor(camera.targetTexture);
    if (!t) return;
    DrawCamera(camera, t->fbo, 1.0f);
    render_internal::MarkRendered(camera.targetTexture.Id());
    if (t->uiColor) RefreshUiCopy(*t);  // only once the interface shows it
}

// Draws the screen cameras once into a texture and returns its RGBA bytes, or an empty vector when
// no target can be had. The scale comes from the width alone, so width and height need the
// screen's proportions for the picture to fill the texture. Unlike RenderScene, it skips no hidden
// camera and adds no tint.
std::vector<uint8_t> GlRenderer::RenderLarge(int width, int height) {
    RenderTexture rt = RenderTexture::Create(width, height, 24);
    GpuTarget* target = TargetFor(rt);
    if (!target) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    glViewport(0, 0, rt.Width(), rt.Height());
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : Camera::AllCameras())
        if (!camera->targetTexture)
            DrawCamera(*camera, target->fbo, static_cast<float>(rt.Width()) / std::max(Screen::Width(), 1));
    std::vector<uint8_t> pixels = ReadPixels(target->fbo, 0, 0, rt.Width(), rt.Height());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

// Returns four bytes a pixel with the bottom row first, as GL reads them. Only the read binding
// changes, and it is restored, so drawing in progress keeps its own framebuffer.
std::vector<uint8_t> GlRenderer::ReadPixels(GLuint fbo, int x, int y, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The read buffer belongs to the bound framebuffer, so it is chosen after the bind: the window
    // has a back buffer, a framebuffer object has colour attachments.
    glReadBuffer(fbo == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixels;
}

// ---- section: one camera ------------------------------------------------------

void GlRenderer::DrawCamera(Camera& camera, GLuint fbo, float scale) {
    ++stats_.cameras;
    const Vec4 r = camera.PixelRect() * scale;
    // A rect under one pixel wide or high draws nothing and leaves frame_ and the shadow state as
    // the previous camera set them.
    if (r.z < 1 || r.w < 1) return;
    // A camera drawing over another from the same eye (the held weapon over the
    // world) takes that camera's shadow map instead of making its own.
    const bool reuse = camera.reuseShadowMap && shadowsOn_;
    // FillFrame resets the whole block, so the values that go with the existing shadow map are set
    // aside first. shadowsOn_ still tells whether the previous camera got a map; if it did not,
    // this one tries for its own.
    const Mat4 shadowMatrix = frame_.shadowMatrix;
    const Vec4 shadowParams = frame_.shadowParams, shadowTexel = frame_.shadowTexel;
    FillFrame(camera, Vec2(r.z, r.w));
    if (reuse) {
        frame_.shadowMatrix = shadowMatrix;
        frame_.shadowParams = shadowParams;
        frame_.shadowTexel = shadowTexel;
    } else {
        shadowsOn_ = ShadowPass(camera);
    }
    frame_.sunDir.w = shadowsOn_ ? 1.0f : 0.0f;
    viewMask_ = camera.cullingMask;
    // ShadowPass uploads the block too, but before sunDir.w is known. This second copy is the one
    // the picture is drawn with.
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &frame_);

    // Set only now, because a shadow pass leaves its own framebuffer, viewport and scissor state
    // behind.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(GLint(r.x), GLint(r.y), GLsizei(r.z), GLsizei(r.w));
    // glClear ignores the viewport; without the scissor box a camera covering a corner would wipe
    // the whole target.
    glScissor(GLint(r.x), GLint(r.y), GLsizei(r.z), GLsizei(r.w));
    glEnable(GL_SCISSOR_TEST);
    Clear(camera, r);

    // Units 1 and 2 keep the shadow map and the noise for the whole camera. Unit 0 is made active
    // last because the mesh draws bind their textures without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our triangles are clockwise seen from the front
    glDisable(GL_BLEND);

    // Has to follow the shadow step: each mesh's flags depend on shadowsOn_ and on the shadow
    // distance in frame_.
    CollectMeshes(camera);
    DrawBatches(opaque_, false);
    DrawTerrain(camera.ViewFrustum(), false, Mat4(1.0f));
    // Meshes and terrain have filled the depth buffer by now, so the sky need not be drawn over
    // them. The blended passes follow it, since they mix with the colour already in place.
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(camera);
    DrawWater(camera);
    DrawDecals(camera);
    DrawBatches(transparent_, true);
    DrawParticles(camera);
    if (camera.filmGrain > 0) DrawGrain(camera.filmGrain);

    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::FillFrame(Camera& camera, Vec2 viewport) {
    // Picture height over twice the tangent of half the field of view: 1080 high at 60 degrees
    // gives 1080 / (2 × 0.577), about 935. CollectMeshes, the decals and the shadow casters judge
    // sizes by it. The clamp keeps the tangent above zero and finite.
    pixelsPerRadian_ =
        camera.PixelRect().w /
        (2.0f * std::tan(0.5f * math::Clamp(camera.fieldOfView, 1.0f, 179.0f) * math::DEG2RAD));
    const RenderSettings& s = RenderSettings::Active();
    FrameBlock& f = frame_;
    f = FrameBlock{};
    f.view = camera.ViewMatrix();
    f.proj = camera.ProjectionMatrix();
    f.viewProj = f.proj * f.view;
    f.cameraPos = Vec4(camera.transform().Position(), Time::time);

    const SunInfo sun = SunOf(s);
    // Points towards the sun. The w stays 0 until DrawCamera knows whether there is a shadow map.
    f.sunDir = Vec4(-sun.forward, 0.0f);
    f.sunColor = Vec4(Linear(sun.color) * sun.intensity, math::Clamp01(s.shadowStrength));
    f.ambientSky = Vec4(Linear(s.ambientSkyColor), 1);
    f.ambientEquator = Vec4(Linear(s.ambientEquatorColor), 1);
    f.ambientGround = Vec4(Linear(s.ambientGroundColor), 1);
    // A density of 0 stands for no fog, so the switch needs no field of its own.
    f.fogColor = Vec4(Linear(s.fogColor), s.fog ? std::max(s.fogDensity, 0.0f) : 0.0f);

    // The nearest point and spot lights that can reach what the camera sees.
    const QualityLevel& q = QualitySettings::Current();
    const Vec3 eye = camera.transform().Position();
    std::vector<std::pair<float, Light*>> nearby;
    for (Light* l : Light::AllLights()) {
        if (l->type == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        // Distance to the near edge of the light's sphere, negative with the eye inside it: a
        // light 30 m away with a range of 10 counts as 20. Direction is not tested, so a light
        // behind the camera can still reach what it sees.
        float d = math::Distance(l->transform().Position(), eye) - l->range;
        if (d < camera.farClipPlane) nearby.push_back({d, l});
    }
    std::sort(nearby.begin(), nearby.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The lowest of three limits, which also keeps the writes within the arrays. With 12 lights
    // nearby and pixelLights at 4, the 4 nearest are taken, provided MAX_POINT_LIGHTS allows that
    // many.
    int count = std::min<int>({static_cast<int>(nearby.size()), q.pixelLights, MAX_POINT_LIGHTS});
    for (int i = 0; i < count; ++i) {
        Light* l = nearby[i].second;
        f.pointPos[i] = Vec4(l->transform().Position(), l->range);
        // A spot light stores the cosine of half its angle, 0.87 for 60 degrees. -2 lies below any
        // cosine, so compared with it every direction is inside the cone.
        float cosHalf = l->type == LightType::Spot ? std::cos(0.5f * l->spotAngle * math::DEG2RAD) : -2.0f;
        f.pointColor[i] = Vec4(Linear(l->color) * l->intensity, cosHalf);
        f.pointDir[i] = Vec4(l->transform().Forward(), 0);
    }
    f.counts = glm::ivec4(count, 0, 0, 0);

    const SkyMaterial& sky = s.skybox;
    f.skyZenith = Vec4(Linear(sky.zenithColor), 1);
    f.skyHorizon = Vec4(Linear(sky.horizonColor), 1);
    f.skyGround = Vec4(Linear(sky.groundColor), 1);
    // The sun in the sky keeps a brightness of at least 0.2 even when the light itself is off. Its
    // size, held between 0.05 and 20 degrees, is stored as a cosine to compare with a dot product.
    f.skySun = Vec4(Linear(sky.sunColor) * std::max(sun.intensity, 0.2f),
                    std::cos(math::Clamp(sky.sunSize, 0.05f, 20.0f) * math::DEG2RAD));
    f.skyParams = Vec4(sky.sunGlow, math::Clamp01(sky.cloudCover), std::max(sky.stars, 0.0f), sky.exposure);
    f.cloudColor = Vec4(Linear(sky.cloudColor), 1);
    f.screen = Vec4(viewport.x, viewport.y, BASE_EXPOSURE, camera.filmGrain);
    f.shadowParams = Vec4(0);
}

// The rect goes unnamed because the scissor box set by DrawCamera already limits the clear to it.
void GlRenderer::Clear(Camera& camera, const Vec4&) {
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            // Black will do for a skybox camera, as DrawSky paints the background later. The alpha
            // comes from backgroundColor in both cases.
            Vec3 c = camera.clearFlags == CameraClearFlags::Skybox
                         ? Vec3(0.0f)
                         : Vec3(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b);
            glClearColor(c.x, c.y, c.z, camera.backgroundColor.a);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            // The colours stay, so this camera draws over the earlier picture without being cut by
            // its depths. The mask must be open or the depth clear does nothing.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

// ---- section: meshes ----------------------------------------------------------

int GlRenderer::DrawFlags(const Material& m, bool receiveShadows, bool textured) const {
    // SHADOWED needs a lit, solid material, and ADDITIVE counts only together with transparent. A
    // textured, lit, double-sided mesh beyond the shadows gets 1 + 2 + 16 = 19.
    int flags = 0;
    if (textured) flags |= TEXTURED;
    if (m.lit) flags |= LIT;
    if (m.lit && receiveShadows && !m.transparent) flags |= SHADOWED;
    if (m.transparent && m.additive) flags |= ADDITIVE;
    if (m.doubleSided) flags |= DOUBLE_SIDED;
    return flags;
}

// Callers pass the distance to the near side of the mesh, not to its centre. At 60 m with a radius
// of 5 and shadows up to 58 m, 55 is within reach, so a mesh partly in the shadowed zone still
// gets them.
bool GlRenderer::InShadowReach(float nearestDistance) const {
    return shadowsOn_ && nearestDistance < frame_.shadowParams.w;
}

void GlRenderer::CollectMeshes(Camera& camera) {
    // The three lists keep their storage from camera to camera. Each mesh that passes the tests
    // below goes into just one of them, and decal meshes go to decals_ whether transparent or not.
    opaque_.clear();
    transparent_.clear();
    decals_.clear();
    const Scene* scene = camera.GetScene();
    const Frustum frustum = camera.ViewFrustum();
    const Vec3 eye = camera.transform().Position();
    const float pixelsPerRadian = pixelsPerRadian_;
    for (MeshRenderer* r : MeshRenderer::AllEnabled()) {
        if (r->GetScene() != scene || !r->object().ActiveInHierarchy() || r->shadowsOnly) continue;
        if (!camera.SeesLayer(r->object().Layer())) continue;
        const MeshData* data = nullptr;
        GpuMesh* mesh = MeshFor(r->mesh, &data);
        if (!mesh || mesh->indexCount == 0) continue;
        const Mat4& model = r->transform().LocalToWorld();
        const math::Bounds bounds = TransformBounds(data->bounds, model);
        if (!frustum.Intersects(bounds)) continue;
        // Too small to cover a pixel or so where it stands: not worth drawing; small:
        // its plainer stand-in, if it has one.
        const float radius = glm::length(bounds.Extents());
        const float distance = math::Distance(bounds.center, eye);
        // Radius over distance approximates the angle covered: 0.5 m at 100 m with 900 pixels per
        // radian is 4.5 pixels. Things do not shrink with distance in an orthographic view, so a
        // huge value passes both size tests. The 1e-3 avoids dividing by zero at the eye.
        const float pixels =
            camera.orthographic ? 1e9f : radius * pixelsPerRadian / std::max(distance, 1e-3f);
        if (pixels < MIN_PIXELS) continue;
        float below = 0;
        if (const std::string* low = MeshLibrary::LowDetail(r->mesh, below); low && pixels < below)
            if (GpuMesh* plain = MeshFor(*low)) mesh = plain;
        const Material& m = r->EffectiveMaterial();
        // Ordinary blending at alpha 0 changes nothing on screen, but additive blending adds the
        // colour whatever the alpha, so those are kept.
        if (m.color.a <= 0 && !m.additive && m.transparent) continue;
        GLuint texture = m.texture.empty() ? 0 : TextureFor(m.texture);
        Visible v{mesh,
                  texture,
                  DrawFlags(m, r->receiveShadows && InShadowReach(distance - radius), texture != 0),
                  m.Queue(),
                  math::Distance(bounds.center, eye),
                  mesh->indexCount,
                  {model, Linear4(m.color), Vec4(Linear(m.emission), math::Clamp01(m.smoothness)),
                   Vec4(m.textureScale, m.textureOffset)}};
        (data->decalQuads ? decals_ : m.transparent ? transparent_ : opaque_).push_back(v);
    }
    // The queue comes first because it is an order the material asks for. The other keys only
    // bring equal items side by side for DrawBatches, led by the flags, since a change there can
    // mean another program.
    std::sort(opaque_.begin(), opaque_.end(), [](const Visible& a, const Visible& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.flags != b.flags) return a.flags < b.flags;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.texture < b.texture;
    });
    // Within a queue, far to near, as blending needs what lies behind to be drawn already. Here
    // only items that happen to be neighbours share a draw call.
    std::sort(transparent_.begin(), transparent_.end(), [](const Visible& a, const Visible& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
}

// Replaces the contents of the shared instance buffer, so a pass must issue its draws before the
// next upload. The buffer stays bound to GL_ARRAY_BUFFER.
void GlRenderer::UploadInstances(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = instances.size() * sizeof(Instance);
    // Grows to twice the need, starts at 64 KiB or more and does not shrink: 100000 bytes against
    // a capacity of 65536 makes it 200000, and a later 150000 fits.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes * 2, size_t(64 * 1024));
    // Orphan the old storage so the driver need not wait for draws still using it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Returns the program for a set of flags, building it the first time it is asked for. A variant
// left without an id by a failed Build stays in the cache, so the warning is not repeated and
// standard_ serves in its place.
GlProgram& GlRenderer::Standard(int flags) {
    // Shadowed meshes also by the quality level's filter: one tap or four.
    const bool soft = QualitySettings::Current().shadowFilterTaps >= 2;
    // Reads as (flags & SHADOWED) && soft. Flags 7 with the soft filter give key 7 + 128 = 135;
    // flags without SHADOWED keep one program for both filters.
    const int key = flags | (flags & SHADOWED && soft ? SOFT : 0);
    std::unique_ptr<GlProgram>& program = standardByFlags_[key];
    if (!program) {
        program = std::make_unique<GlProgram>();
        std::string defines = "#define FLAGS " + std::to_string(flags);
        if (flags & SHADOWED) defines += soft ? "\n#define SOFT_SHADOWS" : "\n#define HARD_SHADOWS";
        std::string error;
        if (!program->Build("standard.vert", "standard.frag", error, defines))
            Log::Warning("renderer: ", error);
    }
    return program->Id() ? *program : standard_;
}

GlProgram& GlRenderer::ShadowedTerrain() {
    return QualitySettings::Current().shadowFilterTaps >= 2 ? terrainSoft_ : terrainHard_;
}

// Draws a list CollectMeshes has sorted, turning each run of neighbours with the same mesh,
// texture and flags into one instanced call. Meshes A, A, B, A with all else equal make three
// calls, not two, because only neighbours are compared.
void GlRenderer::DrawBatches(std::vector<Visible>& items, bool transparent) {
    if (items.empty()) return;
    scratch_.clear();
    // Uploaded in list order, so the instance of item i starts at i * sizeof(Instance), the offset
    // used below.
    for (const Visible& v : items) scratch_.push_back(v.instance);
    UploadInstances(scratch_);

    if (transparent) {
        // Transparent items are still tested against depth but do not write it, so one cannot hide
        // another drawn after it.
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    }
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && items[j].mesh == items[i].mesh && items[j].texture == items[i].texture &&
               items[j].flags == items[i].flags)
            ++j;
        const Visible& v = items[i];
        GlProgram& program = Standard(v.flags);
        program.Use();
        // standard_ is built without a FLAGS define, so when it stands in for a variant this
        // uniform is what tells it the flags.
        glUniform1i(program.Uniform("uFlags"), v.flags);
        glUniform4f(program.Uniform("uVegetation"), 0, 0, 0, 0);
        glBindTexture(GL_TEXTURE_2D, v.texture ? v.texture : whiteTex_);
        if (v.flags & DOUBLE_SIDED)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        if (transparent) {
            if (v.flags & ADDITIVE)
                glBlendFunc(GL_ONE, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glBindVertexArray(v.mesh->vao);
        // Attribute pointers take the buffer bound at the time they are set. They are moved to the
        // start of the run because GL 3.3 has no base instance to pass to the draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        PointInstances(static_cast<GLintptr>(i * sizeof(Instance)));
        GLsizei n = static_cast<GLsizei>(j - i);
        glDrawElementsInstanced(GL_TRIANGLES, v.indexCount, GL_UNSIGNED_INT, nullptr, n);
        ++stats_.drawCalls;
        stats_.instances += n;
        stats_.triangles += static_cast<long>(v.indexCount / 3) * n;
        i = j;
    }
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void GlRenderer::DrawDecals(Camera& camera) {
    if (decals_.empty()) return;
    // Waits for earlier work so that the time measured covers this pass alone. The wait stalls the
    // CPU, hence only on request.
    if (Renderer::timeDecalPass) glFinish();
    const auto begin = std::chrono::steady_clock::now();
    scratch_.clear();
    for (const Visible& v : decals_) scratch_.push_back(v.instance);
    UploadInstances(scratch_);
    decal_.Use();
    glUniform2f(decal_.Uniform("uDecalPixels"), pixelsPerRadian_, DECAL_MIN_PIXELS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Lifted a little towards the eye as well, so far decals do not flicker into their surface.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    // Frustum, eye and size limits are the same for all the decal meshes; only the model matrix is
    // filled in per mesh.
    DecalCuller::View view{camera.ViewFrustum(), Mat4(1.0f), camera.transform().Position(), pixelsPerRadian_,
                           DECAL_MIN_PIXELS};
    for (size_t i = 0; i < decals_.size(); ++i) {
        const Visible& v = decals_[i];
        DecalCuller* quads = v.mesh->decals.get();
        if (!quads) continue;
        // Only the quads this camera sees go to the GPU, as one index list.
        view.model = v.instance.model;
        // Six indices a quad, so 600 indices mean the first 100 quads are in use.
        const size_t indices = quads->Cull(view, static_cast<size_t>(v.indexCount) / 6);
        if (indices == 0) continue;
        glBindTexture(GL_TEXTURE_2D, v.texture ? v.texture : whiteTex_);
        glBindVertexArray(v.mesh->vao);
        // The bound vertex array records this in place of the index buffer it had. The new storage
        // below leaves lists from earlier draws intact while the GPU still reads them.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, decalIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices * sizeof(uint32_t)),
                     quads->Indices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Instances were uploaded for the skipped meshes too, so the list position i is the right
        // offset.
        PointInstances(static_cast<GLintptr>(i * sizeof(Instance)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT, nullptr, 1);
        ++stats_.drawCalls;
        ++stats_.instances;
        stats_.triangles += static_cast<long>(indices / 3);
        stats_.decals += static_cast<int>(indices / 6);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (Renderer::timeDecalPass) {
        // Without this wait the clock would stop once the calls were issued, not once they were
        // carried out.
        glFinish();
        stats_.decalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }
}

// ---- section: shadows ------------------------------------------------------------

void GlRenderer::EnsureShadowMap(int size) {
    // The texture and framebuffer are made once, and only the storage is replaced when the size
    // changes. Making it leaves framebuffer 0 bound, so callers bind their own target afterwards.
    if (size == shadowSize_ && shadowTex_) return;
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of comparing against the stored depth, not the depth itself; with
    // linear filtering, results from neighbouring texels can be blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, and naming one as draw or read buffer would make the
    // framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
}

// Draws the depth map for one camera and returns whether there is one to use. FillFrame must have
// run, as the casters are judged by the camera position and pixel scale it stores. A false return
// leaves shadowParams at zero.
bool GlRenderer::ShadowPass(Camera& camera) {
    const QualityLevel& q = QualitySettings::Current();
    const SunInfo sun = SunOf(RenderSettings::Active());
    if (q.shadowMapSize <= 0 || !sun.shadows || sun.intensity <= 0 || camera.orthographic) return false;
    EnsureShadowMap(q.shadowMapSize);

    // A sphere around the part of the view frustum shadows reach, so the map's
    // footprint does not change as the camera turns (no shimmering).
    const float n = camera.nearClipPlane;
    const float d = std::min(q.shadowDistance, camera.farClipPlane);
    const float tanY = std::tan(0.5f * camera.fieldOfView * math::DEG2RAD);
    // At distance x ahead, the frustum's corners lie x * sqrt(k2) from the axis. c is the point
    // equally far from near and far corners, held to d for wide views. At 60 degrees and 16:9, k2
    // is about 1.39, so c is d, and a d of 50 gives a radius of about 59.
    const float k2 = tanY * tanY * (1.0f + camera.Aspect() * camera.Aspect());
    float c = std::min((1.0f + k2) * (d + n) * 0.5f, d);
    float radius = std::sqrt((d - c) * (d - c) + k2 * d * d);
    const Vec3 eye = camera.transform().Position();
    Vec3 centre = eye + camera.transform().Forward() * c;

    const Quat lightRot = math::LookRotation(sun.forward);
    const Mat4 lightView = glm::mat4_cast(glm::inverse(lightRot));
    // Snap the centre to whole texels in light space.
    const float texel = 2.0f * radius / q.shadowMapSize;
    Vec3 lc = Vec3(lightView * Vec4(centre, 1.0f));
    // The map then moves in whole-texel steps as the camera walks, so shadow edges do not crawl. A
    // radius of 59 on a 2048 map makes steps of about 0.058 m.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float back = 250.0f;  // m towards the sun, for tall casters and hills outside the sphere
    const Mat4 proj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                      lc.z - radius - back, lc.z + radius);
    lightViewProj_ = proj * lightView;
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    // Moves -1..1 to the 0..1 of texture coordinates and stored depth. lightViewProj_ stays
    // without it, since the casters are drawn in clip space.
    frame_.shadowMatrix = bias * lightViewProj_;
    const float depthRange = 2.0f * radius + back;
    // Texel size in map coordinates, filter taps, 0.03 m as a fraction of the map's depth range,
    // and the shadow distance. With a radius of 59 the range is 368, so the third value is about
    // 0.00008. InShadowReach and DrawShadowCasters read the last.
    frame_.shadowParams =
        Vec4(1.0f / q.shadowMapSize, static_cast<float>(q.shadowFilterTaps), 0.03f / depthRange, d);
    frame_.shadowTexel = Vec4(texel, 0, 0, 0);
    // Casters are drawn with the frame block of this camera (vegetation fades by distance).
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &frame_);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, so lit surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);  // thin and open meshes must still cast
    const Frustum lightFrustum = Frustum::FromMatrix(lightViewProj_);
    DrawShadowCasters(lightFrustum, lightViewProj_);
    DrawTerrain(lightFrustum, true, lightViewProj_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    return true;
}

// Tests against the light's frustum instead of the camera's, so things out of view still cast into
// it. It also takes shadowsOnly meshes, which CollectMeshes leaves out, and does not ask which
// layers the camera sees.
void GlRenderer::DrawShadowCasters(const Frustum& lightFrustum, const Mat4& lightViewProj) {
    const Vec3 eye(frame_.cameraPos);
    const float shadowDistance = frame_.shadowParams.w;
    struct Caster {
        GpuMesh* mesh;
        GLsizei indexCount;
        const Mat4* model;
    };
    std::vector<Caster> casters;
    Scene* scene = Scene::Active();
    for (MeshRenderer* r : MeshRenderer::AllEnabled()) {
        if (!r->castShadows || r->GetScene() != scene || !r->object().ActiveInHierarchy()) continue;
        const Material& m = r->EffectiveMaterial();
        if (m.transparent) continue;
        const MeshData* data = nullptr;
        GpuMesh* mesh = MeshFor(r->mesh, &data);
        if (!mesh || mesh->indexCount == 0) continue;
        const Mat4& model = r->transform().LocalToWorld();
        const math::Bounds bounds = TransformBounds(data->bounds, model);
        if (!lightFrustum.Intersects(bounds)) continue;
        // Beyond the shadow distance by more than its size, its shadow falls where none is drawn.
        const float radius = glm::length(bounds.Extents());
        if (math::Distance(bounds.center, eye) > shadowDistance + 2.0f * radius) continue;
        // Shadows take the plainer stand-in a little earlier than the view does.
        float below = 0;
        const float pixels = radius * pixelsPerRadian_ / std::max(math::Distance(bounds.center, eye), 1e-3f);
        if (const std::string* low = MeshLibrary::LowDetail(r->mesh, below); low && pixels < 2.0f * below)
            if (GpuMesh* plain = MeshFor(*low)) mesh = plain;
        casters.push_back({mesh, mesh->indexCount, &model});
    }
    stats_.shadowCasters += static_cast<int>(casters.size());
    if (casters.empty()) return;
    // No texture or flags are set per caster, so the mesh alone decides which ones can share a
    // call.
    std::sort(casters.begin(), casters.end(),
              [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });
    scratch_.clear();
    // Only the model matrix varies. The rest is filler (white, no emission, texture scale 1 and
    // offset 0) that keeps the Instance layout PointInstances expects.
    for (const Caster& c : casters) scratch_.push_back({*c.model, Vec4(1), Vec4(0), Vec4(1, 1, 0, 0)});
    UploadInstances(scratch_);
    shadow_.Use();
    glUniformMatrix4fv(shadow_.Uniform("uLightViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
    glUniform4f(shadow_.Uniform("uVegetation"), 0, 0, 0, 0);
    for (size_t i = 0; i < casters.size();) {
        size_t j = i + 1;
        while (j < casters.size() && casters[j].mesh == casters[i].mesh) ++j;
        glBindVertexArray(casters[i].mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        PointInstances(static_cast<GLintptr>(i * sizeof(Instance)));
        glDrawElementsInstanced(GL_TRIANGLES, casters[i].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        const long triangles = static_cast<long>(casters[i].indexCount / 3) * static_cast<long>(j - i);
        stats_.triangles += triangles;
        stats_.shadowTriangles += triangles;
        i = j;
    }
    glBindVertexArray(0);
}

// ---- section: sky, water, screen effects ---------------------------------------------

void GlRenderer::DrawSky(Camera& camera) {
    // Stars have a program of their own, so a sky without them does not run that code.
    GlProgram& sky = frame_.skyParams.z > 0 ? skyWithStars_ : sky_;
    sky.Use();
    // Rays from the camera without its position, so a far-away camera keeps precision.
    Mat4 view = camera.ViewMatrix();
    view[3] = Vec4(0, 0, 0, 1);
    Mat4 inv = glm::inverse(camera.ProjectionMatrix() * view);
    glUniformMatrix4fv(sky.Uniform("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    // The sky leaves the depth buffer as it was, so it cannot hide the blended things drawn after
    // it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // One triangle drawn without vertex attributes. The core profile still wants a vertex array
    // bound, hence the empty one.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawWater(Camera& camera) {
    struct Plane {
        Vec3 centre;
        Vec2 size;
        WaterSurface::Look look;
    };
    // Both kinds of water are gathered first, so no state is changed when there is none to draw.
    std::vector<Plane> planes;
    for (WaterSurface* w : EnabledList<WaterSurface>::InScene(camera.GetScene()))
        if (w->object().ActiveInHierarchy() && camera.SeesLayer(w->object().Layer()))
            planes.push_back({w->transform().Position(), w->size, w->look});
    // Terrains with water get a water level over them and the land around them.
    for (TerrainRenderer* t : EnabledList<TerrainRenderer>::InScene(camera.GetScene()))
        if (t->hasWater && t->object().ActiveInHierarchy() && camera.SeesLayer(t->object().Layer())) {
            Vec3 c = t->transform().Position();
            // Three times the ground's size: a 200 by 200 m terrain gets a sheet of 600 by 600 m,
            // at its own x and z but at waterHeight.
            planes.push_back({Vec3(c.x, t->waterHeight, c.z), t->GroundSize() * 3.0f, WaterSurface::Look{}});
        }
    if (planes.empty()) return;
    water_.Use();
    // Depth writing stays on here, unlike in DrawDecals and the transparent DrawBatches.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(waterVao_);
    for (const Plane& w : planes) {
        // The unit grid is stretched along x and z only; y keeps its scale of 1 whatever the size
        // of the sheet.
        Mat4 model = glm::scale(glm::translate(Mat4(1.0f), w.centre), Vec3(w.size.x, 1.0f, w.size.y));
        glUniformMatrix4fv(water_.Uniform("uModel"), 1, GL_FALSE, &model[0][0]);
        // The temporary colour lives until the end of the full statement, so its address holds for
        // the length of the call.
        glUniform3fv(water_.Uniform("uDeep"), 1, &Linear(w.look.deepColor)[0]);
        glUniform3fv(water_.Uniform("uShallow"), 1, &Linear(w.look.shallowColor)[0]);
        glUniform1f(water_.Uniform("uOpacity"), math::Clamp01(w.look.opacity));
        glUniform1f(water_.Uniform("uWaveScale"), std::max(w.look.waveScale, 0.0f));
        glDrawElements(GL_TRIANGLES, waterIndexCount_, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawGrain(float amount) {
    screen_.Use();
    glUniform1f(screen_.Uniform("uGrain"), math::Clamp01(amount));
    // Unscaled time keeps the grain moving when game time is slowed or stopped.
    glUniform1f(screen_.Uniform("uTime"), Time::unscaledTime);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawTint(const Rgba& tint) {
    screen_.Use();
    // Grain and tint share one program, and uniforms keep their values between draws, so the last
    // camera's grain has to be switched off here.
    glUniform1f(screen_.Uniform("uGrain"), 0.0f);
    glUniform4f(screen_.Uniform("uTint"), tint.r, tint.g, tint.b, math::Clamp01(tint.a));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The tint must reach the whole window, whatever depths or scissor box the cameras left.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}
