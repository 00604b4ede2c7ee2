// Particles: every system's living particles as camera-facing quads, blended
// ones back to front, glowing (additive) ones in any order.
#include <algorithm>

#include "platform/render/GlRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"

namespace {
// Data of one instance, uploaded byte for byte, so its layout must agree with the attributes of
// particleVao_.
struct Quad {
    Vec4 centreSize;
    Vec4 color;
    // Velocity in xyz for stretched particles; otherwise the rotation in radians in w.
    Vec4 motion;
};
struct Sorted {
    // Squared distance to the eye, which sorts the same as the distance without a square root.
    float distance;
    Quad quad;
};
}  // namespace

// Sorts visible particles into four lists by blend mode and stretch, then draws each list that is
// not empty with one instanced call. Blended lists come before additive ones, and depth order
// holds within a list.
void GlRenderer::DrawParticles(Camera& camera) {
    auto systems = ParticleSystem::AllSystems();
    if (systems.empty()) return;
    const Vec3 eye = camera.transform().Position();
    const Frustum frustum = camera.ViewFrustum();
    // One budget for all systems in turn: only particles that pass the frustum test use it up, and
    // once it is spent later systems draw nothing.
    int budget = QualitySettings::Current().maxParticles;
    // Lit smoke takes the light around it: ambient from all sides and some sun.
    const Vec3 ambient = (Vec3(frame_.ambientSky) + Vec3(frame_.ambientEquator)) * 0.5f;
    // The sun's share is 0.75 from straight above, and 0.35 at or below the horizon.
    const Vec3 litFactor = ambient + Vec3(frame_.sunColor) * (0.35f + 0.4f * std::max(frame_.sunDir.y, 0.0f));

    std::vector<Sorted> lists[4];  // [additive][stretch]
    for (ParticleSystem* ps : systems) {
        if (ps->ParticleCount() == 0 || !camera.SeesLayer(ps->object().Layer())) continue;
        const ParticleSettings& s = ps->settings;
        // Additive counts 2 and stretch 1; the drawing loop decodes the index the same way.
        auto& list = lists[(s.additive ? 2 : 0) + (s.stretch ? 1 : 0)];
        for (const ParticleSystem::Particle& p : ps->Particles()) {
            if (budget <= 0) break;
            float t = math::Clamp01(p.age / p.lifetime);
            // sizeEnd is a factor on the starting size: size 2 with sizeEnd 3 is 4 at half its
            // life.
            float size = p.size * math::LerpUnclamped(1.0f, s.sizeEnd, t);
            if (!frustum.IntersectsSphere(p.position, size)) continue;
            Rgba c{math::LerpUnclamped(p.color.r, p.endColor.r, t),
                   math::LerpUnclamped(p.color.g, p.endColor.g, t),
                   math::LerpUnclamped(p.color.b, p.endColor.b, t),
                   math::LerpUnclamped(p.color.a, p.endColor.a, t)};
            // Colours are mixed before the conversion to linear; alpha is passed on unconverted.
            Vec3 rgb = Linear(c);
            if (s.lit) rgb *= litFactor;
            Vec4 motion = s.stretch ? Vec4(p.velocity, 0) : Vec4(0, 0, 0, p.rotation * math::DEG2RAD);
            list.push_back(
                {math::SqrLength(p.position - eye), {Vec4(p.position, size), Vec4(rgb, c.a), motion}});
            --budget;
        }
    }

    particle_.Use();
    glBindTexture(GL_TEXTURE_2D, particleTex_);
    glEnable(GL_BLEND);
    // Without depth writes, a quad cannot hide particles drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    std::vector<Quad> quads;
    for (int i = 0; i < 4; ++i) {
        auto& list = lists[i];
        if (list.empty()) continue;
        const bool additive = i >= 2, stretch = i & 1;
        if (!additive)
            std::sort(list.begin(), list.end(),
                      [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
        quads.clear();
        for (const Sorted& s : list) quads.push_back(s.quad);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        // Fresh storage for each list lets one buffer serve all the draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(Quad)), quads.data(), GL_STREAM_DRAW);
        glUniform1i(particle_.Uniform("uStretch"), stretch ? 1 : 0);
        glUniform1i(particle_.Uniform("uAdditive"), additive ? 1 : 0);
        if (additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
        ++stats_.drawCalls;
        stats_.particles += static_cast<int>(quads.size());
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must come back on, since a later depth clear obeys this mask too.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}
