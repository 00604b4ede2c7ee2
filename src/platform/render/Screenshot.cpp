/*
 * Holds at most one screenshot request in a file-wide slot and encodes pixel buffers as PNG.
 * Capture fills the slot; the code that presents a frame checks HasRequest, empties the slot with
 * TakeRequest and hands the pixels to WritePng.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace {
Screenshot::Request pending;
}

void Screenshot::Capture(const std::string& path, int superSize) {
    if (!Renderer::Active()) {
        Log::Warning("Screenshot: no renderer, \"", path, "\" is not written");
        return;
    }
    // A second call before the request is taken replaces the first. A superSize of 0 becomes 1,
    // and 9 becomes 4.
    pending = {path, std::clamp(superSize, 1, 4)};
}

Screenshot::Request Screenshot::TakeRequest() {
    return std::exchange(pending, Request{});
}
bool Screenshot::HasRequest() {
    return !pending.path.empty();
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp,
                          std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "empty picture for " + path;
        return false;
    }
    stbi_flip_vertically_on_write(bottomUp ? 1 : 0);
    int ok = stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4);
    // The flip setting is global to stb_image_write, so it must not leak into other writes.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
