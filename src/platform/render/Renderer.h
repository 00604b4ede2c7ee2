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
};

class Renderer {
public:
    static bool Active() { return active_; }
    static const RenderStats& Stats() { return stats_; }

private:
    friend class GlRenderer;
    static inline bool active_ = false;
    static inline RenderStats stats_;
};
