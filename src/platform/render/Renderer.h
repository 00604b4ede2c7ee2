#pragma once
// What game code may ask of the renderer. The renderer itself (GL 3.3, forward)
// exists only in windowed runs; headless runs answer Active() false and every
// render-only call (Camera::Render, Screenshot::Capture) does nothing.
struct RenderStats {
    int cameras = 0;  // cameras drawn last frame
    int drawCalls = 0;
    int instances = 0;             // meshes drawn (instanced ones count each)
    long triangles = 0;            // all passes
    long shadowTriangles = 0;      // of those, into the shadow map
    long vegetationTriangles = 0;  // of those, grass, trees, bushes and rocks
    int shadowCasters = 0;
    int particles = 0;
    double cpuMs = 0;  // time spent issuing the frame
    int decals = 0;    // decal quads handed to the GPU (on screen, large enough, facing the eye)
    // The decal passes' time from the GPU idle before to the GPU idle after (only
    // measured when Renderer::timeDecalPass is set: the waits slow the frame).
    double decalMs = 0;
};

class Renderer {
public:
    static bool Active() { return active_; }
    static const RenderStats& Stats() { return stats_; }
    static inline bool timeDecalPass = false;  // benchmarks: wait for the GPU around the decal pass

private:
    friend class GlRenderer;
    static inline bool active_ = false;
    static inline RenderStats stats_;
};
