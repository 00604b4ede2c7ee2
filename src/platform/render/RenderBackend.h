#pragma once
// Internal: the calls the headless-safe classes make into the GL renderer while
// one exists. All are null in headless runs and each caller handles that.
#include <cstdint>
#include <string>
#include <vector>

class Camera;

struct RenderBackend {
    static inline void (*renderCamera)(Camera& camera) = nullptr;
    static inline std::vector<uint8_t> (*readRenderTexture)(uint32_t id, int width, int height) = nullptr;
    static inline void (*releaseRenderTexture)(uint32_t id) = nullptr;
    static inline uint64_t (*textureHandle)(const std::string& name) = nullptr;
};

namespace render_internal {
void MarkRendered(uint32_t renderTextureId);  // a camera finished drawing into it
}
