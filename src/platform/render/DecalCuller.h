#pragma once
// The quads of one decal mesh kept on the CPU as a centre, a reach and a
// normal each, so a frame hands the GPU only the quads the camera sees, large
// enough to cover a pixel or two and facing it: one index list for one draw.
// Everything is sized when the mesh first arrives; culling allocates nothing.
#include <cstdint>
#include <vector>

#include "platform/render/Frustum.h"
#include "platform/render/MeshData.h"

class DecalCuller {
public:
    struct View {
        Frustum frustum;   // in world space
        Mat4 model{1.0f};  // the decal mesh's placement (rotation, uniform scale, move)
        Vec3 eye{0.0f};    // world space
        float pixelsPerRadian = 600;
        float minPixels = 1.5f;  // quads whose half-diagonal covers fewer pixels are dropped
    };

    // Quads overlapping vertices [first, end) of `data` again (four vertices a quad).
    void Update(const MeshData& data, size_t first, size_t end);
    // Writes six indices per kept quad among the first `quads`, in slot order; returns how many indices.
    size_t Cull(const View& view, size_t quads);
    const std::vector<uint32_t>& Indices() const { return indices_; }
    size_t Quads() const { return cx_.size(); }

private:
    // One array per coordinate, so the test runs over straight rows of floats.
    std::vector<float> cx_, cy_, cz_, reach_, nx_, ny_, nz_;
    std::vector<uint32_t> indices_;
};
